// Interface names and interface-manager queries: the interface-name grammar,
// the service form of a name, existence, virtual-interface and type lookups,
// ifindex, the sub-interfaces the system database holds below an interface,
// and the text tests on names and request nodes that every mapping shares.
#include <stdlib.h>
#include <string.h>
#include <syslog.h>

#include <safeclib/safe_str_lib.h>

#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/if_name.h"
#include "util/node.h"
#include "util/request.h"

namespace {

// The services take names in 64-byte fields; conversion buffers have one
// more byte for the terminator behind a full field.
constexpr size_t kIfnameField = IMC_IFNAME_LEN;
constexpr size_t kIfnameBuf = IMC_IFNAME_LEN + 1;
constexpr size_t kSysdbPathLen = 256;

// Interface-manager types whose IANA type is the link-aggregation type.
constexpr uint32_t kIanaIeee8023adLag = 161;

// Flags of an interface that is not configurable on its own unless both of
// kFlagsOwnedBoth are set as well.
constexpr uint64_t kFlagOwned = 0x1000000ull;
constexpr uint64_t kFlagsOwnedBoth = 0x800040ull;

using ocif::util::has_tag;
using ocif::util::has_value;

// A name the services can take: given and shorter than the 64-byte field.
// A longer name would come out of the bounded copy as the empty name and be
// looked up as such, so the callers answer "not found" for it instead.
bool fits_service_form(const char *name) { return name != nullptr && strnlen(name, kIfnameField) < kIfnameField; }

// The service form of a name that fits (see fits_service_form).
bool to_service_form(char out[kIfnameBuf], const char *name) {
    memset(out, 0, kIfnameBuf);
    if (!fits_service_form(name)) return false;
    convert_ifname_ifentry(out, name);
    return true;
}

// A name of fewer than 64 characters into the 64-byte field out, terminated; a longer one leaves the
// empty name (the field's bounded copy refuses it).
void copy_field(char *out, const char *name) {
    const size_t n = strnlen(name, kIfnameField);
    if (n >= kIfnameField) {
        out[0] = '\0';
        return;
    }
    memcpy(out, name, n);
    out[n] = '\0';
}

// Asks the interface manager for one name in service form.  The response is
// zeroed first, so that a failed call never leaves an unset handle behind.
uint32_t im_find(const char *service_name, imc_ifhandle_response *response) {
    imc_ifname_request request;
    memset(&request, 0, sizeof request);
    request.count = 1;
    copy_field(request.name, service_name);
    memset(response, 0, sizeof *response);
    return imc_interface_find(yfw_ocifmgr_im_conn, 1, &request, 0, response);
}

// Walks a node's children with one rule: a node without children, or whose
// first child has no tag, gives none; a child without tag ends the walk.
template <typename Visit>
int scan_children(const yfw_map_node *n, Visit visit) {
    if (n == nullptr) return 0;
    for (const yfw_map_node &kid : ocif::util::children_of(n)) {
        if (!has_tag(&kid)) return 0;
        int result = 0;
        if (visit(&kid, &result)) return result;
    }
    return 0;
}

void replace_char(char *text, char from, char to) {
    for (char *p = text; *p != '\0'; ++p) {
        if (*p == from) *p = to;
    }
}

}  // namespace

// ---------------------------------------------------------------- the interface-name grammar

namespace ocif::util::ifname {

bool parse_index(const char *text, uint32_t *value) {
    if (text == nullptr || text[0] == '\0') return false;
    uint64_t v = 0;
    size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        if (n >= kIndexDigits || text[n] < '0' || text[n] > '9') return false;
        v = v * 10u + static_cast<uint64_t>(text[n] - '0');
    }
    if (v > UINT32_MAX) return false;
    if (value != nullptr) *value = static_cast<uint32_t>(v);
    return true;
}

Form split(const char *name) {
    Form p;
    if (name == nullptr) return p;
    const char *dot = nullptr;
    bool any_dot = false;
    for (const char *c = name; *c != '\0' && dot == nullptr; ++c) {
        if (*c != '.') continue;
        any_dot = true;
        if (c != name && c[-1] != '.') dot = c;
    }
    if (!any_dot) {
        p.kind = Kind::Interface;
        return p;
    }
    if (dot == nullptr || !parse_index(dot + 1, &p.value)) return p;
    p.kind = Kind::SubInterface;
    p.parent_len = static_cast<size_t>(dot - name);
    p.index = dot + 1;
    return p;
}

