// What the published models' types say of a value (yang_values.h).
#include "yang_values.h"

#include <errno.h>

#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include <libyang/plugins_types.h>

namespace ocifmap {

namespace {

/* Whether v lies in one of the range's parts (no range: every value); unsigned and signed bounds alike. */
template <typename T>
bool in_range(const struct lysc_range *r, T v) {
    if (r == nullptr) {
        return true;
    }
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(r->parts, i) {
        // The parts are alternatives: with 1..10 | 20..30, the value 15 lies in neither and is
        // refused, while 25 is taken by the second.
        const auto &part = r->parts[i];
        // The bounds are stored in a union, so they must be read with the signedness of T. A lower
        // bound of -1 read as unsigned would be the largest 64-bit number and would shut out every
        // ordinary value.
        if constexpr (std::is_signed_v<T>) {
            if (v >= part.min_64 && v <= part.max_64) {
                return true;
            }
        } else if (v >= part.min_u64 && v <= part.max_u64) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Steps through the children with lys_getnext, which looks inside choice and case nodes, so a leaf
// within a case is found directly below the data parent. At the top level a module with compiled
// content is needed; without one the answer is null.
const struct lysc_node *find_schema_child(const struct lysc_node *parent, const struct lys_module *mod,
                                          std::string_view name) {
    const struct lysc_node *n = nullptr;
    const struct lysc_module *cm = parent == nullptr && mod != nullptr ? mod->compiled : nullptr;
    if (parent == nullptr && cm == nullptr) {
        return nullptr;
    }
    while ((n = lys_getnext(n, parent, cm, 0)) != nullptr) {
        // Augments can put nodes of the same name but of different modules below one parent, so
        // the module is compared too. Without a module the first match in schema order wins.
        if (name == n->name && (mod == nullptr || n->module == mod)) {
            return n;
        }
    }
    return nullptr;
}

bool type_has_identity(const struct lysc_type *t, int depth) {
    // The depth limit bounds the recursion through nested unions; beyond it the answer is false.
    if (t == nullptr || depth > 16) {
        return false;
    }
    if (t->basetype == LY_TYPE_IDENT) {
        return true;
    }
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) {
            if (type_has_identity(u->types[i], depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

/*
 * The modules of the identities called name that a value of type t takes
 * (derived from one of its bases; unions and leafref targets searched too),
 * in the order met: a union's members in turn, each from its bases down.
 */
void identity_modules(const struct lysc_type *t, std::string_view name, std::vector<const struct lys_module *> &out,
                      int depth) {
    if (t == nullptr || depth > 16) {
        return;
    }
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) { identity_modules(u->types[i], name, out, depth + 1); }
        return;
    }
    if (t->basetype == LY_TYPE_LEAFREF) {
        // The realtype is the target's type as libyang resolved it. Following it counts as a
        // level, so the depth limit covers leafrefs and unions together.
        identity_modules(reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype, name, out, depth + 1);
        return;
    }
    if (t->basetype != LY_TYPE_IDENT) {
        return;
    }
    const auto *it = reinterpret_cast<const struct lysc_type_identityref *>(t);
    std::vector<const struct lysc_ident *> todo;
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(it->bases, i) { todo.push_back(it->bases[i]); }
    // The list grows while it is walked, which gives a breadth-first order and is why it is
    // indexed: push_back may move the elements and would invalidate iterators. An identity derived
    // from two listed ones is queued twice, so out can name a module more than once. The cap
    // bounds the work.
    for (size_t k = 0; k < todo.size() && k < 100000; ++k) {
        const struct lysc_ident *id = todo[k];
        // Identities of modules that are merely imported cannot be used as values, so they are
        // passed over, but their derived identities are still queued below.
        if (name == id->name && id->module != nullptr && id->module->implemented) {
            out.push_back(id->module);
        }
        LY_ARRAY_COUNT_TYPE j;
        LY_ARRAY_FOR(id->derived, j) { todo.push_back(id->derived[j]); }
    }
}

/* The module of the first identity called name that a value of type t takes (see identity_modules). */
const struct lys_module *identity_module(const struct lysc_type *t, std::string_view name) {
    std::vector<const struct lys_module *> mods;
    identity_modules(t, name, mods);
    return mods.empty() ? nullptr : mods.front();
}

std::string last_error(const ly_ctx *ctx) {
    const struct ly_err_item *e = ly_err_last(ctx);
    // The text is copied before the clean, which frees the record holding it. A second call with
    // no new error in between therefore gives the fallback text.
    std::string msg = e != nullptr && e->msg != nullptr ? e->msg : "refused by the model";
    ly_err_clean(const_cast<ly_ctx *>(ctx), nullptr);
    return msg;
}

std::string quote_pred(const std::string &v, bool &ok) {
    ok = true;
    // XPath literals have no escape character, so the quote must be one the value does not
    // contain: it's becomes "it's". With both kinds present no literal can be written, and the
    // caller must look at ok before using the empty result.
    if (v.find('\'') == std::string::npos) {
        return "'" + v + "'";
    }
    if (v.find('"') == std::string::npos) {
        return "\"" + v + "\"";
    }
    ok = false;
    return {};
}

/*
 * The JSON type RFC 7951 writes a value of a plain base type as (no union
 * or leafref): numbers up to 32 bits, booleans, [null] for empty, strings
 * for the rest (64-bit integers, decimals, texts, enumerations, bits,
 * binary, identities).
 */
JsonType json_type_of(LY_DATA_TYPE basetype) {
    switch (basetype) {
    case LY_TYPE_INT8:
    case LY_TYPE_INT16:
    case LY_TYPE_INT32:
    case LY_TYPE_UINT8:
    case LY_TYPE_UINT16:
    case LY_TYPE_UINT32: return kJsonNumber;
    case LY_TYPE_BOOL: return kJsonBoolean;
    case LY_TYPE_EMPTY: return kJsonEmpty;
    default: return kJsonString;
    }
}

// Leafrefs are followed to their target first, so a leafref to a uint16 is Bare. A missing type is
// Quoted, and so is a union, which json_type_of does not list among its cases.
ValueForm form_of(const struct lysc_type *t) {
    while (t != nullptr && t->basetype == LY_TYPE_LEAFREF) {
        t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
    }
    switch (t != nullptr ? json_type_of(t->basetype) : kJsonString) {
    case kJsonNumber:
    case kJsonBoolean: return ValueForm::Bare;
    case kJsonEmpty: return ValueForm::Empty;
    default: return ValueForm::Quoted;
    }
}

// Sorts a type into a kind that quick_accepts can judge alone. Where no case applies the kind
// stays None, for which quick_accepts refuses every value, so the value must go through the
// library. The result points into the compiled schema and is valid only as long as the context.
QuickType quick_type_of(const struct lysc_type *t) {
    QuickType q;
    while (t != nullptr && t->basetype == LY_TYPE_LEAFREF) {
        t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
    }
    if (t == nullptr || t->plugin == nullptr) {
        return q;
    }
    // Set before the kind is decided, so a type without a quick check still tells how its values
    // are written.
    q.form = form_of(t);
    // A derived type may have a plugin with its own checks and canonical form. Comparing the store
    // callback with the built-in one keeps such types out of the quick path, whatever their base
    // type.
    const auto store = t->plugin->store;
    // The cast to lysc_type_num is valid only for the integer base types, which are the only cases
    // that call this.
    auto num = [&](QuickType::Kind k, uint64_t umax, int64_t smin, int64_t smax) {
        q.kind = k;
        q.umax = umax;
        q.smin = smin;
        q.smax = smax;
        q.range = reinterpret_cast<const struct lysc_type_num *>(t)->range;
    };
    switch (t->basetype) {
    case LY_TYPE_UINT8:
        if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT8_MAX, 0, 0);
        break;
    case LY_TYPE_UINT16:
        if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT16_MAX, 0, 0);
        break;
    case LY_TYPE_UINT32:
        if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT32_MAX, 0, 0);
        break;
    case LY_TYPE_UINT64:
        if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT64_MAX, 0, 0);
        break;
    case LY_TYPE_INT8:
        if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT8_MIN, INT8_MAX);
        break;
    case LY_TYPE_INT16:
        if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT16_MIN, INT16_MAX);
        break;
    case LY_TYPE_INT32:
        if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT32_MIN, INT32_MAX);
        break;
    case LY_TYPE_INT64:
        if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT64_MIN, INT64_MAX);
        break;
    case LY_TYPE_BOOL:
        if (store == lyplg_type_store_boolean) q.kind = QuickType::Boolean;
        break;
    case LY_TYPE_ENUM:
        if (store == lyplg_type_store_enum) {
            q.kind = QuickType::Enumeration;
            q.enums = reinterpret_cast<const struct lysc_type_enum *>(t);
        }
        break;
    case LY_TYPE_STRING: {
        const auto *s = reinterpret_cast<const struct lysc_type_str *>(t);
        // Patterns need the library's regular expressions, so only strings without any are checked
        // here. Their length restriction has the same structure as a numeric range and shares that
        // field.
        if (store == lyplg_type_store_string && LY_ARRAY_COUNT(s->patterns) == 0) {
            q.kind = QuickType::String;
            q.range = s->length;
        }
        break;
    }
    default: break;
    }
    return q;
}

