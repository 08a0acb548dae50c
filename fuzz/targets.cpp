// The fuzz targets and the run of one input.
#include "targets.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "checks.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_drivers_media_eth_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "tree_decoder.h"
#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

namespace {

// The operation codes used in the table below. An entry's code becomes its usual_op, which run()
// hands to op_code() together with the decoded case when it opens the session.
constexpr uint32_t kGetConfig = YFW_MAP_OP_CODE_GET_CONFIG;
constexpr uint32_t kEdit = YFW_MAP_OP_CODE_EDIT_KEYS;
constexpr uint32_t kGet = YFW_MAP_OP_CODE_GET;

// Stringizing fn keeps the walker's name and its function pointer in step. The name matters beyond
// messages, because wide targets find their entry by it.
#define ENTRY(fn, tag, ns, op, under) Entry{#fn, fn, tag, ns, op, under}

}  // namespace

// The table is built once and lives until the program exits. Other code relies on its fixed
// addresses: by_name() caches by Target pointer, selector_of() computes an index from an Entry's
// address, and outcomes hold Entry pointers after the run has ended.
const std::vector<Target> &targets() {
    static const std::vector<Target> t = {
        {"edit_interfaces",
         {ENTRY(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, "interfaces", OCIF_NS_OC_INTERFACES, kEdit, false)}},
        {"edit_lacp", {ENTRY(ymap_oq_ocif_openconfiglacp_lvla_lacp, "lacp", OCIF_NS_OC_LACP, kEdit, false)}},
        {"read_ifmgr_cfg",
         {ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                OCIF_NS_IFMGR_CFG, kGetConfig, false)}},
        {"read_ifmgr_cfg_lacp",
         {ENTRY(ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                OCIF_NS_IFMGR_CFG, kGetConfig, false)}},
        {"read_bundlemgr_cfg",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, "lacp", OCIF_NS_BUNDLEMGR_CFG, kGetConfig, false)}},
        {"read_pfi_im_oper",
         {ENTRY(ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, "interfaces", OCIF_NS_PFI_IM_OPER, kGet, false)}},
        {"read_statsd_oper",
         {ENTRY(ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, "infra-statistics",
                OCIF_NS_STATSD_OPER, kGet, false)}},
        {"read_lacp_bundles",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, "lacp-bundles", OCIF_NS_BUNDLEMGR_OPER, kGet,
                false)}},
        {"read_bundle_information",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, "bundle-information",
                OCIF_NS_BUNDLEMGR_OPER, kGet, false)}},
        // The first byte of an input chooses the walker (bits 0-6, an index;
        // new walkers are appended) and whether a read-direction augment gets an
        // output interface entry as its tree (bit 7).
        {"augments",
         {
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface, "aggregation", OCIF_NS_OC_AGGREGATE,
                   kEdit, false),
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_config, "aggregate-id", OCIF_NS_OC_AGGREGATE,
                   kEdit, false),
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_state, "aggregate-id", OCIF_NS_OC_AGGREGATE,
                   kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvla_interface_configuration, "bfd",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration, "bundle",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration, "lacp",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration, "bundle-member",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvle_interface_configuration, "mlacp",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration, "ethernet",
                   OCIF_NS_ETH_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_globalinterfaceconfiguration,
                   "global-interface-configuration", OCIF_NS_IFMGR_CFG, kGetConfig, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpdata, "lacp-data", OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundles, "bundles", OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers, "lacp-bundle-members",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency, "bundles-adjacency",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
         }},
        // One request walked by several roots in turn, all writing into one
        // output tree with one request state, as the framework runs the edit
        // root over a filter and then the read roots of the registrations
        // concerned.  Selector bytes as for the augments target.
        {"sequence",
         {
             ENTRY(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, "interfaces", OCIF_NS_OC_INTERFACES, kGet,
                   false),
             ENTRY(ymap_oq_ocif_openconfiglacp_lvla_lacp, "lacp", OCIF_NS_OC_LACP, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                   OCIF_NS_IFMGR_CFG, kGet, false),
             ENTRY(ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                   OCIF_NS_IFMGR_CFG, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, "lacp", OCIF_NS_BUNDLEMGR_CFG, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, "interfaces", OCIF_NS_PFI_IM_OPER, kGet,
                   false),
             ENTRY(ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, "infra-statistics",
                   OCIF_NS_STATSD_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, "lacp-bundles", OCIF_NS_BUNDLEMGR_OPER,
                   kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, "bundle-information",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
         },
         4},
        // Every function the library exports, by name (fuzz/exports.cpp).
        {"exports", export_entries(), 0, true},
    };
    return t;
}

