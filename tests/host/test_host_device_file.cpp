// The stand-in's device file: one loader for a text, one for a path, never
// one taken for the other; every key known, every value of its type and
// range, no name or handle twice, each fault with its JSON pointer, line and
// column, and a failed load changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host_fixture.h"
#include "ocifmap_run.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;

namespace {

using DeviceFile = hosttest::HostTest;

// A file of this process's own scratch directory (the cases run side by side, each in its own process).
std::string write_file(const std::string &name, const std::string &text) {
    // The directory is created at the first call and shared by later ones, so returned paths stay
    // usable after the function returns. Writing the same name again reuses the same path.
    static const ocifmaptest::TempDir dir;
    return dir.write(name, text);
}

// One refused document. The text is a std::string because some cases are assembled from pieces,
// and the name becomes part of the test's name, so it must be unique and hold only letters, digits
// or underscores.
struct BadDevice {
    const char *name;
    std::string text;
    const char *error;  // the whole message
};

// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const BadDevice &c, std::ostream *os) { *os << c.name; }

class BadDeviceFile : public DeviceFile, public ::testing::WithParamInterface<BadDevice> {};

// The message is compared whole, so a change of wording, pointer, line or column fails here.
// Eth0/1/2 with handle 1 belongs to the default device, and finding it afterwards shows that the
// refused load did not replace the device.
TEST_P(BadDeviceFile, IsRefusedWithItsPlaceAndChangesNothing) {
    const BadDevice &c = GetParam();
    std::string err;
    EXPECT_FALSE(device_load_json(c.text, &err));
    EXPECT_EQ(c.error, err);
    ASSERT_NE(nullptr, device_interface("Eth0/1/2")) << "the default device is still there";
    EXPECT_EQ(1u, device_interface("Eth0/1/2")->handle);
}

// This prefix is 16 characters long, so the first array element starts at column 17, and the value
// after {"name": at column 26. Changing it shifts the columns expected in the cases built on it.
const std::string I = R"({"interfaces": [)";

// An unknown or repeated key is reported at the key, a bad value at the value: a second
// router_type is placed at column 20, where the key starts, but a boolean router_type at column
// 17. Pointers write a slash inside a key as ~1, so Eth0/1/3 becomes Eth0~11~13. Names that differ
// only in slash and underscore count as the same interface. An interface that gives no handle gets
// its position plus one, so B at index 1 gets 2 and collides with A's explicit 2, and the fault is
// placed at the whole entry.
INSTANTIATE_TEST_SUITE_P(
    Device, BadDeviceFile,
    ::testing::Values(
        BadDevice{"NotAnObject", "[]", "at the document (line 1, column 1): the device document must be an object, not an array"},
        BadDevice{"Empty", "",
                  "at the document (line 1, column 1): not JSON: syntax error while parsing value - unexpected end of "
                  "input; expected '[', '{', or a literal"},
        BadDevice{"SyntaxErrorWithItsLine", "{\n  \"interfaces\": [\n    {\"name\": \"E\",}\n  ]\n}",
                  "at /interfaces/0 (line 3, column 18): not JSON: syntax error while parsing object key - "
                  "unexpected '}'; expected string literal"},
        BadDevice{"TextAfterTheDocument", "{} x",
                  "at the document (line 1, column 4): not JSON: syntax error while parsing value - invalid literal; "
                  "last read: '{} x'; expected end of input"},
        BadDevice{"UnknownTopKey", R"({"interface": []})",
                  "at /interface (line 1, column 2): unknown key \"interface\" (known: interfaces, subinterfaces, "
                  "router_type, time_stamp_ns)"},
        BadDevice{"UnknownInterfaceKey", I + R"({"name": "E", "mtu": 1}]})",
                  "at /interfaces/0/mtu (line 1, column 31): unknown key \"mtu\" (known: name, status, handle, imtype, "
                  "flags, parse_kind, ifindex)"},
        BadDevice{"DuplicateKey", R"({"router_type": 1, "router_type": 2})",
                  "at /router_type (line 1, column 20): duplicate key \"router_type\""},
        BadDevice{"InterfacesNotAnArray", R"({"interfaces": {}})",
                  "at /interfaces (line 1, column 16): \"interfaces\" must be an array, not an object"},
        BadDevice{"InterfaceNotAnObject", I + R"(3]})",
                  "at /interfaces/0 (line 1, column 17): an interface must be an object, not a number"},
        BadDevice{"NoName", I + R"({"imtype": 1}]})", "at /interfaces/0 (line 1, column 17): an interface needs a \"name\""},
        BadDevice{"NameNotAString", I + R"({"name": 5}]})",
                  "at /interfaces/0/name (line 1, column 26): an interface name (a string) is expected, not a number"},
        BadDevice{"EmptyName", I + R"({"name": ""}]})",
                  "at /interfaces/0/name (line 1, column 26): an interface name cannot be empty"},
        BadDevice{"NameWithNul", I + R"({"name": "Eth0\u0000x"}]})",
                  "at /interfaces/0/name (line 1, column 26): an interface name holding a control character: "
                  "\"Eth0\\u0000x\""},
        BadDevice{"NameTooLong", I + R"({"name": ")" + std::string(IMC_IFNAME_LEN + 1, 'a') + "\"}]}",
                  "at /interfaces/0/name (line 1, column 26): an interface name of 65 bytes (at most 64)"},
        BadDevice{"WrongType", I + R"({"name": "E", "imtype": "abc"}]})",
                  "at /interfaces/0/imtype (line 1, column 41): a number from 0 to 65535 is expected, not \"abc\""},
        BadDevice{"Boolean", R"({"router_type": true})",
                  "at /router_type (line 1, column 17): a number from 0 to 4294967295 is expected, not a boolean"},
        BadDevice{"Negative", I + R"({"name": "E", "handle": -1}]})",
                  "at /interfaces/0/handle (line 1, column 41): a number from 0 to 4294967295 is expected, not -1"},
        BadDevice{"Fraction", I + R"({"name": "E", "ifindex": 1.5}]})",
                  "at /interfaces/0/ifindex (line 1, column 42): a number from 0 to 4294967295 is expected, not 1.5"},
        BadDevice{"OutOfRange", I + R"({"name": "E", "imtype": 70000}]})",
                  "at /interfaces/0/imtype (line 1, column 41): 70000 is out of range (0 to 65535)"},
        BadDevice{"OutOfRange64", R"({"time_stamp_ns": 18446744073709551616})",
                  "at /time_stamp_ns (line 1, column 19): 18446744073709551616 is out of range (0 to "
                  "18446744073709551615)"},
        BadDevice{"HexOutOfRange", I + R"({"name": "E", "status": "0x100000000"}]})",
                  "at /interfaces/0/status (line 1, column 41): \"0x100000000\" is out of range (0 to 4294967295)"},
        BadDevice{"BareHexPrefix", I + R"({"name": "E", "status": "0x"}]})",
                  "at /interfaces/0/status (line 1, column 41): a number from 0 to 4294967295 is expected, not \"0x\""},
        BadDevice{"HandleZero", I + R"({"name": "E", "handle": 0}]})",
                  "at /interfaces/0/handle (line 1, column 41): a handle from 1 to 4294967295 is expected, not 0"},
        BadDevice{"DuplicateName", I + R"({"name": "Eth0/1/2"}, {"name": "Eth0_1_2"}])" "}",
                  "at /interfaces/1/name (line 1, column 48): interface \"Eth0_1_2\" is listed twice (first at "
                  "/interfaces/0)"},
        BadDevice{"DuplicateHandle", I + R"({"name": "A", "handle": 5}, {"name": "B", "handle": 5}])" "}",
                  "at /interfaces/1/handle (line 1, column 69): handle 5 is the handle of /interfaces/0 too"},
        BadDevice{"DefaultHandleTaken", I + R"({"name": "A", "handle": 2}, {"name": "B"}])" "}",
                  "at /interfaces/1 (line 1, column 45): handle 2 (its position + 1, as it names none) is the handle "
                  "of /interfaces/0 too"},
        BadDevice{"SubinterfacesNotAnObject", R"({"subinterfaces": []})",
                  "at /subinterfaces (line 1, column 19): \"subinterfaces\" must be an object, not an array"},
        BadDevice{"SubinterfaceListNotAnArray", R"({"subinterfaces": {"Eth0/1/3": "Eth0/1/3.10"}})",
                  "at /subinterfaces/Eth0~11~13 (line 1, column 32): the sub-interfaces of \"Eth0/1/3\" must be an "
                  "array of names, not a string"},
        BadDevice{"SubinterfaceNotAString", R"({"subinterfaces": {"Eth0/1/3": [7]}})",
                  "at /subinterfaces/Eth0~11~13/0 (line 1, column 33): an interface name (a string) is expected, not "
                  "a number"},
        BadDevice{"DuplicateSubinterface", R"({"subinterfaces": {"Eth0/1/3": ["Eth0/1/3.10", "Eth0/1/3.10"]}})",
                  "at /subinterfaces/Eth0~11~13/1 (line 1, column 48): sub-interface \"Eth0/1/3.10\" is listed twice "
                  "(first at /subinterfaces/Eth0~11~13/0)"},
        BadDevice{"DuplicateParent", R"({"subinterfaces": {"Eth0/1/3": [], "Eth0_1_3": []}})",
                  "at /subinterfaces/Eth0_1_3 (line 1, column 36): the sub-interfaces of \"Eth0_1_3\" are listed "
                  "twice"}),
    [](const ::testing::TestParamInfo<BadDevice> &i) { return std::string(i.param.name); });

