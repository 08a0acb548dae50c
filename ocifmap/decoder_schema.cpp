// The decoder's schema over the published models (decoder_schema.h).
#include "decoder_schema.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <libyang/libyang.h>

#include "yang_values.h"

namespace ocifmap {

namespace {

// Answers the decoder's questions about schema nodes from libyang's compiled tree. Nodes travel as
// opaque pointers: top() and child() hand them out, and the other queries cast them back to
// lysc_node without a null check, so a failed lookup must not be passed on. Lookups by name go
// through module_of(), which consults the module table before libyang. value_ok() alone changes
// state, a cache per leaf and one text buffer, both mutable under const, so threads cannot share
// an instance without a lock.
class DecoderSchema final : public Schema {
public:
    DecoderSchema(ly_ctx *ctx, const ModuleTable &modules) : ctx_(ctx), modules_(modules) {}

    const ModuleTable &modules() const override { return modules_; }

    // Tries the cheap tests before libyang's full parse; why is written only on a refusal.
    bool value_ok(const void *snode, std::string_view text, std::string &why) const override {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) return true;
        Checked &c = checked_[s];
        if (!c.known) {
            c.quick = quick_type_of(reinterpret_cast<const struct lysc_node_leaf *>(s)->type);
            c.known = true;
        }
        // The copy gives the quick check the terminated string a string_view does not promise, and
        // reuses the buffer's capacity.
        text_.assign(text.data(), text.size());
        // A no from the quick check decides nothing: the text goes on to libyang.
        if (c.accepted == text_ || quick_accepts(c.quick, text_.c_str())) return true;
        // Clears older errors so that last_error() can only report this validation.
        ly_err_clean(ctx_, nullptr);
        const LY_ERR r = lyd_value_validate(ctx_, s, text_.data(), text_.size(), nullptr, nullptr, nullptr);
        throw_if_no_memory(r);
        // LY_EINCOMPLETE means that the value parses but needs a data tree to resolve, as a
        // leafref does. None is passed here, so it counts as accepted.
        if (r != LY_SUCCESS && r != LY_EINCOMPLETE) {
            why = last_error(ctx_);
            return false;
        }
        ly_err_clean(ctx_, nullptr);
        c.accepted = text_; /* values repeat (an identity, a type): the last one taken is taken at once */
        return true;
    }

    const void *top(std::string_view module, std::string_view name) const override {
        const struct lys_module *m = module_of(module);
        return m != nullptr ? find_schema_child(nullptr, m, name) : nullptr;
    }
    const void *child(const void *parent, std::string_view module, std::string_view name) const override {
        const auto *p = static_cast<const struct lysc_node *>(parent);
        // An empty module name means the parent's own module. A child augmented in from another
        // module is found only when that module is named.
        const struct lys_module *m = module.empty() ? p->module : module_of(module);
        return m != nullptr ? find_schema_child(p, m, name) : nullptr;
    }
    SchemaKind kind(const void *snode) const override {
        switch (static_cast<const struct lysc_node *>(snode)->nodetype) {
        case LYS_CONTAINER: return SchemaKind::Container;
        case LYS_LIST: return SchemaKind::List;
        case LYS_LEAF: return SchemaKind::Leaf;
        case LYS_LEAFLIST: return SchemaKind::LeafList;
        default: return SchemaKind::Unknown;
        }
    }
    bool identity_valued(const void *snode) const override {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return false;
        }
        return type_has_identity(reinterpret_cast<const struct lysc_node_leaf *>(s)->type);
    }
    ValueType value_type(const void *snode) const override {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        ValueType v;
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return v;
        }
        const struct lysc_type *t = reinterpret_cast<const struct lysc_node_leaf *>(s)->type;
        bool only_identities = true;
        json_types(t, v.json, only_identities, 0);
        // only_identities starts out true, so without the test for 0 a type that yields no JSON
        // type would pass as identity-only.
        v.identity_only = v.json != 0 && only_identities;
        v.name = type_name(t);
        return v;
    }
    // Null means that the bare name will do or that no module was found for it. With matches in B
    // and the leaf's own module A the answer is null; with B alone it is B's name, a string owned
    // by the context.
    const char *identity_module_needed(const void *snode, std::string_view name) const override {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return nullptr;
        }
        std::vector<const struct lys_module *> mods;
        identity_modules(reinterpret_cast<const struct lysc_node_leaf *>(s)->type, name, mods, 0);
        for (const struct lys_module *m : mods) {
            if (m == s->module) {
                return nullptr;
            }
        }
        return mods.empty() ? nullptr : mods.front()->name;
    }
    std::vector<std::string> keys(const void *snode) const override {
        std::vector<std::string> out;
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (s->nodetype != LYS_LIST) {
            return out;
        }
        // libyang puts a list's keys first among its children, so the walk can stop at the first
        // child that is not a key. A keyless list gives an empty vector.
        for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
            out.emplace_back(k->name);
        }
        return out;
    }

private:
    /* What is known of a leaf's type: its quick check, and the value taken last. */
    struct Checked {
        bool known = false;
        QuickType quick;
        std::string accepted;
    };

    /* The implemented module of that name. */
    const struct lys_module *module_of(std::string_view name) const {
        const ModuleInfo *m = modules_.find(name);
        // Passes the table's own name, since the C call needs a terminated string.
        return m != nullptr && m->published && m->implemented ? ly_ctx_get_module_implemented(ctx_, m->name) : nullptr;
    }

    ly_ctx *ctx_;
    const ModuleTable &modules_;
    mutable std::unordered_map<const struct lysc_node *, Checked> checked_;
    mutable std::string text_;
};

}  // namespace

std::unique_ptr<Schema> make_decoder_schema(ly_ctx *ctx, const ModuleTable &modules) {
    return std::make_unique<DecoderSchema>(ctx, modules);
}

}  // namespace ocifmap