#undef ENTRY

// The comparison is exact, and an unknown name gives null. The pointer stays valid because it
// points into the static table.
const Target *find_target(const std::string &name) {
    for (const Target &t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

// The key is a constant, so hashing that depends on it does not vary from one process to the next.
void fix_hash_key() { yfwhost::fix_hash_key(yfwhost::SipKey{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull}); }

// The initializer of the static runs on the first call only. Later calls do nothing, which is why
// run() repeats the reset for each input itself.
void setup() {
    static const bool once = [] {
        yfwhost::reset_all();
        yfwhost::quiet();
        return true;
    }();
    (void)once;
}

namespace {

// All fifteen index bits set, reserved to mean that a name follows. Bit 15 stays free for the
// entry tree flag.
constexpr uint16_t kByName = 0x7fff;

// The index for a target is filled on its first lookup. Its keys are views of the walker names,
// not copies, so t and those names must outlive the map. If two entries share a name, emplace
// keeps the first.
const Entry *by_name(const Target &t, std::string_view name) {
    static std::unordered_map<const Target *, std::unordered_map<std::string_view, const Entry *>> index;
    auto &names = index[&t];
    if (names.empty())
        for (const Entry &e : t.entries) names.emplace(e.walker, &e);
    auto it = names.find(name);
    return it != names.end() ? it->second : nullptr;
}

// An exhausted input reads as zeros, so a short or empty input still selects an entry and data is
// not dereferenced.
uint8_t take(const uint8_t *&data, size_t &size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

}  // namespace

// Consumes the selector bytes, leaving data and size at the start of the case for decode(). A
// target with a single entry that is not wide takes no bytes at all. selector_of() writes the same
// format and must change together with this.
const Entry *select(const Target &t, const uint8_t *&data, size_t &size, bool &entry_tree) {
    entry_tree = false;
    if (t.entries.size() == 1 && !t.wide) return &t.entries.front();
    const Entry *e = nullptr;
    if (!t.wide) {
        const uint8_t sel = take(data, size);
        // With the 14 entries of the augments target, 0x83 picks index 3 with an entry tree, and
        // 0x0f wraps round to index 1.
        e = &t.entries[(sel & 0x7fu) % t.entries.size()];
        // The flag is ignored for entries that do not run under an interface entry: 0x80 picks
        // index 0 of the augments target, and entry_tree stays false.
        entry_tree = (sel & 0x80u) != 0 && e->under_entry;
        return e;
    }
    // Two bytes, low byte first, in separate statements so that the order of the reads is fixed.
    // The bytes 02 00 give index 2, and ff 7f announces a name.
    uint16_t sel = take(data, size);
    sel = static_cast<uint16_t>(sel | (take(data, size) << 8));
    if ((sel & 0x7fffu) == kByName) {
        // The length byte is cut to what is left of the input. std::min takes size by reference
        // and so sees it after take() has counted off the length byte.
        const size_t len = std::min<size_t>(take(data, size), size);
        e = by_name(t, std::string_view(reinterpret_cast<const char *>(data), len));
        data += len;
        size -= len;
        // An unknown name falls back to the first entry, so every input runs some walker.
        if (e == nullptr) e = &t.entries.front();
    } else {
        e = &t.entries[(sel & 0x7fffu) % t.entries.size()];
    }
    entry_tree = (sel & 0x8000u) != 0 && e->under_entry;
    return e;
}

// The inverse of select(): these bytes put before a case choose e again. e must be an element of
// t.entries itself, not a copy, because the narrow form derives the index from its address.
std::vector<uint8_t> selector_of(const Target &t, const Entry &e, bool entry_tree) {
    if (t.entries.size() == 1 && !t.wide) return {};
    if (!t.wide) {
        const size_t index = static_cast<size_t>(&e - t.entries.data());
        // The index shares the byte with the flag in bit 7, so a target that is not wide can
        // address at most 128 entries.
        return {static_cast<uint8_t>(index | (entry_tree ? 0x80u : 0u))};
    }
    // Wide targets are addressed by name, so a stored input keeps its walker when entries are
    // added or reordered. The first two bytes are ff 7f, or ff ff with an entry tree.
    const uint16_t sel = static_cast<uint16_t>(kByName | (entry_tree ? 0x8000u : 0u));
    std::vector<uint8_t> out = {static_cast<uint8_t>(sel & 0xff), static_cast<uint8_t>(sel >> 8)};
    const size_t len = std::min<size_t>(std::strlen(e.walker), 0xff);
    out.push_back(static_cast<uint8_t>(len));
    out.insert(out.end(), e.walker, e.walker + len);
    return out;
}

// Tells whether an injected failure really happened in this run, in which case a failing walker
// need not name a subject. A fault that was planned but did not fire, or whose status is no
// failure, excuses nothing. It reads the fault counters, so it must run before the next reset.
bool subject_excused(const Case &c) {
    // A text copy that failed (by its own fault or by a failed allocation) counts as one of yfw_strdup.
    if (yfwhost::faults_fired("yfw_strdup") != 0) return true;
    for (const std::vector<Fault> *list : {&c.faults, &c.later})
        for (const Fault &f : *list)
            if (yfwhost::faults_fired(fault_op(f)) != 0 && is_failure(fault_status(f))) return true;
    return false;
}

// The last syslog record, with line breaks written as \n so that it stays on one line in the text
// of describe(). A dash stands for no record.
std::string start_reason() {
    const std::vector<std::string> &lines = yfwhost::syslog_records();
    if (lines.empty()) return "-";
    std::string out;
    for (char ch : lines.back()) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return out;
}

// Selects an entry, decodes the rest of the input into a case, starts the library, runs the
// walkers and cleans up. inspect sees the outcome and the session after cleanup but before both
// are destroyed, so it must copy what it wants to keep. The return value is the status of the last
// walker, or of the start if that failed.
uint32_t run(const Target &t, const uint8_t *data, size_t size, const Inspect &inspect, bool traces) {
    setup();
    bool entry_tree = false;
    const Entry *e = select(t, data, size, entry_tree);

    yfwhost::reset_all();
    yfwhost::quiet();
    // Declared before the case and the session so that it is destroyed after them: the top nodes
    // point to text held here.
    Arena arena;
    Case c;
    decode(data, size, arena, c, t.steps);
    // Later steps carry their selector in the case. It wraps like the narrow form, so 10 means
    // index 1 among the nine entries of the sequence target, but bit 7 has no effect here.
    auto entry_of = [&t](uint8_t sel) { return &t.entries[(sel & 0x7fu) % t.entries.size()]; };
    // Gives a top node the tag and namespace its walker is registered for, so that arbitrary input
    // gets past the root. A case with keep_top set keeps its decoded node, as does an entry
    // without a top tag.
    auto retop = [&](yfw_map_node *top, const Entry *en) {
        if (c.keep_top || en->top_tag == nullptr) return;
        top->tag = arena.text(en->top_tag, std::strlen(en->top_tag));
        top->ns = arena.text(en->top_ns, std::strlen(en->top_ns));
        top->flags |= YFW_MAP_NF_TAG | YFW_MAP_NF_NS;
    };
    retop(c.top, e);
    for (Case::Step &step : c.steps) retop(step.top, entry_of(step.selector));

    apply_device(c);
    yfwhost::Session session(op_code(c, e->usual_op));
    yfw_map_datatree *tree = session.tree();
    // The walkers then write below an interface entry keyed "Eth0/1/2". If the entry cannot be
    // added, tree stays the session's root.
    if (entry_tree) {
        yfw_map_datatree *entry = nullptr;
        if (yfw_map_search_or_add_list(session.ctx(), tree, &entry, "/interfaces/interface", "Eth0/1/2", "name",
                                       OCIF_NS_OC_INTERFACES) == 0 &&
            entry != nullptr)
            tree = entry;
    }
    apply(c, session);
    if (traces) yfwhost::set_lstrace(session.ctx(), true);

    Outcome out;
    out.entry = e;
    const uint32_t started = yfw_ifmgr_init();
    // A failed start runs no walker, so steps stays empty and entry remains the selected one.
    if (started != 0) {
        out.started = false;
        out.status = started;
        out.start_reason = start_reason();
    } else {
        auto walk = [&](const Entry *en, yfw_map_node *top, yfw_map_datatree *to) {
            yfw_map_request_state *st = session.state();
            // Cleared before each walk, as the state is shared by all steps and an earlier
            // walker's subject would otherwise be credited to this one.
            st->error_subject = nullptr;
            Step step;
            step.entry = en;
            step.status = en->fn(session.ctx(), top, to);
            if (st->error_subject != nullptr) step.subject = st->error_subject;
            if (traces) step.origin = last_error_site();
            // Overwritten by each walk, so entry and status end up describing the last one, while
            // steps keeps them all.
            out.entry = en;
            out.status = step.status;
            out.steps.push_back(std::move(step));
        };
        // Bit 0 of args passes a null top node and bit 1 a null tree, so 3 passes both. This
        // affects the first walk alone.
        walk(e, (c.args & 1) ? nullptr : c.top, (c.args & 2) ? nullptr : tree);
        for (const Case::Step &step : c.steps) walk(entry_of(step.selector), step.top, tree);
    }
    yfw_ifmgr_cleanup();
    // Taken after cleanup so that faults fired there count too. Clean means that no fault fired at
    // all, whether or not a walker failed.
    out.clean = yfwhost::faults_fired() == 0;
    out.subject_excused = subject_excused(c);
    if (inspect) inspect(out, session);
    return out.status;
}

// The text by which two runs of an input are compared. Stamps are masked because they may differ
// between runs, and a step's origin is left out because it is filled in only when tracing.
static std::string describe(const Outcome &o, yfwhost::Session &s) {
    std::string text = "start " + status_text(o.started ? 0u : o.status) + (o.started ? "" : ": " + o.start_reason) + "\n";
    for (const Step &step : o.steps)
        text += std::string(step.entry->walker) + " " + status_text(step.status) + " subject '" + step.subject + "'\n";
    return text + mask_stamps(s.dump());
}

std::string output_of(const Target &t, const uint8_t *data, size_t size, Outcome *outcome, bool *balanced) {
    std::string text;
    run(t, data, size, [&](const Outcome &o, yfwhost::Session &s) {
        // Leftover depth counts against a run only if no fault fired; with a fired fault the
        // result is true whatever the state.
        if (balanced != nullptr)
            *balanced = !o.clean || (s.hierarchy_depth() == 0 && s.itree_size() == 0 && s.state()->out_list_depth == 0);
        if (outcome != nullptr) *outcome = o;
        text = describe(o, s);
    });
    return text;
}

// Lists failed walkers that should have named a subject but did not. The failures come from first,
// and a second, traced run of the same input supplies the place where each arose.
std::vector<std::string> unexplained_failures(const Target &t, const uint8_t *data, size_t size,
                                              const Outcome &first) {
    std::vector<std::string> out;
    if (first.subject_excused) return out;
    bool any = false;
    // Checked before the traced run, so inputs with nothing to report do not pay for it.
    for (const Step &step : first.steps) any = any || (step.entry->names_subject && is_failure(step.status) && step.subject.empty());
    if (!any) return out;
    Outcome traced;
    run(t, data, size, [&traced](const Outcome &o, yfwhost::Session &) { traced = o; }, true);
    for (size_t i = 0; i < first.steps.size(); ++i) {
        const Step &step = first.steps[i];
        if (!step.entry->names_subject || !is_failure(step.status) || !step.subject.empty()) continue;
        out.push_back(std::string(step.entry->walker) + " " + status_text(step.status) + " at " +
                      (i < traced.steps.size() ? traced.steps[i].origin : "-"));
    }
    return out;
}

// Runs the input once and keeps copies of its outcome and text, as the session is gone when run()
// returns. The later checks may run the same input again.
void fuzz_one(const Target &t, const uint8_t *data, size_t size) {
    Outcome first;
    std::string first_text;
    run(t, data, size, [&](const Outcome &o, yfwhost::Session &s) {
        // Made inside the callback because it needs the live session, and skipped once a fault has
        // fired.
        if (o.clean) check_balanced(std::string(t.name) + ": " + (o.entry != nullptr ? o.entry->walker : "-"), s);
        first = o;
        first_text = describe(o, s);
    });
    // The input is repeated only when twice() picks it, and the second run must give the same
    // text.
    if (twice(data, size)) check_same(t.name, first_text, output_of(t, data, size));
    if (subject_mode() == SubjectMode::Off) return;
    for (const std::string &line : unexplained_failures(t, data, size, first)) no_subject(line);
}

}  // namespace ocif_fuzz
