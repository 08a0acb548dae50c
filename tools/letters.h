// The occurrence letters of a model's stored names.
//
// A walker, handler, hook or function name carries its occurrence letter
// right after "lvl" ("p_lvlb_rx_sent", "p_cont_lvla_top"): the k-th row of a
// model whose name in one role (walker, handler, container handler, hook,
// when function) is the same but for its letter takes the k-th letter of
// a..z, aa..az, ba.. in schema order.  A stored name may write the letter as
// "lvl@"; the generator puts the letter there once the templates are placed,
// and checks every letter written out.  A function called by name (call=,
// "=> call") is no row's own: each one counts once, and it is written out
// whole.  A name bound extern that carries another model's prefix names a row
// of that model: its letter is that model's and it is left out
// (Model::letters_left_out).
#ifndef OCIFGEN_LETTERS_H
#define OCIFGEN_LETTERS_H

#include <cstddef>
#include <string>

#include "schema.h"

namespace ocifgen {

// The k-th occurrence letter (k from 1): a..z, aa..az, ba..
std::string occurrence_letter(int k);

// Where the letter of name stands: pos and len of the letters (or of the '@') after the first "lvl" that starts
// the name or follows a '_' and is followed by '_' or the end.  false when the name carries no letter.
bool letter_site(const std::string &name, size_t &pos, size_t &len);

// name with its placeholder "lvl@" filled with letter "a": what a name check sees.
std::string with_any_letter(const std::string &name);

// Resolves every placeholder of the model's rows and checks every written letter by the rule, in schema order
// (after templates are placed); false and "file:line: text" in err for the first wrong letter.
bool assign_letters(Model &m, std::string &err);

}  // namespace ocifgen

#endif  // OCIFGEN_LETTERS_H
