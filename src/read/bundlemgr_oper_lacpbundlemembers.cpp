// Zarvo-KEL-QV-bundlemgr-oper, read direction: the hand-written handlers of
// the lacp-bundle-members subtree, whose root is exported but registered for
// no tree.
//
// A member's actor-port-state and member-interface leaves map nothing here:
// each handler checks its leaf and the tree, traces under its own name and
// writes nothing.  They are the strong definitions of their names; the
// schema binds both rows `extern`, so no generated body and no weak alias of
// the leaf default stands behind either name.  The member-interface handler
// calls no man-leaf function of its node.
#include <stdint.h>

#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "read/read_util.h"

extern "C" {

// actor-port-state of a member's data.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_data_actorportstate(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

// member-interface of a member entry.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_member_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

}  // extern "C"