/* Whether v is a value of q written as its canonical form (then the form needs no change). */
bool quick_accepts(const QuickType &q, const char *v) {
    switch (q.kind) {
    case QuickType::None: return false;
    case QuickType::Unsigned:
    case QuickType::Signed: {
        const char *p = v;
        const bool neg = q.kind == QuickType::Signed && *p == '-';
        if (neg) {
            ++p;
        }
        // Lets through only the canonical spelling: "0" and "-5" go on, while "", "-", "+5", "007"
        // and "-0" stop here. False does not mean the value is invalid, just that the library has
        // to decide and rewrite it if needed.
        if (*p < '0' || *p > '9' || (p[0] == '0' && (p[1] != '\0' || neg))) {
            return false;
        }
        uint64_t x = 0;
        for (; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9') {
                return false;
            }
            const uint64_t d = static_cast<uint64_t>(*p - '0');
            // Tested before the multiplication, because unsigned overflow would wrap unnoticed.
            // With x at 1844674407370955161 a next digit 5 gives exactly UINT64_MAX and passes;
            // for a 6 the limit drops to 1844674407370955160 and the value is refused.
            if (x > (UINT64_MAX - d) / 10u) {
                return false;
            }
            x = x * 10u + d;
        }
        if (q.kind == QuickType::Unsigned) {
            return x <= q.umax && in_range(q.range, x);
        }
        // The negative side reaches one further than the positive: a magnitude of
        // 9223372036854775808 is allowed only with the minus sign.
        if (neg ? x > static_cast<uint64_t>(INT64_MAX) + 1u : x > static_cast<uint64_t>(INT64_MAX)) {
            return false;
        }
        // Negated while still unsigned, since negating INT64_MIN as a signed number would
        // overflow. For "-5", 0 - x is 2^64 - 5, which converts to -5.
        const int64_t s = neg ? static_cast<int64_t>(0 - x) : static_cast<int64_t>(x);
        // Both the limits of the base type and the schema's range must hold: for an int8, "-129"
        // fails at smin before any range is looked at.
        return s >= q.smin && s <= q.smax && in_range(q.range, s);
    }
    case QuickType::Boolean: return std::strcmp(v, "true") == 0 || std::strcmp(v, "false") == 0;
    case QuickType::Enumeration: {
        LY_ARRAY_COUNT_TYPE i;
        // The match is exact and case-sensitive, as enumeration names are their own canonical
        // form.
        LY_ARRAY_FOR(q.enums->enums, i) {
            if (std::strcmp(q.enums->enums[i].name, v) == 0) {
                return true;
            }
        }
        return false;
    }
    case QuickType::String: {
        size_t n = 0;
        for (const char *p = v; *p != '\0'; ++p, ++n) {
            // Control characters and bytes beyond ASCII are left to the library. For what remains
            // one byte is one character, so n can be compared with a YANG length, which counts
            // characters.
            if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7e) {
                return false;
            }
        }
        // An empty string arrives here with n at 0, so it passes without a length restriction and
        // fails under one such as 1..64.
        return in_range(q.range, static_cast<uint64_t>(n));
    }
    }
    return false;
}

