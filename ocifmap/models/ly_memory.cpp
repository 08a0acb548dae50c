// Memory that libyang could not have (ly_memory.h).
#include "ly_memory.h"

#include <errno.h>

#include <cstring>
#include <new>
#include <string>

namespace ocifmap {

bool no_memory(LY_ERR r) { return r == LY_EMEM || r == LY_EINT; }

void throw_if_no_memory(LY_ERR r) {
    if (no_memory(r)) throw std::bad_alloc();
}

bool memory_record(LY_ERR no, std::string_view msg) {
    if (no_memory(no)) return true;
    constexpr std::string_view internal = "Internal error";
    if (msg == "Memory allocation failed." || msg.substr(0, internal.size()) == internal) return true;
    if (msg == "no more memory") return true;  // the pattern library's PCRE2_ERROR_NOMEMORY, whatever its code here
    if (no != LY_ESYS && no != LY_SUCCESS) return false;  // a message of another kind may end in a value
    const std::string enomem = std::string(" (") + std::strerror(ENOMEM) + ").";
    return msg.size() >= enomem.size() && msg.substr(msg.size() - enomem.size()) == enomem;
}

bool ran_out(LY_ERR r, const ly_ctx *ctx) {
    if (no_memory(r)) return true;
    if (r == LY_SUCCESS) return false;
    for (const struct ly_err_item *e = ly_err_first(ctx); e != nullptr; e = e->next)
        if (e->level == LY_LLERR && memory_record(e->no, e->msg != nullptr ? e->msg : "")) return true;
    return false;
}

}  // namespace ocifmap
