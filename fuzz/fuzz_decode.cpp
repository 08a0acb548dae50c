// libFuzzer target: the ocifmap JSON decoder, then the edit roots over
// whatever it accepts.  The first byte chooses the request's operation code
// (edit with keys, get-config or get) and whether the published schema
// guides the decoding; the rest is the JSON text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json_decode.h"
#include "ocifmgr/yfw_types.h"
#include "yang_check.h"
#include "yfwhost/host.h"

extern "C" {
uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *)
    __attribute__((weak));
uint32_t ymap_oq_ocif_openconfiglacp_lvla_lacp(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *)
    __attribute__((weak));
}

namespace {

const ocifmap::Schema *schema()
{
    static ocifmap::YangModels models;
    static bool ok = [] {
        std::string err;
        return models.load(err);
    }();
    return ok ? &models.schema() : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const bool quiet = [] {
        yfwhost::quiet();
        return true;
    }();
    (void)quiet;
    static const uint32_t op_codes[] = {YFW_MAP_OP_CODE_EDIT_KEYS, YFW_MAP_OP_CODE_GET_CONFIG, YFW_MAP_OP_CODE_GET};
    const uint32_t op_code = op_codes[data[0] % 3];
    const bool with_schema = (data[0] & 0x04) != 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    ocifmap::Arena arena;
    ocifmap::Decoded doc;
    ocifmap::DecodeError err;
    if (!ocifmap::decode(text, ocifmap::request_options(with_schema ? schema() : nullptr), arena, doc, err)) {
        return 0;
    }
    yfwhost::Session session(op_code);
    for (uint32_t i = 0; i < doc.count; ++i) {
        yfw_map_node *top = &doc.tops[i];
        const std::string_view tag = top->tag;
        if (tag == "interfaces" && ymap_oq_ocif_openconfiginterfaces_lvla_interfaces != nullptr) {
            ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(session.ctx(), top, session.tree());
        } else if (tag == "lacp" && ymap_oq_ocif_openconfiglacp_lvla_lacp != nullptr) {
            ymap_oq_ocif_openconfiglacp_lvla_lacp(session.ctx(), top, session.tree());
        }
    }
    return 0;
}