/* The type's name; a leafref's is its target's. */
const char *type_name(const struct lysc_type *t) {
    // At most 16 leafrefs are followed; a longer chain is named "leafref", and a missing type ends
    // as "unknown".
    for (int i = 0; t != nullptr && t->basetype == LY_TYPE_LEAFREF && i < 16; ++i) {
        t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
    }
    switch (t != nullptr ? t->basetype : LY_TYPE_UNKNOWN) {
    case LY_TYPE_BINARY: return "binary";
    case LY_TYPE_UINT8: return "uint8";
    case LY_TYPE_UINT16: return "uint16";
    case LY_TYPE_UINT32: return "uint32";
    case LY_TYPE_UINT64: return "uint64";
    case LY_TYPE_STRING: return "string";
    case LY_TYPE_BITS: return "bits";
    case LY_TYPE_BOOL: return "boolean";
    case LY_TYPE_DEC64: return "decimal64";
    case LY_TYPE_EMPTY: return "empty";
    case LY_TYPE_ENUM: return "enumeration";
    case LY_TYPE_IDENT: return "identityref";
    case LY_TYPE_INST: return "instance-identifier";
    case LY_TYPE_LEAFREF: return "leafref";
    case LY_TYPE_UNION: return "union";
    case LY_TYPE_INT8: return "int8";
    case LY_TYPE_INT16: return "int16";
    case LY_TYPE_INT32: return "int32";
    case LY_TYPE_INT64: return "int64";
    default: return "unknown";
    }
}

/* The JSON types RFC 7951 writes a value of type t as (a union: those of its members). */
void json_types(const struct lysc_type *t, unsigned &json, bool &only_identities, int depth) {
    // An unresolved or too deeply nested type allows every JSON type, so nothing is ruled out on
    // incomplete knowledge.
    if (t == nullptr || depth > 16) {
        json |= kJsonNumber | kJsonString | kJsonBoolean | kJsonEmpty;
        only_identities = false;
        return;
    }
    switch (t->basetype) {
    // Returns without touching only_identities. The flag is only ever cleared here, so the caller
    // must start it as true and json as 0; it then stays true if identityrefs alone were met. A
    // union of identityref and uint32 yields string and number with the flag false.
    case LY_TYPE_IDENT: json |= kJsonString; return;
    case LY_TYPE_LEAFREF:
        json_types(reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype, json, only_identities, depth + 1);
        return;
    case LY_TYPE_UNION: {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) { json_types(u->types[i], json, only_identities, depth + 1); }
        // Returns past the clearing below, since the members have already settled the flag.
        return;
    }
    case LY_TYPE_UNKNOWN: json |= kJsonNumber | kJsonString | kJsonBoolean | kJsonEmpty; break;
    default: json |= json_type_of(t->basetype); break;
    }
    only_identities = false;
}

}  // namespace ocifmap