bool compose(char (&out)[kNameSize], const char *parent, const char *index_text, uint32_t index) {
    memset(out, 0, sizeof out);
    const size_t plen = parent != nullptr ? strnlen(parent, kNameSize) : 0;
    if (plen >= kNameSize) return false;
    if (plen > 0) memcpy(out, parent, plen);
    if (index_text == nullptr || index == 0) return true;
    const size_t ilen = strnlen(index_text, kNameSize);
    if (plen + 1 + ilen >= kNameSize) {
        memset(out, 0, sizeof out);
        return false;
    }
    out[plen] = '.';
    memcpy(out + plen + 1, index_text, ilen);
    return true;
}

bool owner_of(char (&out)[kNameSize], const char *name) {
    memset(out, 0, sizeof out);
    size_t n = 0;
    while (name[n] != '\0' && (name[n] < '0' || name[n] > '9')) ++n;
    if (n >= kNameSize) return false;
    memcpy(out, name, n);
    return true;
}

}  // namespace ocif::util::ifname

extern "C" {

OCIF_EXPORT void convert_ifname_ifentry(char *out, const char *name) {
    if (out == nullptr || name == nullptr) return;
    copy_field(out, name);
    out[kIfnameField] = '\0';
    replace_char(out, '/', '_');
}

OCIF_EXPORT void convert_ifname_output(char *out, const char *name) {
    if (out == nullptr || name == nullptr) return;
    copy_field(out, name);
    out[kIfnameField] = '\0';
    replace_char(out, '_', '/');
}

OCIF_EXPORT int yfw_ocifmgr_interface_exists(const char *name) {
    char service_name[kIfnameBuf];
    if (!to_service_form(service_name, name)) return 0;
    imc_ifhandle_response response;
    uint32_t rc = im_find(service_name, &response);
    return (rc == 0 && response.status == 0) ? 1 : 0;
}

OCIF_EXPORT int yfw_ocifmgr_util_is_virtual(const char *name, uint32_t *known) {
    char service_name[kIfnameBuf];
    if (!to_service_form(service_name, name)) {
        // Not found: answered as a known, non-virtual name.
        if (known != nullptr) *known = 1;
        return 0;
    }
    imc_ifhandle_response response;
    uint32_t rc = im_find(service_name, &response);
    if (rc == 0 && response.status == IMC_ERR_VIRTUAL_UNKNOWN) return 1;

    if (known != nullptr) *known = 1;
    uint64_t flags = 0;
    if (imc_s_interface_get_flags(yfw_ocifmgr_im_conn, response.handle, 0, &flags) != 0) return 0;
    if ((flags & kFlagOwned) != 0 && (flags & kFlagsOwnedBoth) != kFlagsOwnedBoth) return 0;

    imc_ifname_parse_record record;
    memset(&record, 0, sizeof record);
    (void)imc_ifname_parse(service_name, 0, &record);
    return record.kind != IMC_IFNAME_KIND_PHYSICAL ? 1 : 0;
}

OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifhandle(uint32_t handle) {
    imc_iftype_request request;
    memset(&request, 0, sizeof request);
    request.count = 1;
    request.handle = handle;
    imc_iftype_response response;
    memset(&response, 0, sizeof response);
    uint32_t rc = imc_interface_get_type(yfw_ocifmgr_im_conn, 1, &request, 0, &response);
    if (rc == 0 && response.status == 0) return response.type;
    syslog(LOG_ERR, "IM lookup for iftype failed for interface 0x%x", handle);
    return response.type;
}

}  // extern "C"

namespace {

// The interface-manager type of a name that fits the service form; *found false (after the lookup's
// error record) when the interface manager does not find it, the type then 0.
uint16_t iftype_of(yfw_map_ctx *ctx, const char *name, bool *found) {
    char service_name[kIfnameBuf];
    *found = false;
    if (!to_service_form(service_name, name)) return 0;
    imc_ifhandle_response response;
    uint32_t rc = im_find(service_name, &response);
    if (rc == 0 && response.status == 0) {
        *found = true;
        return yfw_ocifmgr_util_get_iftype_for_ifhandle(response.handle);
    }
    YFW_ERR_AS(ctx, "yfw_ocifmgr_util_get_iftype_for_ifname",
               "Get iftype: IM_FIND failed for interface %s, rc = %u, rstatus = %u\n", name, rc, response.status);
    return 0;
}

// The IANA type text of an interface-manager type.
const char *iana_type_of(uint32_t imtype) {
    uint32_t mibtype = convert_imtype_to_ifmibtype(imtype, 0, 1);
    if (imtype == 28 || imtype == 29 || imtype == 78) mibtype = kIanaIeee8023adLag;
    return convert_ifmibtype_to_string(mibtype);
}

}  // namespace

