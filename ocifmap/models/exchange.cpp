// Putting a directory in another's place in one step (exchange.h).
#include "exchange.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "files.h"

namespace ocifmap {

std::string put_in_place(const std::string &fresh, const std::string &place) {
    const std::string failed = "cannot put " + fresh + " in " + place + "'s place: ";
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts as there even when its target is
    // gone, and the link is what gets exchanged.
    const bool there = ::lstat(place.c_str(), &st) == 0;
    if (!there && errno != ENOENT) return failed + error_reason(errno);
    // If place vanishes after the lstat, the exchange fails with ENOENT instead of turning into a
    // plain rename.
    const unsigned int how = there ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, place.c_str(), how) == 0) return {};
    const int err = errno;
    if (err == EINVAL)
        return failed + (there ? "the file system does not exchange two names in one step"
                               : "the file system does not rename without replacing");
    return failed + error_reason(err);
}

}  // namespace ocifmap
