/*
 * The escaper of the messages: what a document, a path or another program's
 * message holds, made one line of printable text.  Defined here, in the
 * header, so that the lookup's command (ocifmap-models), which links nothing
 * of the stand-in, escapes as the stand-in and ocifmap do.
 */
#ifndef YFWHOST_PRINTABLE_H
#define YFWHOST_PRINTABLE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace yfwhost::json {

/*
 * text made printable for a message: every control character (and DEL)
 * written "\u00XX"; when longer than max bytes, cut there (never inside a
 * UTF-8 sequence) and "..." appended.
 */
inline std::string printable(std::string_view text, size_t max = std::string_view::npos) {
    size_t end = text.size();
    bool cut = false;
    if (end > max) {
        end = max;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        cut = true;
    }
    std::string out;
    out.reserve(end + (cut ? 3 : 0));
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            (void)std::snprintf(buf, sizeof buf, "\\u%04x", c);  // six characters
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace yfwhost::json

#endif /* YFWHOST_PRINTABLE_H */
