/*
 * What the stand-in's and ocifmap's hash tables share: the hash of a text, the
 * hasher of the std::unordered_maps keyed by one, and the growth of an
 * open-addressing table whose slots keep their hash.
 *
 * Every table keyed by what an input holds (a text, a number) hashes with
 * hash_text: SipHash-1-3 under a key of the process, drawn once when
 * libyfwhost is loaded (host/hash_key.cpp) and read as a plain global from
 * then on.  An input cannot tell which of its names share a slot, so none can
 * make a table's probes grow with the square of its entries; nothing printed
 * depends on the key (no table's order reaches an answer or a message).  So
 * does the decoder's index of an object's members and annotations, keyed by
 * the addresses of their interned names: the arena lays the names out one
 * after the other as the input writes them, so the input chooses their
 * addresses as much as their texts.
 */
#ifndef YFWHOST_HASH_TABLE_H
#define YFWHOST_HASH_TABLE_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace yfwhost {

static_assert(std::endian::native == std::endian::little, "the words of a text are read little-endian");

// A SipHash key: its first eight bytes (little-endian) and its last.
struct SipKey {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// The process's key (host/hash_key.cpp): from getrandom, which never blocks here, or else derived from the
// kernel's AT_RANDOM bytes; set before any static object of a program is made.
extern SipKey g_hash_key;

// Fixes the process's key: the fuzz targets, so that an input they found takes the same way through every
// table when it runs again.  Called by one thread before any table is used: a table filled under one key does
// not find its entries under another.
void fix_hash_key(SipKey key);

namespace sip {

constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    uint64_t v0, v1, v2, v3;
    explicit State(const SipKey &k)
        : v0(k.k0 ^ 0x736f6d6570736575ull),
          v1(k.k1 ^ 0x646f72616e646f6dull),
          v2(k.k0 ^ 0x6c7967656e657261ull),
          v3(k.k1 ^ 0x7465646279746573ull) {}
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    template <int C>
    void take(uint64_t m) {
        v3 ^= m;
        for (int i = 0; i < C; ++i) round();
        v0 ^= m;
    }
    template <int D>
    uint64_t finish() {
        v2 ^= 0xff;
        for (int i = 0; i < D; ++i) round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

inline uint64_t load8(const unsigned char *p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline uint64_t load4(const unsigned char *p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The last n % 8 of the n bytes at p, as the low bytes of a word: where the text holds a word, by the word that
// ends it (shifted), else by loads that overlap where they meet.
inline uint64_t tail(const unsigned char *p, size_t n) {
    const size_t r = n % 8;
    if (r == 0) return 0;
    if (n >= 8) return load8(p + n - 8) >> (64 - 8 * r);
    if (r >= 4) return load4(p) | load4(p + r - 4) << (8 * (r - 4));
    return uint64_t{p[0]} | uint64_t{p[r / 2]} << (8 * (r / 2)) | uint64_t{p[r - 1]} << (8 * (r - 1));
}

}  // namespace sip

// SipHash-C-D (Aumasson and Bernstein, "SipHash: a fast short-input PRF") under key of the bytes of text, after
// the eight bytes of the word lead (little-endian) where Leads.
template <int C, int D, bool Leads = false>
uint64_t siphash(const SipKey &key, std::string_view text, uint64_t lead = 0) {
    sip::State st(key);
    if constexpr (Leads) st.take<C>(lead);
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i + 8 <= n; i += 8) st.take<C>(sip::load8(p + i));
    st.take<C>(uint64_t(n + (Leads ? 8 : 0)) << 56 | sip::tail(p, n));
    return st.finish<D>();
}

// The hash of a text.
inline uint64_t hash_text(std::string_view s) { return siphash<1, 3>(g_hash_key, s); }

// The hash of a text in the place seed stands for (a parent node, a list: a table holding the same text in
// several places): the seed is hashed as a word before the text.
inline uint64_t hash_text(std::string_view s, uint64_t seed) { return siphash<1, 3, true>(g_hash_key, s, seed); }

// The hasher of the std::unordered_maps keyed by what an input holds: a text, or a number (the seed of an
// empty text).  Not noexcept, so that libstdc++ keeps each node's hash, as it does with std::hash of a
// string, rather than hashing each node again as it walks a bucket.
struct KeyedHash {
    size_t operator()(std::string_view s) const { return hash_text(s); }
    size_t operator()(uint64_t n) const { return hash_text({}, n); }
};

/*
 * Makes table (a power of two long, first slots when empty) twice as long and
 * puts every slot in use (used(slot)) back at its hash, probing linearly.
 */
template <typename Slot, typename Used>
void grow_table(std::vector<Slot> &table, size_t first, Used used) {
    std::vector<Slot> old(table.empty() ? first : table.size() * 2);
    old.swap(table);
    const size_t mask = table.size() - 1;
    for (const Slot &slot : old) {
        if (used(slot)) {
            size_t i = slot.hash & mask;
            while (used(table[i])) {
                i = (i + 1) & mask;
            }
            table[i] = slot;
        }
    }
}

}  // namespace yfwhost

#endif /* YFWHOST_HASH_TABLE_H */
