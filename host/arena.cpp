// The bump arena's blocks (yfwhost/arena.h).
#include "yfwhost/arena.h"

#include <cstdlib>

namespace yfwhost {

// Memory comes from a chain of malloc'd blocks: grow moves to a later kept block or appends a new
// one, release rewinds to a mark but frees nothing, and the destructor alone returns the blocks.
Arena::~Arena() {
    while (first_ != nullptr) {
        Block *next = first_->next;
        std::free(first_);
        first_ = next;
    }
}

void Arena::release(const Mark &m) noexcept {
    if (cur_ == nullptr) return;
    at_ = m.block != nullptr ? static_cast<Block *>(const_cast<void *>(m.block)) : first_;
    cur_ = start(at_) + m.used;
    end_ = end(at_);
}

// The sum kHead + n + align is checked for wraparound first; too large a request, or a failed
// malloc, gives null.
void *Arena::grow(size_t n, size_t align) noexcept {
    if (n > SIZE_MAX - kHead - align) return nullptr;
    const size_t need = kHead + n + align;
    // The blocks given back after the one handed out from, in their order.
    while (at_ != nullptr && at_->next != nullptr) {
        // A kept block that is too small is passed over and stays in the chain.
        at_ = at_->next;
        cur_ = start(at_);
        end_ = end(at_);
        if (at_->size >= need) return take(n, align);
    }
    const size_t size = next_ > need ? next_ : need;
    auto *b = static_cast<Block *>(std::malloc(size));
    if (b == nullptr) return nullptr;
    if (next_ < kMaxBlock) next_ = next_ * 2 < kMaxBlock ? next_ * 2 : kMaxBlock;
    b->size = size;
    b->prev = at_;
    b->next = nullptr;
    if (at_ != nullptr) {
        at_->next = b;
    } else {
        first_ = b;
    }
    at_ = b;
    cur_ = start(b);
    end_ = end(b);
    return take(n, align);
}

}  // namespace yfwhost
