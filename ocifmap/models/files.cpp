// The file helpers of the models (files.h).
#include "files.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace ocifmap {

int unless_out_of_memory(int err) {
    if (err == ENOMEM) throw std::bad_alloc();
    return err;
}

std::string error_reason(int err) { return std::strerror(unless_out_of_memory(err)); }

int write_all(int fd, std::string_view bytes) {
    // A write may take fewer bytes than asked: of 10, a first write of 4 leaves done at 4, and the
    // next starts there with 6 left.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int write_new(int dirfd, const std::string &name, std::string_view bytes, bool &made) {
    const int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    made = fd >= 0;
    if (fd < 0) return errno;
    int err = write_all(fd, bytes);
    // The close comes first in the condition, so fd is released even after a failed write; its
    // error, which may report a delayed write, never hides an earlier one.
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

}  // namespace ocifmap
