// The check of a decoded read filter against the published models (filter_check.h).
#include "filter_check.h"

#include <cstring>
#include <functional>

#include <libyang/libyang.h>

#include "json_decode.h"
#include "yang_values.h"
#include "yfwhost/host.h"

namespace ocifmap {

namespace {

// Walks a decoded filter beside the compiled schema, matching each node by namespace and tag, and
// appends one line per refusal to the caller's vector. check_filter() starts at the root without a
// schema parent; node() then recurses with the matched schema node and the path printed so far. A
// refusal ends that node's branch only, so its siblings are still checked and one run can report
// several problems. Nothing is returned: a filter that passes leaves the vector as it was.
const char *tag_of(const yfw_map_node *n) { return n->tag != nullptr ? n->tag : ""; }

/* Checks a decoded get filter against the schema (see YangModels::validate_filter). */
class FilterCheck {
public:
    FilterCheck(ly_ctx *ctx, std::vector<std::string> &problems, const PrintOptions &opts)
        : ctx_(ctx), problems_(problems), place_(opts.place) {}

    void node(const yfw_map_node *n, const struct lysc_node *pschema, const std::string &ppath, size_t depth) {
        const struct lys_module *mod = n->ns != nullptr ? ly_ctx_get_module_implemented_ns(ctx_, n->ns) : nullptr;
        // A node without a namespace inherits its parent's module. At the root there is no parent
        // to inherit from, so it is refused below.
        if (n->ns == nullptr && pschema != nullptr) {
            mod = pschema->module;
        }
        std::string shown = ppath + "/";
        if (mod == nullptr) {
            refuse(shown + tag_of(n), n,
                   std::string("no published module for namespace \"") + (n->ns != nullptr ? n->ns : "-") + "\"");
            return;
        }
        // The path names a module only where it changes from the parent's, as in
        // /a:top/name/b:extra.
        const bool qualify = pschema == nullptr || pschema->module != mod;
        shown += qualify ? std::string(mod->name) + ":" + tag_of(n) : std::string(tag_of(n));
        // Bounds the recursion, and so the stack: the root is depth 0, so depth 511 is still
        // checked and 512 is refused.
        if (depth >= kMaxDepth) {
            refuse(shown, n, "nested too deep");
            return;
        }
        const struct lysc_node *s = find_schema_child(pschema, mod, tag_of(n));
        if (s == nullptr) {
            refuse(shown, n, std::string("the model has no node \"") + tag_of(n) + "\" here");
            return;
        }
        // Children count only when both the count and the pointer say so; the tests below rely on
        // kids being null otherwise.
        const yfw_map_node *kids = n->child_count > 0 ? n->children : nullptr;
        switch (s->nodetype) {
        case LYS_CONTAINER:
        case LYS_LIST:
            if (n->value != nullptr) {
                refuse(shown, n,
                       s->nodetype == LYS_LIST ? "a list entry takes no value" : "a container takes no value");
                return;
            }
            if (s->nodetype == LYS_LIST) {
                // Added before descending, so that a problem further down shows which entry it
                // lies in, as in /a:list[name='x']/leaf.
                shown += key_predicates(s, kids, n->child_count);
            }
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                node(&kids[i], s, shown, depth + 1);
            }
            return;
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (kids != nullptr) {
                refuse(shown, n, "a leaf takes no children");
                return;
            }
            if (n->value == nullptr) {
                return; /* a selection */
            }
            /* The value as RFC 7951 writes it: an identity with its module. */
            std::string value = n->value;
            const char *vns = yfwhost::identity_ns(n);
            // Looks up the latest revision whether implemented or not, because an identity may
            // come from a module that is only imported. If none is found, the value is checked
            // without a prefix.
            const struct lys_module *vm = vns != nullptr ? ly_ctx_get_module_latest_ns(ctx_, vns) : nullptr;
            if (vm != nullptr) {
                value = std::string(vm->name) + ":" + value;
            }
            ly_err_clean(ctx_, nullptr);
            const LY_ERR r = lyd_value_validate(ctx_, s, value.c_str(), value.size(), nullptr, nullptr, nullptr);
            throw_if_no_memory(r);
            // LY_EINCOMPLETE passes: the value parses, and only the data tree needed to resolve it
            // is absent.
            if (r != LY_SUCCESS && r != LY_EINCOMPLETE) {
                // The message has to be read before the clean below discards it.
                refuse(shown, n, last_error(ctx_));
            }
            ly_err_clean(ctx_, nullptr);
            return;
        }
        default: refuse(shown, n, "not a data node"); return;
        }
    }

private:
    static constexpr size_t kMaxDepth = 512;

    void refuse(const std::string &path, const yfw_map_node *n, const std::string &reason) {
        // A node without a value prints as "-". The place text is appended with no separator, so
        // it must bring its own.
        problems_.push_back("refused: " + path + " = " + (n->value != nullptr ? n->value : "-") +
                            (place_ ? place_(n) : std::string()) + ": " + reason);
    }

    /* "[k='v']..." for the keys the entry gives. */
    static std::string key_predicates(const struct lysc_node *list, const yfw_map_node *kids, uint32_t count) {
        std::string preds;
        // Follows the schema's key order, not the filter's. A key that is absent or has no value
        // is left out, and of duplicates the first with a value is shown.
        for (const struct lysc_node *k = lysc_node_child(list); k != nullptr && lysc_is_key(k); k = k->next) {
            for (uint32_t i = 0; kids != nullptr && i < count; ++i) {
                if (std::strcmp(tag_of(&kids[i]), k->name) == 0 && kids[i].value != nullptr) {
                    bool ok = false;
                    const std::string q = quote_pred(kids[i].value, ok);
                    // A value that cannot be quoted shows as [k=...]; this affects the printed
                    // path, not the check.
                    preds += std::string("[") + k->name + "=" + (ok ? q : std::string("...")) + "]";
                    break;
                }
            }
        }
        return preds;
    }

    ly_ctx *ctx_;
    std::vector<std::string> &problems_;
    std::function<std::string(const yfw_map_node *)> place_;
};

}  // namespace

void check_filter(ly_ctx *ctx, const yfw_map_node *root, std::vector<std::string> &problems, const PrintOptions &opts) {
    FilterCheck check(ctx, problems, opts);
    // A null root adds no problem.
    if (root != nullptr) check.node(root, nullptr, "", 0);
}

}  // namespace ocifmap
