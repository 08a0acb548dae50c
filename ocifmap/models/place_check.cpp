/* Whether a place the build tree's file names counts for the program (see models.h, check_place). */
#include "models.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <utility>

namespace ocifmap {

namespace {

std::string joined(const std::string &dir, const std::string &name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The names of a path, empty ones left out; a path that ends in "/" ends in "." (a directory, as the kernel
// asks of it).
std::deque<std::string> components(const std::string &path) {
    std::deque<std::string> names;
    for (size_t from = 0; from < path.size();) {
        const size_t to = std::min(path.find('/', from), path.size());
        if (to > from) names.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    if (!path.empty() && path.back() == '/' && !names.empty()) names.emplace_back(".");
    return names;
}

// A name reached on the way: its path with the links before it followed, and its record.
struct Reached {
    std::string path;
    NameRecord record;
};
// The directories from "/" down to the one a walk is in.
using Way = std::vector<Reached>;

class PlaceCheck {
public:
    PlaceCheck(const Program &program, const Names &names, size_t most)
        : program_(program), names_(names), most_(most) {
        // The directories the program's own path passes through, "/" first.
        const std::string &self = program.path;
        if (self.empty() || self.front() != '/') return;
        program_dirs_.insert("/");
        for (size_t at = 0; (at = self.find('/', at + 1)) != std::string::npos;)
            program_dirs_.insert(self.substr(0, at));
    }

    PlaceChecked run(const std::string &place) const {
        PlaceChecked out;
        if (place.empty() || place.front() != '/') {
            out.why = place + " is not an absolute path";
            return out;
        }
        Way way(1, Reached{"/", {}});
        if (const int err = names_.look("/", way[0].record); err != 0) {
            (void)unseen(out, "/", err);
            return out;
        }
        Reached last;
        if (!resolve(way, place, last, out) || !holds(last, out)) return out;
        if (S_ISDIR(last.record.is.mode) && !below(way, out)) return out;
        out.path = last.path;
        return out;
    }

private:
    bool owners(uid_t uid) const { return uid == program_.file.uid || uid == 0; }
    std::string owned(const std::string &name, uid_t uid) const { return name + " is owned by " + names_.user(uid); }
    static std::string written(const std::string &name) { return name + " may be written by others"; }
    static bool fail(PlaceChecked &out, std::string why, bool absent = false) {
        out.why = std::move(why);
        out.absent = absent;
        out.unreadable = false;
        return false;
    }
    // A name that could not be looked at or listed: not there (absent), or not to be read by the user who runs
    // the check, the directories on its way having passed the rule (unreadable: the place is not passed over).
    static bool unseen(PlaceChecked &out, const std::string &path, int err) {
        const bool absent = err == ENOENT || err == ENOTDIR;
        (void)fail(out, path + ": " + error_reason(err), absent);
        out.unreadable = !absent;
        return false;
    }

    // The rule of a directory on the way, before the name next in it (or ".."): a sticky one counts, since no one
    // else may rename or remove a name of the owner's or root's there, and each name reached is refused where it
    // is no such name (a link where it lies, a directory on the way, the place and what lies below it: holds).
    std::string on_way(const Reached &dir) const {
        if (program_dirs_.count(dir.path) != 0) return "";
        const Ownership &is = dir.record.is;
        if (!owners(is.uid)) return owned(dir.path, is.uid);
        if (trusted_as_program(is, program_.file) || (is.mode & S_ISVTX) != 0) return "";
        return written(dir.path);
    }

    // The rule of the place and of every name below it: the program file's, and no directory others share.
    bool holds(const Reached &name, PlaceChecked &out) const {
        const Ownership &is = name.record.is;
        if (!owners(is.uid)) return fail(out, owned(name.path, is.uid));
        const bool shared =
            S_ISDIR(is.mode) && ((is.mode & S_IWOTH) != 0 || ((is.mode & S_ISVTX) != 0 && (is.mode & S_IWGRP) != 0));
        if (shared || !trusted_as_program(is, program_.file)) return fail(out, written(name.path));
        return true;
    }

    // Walks path from the end of way (from "/" where it is absolute), each directory on it judged on_way before
    // any name in it is looked at (another user's directory is refused as theirs, never as a name it keeps from
    // the user who runs the check) and each link followed where it lies: way ends in the last directory reached,
    // last is the name the path names.
    bool resolve(Way &way, const std::string &path, Reached &last, PlaceChecked &out) const {
        std::deque<std::string> todo = components(path);
        if (!path.empty() && path.front() == '/') way.resize(1);
        int links = 0;
        std::optional<Reached> file;  // a name that is no directory: the path ends there
        while (!todo.empty()) {
            const std::string name = std::move(todo.front());
            todo.pop_front();
            if (file) return fail(out, file->path + ": " + error_reason(ENOTDIR), true);
            if (name == ".") continue;
            if (name == "..") {
                if (std::string why = on_way(way.back()); !why.empty()) return fail(out, why);
                if (way.size() > 1) way.pop_back();
                continue;
            }
            if (std::string why = on_way(way.back()); !why.empty()) return fail(out, why);
            Reached next{joined(way.back().path, name), {}};
            if (const int err = names_.look(next.path, next.record); err != 0) return unseen(out, next.path, err);
            const Ownership &is = next.record.is;
            if (S_ISLNK(is.mode)) {
                if (!owners(is.uid)) return fail(out, owned(next.path, is.uid));
                if (++links > kMostLinks) return fail(out, next.path + ": " + error_reason(ELOOP));
                if (next.record.link.empty()) return fail(out, next.path + ": " + error_reason(ENOENT), true);
                if (next.record.link.front() == '/') way.resize(1);
                const std::deque<std::string> target = components(next.record.link);
                todo.insert(todo.begin(), target.begin(), target.end());
            } else if (S_ISDIR(is.mode)) {
                way.push_back(std::move(next));
            } else {
                file = std::move(next);
            }
        }
        last = file ? std::move(*file) : way.back();
        return true;
    }

    // Every name below the directory way ends in, links followed, holds; at most most_ of them.  A directory is
    // listed only once it holds.
    bool below(const Way &place, PlaceChecked &out) const {
        std::vector<Way> todo{place};
        std::set<std::string> seen{place.back().path};
        size_t entries = 0;
        while (!todo.empty()) {
            const Way way = std::move(todo.back());
            todo.pop_back();
            std::vector<std::string> names;
            if (const int err = names_.list(way.back().path, most_ - entries, names); err != 0) {
                (void)unseen(out, way.back().path, err);
                out.absent = false;  // gone since it was looked at: refused, as a name gone below
                return false;
            }
            for (const std::string &name : names) {
                if (++entries > most_)
                    return fail(out, place.back().path + " holds more than " + std::to_string(most_) + " entries");
                Way at = way;
                Reached last;
                // A name gone, or a link leading nowhere, is refused too: another user could make what it names.
                if (!resolve(at, name, last, out)) {
                    out.absent = false;
                    return false;
                }
                if (!holds(last, out)) return false;
                if (S_ISDIR(last.record.is.mode) && seen.insert(last.path).second) todo.push_back(std::move(at));
            }
        }
        return true;
    }

    const Program &program_;
    const Names &names_;
    size_t most_;
    std::set<std::string> program_dirs_;
};

class FileNames final : public Names {
public:
    int look(const std::string &path, NameRecord &record) const override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno;
        record.is = {st.st_uid, st.st_gid, st.st_mode};
        record.link.clear();
        if (S_ISLNK(st.st_mode)) {
            char text[4096];
            const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
            if (n < 0) return errno;
            if (static_cast<size_t>(n) == sizeof text) return ENAMETOOLONG;
            record.link.assign(text, static_cast<size_t>(n));
        }
        return 0;
    }

    int list(const std::string &dir, size_t most, std::vector<std::string> &names) const override {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return errno;
        DIR *d = ::fdopendir(fd);
        if (d == nullptr) {
            const int err = errno;
            (void)::close(fd);
            return err;
        }
        int err = 0;
        while (names.size() <= most) {
            errno = 0;
            const struct dirent *e = ::readdir(d);
            if (e == nullptr) {
                err = errno;
                break;
            }
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        (void)::closedir(d);
        return err;
    }

    std::string user(uid_t uid) const override {
        struct passwd pw {};
        struct passwd *found = nullptr;
        std::vector<char> buf(16384);
        if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) return found->pw_name;
        return "uid " + std::to_string(uid);
    }
};

}  // namespace

const Names &file_names() {
    static const FileNames names;
    return names;
}

PlaceChecked check_place(const std::string &place, const Program &program, const Names &names, size_t most_entries) {
    return PlaceCheck(program, names, most_entries).run(place);
}

}  // namespace ocifmap
