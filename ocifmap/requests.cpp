// The framework host's part of a request (requests.h).
#include "requests.h"

#include <algorithm>
#include <cstring>

#include "yfwhost/host.h"

namespace ocifmap {

const std::vector<const char *> &registration_names() {
    // Each line of registrations.def expands to its entry point's name as a string literal, so the
    // order of that file is the order of this list, of the records and of the read roots.
    static const std::vector<const char *> names = {
#define OCIF_REGISTRATION(entry_point, ...) #entry_point,
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION
    };
    return names;
}

// Appends to out without clearing it; on false, out keeps the records filled before the missing
// name.
bool register_all(const std::function<RegFn(const char *)> &lookup, std::vector<Record> &out, std::string &missing) {
    for (const char *name : registration_names()) {
        RegFn fn = lookup(name);
        if (fn == nullptr) {
            missing = name;
            return false;
        }
        Record r;
        r.entry = name;
        // Fields an entry point leaves alone stay null, which the null tests in serves,
        // refused_trees and the root runners rely on.
        std::memset(&r.reg, 0, sizeof r.reg);
        fn(&r.reg);
        out.push_back(r);
    }
    return true;
}

namespace {
// Null matches nothing, not even null, so a record without a native or published side serves no
// top member on that side.
bool same_text(const char *a, const char *b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }
}  // namespace

bool serves(const Record &r, const yfw_map_node *top, bool native) {
    return native ? same_text(top->ns, r.reg.native_ns) && same_text(top->tag, r.reg.native_top)
                  : same_text(top->ns, r.reg.published_ns) && same_text(top->tag, r.reg.published_top);
}

std::string qualified_top(const char *ns, const char *top) {
    const ModuleInfo *m = find_module_by_ns(ns);
    return m != nullptr ? std::string(m->name) + ":" + top : std::string();
}

// The result is parallel to recs; refused_trees reads it by the same index.
std::vector<bool> concerned(const std::vector<Record> &recs, const Decoded &doc, bool native) {
    std::vector<bool> out(recs.size(), false);
    for (size_t k = 0; k < recs.size(); ++k)
        for (uint32_t i = 0; i < doc.count; ++i)
            if (serves(recs[k], &doc.tops[i], native)) out[k] = true;
    return out;
}

std::set<std::string> refused_trees(const std::vector<Record> &recs, const std::vector<bool> &used) {
    std::set<std::string> out;
    for (size_t i = 0; i < recs.size(); ++i) {
        const Record &r = recs[i];
        // A callback result of 0 means refused; a record without a callback refuses nothing. The
        // set holds tree names, so one refusal also drops other records of the same tree.
        if (used[i] && r.reg.capability_cb != nullptr && r.reg.capability_cb(r.reg.published_ns) == 0)
            out.insert(r.reg.tree_name);
    }
    return out;
}

uint32_t run_read_roots(const std::vector<Record> &recs, const std::set<std::string> &refused, const Decoded &doc,
                        yfwhost::Session &session, std::vector<uint32_t> *unserved) {
    uint32_t status = 0;
    std::vector<bool> served(doc.count, false);
    std::vector<yfw_map_walker_fn> ran;
    for (const Record &r : recs) {
        if (status != 0) break;
        if (refused.count(r.reg.tree_name) || r.reg.read_root == nullptr) continue;
        // A root enters ran only once it has served a top member: if two records share a root and
        // only the second one's top is in the document, the first does not block it. read_pairs in
        // run.cpp repeats this selection for windowed reads, so the two must change together.
        if (std::find(ran.begin(), ran.end(), r.reg.read_root) != ran.end()) continue;
        bool used = false;
        for (uint32_t i = 0; i < doc.count && status == 0; ++i) {
            yfw_map_node *top = &doc.tops[i];
            if (!serves(r, top, true)) continue;
            used = true;
            served[i] = true;
            status = r.reg.read_root(session.ctx(), top, session.tree());
        }
        if (used) ran.push_back(r.reg.read_root);
    }
    // After a failure the list stays empty, since later top members were never tried.
    if (unserved != nullptr)
        for (uint32_t i = 0; i < doc.count && status == 0; ++i)
            if (!served[i]) unserved->push_back(i);
    return status;
}

bool run_edit_root(const std::vector<Record> &recs, const std::set<std::string> &refused, yfw_map_node *top,
                   yfwhost::Session &session, uint32_t &status, std::string &refused_tree) {
    std::vector<yfw_map_walker_fn> roots;
    refused_tree.clear();
    for (const Record &r : recs) {
        if (!serves(r, top, false)) continue;
        if (refused.count(r.reg.tree_name)) {
            refused_tree = r.reg.tree_name;
            continue;
        }
        if (r.reg.edit_root != nullptr && std::find(roots.begin(), roots.end(), r.reg.edit_root) == roots.end())
            roots.push_back(r.reg.edit_root);
    }
    status = 0;
    // A refusal counts only when no other matching record supplied a root. With no matching record
    // at all the result is true with status 0 and nothing run.
    if (roots.empty() && !refused_tree.empty()) return false;
    refused_tree.clear();
    // The first non-zero status stops the remaining roots.
    for (yfw_map_walker_fn root : roots) {
        status = root(session.ctx(), top, session.tree());
        if (status != 0) break;
    }
    return true;
}

}  // namespace ocifmap
