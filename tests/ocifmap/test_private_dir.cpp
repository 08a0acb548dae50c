// The rule of a temporary place (ocifmap/models/private_dir.h), judged on a
// table of owners and modes.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "private_dir.h"

namespace {

// Owners and modes by path, as the rule looks at them.
class TableNames final : public ocifmap::Names {
public:
    // The table is taken by value and moved in, so each case hands over its own copy and the rule
    // sees nothing but these entries.
    explicit TableNames(std::map<std::string, ocifmap::Ownership> names) : names_(std::move(names)) {}
    // The error is the return value, not errno. A path missing from the table gives ENOENT, which
    // the rule turns into the text expected for "/gone". The lookup is exact: no parent is
    // inferred, so each case must list "/" and every directory on the way.
    int look(const std::string &path, ocifmap::NameRecord &record) const override {
        const auto it = names_.find(path);
        if (it == names_.end()) return ENOENT;
        record = {it->second, {}};
        return 0;
    }
    // The table knows names but no directory contents, so a listing fails whatever the path.
    int list(const std::string &, size_t, std::vector<std::string> &) const override { return ENOTDIR; }
    // Made from the number alone, so the expected texts do not depend on the accounts of the
    // machine: 1001 gives "user1001".
    std::string user(uid_t uid) const override { return "user" + std::to_string(uid); }

private:
    std::map<std::string, ocifmap::Ownership> names_;
};

constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1001;
// The group is always 100 and the type always a directory; only owner and permission bits vary, as
// in dir(0, 01777) for root's sticky /tmp. An entry that is no directory, such as "/f", has to
// spell out its Ownership.
ocifmap::Ownership dir(uid_t uid, mode_t mode) { return {uid, 100, S_IFDIR | mode}; }

// A place counts where every directory on its real path is the user's or root's, and one its group or others may
// write is sticky: another user can neither rename nor replace what the user makes there.
TEST(TempPlaceRule, EveryDirectoryOnThePathIsTheUsersOrRootsAndSharedOnesAreSticky) {
    struct Case {
        const char *what;
        std::map<std::string, ocifmap::Ownership> names;
        const char *place;
        const char *why;  // "" counts
    } cases[] = {
        {"/tmp, root's and sticky", {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}}, "/tmp", ""},
        {"the user's own below root's", {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0700)}},
         "/home/u", ""},
        {"the user's own, sticky and shared, below /tmp",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/u", dir(kUser, 01777)}}, "/tmp/u", ""},
        {"another user's, not shared",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/o", dir(kOther, 0755)}}, "/tmp/o",
         "/tmp/o is owned by user1001"},
        {"another user's, sticky and shared",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/o", dir(kOther, 01777)}}, "/tmp/o",
         "/tmp/o is owned by user1001"},
        {"another user's on the way",
         {{"/", dir(0, 0755)}, {"/srv", dir(kOther, 0755)}, {"/srv/u", dir(kUser, 0700)}}, "/srv/u",
         "/srv is owned by user1001"},
        {"the user's, that others may write without the sticky bit",
         {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0777)}}, "/home/u",
         "/home/u may be written by others and is not sticky"},
        {"the user's, that its group may write without the sticky bit",
         {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0770)}}, "/home/u",
         "/home/u may be written by others and is not sticky"},
        {"root's, shared without the sticky bit, on the way",
         {{"/", dir(0, 0755)}, {"/shared", dir(0, 0777)}, {"/shared/u", dir(kUser, 0700)}}, "/shared/u",
         "/shared may be written by others and is not sticky"},
        {"a name that is no directory",
         {{"/", dir(0, 0755)}, {"/f", {kUser, 100, S_IFREG | 0600}}}, "/f", "/f is no directory"},
        {"a name not there", {{"/", dir(0, 0755)}}, "/gone", "/gone: No such file or directory"},
        {"a relative path", {{"/", dir(0, 0755)}}, "tmp", "tmp is not an absolute path"},
    };
    // The user asking is kUser in each case, so an entry of kOther stands for a stranger's
    // directory and one of 0 for root's.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.why, ocifmap::temp_place_refused(c.place, kUser, TableNames(c.names)));
    }
}

}  // namespace
