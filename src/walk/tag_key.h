/*
 * The key of a tag in a row's lookup of its children (tables.h TagLookup):
 * the generator builds each lookup with these functions and the engines
 * read it with them, so both compute the same slot.
 *
 * A tag's key packs its length (its low byte), its first character, the
 * characters at two positions the generator picks per row (a position past
 * the end reads the last character) and its last character.  Two equal texts
 * have the same key; within one row the generator picks the positions so
 * that the row's distinct tags have distinct keys, and a multiplier that
 * sends each key to a slot of its own: key * seed, its top `bits` bits.
 *
 * Plain functions of their arguments, for the generator and the library alike.
 */
#ifndef OCIFMGR_WALK_TAG_KEY_H
#define OCIFMGR_WALK_TAG_KEY_H

#include <stddef.h>
#include <stdint.h>

namespace ocif::walk {

/* The key of the tag t of length len (at least 1). */
constexpr uint64_t tag_key(const char *t, size_t len, uint8_t p, uint8_t q) {
    const size_t last = len - 1;
    const uint64_t first = static_cast<uint8_t>(t[0]);
    const uint64_t at_p = static_cast<uint8_t>(t[p < last ? p : last]);
    const uint64_t at_q = static_cast<uint8_t>(t[q < last ? q : last]);
    const uint64_t end = static_cast<uint8_t>(t[last]);
    return static_cast<uint64_t>(len & 0xFFu) | first << 8 | at_p << 16 | at_q << 24 | end << 32;
}

/* The slot of a key in a table of 2^bits slots (bits 1 to 16). */
constexpr uint32_t tag_slot(uint64_t key, uint64_t seed, uint8_t bits) {
    return static_cast<uint32_t>(static_cast<uint64_t>(key * seed) >> (64u - bits));
}

}  // namespace ocif::walk

#endif /* OCIFMGR_WALK_TAG_KEY_H */