// The fields are loaded at the ends of their ranges and in their accepted spellings: plain
// numbers, decimal strings and hexadecimal strings with 0x.
TEST_F(DeviceFile, EveryFieldLoadsInItsRange) {
    std::string err;
    ASSERT_TRUE(device_load_json(R"({"interfaces": [
        {"name": "Eth9/0/0", "status": "0x409a0600", "handle": 4294967295, "imtype": 65535,
         "flags": "18446744073709551615", "parse_kind": "7", "ifindex": 0},
        {"name": "Eth9/0/1"}],
      "subinterfaces": {"Eth9/0/0": ["Eth9/0/0.1"]}, "router_type": 4294967295, "time_stamp_ns": 18446744073709551615})",
                                 &err))
        << err;
    const Interface *a = device_interface("Eth9/0/0");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0x409a0600u, a->status);
    EXPECT_EQ(4294967295u, a->handle);
    EXPECT_EQ(65535u, a->imtype);
    // The largest 64-bit value fits neither a signed 64-bit integer nor a double exactly, so it
    // survives only if it is parsed as unsigned throughout. The time stamp below is at the same
    // limit, written as a number instead of a string.
    EXPECT_EQ(UINT64_MAX, a->flags);
    EXPECT_EQ(7u, a->parse_kind);
    // An ifindex of 0 is a real value, so has_ifindex is what tells it from an absent one, as on
    // the second interface.
    EXPECT_TRUE(a->has_ifindex);
    EXPECT_EQ(0u, a->ifindex);
    const Interface *b = device_interface("Eth9/0/1");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2u, b->handle) << "its position + 1";
    EXPECT_FALSE(b->has_ifindex);
    // The two values outside the interface list are read back through the platform functions that
    // serve them.
    EXPECT_EQ(4294967295u, platform_get_router_type());
    EXPECT_EQ(UINT64_MAX, fts_get_stamp_fast());
}

