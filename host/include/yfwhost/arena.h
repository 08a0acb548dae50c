/*
 * The bump arena of the stand-in and of the ocifmap decoder: memory taken in
 * blocks that grow with what is asked and freed together when the arena
 * ends, never piece by piece.
 *
 * Growth: the first block has the size the arena is made with; each further
 * block doubles the last, up to kMaxBlock; a request larger than the next
 * block gets a block of its own size (its alignment included).  Each block
 * carries its links to its neighbours, so taking memory allocates nothing
 * else.
 *
 * mark() and release() give back, at once, all that was taken since the
 * mark: the memory is handed out again from where it was (the blocks after
 * the mark's are reused in their order before a new one is made), so a
 * caller that takes and gives back the same amount again and again keeps the
 * same blocks.
 *
 * One arena serves one thread at a time.
 */
#ifndef YFWHOST_ARENA_H
#define YFWHOST_ARENA_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#ifndef YFWHOST_EXPORT
#define YFWHOST_EXPORT __attribute__((visibility("default")))
#endif

namespace yfwhost {

class YFWHOST_EXPORT Arena {
public:
    static constexpr size_t kMaxBlock = size_t(64) << 20;

    explicit Arena(size_t first_block = 16384) : next_(first_block ? first_block : 1) {}
    ~Arena();
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

    // Where the arena stands; a mark taken before anything was taken is the start.
    struct Mark {
        const void *block = nullptr;
        size_t used = 0;
    };
    Mark mark() const noexcept { return cur_ == nullptr ? Mark{} : Mark{at_, static_cast<size_t>(cur_ - start(at_))}; }
    // Gives back all taken since m (a mark of this arena); nothing when nothing was taken.
    void release(const Mark &m) noexcept;

    // n bytes aligned to align (a power of two); none when no memory can be had.
    void *take(size_t n, size_t align = alignof(std::max_align_t)) noexcept {
        if (cur_ != nullptr) {
            // The pointer moves by the padding to the alignment, counted as a number.
            const size_t pad = (align - (reinterpret_cast<uintptr_t>(cur_) & (align - 1))) & (align - 1);
            const size_t room = static_cast<size_t>(end_ - cur_);
            if (pad <= room && n <= room - pad) {
                char *at = cur_ + pad;
                cur_ = at + n;
                return at;
            }
        }
        return grow(n, align);
    }
    // The same, std::bad_alloc when no memory can be had.
    void *alloc(size_t n, size_t align = alignof(std::max_align_t)) {
        void *p = take(n, align);
        if (p == nullptr) throw std::bad_alloc();
        return p;
    }
    // n zeroed bytes; none when no memory can be had.
    void *zeroed(size_t n, size_t align = alignof(std::max_align_t)) noexcept {
        void *p = take(n, align);
        if (p != nullptr && n != 0) std::memset(p, 0, n);
        return p;
    }
    // A NUL-terminated copy of s (std::bad_alloc when no memory can be had).
    char *dup(std::string_view s) {
        char *p = static_cast<char *>(alloc(s.size() + 1, 1));
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        return p;
    }
    char *dup(const char *s, size_t n) { return dup(std::string_view(s, n)); }
    char *dup(const char *s) { return s ? dup(std::string_view(s)) : nullptr; }
    // n value-initialised objects of T.
    template <typename T>
    T *make_array(size_t n) {
        T *p = static_cast<T *>(alloc(sizeof(T) * n, alignof(T)));
        for (size_t i = 0; i < n; ++i) new (&p[i]) T();
        return p;
    }

private:
    void *grow(size_t n, size_t align) noexcept;
    struct Block {
        Block *prev;
        Block *next;
        size_t size;  // the whole block, its links included
    };
    static constexpr size_t kHead = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    static char *start(const Block *b) noexcept { return reinterpret_cast<char *>(const_cast<Block *>(b)) + kHead; }
    static char *end(const Block *b) noexcept { return reinterpret_cast<char *>(const_cast<Block *>(b)) + b->size; }
    Block *first_ = nullptr;
    Block *at_ = nullptr;  // the block handed out from
    char *cur_ = nullptr;
    char *end_ = nullptr;
    size_t next_;
};

}  // namespace yfwhost

#endif /* YFWHOST_ARENA_H */
