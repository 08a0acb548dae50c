// The published models through libyang (yang_check.h).
#include "yang_check.h"

#include <new>

#include <libyang/libyang.h>

#include "decoder_schema.h"
#include "filter_check.h"
#include "model_load.h"
#include "models.h"
#include "publisher.h"
#include "tree_view.h"
#include "yang_values.h"

namespace ocifmap {

// Holds one libyang context that every request works from, so printing, validating and filter
// checks fail with a message until a load has succeeded. Printing hands the tree to publish, which
// writes JSON text and appends the nodes it refuses. Validation goes through the same publish
// first and then has libyang parse the resulting text back, so one list gathers the refusals of
// both steps. The caller's lists of problems are only appended to, and the checks judge by how
// much a list has grown.
YangModels::YangModels() = default;

YangModels::~YangModels() {
    // The schema was made from the context, so it is released while the context still exists.
    schema_.reset();
    if (ctx_ != nullptr) ly_ctx_destroy(ctx_);
}

bool YangModels::load(std::string &err, const ModelFiles *models) {
    // Once a context is held, a further call changes nothing and returns true, even when it names
    // other models. After a failure ctx_ is still null, so loading can be tried again.
    if (ctx_ != nullptr) return true;
    if (models == nullptr) {
        const ModelsFound found = find_models();
        if (!found.found()) {
            err = found.message;
            return false;
        }
        ctx_ = load_models(found.models, err);
    } else {
        ctx_ = load_models(*models, err);
    }
    if (ctx_ == nullptr) return false;
    modules_ = context_modules(ctx_);
    schema_ = make_decoder_schema(ctx_, modules_);
    return true;
}

// Dereferences the pointer without a check, so it may be called only after load has returned true.
const Schema &YangModels::schema() const { return *schema_; }

bool YangModels::print(const yfw_map_node *root, std::string &out, std::vector<std::string> &refused, std::string &err,
                       const PrintOptions &opts) const {
    // Emptied before the check, so a failed call leaves no text of an earlier one; refused, in
    // contrast, keeps its lines.
    out.clear();
    if (ctx_ == nullptr) {
        err = "the published models are not loaded";
        return false;
    }
    OutStream s(out);
    publish(ctx_, root, s, refused, opts);
    s.flush();
    return true;
}

bool YangModels::print(const yfwhost::OutNode *root, OutStream &out, std::vector<std::string> &refused,
                       std::string &err, const PrintOptions &opts) const {
    if (ctx_ == nullptr) {
        err = "the published models are not loaded";
        return false;
    }
    // The stream belongs to the caller, so flushing it is left to the caller, unlike in the string
    // overload.
    publish(ctx_, root, out, refused, opts);
    return true;
}

template <typename V>
bool YangModels::validate_tree(typename V::N root, DataType type, std::vector<std::string> &problems,
                               const PrintOptions &opts) const {
    (void)type;  // both are parsed alike (see DataType)
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    // The list may already hold lines of earlier checks, so success is judged by growth, not by
    // emptiness.
    const size_t before = problems.size();
    std::string text;
    {
        // The inner scope ends the stream before text is read by the parse.
        OutStream s(text);
        publish(ctx_, root, s, problems, opts);
    }
    // The document as a whole, parsed back as its data type asks.
    ly_log_options(LY_LOSTORE);
    // Every error is to be kept for the loop below, not just the last, and records left from
    // publishing must not be counted as the parse's own.
    ly_err_clean(ctx_, nullptr);
    struct lyd_node *tree = nullptr;
    // LYD_PARSE_ONLY leaves out the datastore-wide validation; LYD_PARSE_STRICT makes an unknown
    // node an error instead of dropping it silently.
    const LY_ERR r = lyd_parse_data_mem(ctx_, text.c_str(), LYD_JSON, LYD_PARSE_ONLY | LYD_PARSE_STRICT, 0, &tree);
    // The context as it was found, before memory that ran out is said and after the refusals are taken.
    auto restore = [&] {
        ly_err_clean(ctx_, nullptr);
        ly_log_options(LY_LOSTORE_LAST);
        lyd_free_all(tree);
    };
    // Memory that ran out, said by the parse's code or by a record below it, is no refusal.
    if (ran_out(r, ctx_)) {
        restore();
        throw std::bad_alloc();
    }
    if (r != LY_SUCCESS) {
        // The messages are copied into problems here because restore frees the records they belong
        // to.
        for (const struct ly_err_item *e = ly_err_first(ctx_); e != nullptr; e = e->next) {
            problems.push_back(std::string("invalid: ") + (e->path != nullptr ? e->path : "-") + ": " +
                               (e->msg != nullptr ? e->msg : "refused"));
        }
        // A failed parse that left no record must still yield a line, or the call would return
        // true.
        if (problems.size() == before) problems.push_back("invalid: the document is refused");
    }
    restore();
    return problems.size() == before;
}

bool YangModels::validate(const yfw_map_node *root, DataType type, std::vector<std::string> &problems,
                          const PrintOptions &opts) const {
    return validate_tree<RecordView>(root, type, problems, opts);
}

bool YangModels::validate(const yfwhost::OutNode *root, DataType type, std::vector<std::string> &problems) const {
    return validate_tree<OutView>(root, type, problems, PrintOptions());
}

bool YangModels::validate_filter(const yfw_map_node *root, std::vector<std::string> &problems,
                                 const PrintOptions &opts) const {
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    const size_t before = problems.size();
    ly_log_options(LY_LOSTORE_LAST);
    check_filter(ctx_, root, problems, opts);
    return problems.size() == before;
}

}  // namespace ocifmap
