/*
 * The interface-name grammar, one rule for every mapping (src/util/if_util.cpp):
 *
 *   split(name)                   interface, sub-interface (parent, index) or malformed
 *   own_subinterface(form)        a sub-interface other than 0 (0 is the interface itself)
 *   parse_index(text, &value)     a sub-interface index: 1 to 10 decimal digits, at most 4294967295
 *   compose(out, parent, index)   parent "." index, or the parent alone for index 0
 *   owner_of(out, name)           the owner of an mtu entry: the name up to its first decimal digit
 *
 * A name that holds no "." is an interface.  A name holding "." splits at
 * the first "." that follows a character other than "." (dots that open the
 * name stay in the parent): the text before it is the parent, the whole text
 * after it the index.  It is a sub-interface when there is such a "." and
 * the index is an index (parse_index); any other name holding "." is
 * malformed.  Index 0 names the interface itself: its sub-interface 0 is
 * that interface in the published model, so the reads publish no
 * sub-interface for it and an edit maps it to the parent's own entry.
 */
#ifndef OCIFMGR_UTIL_IF_NAME_H
#define OCIFMGR_UTIL_IF_NAME_H

#include <stddef.h>
#include <stdint.h>

#include "ocifmgr/yfw_platform.h"

namespace ocif::util::ifname {

/* A native interface name in its buffer: 63 characters and the terminator. */
inline constexpr size_t kNameSize = IMC_IFNAME_LEN;

/* Most digits of an index (4294967295). */
inline constexpr size_t kIndexDigits = 10;

enum class Kind : uint8_t { Interface, SubInterface, Malformed };

struct Form {
    Kind kind = Kind::Malformed;
    size_t parent_len = 0;  /* sub-interface: the parent's length, the name's first characters */
    const char *index = ""; /* sub-interface: the index text, the rest of the name after the "." */
    uint32_t value = 0;     /* sub-interface: the index as a number */
};

/* What the name is; a missing name is malformed. */
Form split(const char *name);

/* A sub-interface of its own: one other than sub-interface 0, which is the interface itself. */
inline bool own_subinterface(const Form &f) { return f.kind == Kind::SubInterface && f.value != 0; }

/* True when text is an index; *value (when given) then holds it. */
bool parse_index(const char *text, uint32_t *value);

/*
 * The name of the parent's sub-interface `index` (its text `index_text`)
 * into out: the parent, "." and the index text, or the parent alone for
 * index 0 or no index text.  False (out empty) when the parent or the name
 * does not fit the buffer's 63 characters: a name is refused, never cut.
 */
bool compose(char (&out)[kNameSize], const char *parent, const char *index_text, uint32_t index);

/* The owner of an mtu entry of name into out; false (out empty) when it does not fit. */
bool owner_of(char (&out)[kNameSize], const char *name);

}  // namespace ocif::util::ifname

namespace ocif::util {

/*
 * The count yfw_get_subinterface_list presets before it asks the system
 * database: a count still holding it says nothing of how many entries the
 * list has.
 */
inline constexpr uint32_t kSubinterfaceCountUnknown = 0xFFFFFFFFu;

}  // namespace ocif::util

#endif /* OCIFMGR_UTIL_IF_NAME_H */
