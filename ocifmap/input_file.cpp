// The text of an input file (json_decode.h, InputFile).
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "json_decode.h"

namespace ocifmap {

namespace {

std::string cannot_read(int error) { return std::string("cannot read the file: ") + std::strerror(error); }

}  // namespace

InputFile::~InputFile() {
    if (mapped_ != nullptr) ::munmap(mapped_, size_);
}

std::string InputFile::shown_name(const std::string &path) { return path == "-" ? "standard input" : path; }

bool InputFile::load(const std::string &path, size_t max_bytes, std::string &message) {
    const bool in = path == "-";
    const int fd = in ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        message = cannot_read(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        message = cannot_read(S_ISDIR(st.st_mode) ? EISDIR : errno);
        if (!in) ::close(fd);
        return false;
    }
    const bool regular = S_ISREG(st.st_mode);
    // A regular file is mapped as it stands (its pages are the system's file cache: nothing copied, nothing zeroed).
    if (regular && st.st_size > 0) {
        void *m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m != MAP_FAILED) {
            if (!in) ::close(fd);
            mapped_ = m;
            size_ = static_cast<size_t>(st.st_size);
            text_ = std::string_view(static_cast<const char *>(m), size_);
            return true;
        }
    }
    // Anything else is read in blocks; one that is not a regular file (a pipe, a device) up to max_bytes.
    const size_t limit = regular ? SIZE_MAX - 1 : max_bytes;
    const bool ok = read_all(fd, regular ? static_cast<size_t>(st.st_size) + 1 : std::min<size_t>(65536, limit + 1),
                             limit, message);
    if (!in) ::close(fd);
    return ok;
}

bool InputFile::read_all(int fd, size_t cap, size_t max_bytes, std::string &message) {
    cap = std::max<size_t>(cap, 1);
    buf_.reset(new char[cap]);
    size_t size = 0;
    for (;;) {
        if (size == cap) {
            if (size > max_bytes) break;
            const size_t bigger_cap = std::min(cap * 2, max_bytes + 1);
            std::unique_ptr<char[]> bigger(new char[bigger_cap]);
            std::memcpy(bigger.get(), buf_.get(), size);
            buf_ = std::move(bigger);
            cap = bigger_cap;
        }
        const ssize_t n = ::read(fd, buf_.get() + size, cap - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            message = cannot_read(errno);
            return false;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    if (size > max_bytes) {
        message = "more than " + std::to_string(max_bytes) +
                  " bytes (the most read from a file that is not a regular file: --max-bytes N)";
        return false;
    }
    text_ = std::string_view(buf_.get(), size);
    return true;
}

}  // namespace ocifmap
