// Registration entry points: each fills one registration record, pairing a
// published tree with one native top container and naming the edit-direction
// and read-direction root walkers that serve the pair.  The records are the
// rows of ocifmgr/registrations.def, which defines one entry point per row
// here: a call of fill() with the row.
#include <string.h>

#include <safeclib/safe_str_lib.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"

namespace ocif::frame {
namespace {

// The router type on which the openconfig-lacp namespace is refused.
constexpr uint32_t kLacpDisabledRouterType = 7;

// One row of registrations.def: what an entry point writes into its record, in the record's order.
struct Registration {
    const char *tree_name;
    const char *native_ns;
    const char *published_ns;
    const char *native_top;
    const char *published_top;
    yfw_map_walker_fn edit_root;
    yfw_map_walker_fn read_root;
    uint32_t interface_config_word = 0;
    bool checked_copy = false;                      // a text that does not fit ends the process
    yfw_map_capability_fn capability_cb = nullptr;  // installed when given
};

// A checked copy: a text that does not fit its field ends the process.
void copy_checked(char *field, const char *text) {
    errno_t rc = strcpy_s(field, YFW_MAP_REG_TEXT, text);
    YFW_ASSERT(rc == EOK, "rc == EOK");
}

// An unchecked copy: a failed copy leaves the field as libsafec leaves it.
// The source length is bounded by the text itself, never by more than the
// field holds: libsafec refuses a source length beyond a source whose size
// it knows, which would leave even a short constant text uncopied.
void copy_unchecked(char *field, const char *text) {
    (void)strncpy_s(field, YFW_MAP_REG_TEXT, text, strnlen_s(text, YFW_MAP_REG_TEXT));
}

// Writes the row into the record, in the record's documented order; the
// framework's own fields stay as they are, and so does capability_cb unless
// the row installs one.
void fill(yfw_map_reg_info *reg, const Registration &row) {
    if (reg == nullptr) return;
    void (*const copy)(char *, const char *) = row.checked_copy ? copy_checked : copy_unchecked;
    copy(reg->native_ns, row.native_ns);
    copy(reg->published_ns, row.published_ns);
    copy(reg->tree_name, row.tree_name);
    copy(reg->native_top, row.native_top);
    copy(reg->published_top, row.published_top);
    reg->edit_root = row.edit_root;
    reg->read_root = row.read_root;
    reg->reserved_word = 0;
    reg->interface_config_word = row.interface_config_word;
    if (row.capability_cb != nullptr) reg->capability_cb = row.capability_cb;
}

}  // namespace
}  // namespace ocif::frame

extern "C" {

// One entry point per row: the row as a constant, written by fill().
#define OCIF_REGISTRATION(entry_point, ...)                                                                            \
    OCIF_EXPORT void entry_point(yfw_map_reg_info *reg) {                                                              \
        static constexpr ocif::frame::Registration kRow = {__VA_ARGS__};                                               \
        ocif::frame::fill(reg, kRow);                                                                                  \
    }
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION

OCIF_EXPORT int yfw_map_lacp_disable_cabability_cb(const char *ns) {
    if (platform_get_router_type() != ocif::frame::kLacpDisabledRouterType) return 1;
    return yfw_map_do_these_match(ns, OCIF_NS_OC_LACP) ? 0 : 1;
}

}  // extern "C"
