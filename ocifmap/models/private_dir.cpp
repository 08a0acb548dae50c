// The rule of a temporary place (private_dir.h).
#include "private_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace ocifmap {

namespace {

// The components of an absolute path, from "/" down: "/a", "/a/b", ...
std::vector<std::string> prefixes(const std::string &path) {
    std::vector<std::string> out{"/"};
    // Runs one past the last character so that a final component without a slash after it is taken
    // too. Doubled and trailing slashes add nothing: "/a//b/" gives "/", "/a" and "/a//b", and "/"
    // gives only itself.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        if (path[at - 1] != '/') out.push_back(path.substr(0, at));
    }
    return out;
}

}  // namespace

std::string temp_place_refused(const std::string &place, uid_t uid, const Names &names) {
    if (place.empty() || place.front() != '/') return place + " is not an absolute path";
    // Goes from "/" down and stops at the first directory that fails, so the reason names the
    // highest one.
    for (const std::string &dir : prefixes(place)) {
        NameRecord r;
        if (const int err = names.look(dir, r); err != 0) return dir + ": " + error_reason(err);
        const Ownership &is = r.is;
        if (S_ISLNK(is.mode)) return dir + " is a link";
        if (!S_ISDIR(is.mode)) return dir + " is no directory";
        if (is.uid != uid && is.uid != 0) return dir + " is owned by " + names.user(is.uid);
        // Mode 1777 passes through its sticky bit, while 0775 is refused even where the directory
        // is the user's own.
        if ((is.mode & (S_IWGRP | S_IWOTH)) != 0 && (is.mode & S_ISVTX) == 0)
            return dir + " may be written by others and is not sticky";
    }
    return {};
}

std::vector<TempPlace> temp_places() {
    std::vector<TempPlace> out;
    auto add = [&out](std::string given, const std::string &path) {
        TempPlace p{std::move(given), {}, {}};
        // front() needs a path that is not empty; the caller below skips an empty TMPDIR. A
        // relative one is still recorded with its reason, and /tmp is tried after it.
        if (path.front() != '/') {
            p.why = "not an absolute path";
        } else if (char *real = ::realpath(path.c_str(), nullptr); real == nullptr) {
            p.why = error_reason(errno);
        } else {
            p.real = real;
            // realpath allocated this buffer, so it is released once copied.
            std::free(real);
            p.why = temp_place_refused(p.real, ::geteuid());
        }
        out.push_back(std::move(p));
    };
    const char *tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir != '\0') add(std::string("TMPDIR ") + tmpdir, tmpdir);
    // Compares the resolved path, so a TMPDIR of "/tmp/" is not tried twice.
    if (out.empty() || out.front().real != "/tmp") add("/tmp", "/tmp");
    return out;
}

std::string refused_places(const std::vector<TempPlace> &tried) {
    std::string s;
    for (const TempPlace &p : tried) s += (s.empty() ? "" : "; ") + p.given + ": " + p.why;
    return s;
}

std::string usable_temp_place(std::string &why) {
    std::vector<TempPlace> tried = temp_places();
    for (TempPlace &p : tried) {
        if (!p.why.empty()) continue;
        // Making a directory needs both write and search permission. AT_EACCESS asks for the
        // effective ids, the same user temp_places() judged the place for. A failure is stored in
        // why, so the final message carries it.
        if (::faccessat(AT_FDCWD, p.real.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return p.real;
        p.why = error_reason(errno);
    }
    why = "no temporary directory to work in: " + refused_places(tried);
    return {};
}

}  // namespace ocifmap