// The text loader gets the path of a good file and must not open it, and the file loader gets a
// file holding such a path and must not follow it. Either mistake would bring in Eth7/7/7, which
// is looked up only after all the refusals.
TEST_F(DeviceFile, ATextIsNeverTakenForAPathNorAFileForText) {
    const std::string real = write_file("test_host_device_real.json", R"({"interfaces": [{"name": "Eth7/7/7"}]})");
    std::string err;
    // A text that names a file is a text (and no JSON).
    EXPECT_FALSE(device_load_json(real, &err));
    // Only the start of the message is compared, because the rest may quote the path, which
    // depends on the scratch directory.
    EXPECT_EQ(0u, err.find("at the document (line 1, column 1): not JSON: ")) << err;
    // Leading blanks must not change how the text is taken.
    EXPECT_FALSE(device_load_json("  " + real, &err));
    // A file whose content names another file is a bad file.
    const std::string pointing = write_file("test_host_device_pointing.json", real + "\n");
    EXPECT_FALSE(device_load_file(pointing, &err));
    EXPECT_EQ(0u, err.find("at the document (line 1, column 1): not JSON: ")) << err;
    EXPECT_EQ(nullptr, device_interface("Eth7/7/7"));
    // The path loader reads the file it is given.
    ASSERT_TRUE(device_load_file(real, &err)) << err;
    EXPECT_NE(nullptr, device_interface("Eth7/7/7"));
    EXPECT_FALSE(device_load_file(real + ".missing", &err));
    // The fault lies before any document exists, so the message gives the system's reason and no
    // pointer, line or column.
    EXPECT_EQ("cannot read the file: No such file or directory", err);
    remove(real.c_str());
    remove(pointing.c_str());
}

