/*
 * Where the printers write: a buffer that is handed on whole to a FILE (or
 * appended to a string) every time it fills, so that printing an answer
 * costs time and memory in proportion to its size, whatever the size.
 * Writing stops at the first failed write (a full device, a closed pipe):
 * nothing more is handed on, and ok() turns false, which the printers' loops
 * over list entries test so as not to format the rest of the answer.
 */
#ifndef OCIFMAP_OUT_STREAM_H
#define OCIFMAP_OUT_STREAM_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace ocifmap {

class OutStream {
public:
    explicit OutStream(FILE *f) : file_(f) {}
    explicit OutStream(std::string &s) : text_(&s) {}
    OutStream(const OutStream &) = delete;
    OutStream &operator=(const OutStream &) = delete;
    ~OutStream() { flush(); }

    void put(char c) {
        if (used_ == sizeof buf_) {
            drain();
        }
        buf_[used_++] = c;
    }
    void write(const char *p, size_t n) {
        if (n > sizeof buf_ - used_) {
            drain();
            if (n > sizeof buf_) {
                emit(p, n);
                return;
            }
        }
        std::memcpy(buf_ + used_, p, n);
        used_ += n;
    }
    void write(std::string_view s) { write(s.data(), s.size()); }
    void spaces(size_t n) {
        while (n > 0) {
            static constexpr char kBlank[] = "                                                                ";
            const size_t k = n < sizeof kBlank - 1 ? n : sizeof kBlank - 1;
            write(kBlank, k);
            n -= k;
        }
    }
    /* Hands the buffer on; false once a write to the file failed. */
    bool flush() {
        drain();
        errno = 0;
        if (ok_ && file_ != nullptr && std::fflush(file_) != 0) {
            failed(errno);
        }
        return ok_;
    }
    bool ok() const { return ok_; }
    /* The bytes written to the stream so far, handed on or not (after a failed write nothing more is). */
    size_t size() const { return written_ + used_; }
    /* The reason (an errno value) of the first failed write, 0 when none failed. */
    int error() const { return error_; }

private:
    void drain() {
        if (used_ > 0) {
            emit(buf_, used_);
            used_ = 0;
        }
    }
    void emit(const char *p, size_t n) {
        written_ += n;
        if (!ok_) {
            return;
        }
        errno = 0;
        if (text_ != nullptr) {
            text_->append(p, n);
        } else if (file_ != nullptr && std::fwrite(p, 1, n, file_) != n) {
            failed(errno);
        }
    }
    void failed(int e) {
        if (ok_) {
            error_ = e != 0 ? e : EIO;
        }
        ok_ = false;
    }

    FILE *file_ = nullptr;
    std::string *text_ = nullptr;
    bool ok_ = true;
    int error_ = 0;
    size_t written_ = 0; /* handed to emit() */
    size_t used_ = 0;
    char buf_[1 << 16];
};

}  // namespace ocifmap

#endif /* OCIFMAP_OUT_STREAM_H */
