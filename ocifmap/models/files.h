/*
 * The file helpers of the models' lookup, its load and its command: the
 * system's words for a failure, and a file written anew.
 */
#ifndef OCIFMAP_FILES_H
#define OCIFMAP_FILES_H

#include <string>
#include <string_view>

namespace ocifmap {

/*
 * A call on the file system that failed for want of memory (ENOMEM: the
 * kernel's, or a C library's allocation, as opendir's) ends the command as a
 * failed allocation does, by std::bad_alloc: a walk that stopped there would
 * take a complete directory of the models for an incomplete one, or a place
 * for one that does not count.  Any other err is returned as it is.
 */
int unless_out_of_memory(int err);

/* The system's words for err (strerror); memory (ENOMEM) is std::bad_alloc, as above. */
std::string error_reason(int err);

/* Writes bytes whole to fd: 0, or the errno value of the write that failed (EIO: one that wrote nothing). */
int write_all(int fd, std::string_view bytes);

/*
 * Makes name (below dirfd; AT_FDCWD: a path) anew, mode 0600, and writes
 * bytes to it: never a name that is there, nor through a link.  0, or the
 * errno value of the step that failed (EIO: a write that wrote nothing);
 * made says whether the file was made, whole or part written.
 */
int write_new(int dirfd, const std::string &name, std::string_view bytes, bool &made);

}  // namespace ocifmap

#endif /* OCIFMAP_FILES_H */
