// The decoder target's run (text_targets.h; the input as fuzz_decode.cpp lists it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "targets.h"
#include "text_targets.h"
#include "json_decode.h"
#include "json_print.h"
#include "out_stream.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"
#include "requests.h"
#include "yang_check.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

namespace {

// Runs one fuzz input through the decoder and the mapping walkers and returns a text that two runs
// can be compared by. The first byte selects mode, op code and options, and the rest is the JSON
// document. The document is decoded against the registered top-level nodes, walked in a fresh
// session, and on success printed from the session's output tree. The models and registrations are
// built on first use and shared by later runs, while host state is reset for each input.
const ocifmap::YangModels *models() {
    static ocifmap::YangModels m;
    static const bool ok = [] {
        std::string err;
        return m.load(err);
    }();
    return ok ? &m : nullptr;
}

const std::vector<ocifmap::Record> &records() {
    static const std::vector<ocifmap::Record> recs = [] {
        struct Named {
            const char *name;
            ocifmap::RegFn fn;
        };
        // Each line of registrations.def expands to an entry point's name and its address, so a
        // registration added there reaches the fuzzer without a change here.
        static const Named kEntries[] = {
#define OCIF_REGISTRATION(entry_point, ...) {#entry_point, entry_point},
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION
        };
        std::vector<ocifmap::Record> out;
        std::string missing;
        (void)ocifmap::register_all(
            [](const char *name) -> ocifmap::RegFn {
                // A linear search is enough, as it runs only while the table is first built. A
                // name not in the list gives null.
                for (const Named &e : kEntries)
                    if (std::strcmp(e.name, name) == 0) return e.fn;
                return nullptr;
            },
            out, missing);
        return out;
    }();
    return recs;
}

enum class Mode { Edit, Filter, Read };

}  // namespace

void decode_setup() {
    setup();
    (void)models();
    (void)records();
}

