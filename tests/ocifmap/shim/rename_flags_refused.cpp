// Loaded into the commands (LD_PRELOAD): renameat2 with any flag (RENAME_EXCHANGE, RENAME_NOREPLACE) fails as on
// a file system that does not do it (EINVAL, as some network file systems answer), nothing renamed; without a
// flag it renames as renameat does.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

extern "C" int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned int flags) {
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(olddirfd, oldpath, newdirfd, newpath);
}
