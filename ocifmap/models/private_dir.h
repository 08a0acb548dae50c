/*
 * A directory of the program's own in the temporary directory, for files
 * another program must read by path (the modules libyang reads, where the
 * models' own layout would let its search take another file than the
 * lookup's), and the rule of where one may be made.
 *
 * A temporary place counts where no other user can rename or replace what
 * the program makes there, judged along its real path, the place itself
 * included, against the user who runs the program (its effective uid): each
 * directory from "/" down belongs to that user or to root, and one that its
 * group or others may write is sticky (no one else may rename or remove the
 * names of the owner there).  /tmp passes; a TMPDIR of another user's does
 * not, nor one its owner's group shares without the sticky bit.  TMPDIR is
 * taken where it is an absolute path that counts and takes the directory;
 * else /tmp.
 *
 * The directory (mode 0700) is named from the real path of its place, so
 * that what reads it names the files by the path the program gave.  Every
 * name made in it is recorded before it is made, and every one goes on every
 * path: the object's end, a write that fails part way, and SIGINT, SIGTERM,
 * SIGHUP, SIGQUIT or SIGXFSZ (a write past the file size limit) while it
 * exists, where the program does not ignore it (the files and the directory removed,
 * then the signal raised again as the program had it, so that the exit
 * status stays 128+N).  Names are removed with unlinkat() on descriptors
 * kept from their making, never through a link.
 */
#ifndef OCIFMAP_PRIVATE_DIR_H
#define OCIFMAP_PRIVATE_DIR_H

#include <sys/types.h>

#include <string>
#include <string_view>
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

/* A file to write into the directory: its name there and its bytes. */
struct PrivateFile {
    std::string name;
    std::string_view bytes;
};

class PrivateDir {
public:
    PrivateDir() = default;
    PrivateDir(const PrivateDir &) = delete;
    PrivateDir &operator=(const PrivateDir &) = delete;
    ~PrivateDir() { remove(); }

    /*
     * Makes the directory, named prefix.XXXXXX, in the first temporary
     * place that takes it and the files, and writes them there (mode 0600);
     * a place that refuses either is left as it was and the next tried.
     * Empty, or why none would do (refused_places()); memory:
     * std::bad_alloc.
     */
    std::string make(const std::string &prefix, const std::vector<PrivateFile> &files);

    /* Its real path (empty before make() and after remove()); a file's: path() + "/" + its name. */
    const std::string &path() const { return path_; }

    /* Removes the files and the directory. */
    void remove();

private:
    std::string try_in(const std::string &place, const std::string &prefix, const std::vector<PrivateFile> &files);
    std::string path_;
    int slot_ = -1;        /* its record for the signal handler; -1: none */
    bool signals_ = false; /* whether it holds the signal handler */
};

}  // namespace ocifmap

#endif /* OCIFMAP_PRIVATE_DIR_H */
