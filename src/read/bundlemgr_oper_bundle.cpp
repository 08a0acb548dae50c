// Zarvo-KEL-QV-bundlemgr-oper, read direction: the hand-written handlers of
// the bundle subtree of bundle-information.
//
// Each bundle-bundle entry opens its bundle's published interface entry
// (found when an earlier read root made it, else created) and leaves it in
// list_slot; the entry's name leaf (a generated handler) and the member names
// below it are absolute adds that land in that entry.  A bundle with an empty
// name, or whose name is a sub-interface name, is skipped whole (its trace
// record says why), so that nothing of it lands in another bundle's entry;
// one whose name cannot be read ends the walk with an error record.  A member name is turned
// into the published form ("_" becomes "/") and added as one entry of the
// aggregation state's member leaf-list; a member without a name, or with one
// that the conversion cannot hold, adds nothing.
#include <stddef.h>
#include <stdint.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "read/read_util.h"

using namespace ocif::read;

namespace {

constexpr const char *kBundleList = "/bundle-information/bundle/bundle-bundles/bundle-bundle";
constexpr const char *kBundleKey = "bundle-interface";

constexpr const char *kOcIf = "/interfaces/interface";
constexpr const char *kOcIfKey = "name";
constexpr const char *kOcMember = "/interfaces/interface/aggregation/state/member";

// convert_ifname_output writes a name of up to 63 characters into 64 bytes; the 65th stays 0.
constexpr size_t kMemberText = IMC_IFNAME_LEN + 1;

}  // namespace

extern "C" {

// Bundle entry: finds or creates the bundle's published interface entry, kept in list_slot.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_bundlebundles_bundlebundle(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_BUNDLE_NAME_OR_RETURN(ctx, name, kBundleList, kBundleKey);
    OCIF_RETURN(ctx, yfw_map_search_or_add_list(ctx, tree, &ctx->request_state->list_slot, kOcIf, name, kOcIfKey,
                                                OCIF_NS_OC_INTERFACES));
}

// Member of a bundle: one entry of the aggregation state's member leaf-list, in the published name form.
OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_bundleinformation_bundlebundlechildrenmember_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    uint32_t status = 0;
    const char *value = value_of(node);
    if (value != nullptr && *value != '\0') {
        char member[kMemberText] = {};
        convert_ifname_output(member, value);
        if (member[0] == '\0')
            YFW_ERR(ctx, "Member interface name length is greater than MAX");
        else
            status = Adds(ctx, tree).entry(kOcMember, OCIF_NS_OC_AGGREGATE, member, YFW_MAP_ADD_AUGMENT);
    }
    OCIF_RETURN(ctx, status);
}

}  // extern "C"
