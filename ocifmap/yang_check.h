/*
 * The published models through libyang: loading (model_load.h), the
 * decoder's schema (decoder_schema.h), printing published documents
 * (publisher.h) and the --validate checks (filter_check.h for filters).
 *
 * The models are loaded from the directory find_models() answers or the
 * one given to load(): the published modules and the modules of the
 * directory that augment them, implemented with every feature enabled,
 * with what they import.  The published side's modules are what the
 * context then holds (modules()).
 *
 * A published document is made from the text values of a node tree (a
 * tree of records, or the stand-in's output tree read through its nodes)
 * as libyang would build its data tree one node at a time from the top and
 * print it, without building it: each node's schema node is looked up once
 * per schema place, each value checked and put in canonical form by its
 * type (in place for canonical numbers, booleans, enumerations and plain
 * strings, through libyang otherwise), and nodes met again merge as in a
 * data tree (a container or leaf below the same parent is one node, a list
 * entry is the entry of its keys, a later value of a leaf replaces the
 * earlier one).  A node the models refuse (a value its type does not take,
 * a node the model does not have) is left out with its subtree and
 * reported as
 *     refused: <path> = <value or -> : <reason>
 * (for a tree of records with the place PrintOptions::place gives before
 * the reason)
 * in the order of the tree; the rest is printed as RFC 7951 JSON in schema
 * order, with libyang's layout, non-presence containers with nothing to
 * print left out.  Time and memory go in proportion to the document; the
 * answer is written as it is printed (out_stream.h).  libyang's own data
 * tree is built only by validate(), from the printed text.
 */
#ifndef OCIFMAP_YANG_CHECK_H
#define OCIFMAP_YANG_CHECK_H

#include <memory>
#include <string>
#include <vector>

#include "json_decode.h"
#include "json_print.h"
#include "model_load.h"
#include "modules.h"
#include "ocifmgr/yfw_types.h"
#include "out_stream.h"
#include "yfwhost/host.h"

struct ly_ctx;

namespace ocifmap {

/*
 * How a published document is checked by validate(): parsed whole, strictly
 * (every node one of the models'), as `yanglint -t get` and `-t edit` parse
 * it.  Both are parts of a datastore, not the whole of it (a get answers a
 * filter, an edit-config names what it changes): the nodes and values are
 * checked, not the datastore's mandatory nodes, leafref targets or
 * must/when conditions.
 */
enum class DataType {
    GetReply,    /* the read's output: a NETCONF get reply (configuration and state) */
    EditContent, /* the edit's input: edit-config content */
};

class YangModels {
public:
    YangModels();
    ~YangModels();
    YangModels(const YangModels &) = delete;
    YangModels &operator=(const YangModels &) = delete;

    /* Loads the models the place search read (none given: those of the place find_models() answers). */
    bool load(std::string &err, const ModelFiles *models = nullptr);
    bool loaded() const { return ctx_ != nullptr; }
    ly_ctx *ctx() const { return ctx_; }

    /* The decoder's schema (valid while this object lives and is loaded). */
    const Schema &schema() const;
    /* The modules the context holds, then the library's native ones (while loaded). */
    const ModuleTable &modules() const { return modules_; }

    /*
     * Prints the published tree below root (a record with tag "" is a tree
     * root, any other record the one top node) as RFC 7951 JSON.  Refused
     * nodes are appended to refused (one "refused: ..." line each) and left
     * out.  Returns false only when nothing could be printed for another
     * reason (err says why).
     */
    bool print(const yfw_map_node *root, std::string &out, std::vector<std::string> &refused, std::string &err,
               const PrintOptions &opts = PrintOptions()) const;
    /* The same for the stand-in's output tree (its root node), written to out as it is printed. */
    bool print(const yfwhost::OutNode *root, OutStream &out, std::vector<std::string> &refused, std::string &err,
               const PrintOptions &opts = PrintOptions()) const;

    /*
     * Checks the whole published document below root: every node must be
     * taken (as for print), and the document as a whole must pass the
     * checks of its data type ("invalid: <path>: <reason>" when it does
     * not).  Problems are appended, one line each; returns true when there
     * are none.
     */
    bool validate(const yfw_map_node *root, DataType type, std::vector<std::string> &problems,
                  const PrintOptions &opts = PrintOptions()) const;
    bool validate(const yfwhost::OutNode *root, DataType type, std::vector<std::string> &problems) const;

    /*
     * Checks a decoded read filter (root: its top node) as a NETCONF get
     * filter: every node is one of the models' (configuration or state), a
     * container or list entry holds no value, a leaf no children, and every
     * value given (a content match, a list key) is one its leaf's type takes;
     * a leaf without value selects it.  Problems are appended as
     *     refused: <path> = <value or -> : <reason>
     * (with opts.place of the node before the reason); returns true when there
 * are none.
     */
    bool validate_filter(const yfw_map_node *root, std::vector<std::string> &problems,
                         const PrintOptions &opts = PrintOptions()) const;

private:
    template <typename V>
    bool validate_tree(typename V::N root, DataType type, std::vector<std::string> &problems,
                       const PrintOptions &opts) const;

    ly_ctx *ctx_ = nullptr;
    std::unique_ptr<Schema> schema_;
    ModuleTable modules_;
};

}  // namespace ocifmap

#endif /* OCIFMAP_YANG_CHECK_H */
