/*
 * Runs a walker over a described native tree and turns the trace text it leaves behind into
 * records that tests can count. Data passes through bm() for its namespace, is built inside the
 * fixture's session and goes to the walker with that session's context and output tree. Afterwards
 * records() parses the shared trace buffer, and the counting helpers match on full function name
 * and exact text. The counts therefore cover what the buffer holds at the time of the call, not
 * just the last run.
 */
#include "bundle_information_support.h"

#include <cstdlib>
#include <utility>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using yfwhost::Spec;

namespace bundleinfotest {

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";
const char *const kForeignNs = "urn:test:foreign";

Spec bm(Spec s) { return hosttest::in_namespace(std::move(s), OCIF_NS_BUNDLEMGR_OPER); }

// Only s itself is marked. Children without a namespace still get the model's own when bm() runs
// later.
Spec foreign(Spec s) { return s.with_ns(kForeignNs); }

Spec node(const std::string &tag, const std::vector<Spec> &kids) {
    Spec n = yfwhost::N(tag);
    n.kids = kids;
    return n;
}

// Meant for a tree that is already built, before a walker sees it. Pointer and flag are cleared
// together so that the node does not claim a tag it lacks.
void strip_empty_tags(yfw_map_node *n) {
    if (n->tag != nullptr && n->tag[0] == '\0') {
        n->tag = nullptr;
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
    }
    if (n->flags & YFW_MAP_NF_CHILDREN)
        for (uint32_t i = 0; i < n->child_count; ++i) strip_empty_tags(&n->children[i]);
}

std::vector<Record> records() {
    std::vector<Record> out;
    for (const std::string &r : yfwhost::trace_records()) {
        // "#<n>: TRC: <fn>:<line> ctx=<ctx>,<text>"
        size_t lv = r.find(": ");
        // A failed search gives npos, and npos + 2 wraps round to 1, so a later search may still
        // hit. That is why all four positions are checked before any text is cut out.
        size_t fn = r.find(": ", lv + 2);
        size_t sp = r.find(" ctx=", fn + 2);
        // The first comma after ctx= ends the header, so commas inside the text are kept.
        size_t comma = r.find(',', sp);
        if (lv == std::string::npos || fn == std::string::npos || sp == std::string::npos || comma == std::string::npos)
            continue;
        Record rec;
        rec.level = r.substr(lv + 2, fn - lv - 2);
        std::string where = r.substr(fn + 2, sp - fn - 2);
        // For "#3: TRC: foo:120 ctx=1,Start" the part cut out is foo:120, which splits at its last
        // colon into foo and 120.
        size_t colon = where.rfind(':');
        rec.fn = where.substr(0, colon);
        rec.line = std::atoi(where.c_str() + colon + 1);
        rec.text = r.substr(comma + 1);
        out.push_back(rec);
    }
    return out;
}

// The prefix goes behind leading underscores: "__x" becomes "__", kBm, "x", while "x" becomes kBm,
// "x".
static std::string full_name(const std::string &fn) {
    return fn.rfind("__", 0) == 0 ? "__" + kBm + fn.substr(2) : kBm + fn;
}

size_t starts_of(const std::string &fn) { return records_of(fn, "Start"); }

size_t records_of(const std::string &fn, const std::string &text) {
    const std::string name = full_name(fn);
    size_t n = 0;
    for (const Record &r : records()) n += r.fn == name && r.text == text;
    return n;
}

uint32_t BundleInfoTest::run(const Spec &data) {
    return run_at(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, data);
}

uint32_t BundleInfoTest::run_at(uint32_t (*walker)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *), const Spec &data) {
    yfw_map_node *top = s->build(bm(data));
    return walker(s->ctx(), top, s->tree());
}

// Equal counts are checked besides the zero depths. The last check demands that no path was added,
// so this suits only walks that publish nothing.
void BundleInfoTest::expect_balanced() {
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_EQ(hosttest::journal_count("hierarchy_add"), hosttest::journal_count("hierarchy_remove"));
    EXPECT_EQ(hosttest::journal_count("output_list_push"), hosttest::journal_count("output_list_pop"));
    EXPECT_FALSE(hosttest::journal_has("hierarchy_error"));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

}  // namespace bundleinfotest
