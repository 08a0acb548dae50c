/*
 * What the published models' types say of a value, shared by the decoder's
 * schema, the publisher and the filter check: the JSON type RFC 7951 writes
 * a value as, the values checked at once where their canonical form is
 * plain (numbers in range, booleans, enumerations, strings without
 * pattern), the identities a type takes, and the schema lookups.
 */
#ifndef OCIFMAP_YANG_VALUES_H
#define OCIFMAP_YANG_VALUES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <libyang/libyang.h>

#include "json_decode.h"
#include "ly_memory.h"

namespace ocifmap {

/* The data node called name of module mod (any module when none) below parent (the module's top level when none). */
const struct lysc_node *find_schema_child(const struct lysc_node *parent, const struct lys_module *mod,
                                          std::string_view name);

/* Whether a value of type t may be an identity (an identityref, or a union holding one). */
bool type_has_identity(const struct lysc_type *t, int depth = 0);

/*
 * The modules of the identities called name that a value of type t takes
 * (derived from one of its bases; unions and leafref targets searched too),
 * in the order met: a union's members in turn, each from its bases down.
 */
void identity_modules(const struct lysc_type *t, std::string_view name, std::vector<const struct lys_module *> &out,
                      int depth = 0);
/* The module of the first identity called name that a value of type t takes (see identity_modules). */
const struct lys_module *identity_module(const struct lysc_type *t, std::string_view name);

/* The message of the context's last error (cleared), or "refused by the model". */
std::string last_error(const ly_ctx *ctx);

/* A key value quoted for a path predicate ('v' or "v"); ok false when it holds both quote characters. */
std::string quote_pred(const std::string &v, bool &ok);

/* How a value is written: as a JSON string, as it stands (numbers, booleans), or as [null]. */
enum class ValueForm : uint8_t { Quoted, Bare, Empty };

/*
 * The JSON type RFC 7951 writes a value of a plain base type as (no union
 * or leafref): numbers up to 32 bits, booleans, [null] for empty, strings
 * for the rest (64-bit integers, decimals, texts, enumerations, bits,
 * binary, identities).
 */
JsonType json_type_of(LY_DATA_TYPE basetype);
/* The form of a value of type t (a leafref: of its target). */
ValueForm form_of(const struct lysc_type *t);

/* A leaf type whose values are checked here when they are in canonical form (else by the library). */
struct QuickType {
    enum Kind : uint8_t { None, Unsigned, Signed, Boolean, Enumeration, String } kind = None;
    ValueForm form = ValueForm::Quoted;
    uint64_t umax = 0;
    int64_t smin = 0, smax = 0;
    const struct lysc_range *range = nullptr;  // range (numbers) or length (strings)
    const struct lysc_type_enum *enums = nullptr;
};
QuickType quick_type_of(const struct lysc_type *t);
/* Whether v is a value of q written as its canonical form (then the form needs no change). */
bool quick_accepts(const QuickType &q, const char *v);

/* The type's name ("uint16", "union"); a leafref's is its target's. */
const char *type_name(const struct lysc_type *t);
/* The JSON types RFC 7951 writes a value of type t as (a union: those of its members), or'ed into json. */
void json_types(const struct lysc_type *t, unsigned &json, bool &only_identities, int depth);

}  // namespace ocifmap

#endif /* OCIFMAP_YANG_VALUES_H */
