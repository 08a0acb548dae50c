/*
 * The framework host's part of a request, shared by ocifmap and the decoder
 * fuzz target: the eight registration records, the capability callbacks of
 * the records a request concerns, and the roots that serve a decoded
 * document (the edit root of a published request, the read roots of native
 * data in the order of the registration table).
 */
#ifndef OCIFMAP_REQUESTS_H
#define OCIFMAP_REQUESTS_H

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "json_decode.h"
#include "ocifmgr/yfw_types.h"

namespace yfwhost {
class Session;
}

namespace ocifmap {

using RegFn = void (*)(yfw_map_reg_info *);

/* The registration entry points, in the order of the framework's registration table: read roots run in this order. */
const std::vector<const char *> &registration_names();

struct Record {
    const char *entry;
    yfw_map_reg_info reg;
};

/*
 * The records, filled by the entry points lookup finds by name (zeroed
 * records first); false with the first name it does not find in missing.
 */
bool register_all(const std::function<RegFn(const char *)> &lookup, std::vector<Record> &out, std::string &missing);

/* Whether a record serves a top member: its native side (read) or its published side (edit, filter). */
bool serves(const Record &r, const yfw_map_node *top, bool native);

/* "module:top" of a record's native or published side ("" when the namespace is unknown). */
std::string qualified_top(const char *ns, const char *top);

/* Whether each record serves one of the document's top members. */
std::vector<bool> concerned(const std::vector<Record> &recs, const Decoded &doc, bool native);

/*
 * The trees whose capability callback refuses their published namespace on
 * this router type: the host serves nothing of them.  Only the callbacks of
 * the records the request concerns (used[i]) are asked.
 */
std::set<std::string> refused_trees(const std::vector<Record> &recs, const std::vector<bool> &used);

/*
 * The read direction: each native top member goes to the read roots whose
 * records name its module and top container, in the order of the
 * registration table; a root named by several records runs once.  All write
 * the session's one output tree.  Returns the first non-zero status;
 * unserved (when given) receives the top members no root served.
 */
uint32_t run_read_roots(const std::vector<Record> &recs, const std::set<std::string> &refused, const Decoded &doc,
                        yfwhost::Session &session, std::vector<uint32_t> *unserved = nullptr);

/*
 * The edit direction (an edit or a read filter): the edit root of the
 * records whose published module and top container are the request's (the
 * records of one tree all name one root, called once).  False, with the
 * refusing tree's name in refused_tree, when the request's tree is refused
 * by its capability callback; status is the root's.
 */
bool run_edit_root(const std::vector<Record> &recs, const std::set<std::string> &refused, yfw_map_node *top,
                   yfwhost::Session &session, uint32_t &status, std::string &refused_tree);

}  // namespace ocifmap

#endif /* OCIFMAP_REQUESTS_H */