TextRun decode_run(const uint8_t *data, size_t size, bool traces) {
    decode_setup();
    TextRun r;
    if (size == 0) return r;
    const uint8_t sel = data[0];
    const std::string_view json(reinterpret_cast<const char *>(data + 1), size - 1);
    // Two bits choose among three modes, so Read takes both 2 and 3 and gets half of the selector
    // values.
    static const Mode kModes[] = {Mode::Edit, Mode::Filter, Mode::Read, Mode::Read};
    const Mode mode = kModes[sel & 0x03u];
    // The schema applies only to requests; in Read mode the bit has no effect.
    const bool with_schema = (sel & 0x04u) != 0 && mode != Mode::Read;
    const bool validate = (sel & 0x40u) != 0;
    const bool messages = (sel & 0x80u) != 0;
    uint32_t op_code = mode == Mode::Edit ? YFW_MAP_OP_CODE_EDIT_KEYS : YFW_MAP_OP_CODE_GET;
    // Overrides the op code that fits the mode, so unusual pairs are tried too; 0 keeps the
    // default. For example, 0x4c means Edit (low bits 0), with schema (0x04), get-config (bits 3
    // and 4 give 1) and validation (0x40).
    switch ((sel >> 3) & 0x03u) {
    case 1: op_code = YFW_MAP_OP_CODE_GET_CONFIG; break;
    case 2: op_code = YFW_MAP_OP_CODE_GET; break;
    case 3: op_code = 2u; break;
    default: break;
    }
    // Null when the models failed to load; every use below checks for it and then goes without
    // schema, validation or model-based printing.
    const ocifmap::YangModels *m = models();
    const std::vector<ocifmap::Record> &recs = records();

    yfwhost::reset_all();
    yfwhost::quiet();
    if (sel & 0x20u) yfwhost::set_router_type(7);

    ocifmap::DecodeOptions opts = mode == Mode::Read ? ocifmap::native_options()
                                                     : ocifmap::request_options(with_schema && m ? &m->schema() : nullptr);
    // The accepted top-level nodes come from the registrations alone: native names for Read,
    // published names for requests. Registrations that share a top add it once.
    opts.allowed_tops.clear();
    for (const ocifmap::Record &rec : recs) {
        const std::string top = mode == Mode::Read ? ocifmap::qualified_top(rec.reg.native_ns, rec.reg.native_top)
                                                   : ocifmap::qualified_top(rec.reg.published_ns, rec.reg.published_top);
        if (!top.empty() && std::find(opts.allowed_tops.begin(), opts.allowed_tops.end(), top) == opts.allowed_tops.end())
            opts.allowed_tops.push_back(top);
    }
    // Declared ahead of the session, so the decoded nodes outlive the session that walks them.
    ocifmap::Arena arena;
    ocifmap::Decoded doc;
    ocifmap::DecodeError err;
    if (!ocifmap::decode(json, opts, arena, doc, err)) {
        r.text = "refused " + err.to_string();
        return r;
    }
    std::vector<std::string> problems;
    // An edit is validated before the walk, because walking in the edit direction marks the
    // request nodes. Problems found do not stop the run; they are added to the text at the end.
    if (validate && m != nullptr && mode == Mode::Edit)
        m->validate(&doc.tops[0], ocifmap::DataType::EditContent, problems);

    yfwhost::Session session(op_code);
    if (messages) {
        yfwhost::set_gate(0, true);
        yfwhost::set_gate(3, true);
    }
    // Tracing is also needed when the caller asks for origins, since last_error_site() reads the
    // trace records.
    if (messages || traces) yfwhost::set_lstrace(session.ctx(), true);
    const uint32_t started = yfw_ifmgr_init();
    if (started != 0) {
        r.text = "start " + status_text(started) + ": " + start_reason();
        yfw_ifmgr_cleanup();
        return r;
    }
    const std::set<std::string> refused = ocifmap::refused_trees(recs, ocifmap::concerned(recs, doc, mode == Mode::Read));
    std::string refused_tree;
    bool ran = true;
    uint32_t status = 0;
    if (mode == Mode::Read) {
        status = ocifmap::run_read_roots(recs, refused, doc, session);
    } else {
        // A false result means that a refused tree kept the edit from running; refused_tree then
        // names it in the text.
        ran = ocifmap::run_edit_root(recs, refused, &doc.tops[0], session, status, refused_tree);
    }
    const char *subject = session.state()->error_subject;
    // Collected rather than fatal here, so the caller can still excuse it or run the input again
    // with traces to learn the origin.
    if (is_failure(status) && (subject == nullptr || subject[0] == '\0'))
        r.unexplained.push_back("decode " + status_text(status) + " at " + (traces ? last_error_site() : "-"));
    yfw_ifmgr_cleanup();
    check_balanced("decode", session);

    r.text = "status " + status_text(status) + " subject '" + (subject ? subject : "") + "'" +
             (ran ? "" : " refused by " + refused_tree) + "\n";
    // A failed or refused run is compared by status and subject only; its output tree is not
    // printed.
    if (status != 0 || !ran) return r;
    // Printed from the output tree through a stream, as ocifmap prints.
    std::string out;
    std::vector<std::string> refused_nodes;
    {
        // The inner block ends the stream's life before out is read below.
        ocifmap::OutStream stream(out);
        if (mode == Mode::Read && m != nullptr) {
            if (validate) m->validate(session.out_root(), ocifmap::DataType::GetReply, problems);
            std::string perr;
            if (!m->print(session.out_root(), stream, refused_nodes, perr)) {
                // The error is appended to out directly, past the stream, so buffered output must
                // go out first to keep the order.
                stream.flush();
                out += "cannot print: " + perr;
            }
        } else {
            ocifmap::print_plain(session.out_root(), stream);
        }
    }
    r.text += mask_stamps(out);
    for (const std::string &line : refused_nodes) r.text += mask_stamps(line) + "\n";
    for (const std::string &line : problems) r.text += mask_stamps(line) + "\n";
    return r;
}

}  // namespace ocif_fuzz