// A device file is read up to the limit the caller gives: one that is not a regular file (a device, a pipe) is
// refused at the limit, a regular one that holds more when it is looked at before a byte of it is read; a caller
// that gives none reads any whole.
TEST_F(DeviceFile, AFileIsReadUpToTheLimit) {
    std::string err;
    // This device never reports an end, so the limit is the only thing that stops the read.
    EXPECT_FALSE(device_load_file("/dev/zero", &err, 4096));
    EXPECT_EQ("more than 4096 bytes (the most read from a file that is not a regular file)", err);
    const std::string text = R"({"interfaces": [{"name": "Eth7/7/7"}]})";
    // The text is 38 bytes long. A limit of 10 is too small, a limit of exactly 38 must still
    // load, as the limit is inclusive, and SIZE_MAX stands for no limit.
    for (const size_t limit : {size_t(10), text.size(), size_t(SIZE_MAX)}) {
        SCOPED_TRACE(limit);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        // Nothing reads the pipe yet, but the few bytes fit its buffer, so the write does not
        // block.
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fds[1], text.data(), text.size()));
        // With the writing end closed the reader meets the end of the file after the text; left
        // open, it would wait for more.
        close(fds[1]);
        // This path names the open descriptor, which lets a loader that takes only paths read from
        // a pipe.
        const bool loaded = device_load_file("/dev/fd/" + std::to_string(fds[0]), &err, limit);
        close(fds[0]);
        if (limit < text.size()) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ("more than 10 bytes (the most read from a file that is not a regular file)", err);
            EXPECT_EQ(nullptr, device_interface("Eth7/7/7")) << "nothing changed";
        } else {
            EXPECT_TRUE(loaded) << err;
            EXPECT_NE(nullptr, device_interface("Eth7/7/7"));
            // The default device is restored so that the later checks for Eth7/7/7 do not find
            // what this round loaded.
            device_reset_default();
        }
    }
    const std::string real = write_file("test_host_device_limit.json", text);
    // One byte less than the size is refused with both numbers in the message, 38 and 37, while a
    // limit equal to the size loads below.
    EXPECT_FALSE(device_load_file(real, &err, text.size() - 1));
    EXPECT_EQ("too large: " + std::to_string(text.size()) + " bytes, more than " + std::to_string(text.size() - 1),
              err);
    EXPECT_EQ(nullptr, device_interface("Eth7/7/7")) << "nothing changed";
    ASSERT_TRUE(device_load_file(real, &err, text.size())) << err;
    EXPECT_NE(nullptr, device_interface("Eth7/7/7"));
    remove(real.c_str());
}

