// The bump arena's blocks (yfwhost/arena.h).
#include "yfwhost/arena.h"

#include <cstdlib>

namespace yfwhost {

Arena::~Arena() {
    while (last_ != nullptr) {
        Block *prev = last_->prev;
        std::free(last_);
        last_ = prev;
    }
}

void *Arena::grow(size_t n, size_t align) noexcept {
    constexpr size_t head = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (n > SIZE_MAX - head - align) return nullptr;
    const size_t need = head + n + align;
    const size_t size = next_ > need ? next_ : need;
    auto *b = static_cast<Block *>(std::malloc(size));
    if (b == nullptr) return nullptr;
    if (next_ < kMaxBlock) next_ = next_ * 2 < kMaxBlock ? next_ * 2 : kMaxBlock;
    b->prev = last_;
    last_ = b;
    cur_ = reinterpret_cast<char *>(b) + head;
    end_ = reinterpret_cast<char *>(b) + size;
    return take(n, align);
}

}  // namespace yfwhost
