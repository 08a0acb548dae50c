/*
 * What the stand-in's and ocifmap's open-addressing tables share: the hash of
 * a text (eight bytes a step, the length mixed in) and the growth of a table
 * whose slots keep their hash.
 */
#ifndef YFWHOST_HASH_TABLE_H
#define YFWHOST_HASH_TABLE_H

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace yfwhost {

inline uint64_t hash_text(std::string_view s, uint64_t seed = 0)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size() ^ seed;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

/*
 * Makes table (a power of two long, first slots when empty) twice as long and
 * puts every slot in use (used(slot)) back at its hash, probing linearly.
 */
template <typename Slot, typename Used>
void grow_table(std::vector<Slot> &table, size_t first, Used used)
{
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