extern "C" {

OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifname(yfw_map_ctx *ctx, const char *name) {
    bool found = false;
    return iftype_of(ctx, name, &found);
}

OCIF_EXPORT const char *yfw_get_interface_type(yfw_map_ctx *ctx, const char *name) {
    if (!fits_service_form(name)) return nullptr;
    return iana_type_of(yfw_ocifmgr_util_get_iftype_for_ifname(ctx, name));
}

// A type that does not fit the interface (or an interface the manager does not find, or a name too long
// for it) concerns that interface; each refusal leaves one error record saying why.
OCIF_EXPORT uint32_t yfw_validate_interface_type(yfw_map_ctx *ctx, const char *type, const char *name) {
    uint32_t known = 0;
    if (yfw_ocifmgr_util_is_virtual(name, &known) && known == 0) return 0;
    if (!fits_service_form(name)) {
        YFW_ERR(ctx, "Interface name length is greater than MAX");
        return ocif::util::fail(ctx, YFW_MAP_ERR_UNSUPPORTED, name, "type");
    }
    bool found = false;
    const char *derived = iana_type_of(iftype_of(ctx, name, &found));
    if (derived != nullptr && type != nullptr && strcmp(derived, type) == 0) return 0;
    // A name the interface manager does not find has its record from the lookup.
    if (found)
        YFW_ERR(ctx, "Interface type %s differs from the interface's own type %s", type != nullptr ? type : "(none)",
                derived != nullptr ? derived : "(none)");
    return ocif::util::fail(ctx, YFW_MAP_ERR_UNSUPPORTED, name, "type");
}

OCIF_EXPORT uint32_t yfw_get_ifindex(const char *name) {
    if (ifindex_initialize(1) != 0) {
        syslog(LOG_ERR, "\nError in binding to ifindex server");
        return 0;
    }
    char service_name[kIfnameBuf];
    if (!to_service_form(service_name, name)) return 0;
    uint32_t ifindex = 0;
    (void)ifname_to_index(service_name, &ifindex);
    return ifindex;
}

OCIF_EXPORT uint32_t yfw_get_subinterface_list(struct sysdb_list **list, uint32_t *count, const char *name) {
    if (list == nullptr || count == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    char service_name[kIfnameBuf];
    bool fits = to_service_form(service_name, name);
    *count = ocif::util::kSubinterfaceCountUnknown;
    if (!fits) {
        // Never ask for the sub-interfaces of the empty name.
        *list = nullptr;
        return YFW_MAP_ERR_UNSUPPORTED;
    }
    char path[kSysdbPathLen];
    memset(path, 0, sizeof path);
    (void)snprintf(path, sizeof path, "%s.", service_name);
    uint32_t status = sysdb_find(yfw_intf_mgbl_connid, path, "", count, list, 4, 3);
    if (status != 0) syslog(LOG_ERR, "\n Sysdb find failed");
    return status;
}

OCIF_EXPORT int yfw_is_subinterface(const char *name) {
    return (name != nullptr && strchr(name, '.') != nullptr) ? 1 : 0;
}

OCIF_EXPORT int yfw_is_bundleinterface(const char *name) {
    return (name != nullptr && strstr(name, "Bundle") != nullptr) ? 1 : 0;
}

OCIF_EXPORT int yfw_is_index_present_internal2(const yfw_map_node *subinterface) {
    return scan_children(subinterface, [](const yfw_map_node *kid, int *result) {
        if (yfw_map_do_these_match(kid->tag, "index") && has_value(kid)) {
            *result = 1;
            return true;
        }
        return false;
    });
}

OCIF_EXPORT int yfw_is_index_present_internal(const yfw_map_node *subinterfaces) {
    return scan_children(subinterfaces, [](const yfw_map_node *kid, int *result) {
        if (!yfw_map_do_these_match(kid->tag, "subinterface")) return false;
        *result = yfw_is_index_present_internal2(kid);
        return true;
    });
}

OCIF_EXPORT int yfw_is_index_present(const yfw_map_node *entry) {
    return scan_children(entry, [](const yfw_map_node *kid, int *result) {
        if (!yfw_map_do_these_match(kid->tag, "subinterfaces")) return false;
        *result = yfw_is_index_present_internal(kid);
        return true;
    });
}

OCIF_EXPORT void copy_string(char **out, const char *text) {
    if (out == nullptr) return;
    if (text == nullptr) {
        *out = nullptr;
        return;
    }
    size_t size = strlen(text) + 1;
    char *copy = static_cast<char *>(malloc(size));
    *out = copy;
    if (copy == nullptr) {
        syslog(LOG_ERR, "Unable to allocate memory\n");
        return;
    }
    memset(copy, 0, size);
    memcpy(copy, text, size);
}

}  // extern "C"
