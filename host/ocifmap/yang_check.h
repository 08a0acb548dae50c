/*
 * The published models through libyang: loading, the decoder's schema,
 * printing published documents and the --validate checks.
 *
 * The modules are loaded from the models directory compiled in
 * (OCIFMAP_MODELS_DIR) or given to load(): openconfig-interfaces,
 * openconfig-if-aggregate, openconfig-lacp, openconfig-if-ethernet and
 * iana-if-type with their imports, all features enabled.
 *
 * A published document is built from the text values of a node tree with
 * lyd_new_path, one node at a time from the top, so that a node libyang
 * refuses (a value the model's type does not take, a node the model does
 * not have) is left out with its subtree and reported as
 *     refused: <path> = <value or -> : <reason>
 * and the rest is printed with lyd_print_mem as RFC 7951 JSON.
 */
#ifndef OCIFMAP_YANG_CHECK_H
#define OCIFMAP_YANG_CHECK_H

#include <string>
#include <vector>

#include "json_decode.h"
#include "json_print.h"
#include "ocifmgr/yfw_types.h"

struct ly_ctx;

namespace ocifmap {

/* How a published document is checked by validate(). */
enum class DataType {
    GetReply,     /* the read's output: a NETCONF get reply (configuration and state) */
    EditContent,  /* the edit's input: edit-config content (configuration only, parsed, not validated) */
};

class YangModels {
public:
    YangModels();
    ~YangModels();
    YangModels(const YangModels &) = delete;
    YangModels &operator=(const YangModels &) = delete;

    /* Loads the modules from dir (empty: the compiled-in directory). */
    bool load(std::string &err, const std::string &dir = std::string());
    bool loaded() const { return ctx_ != nullptr; }
    ly_ctx *ctx() const { return ctx_; }

    /* The decoder's schema (valid while this object lives and is loaded). */
    const Schema &schema() const;

    /*
     * Prints the published tree below root (a record with tag "" is a tree
     * root, any other record the one top node) as RFC 7951 JSON.  Refused
     * nodes are appended to refused (one "refused: ..." line each) and left
     * out.  Returns false only when nothing could be printed for another
     * reason (err says why).
     */
    bool print(const yfw_map_node *root, std::string &out, std::vector<std::string> &refused, std::string &err,
               const PrintOptions &opts = PrintOptions()) const;

    /*
     * Checks the whole published document below root: every node must be
     * taken (as for print), and the document as a whole must pass the
     * checks of its data type.  Problems are appended, one line each;
     * returns true when there are none.
     */
    bool validate(const yfw_map_node *root, DataType type, std::vector<std::string> &problems) const;

private:
    class SchemaImpl;
    ly_ctx *ctx_ = nullptr;
    SchemaImpl *schema_ = nullptr;
};

/* The compiled-in models directory. */
const char *models_dir();

}  // namespace ocifmap

#endif /* OCIFMAP_YANG_CHECK_H */