// What a regular file holds when it is looked at is read into one buffer of that size, not grown block by block;
// what it holds more by the read (a writer appends) is read on.
TEST(ReadToEnd, ARegularFileIsReadIntoOneBufferOfItsSize) {
    std::string bytes(1000000, 'x');  // no power of two, which growth by doubling could end on
    // Letters are strewn over the content so that a block lost, repeated or misplaced shows up in
    // the comparison. The step of 4099 is no multiple of a common block size, so the marks fall at
    // shifting places within the blocks.
    for (size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    const std::string path = write_file("test_host_read_to_end.bin", bytes);
    // The first round reads the file as it was sized. The second appends 100 bytes after the open,
    // so the size passed to read_to_end is too small by then.
    for (const size_t appended : {size_t(0), size_t(100)}) {
        SCOPED_TRACE(appended);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string more(appended, 'y');
        if (appended > 0) {
            const int writer = open(path.c_str(), O_WRONLY | O_APPEND);
            ASSERT_EQ(static_cast<ssize_t>(appended), write(writer, more.data(), more.size()));
            close(writer);
        }
        std::string text;
        // The last argument is the size expected, not a bound: in the second round 1,000,000 is
        // passed and 1,000,100 bytes must come back.
        EXPECT_EQ(0, read_to_end(fd, SIZE_MAX, text, bytes.size()));
        close(fd);
        // Comparing inside EXPECT_TRUE keeps a failure from printing a million bytes twice; the
        // size read is shown instead.
        EXPECT_TRUE(text == bytes + more) << text.size() << " bytes read";
        // The capacity is checked only for the unchanged file, since the appended bytes need a
        // larger buffer whose size is not fixed here.
        if (appended == 0) {
            EXPECT_EQ(bytes.size(), text.capacity()) << "one buffer of the file's size";
        }
    }
    remove(path.c_str());
}

// A regular device file is read up to the limit: one that held more when it was looked at is refused before it is
// read, one that an appending writer grows past the limit between the look and the read is refused with the limit
// (it would be read on without end), one that grows within it is read; nothing changes on a refusal.
TEST_F(DeviceFile, ARegularFileThatGrowsPastItsBoundWhileReadIsRefused) {
    const std::string text = R"({"interfaces": [{"name": "Eth7/7/7"}]})";
    // The text has 38 bytes, so the middle cases have a limit of 138: 101 blanks make 139, one too
    // many, and 100 blanks make exactly 138, which loads. In the first case the 38 bytes exceed
    // the limit of 10 before anything is appended.
    struct Case {
        const char *name;
        size_t limit;
        size_t appended;  // blanks, which the document may end with
        bool loaded;
    } cases[] = {
        {"larger_than_the_limit", 10, 0, false},
        {"past_the_limit", text.size() + 100, 101, false},
        {"within_the_limit", text.size() + 100, 100, true},
        {"no_limit", SIZE_MAX, 100000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_file("test_host_device_growing.json", text);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat st {};
        // The size is taken before the append, so the loader is later given 38 bytes for a file
        // that has grown. Taking it afterwards would turn the growth case into a plain refusal for
        // size.
        ASSERT_EQ(0, fstat(fd, &st));
        // The append goes through a descriptor of its own, which leaves the read position of fd at
        // the start of the file.
        const int writer = open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(writer, 0);
        const std::string blanks(c.appended, ' ');
        ASSERT_EQ(static_cast<ssize_t>(blanks.size()), write(writer, blanks.data(), blanks.size()));
        close(writer);
        std::string err;
        const bool loaded = device_load_fd(fd, true, static_cast<size_t>(st.st_size), &err, c.limit);
        close(fd);
        EXPECT_EQ(c.loaded, loaded) << err;
        if (c.loaded) {
            EXPECT_NE(nullptr, device_interface("Eth7/7/7"));
            device_reset_default();
        } else {
            // The limit decides which message is due: 10 is below the 38 bytes first seen, so the
            // size is reported, while 138 is not, so the growth is reported. The second message
            // names the limit and not the final size, as reading stops there.
            EXPECT_EQ(c.limit < text.size()
                          ? "too large: " + std::to_string(text.size()) + " bytes, more than " + std::to_string(c.limit)
                          : "changed while it was read: it grew past " + std::to_string(c.limit) + " bytes",
                      err);
            EXPECT_EQ(nullptr, device_interface("Eth7/7/7")) << "nothing changed";
        }
        remove(path.c_str());
    }
}

}  // namespace
