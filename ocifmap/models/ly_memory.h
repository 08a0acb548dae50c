/*
 * Memory that libyang could not have, told from its answers and records: the
 * load of the models and every reader of a context end the command on it as
 * on any allocation that fails.
 */
#ifndef OCIFMAP_LY_MEMORY_H
#define OCIFMAP_LY_MEMORY_H

#include <string_view>

#include <libyang/libyang.h>

namespace ocifmap {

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

}  // namespace ocifmap

#endif /* OCIFMAP_LY_MEMORY_H */
