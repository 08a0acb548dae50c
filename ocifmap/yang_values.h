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

/*
 * Whether libyang answered r for memory it could not have: LY_EMEM, or
 * LY_EINT, its internal error, which it gives where its own tables cannot
 * grow (no fault of the input or the models).
 */
bool no_memory(LY_ERR r);
/* Memory libyang could not have (no_memory(r)) ends the command as every allocation that fails: std::bad_alloc. */
void throw_if_no_memory(LY_ERR r);
/*
 * Whether a record libyang gave, of code no (LY_SUCCESS where none is known)
 * and message msg, is of memory that ran out: no_memory(no), libyang's
 * record of memory it could not have ("Memory allocation failed.") or of its
 * internal error ("Internal error ..."), the pattern library's record of a
 * match that could not have it ("no more memory", which libyang keeps as
 * the value's refusal, LY_EVALID, the parse answering LY_ESYS), or a system
 * call that failed for want of it (LY_ESYS or no code, a message ending in
 * "(Cannot allocate memory).", as strerror says ENOMEM: a message of another
 * code may end in a value the input wrote).
 */
bool memory_record(LY_ERR no, std::string_view msg);
/*
 * Whether a libyang call that answered r ran out of memory: no_memory(r), or
 * a failure with a record the context keeps (every one where LY_LOSTORE keeps
 * them all) that is memory_record(), libyang's code for the call being that
 * of what failed above it.
 */
bool ran_out(LY_ERR r, const ly_ctx *ctx);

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
