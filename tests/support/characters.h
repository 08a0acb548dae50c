// A character of a string value as the tests write it in a JSON document: as
// an escape, and as it stands (its UTF-8 bytes).
#ifndef OCIFMGR_TESTS_CHARACTERS_H
#define OCIFMGR_TESTS_CHARACTERS_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace ocifmaptest {

// c as a JSON escape: "\u0001", a surrogate pair ("\ud83d\ude00") beyond U+FFFF.
inline std::string json_escape(uint32_t c) {
    char buf[16];
    if (c < 0x10000) {
        (void)snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    } else {
        const uint32_t v = c - 0x10000;
        (void)snprintf(buf, sizeof buf, "\\u%04x\\u%04x", static_cast<unsigned>(0xd800 + (v >> 10)),
                       static_cast<unsigned>(0xdc00 + (v & 0x3ff)));
    }
    return buf;
}

// The UTF-8 bytes of c.
inline std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) return s + static_cast<char>(c);
    const int more = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned lead[] = {0, 0xc0, 0xe0, 0xf0};
    s += static_cast<char>(lead[more] | (c >> (6 * more)));
    for (int k = more - 1; k >= 0; --k) s += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3f));
    return s;
}

}  // namespace ocifmaptest

#endif  // OCIFMGR_TESTS_CHARACTERS_H
