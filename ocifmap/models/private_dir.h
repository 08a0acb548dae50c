/*
 * The rule of a temporary place where a program may make a directory of its
 * own (ocifmap-models --temp-dir, for the scripts).
 *
 * A temporary place counts where no other user can rename or replace what
 * the program makes there, judged along its real path, the place itself
 * included, against the user who runs the program (its effective uid): each
 * directory from "/" down belongs to that user or to root, and one that its
 * group or others may write is sticky (no one else may rename or remove the
 * names of the owner there).  /tmp passes; a TMPDIR of another user's does
 * not, nor one its owner's group shares without the sticky bit.  TMPDIR is
 * taken where it is an absolute path that counts; else /tmp.
 */
#ifndef OCIFMAP_PRIVATE_DIR_H
#define OCIFMAP_PRIVATE_DIR_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "models.h"

namespace ocifmap {

/*
 * Why the real path place does not count for user uid (above): empty where
 * it does; else "NAME is owned by USER", "NAME may be written by others and
 * is not sticky", "NAME is no directory" or "NAME: REASON" (a name that
 * cannot be looked at).  Looked at through names (a table serves as the
 * file system does).
 */
std::string temp_place_refused(const std::string &place, uid_t uid, const Names &names = file_names());

/* A temporary place tried: the place as given, its real path, and why it does not count or does not take a directory. */
struct TempPlace {
    std::string given; /* "TMPDIR /x", or "/tmp" */
    std::string real;  /* its real path; empty where it has none */
    std::string why;   /* empty where it counts */
};

/* The places to try, in order: TMPDIR where set (absolute), then /tmp (once, where TMPDIR is /tmp). */
std::vector<TempPlace> temp_places();

/* The places tried and why none would do, as one line: "TMPDIR /x: REASON; /tmp: REASON". */
std::string refused_places(const std::vector<TempPlace> &tried);

/*
 * The first place that counts and where the user who runs the program may
 * make a directory (for scripts that make their own there); empty, with
 * why, where none does.
 */
std::string usable_temp_place(std::string &why);

}  // namespace ocifmap

#endif /* OCIFMAP_PRIVATE_DIR_H */
