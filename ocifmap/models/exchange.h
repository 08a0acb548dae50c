/*
 * A directory put in another's place in one step, for the fetch of the
 * models (scripts/fetch-models.sh): a reader of the place finds the earlier
 * directory or the new one, never no directory.
 */
#ifndef OCIFMAP_EXCHANGE_H
#define OCIFMAP_EXCHANGE_H

#include <string>

namespace ocifmap {

/*
 * Puts fresh in place's stead: where a name place is there, the two names
 * are exchanged (renameat2 RENAME_EXCHANGE), so that fresh then names what
 * place held; where it is not, fresh is renamed to place, replacing nothing
 * (RENAME_NOREPLACE: a name made there meanwhile is left as it is).  Empty,
 * or why not, as "cannot put FRESH in PLACE's place: REASON", REASON the
 * system's words (error_reason) or, where the file system does not do it
 * (EINVAL, as some network file systems), "the file system does not
 * exchange two names in one step" (or "does not rename without replacing");
 * nothing is changed then.
 */
std::string put_in_place(const std::string &fresh, const std::string &place);

}  // namespace ocifmap

#endif /* OCIFMAP_EXCHANGE_H */
