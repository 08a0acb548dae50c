// The in-memory device model and the services backed by it: system
// database, interface manager, interface-index service, type conversions,
// router type and time stamp.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"
#include "yfwhost/json_reader.h"

using namespace yfwhost;
using namespace yfwhost::detail;

// A list the system database hands out; freed by sysdb_list_free, which keeps it for the next find of the
// thread (its storage reused, so that a find in steady state allocates nothing).
struct sysdb_list {
    std::vector<std::string> names;
    // Index of the next name sysdb_list_next hands out; sysdb_find sets it back to 0 when it
    // reuses a freed list.
    size_t pos = 0;
    // Links the list into its thread's chain of freed lists, and is null while a caller holds the
    // list.
    sysdb_list *next_free = nullptr;
};

namespace {

constexpr uint64_t kSysdbConn = 0x5d5d0001u;
constexpr uint64_t kImConn = 0x1c0001u;

struct Device {
    // The two indexes below hold positions in this vector, so anything that shifts its elements
    // must rebuild them.
    std::vector<Interface> itfs;                                    // in order
    // Keyed by service_form, so "Eth0/1/2" and "Eth0_1_2" are one interface and cannot both be
    // present.
    std::unordered_map<std::string, size_t, KeyedHash> by_service;  // service form -> position
    std::unordered_map<uint32_t, size_t, KeyedHash> by_handle;      // a handle of the file (its input) -> position
    uint32_t top_handle = 0;                                        // the largest handle (0: none)
    // parent service form -> service forms
    std::unordered_map<std::string, std::vector<std::string>, KeyedHash> subs;
    uint32_t router_type = 0;
    uint64_t time_stamp_ns = 1700000000ull * 1000000000ull;
};

// The device model: changed between requests, only read while they run (by any number of threads).
Device &dev() {
    // Allocated once and never destroyed, so the reference stays usable even while static
    // destructors run at exit.
    static Device *d = new Device();
    return *d;
}

// Counts the changes of the interfaces, so that a thread's last answer is known to be current.
std::atomic<uint64_t> g_device_version{1};

// What one thread keeps for its lookups: the name looked up last and its answer (the library asks for one
// interface several times in a row), the lists freed so far and the path of the last find (both kept for
// their storage).
struct ThreadLookups {
    // The global counter starts at 1, so the 0 here can't match it and a thread's first lookup
    // goes to the index.
    uint64_t version = 0;  // g_device_version of the last answer; 0: none
    std::string last_name;
    // Points into Device::itfs, whose elements move when the vector grows or is replaced; it may
    // be used only while version equals g_device_version.
    const Interface *last_found = nullptr;
    sysdb_list *free_lists = nullptr;
    std::string find_path;
    // Runs at thread exit and frees the lists that were given back. A list a caller still holds is
    // not in the chain and is not touched.
    ~ThreadLookups() {
        while (free_lists != nullptr) {
            sysdb_list *next = free_lists->next_free;
            delete free_lists;
            free_lists = next;
        }
    }
};
ThreadLookups &lookups() {
    static thread_local ThreadLookups t;
    return t;
}

// Turns each '/' into '_', the form used for the keys of by_service and subs: "Eth0/1/3" becomes
// "Eth0_1_3". A name already in that form comes back unchanged.
std::string service_form(const std::string &name) {
    std::string s = name;
    for (char &c : s)
        if (c == '/') c = '_';
    return s;
}

// The indexes of d made anew from its interfaces: a handle names the last interface that has it.
void reindex(Device &d) {
    d.by_service.clear();
    d.by_handle.clear();
    d.top_handle = 0;
    for (size_t i = 0; i < d.itfs.size(); ++i) {
        // Plain assignment in ascending position lets a later interface overwrite an earlier one
        // with the same key, which is what makes the last one win.
        d.by_service[service_form(d.itfs[i].name)] = i;
        d.by_handle[d.itfs[i].handle] = i;
        d.top_handle = std::max(d.top_handle, d.itfs[i].handle);
    }
}
void reindex() {
    // The count must move with every change to the interfaces; otherwise a thread could keep
    // answering from a pointer into the old vector. The overload above does not do this, so its
    // callers have to.
    g_device_version.fetch_add(1);
    reindex(dev());
}

const Interface *lookup_name(const char *name) {
    if (!name) return nullptr;
    Device &d = dev();
    ThreadLookups &t = lookups();
    // Relaxed order is enough because the counter publishes no data: the device is changed only
    // between requests.
    const uint64_t version = g_device_version.load(std::memory_order_relaxed);
    // Compares the name as the caller spelled it, not its service form. Asking for "Eth0/1/2" and
    // then "Eth0_1_2" therefore goes to the index twice, with the same answer. A remembered null
    // is a valid answer too: the name was looked up and is missing.
    if (t.version == version && t.last_name == name) return t.last_found;
    auto it = d.by_service.find(service_form(name));
    t.last_name = name;
    t.last_found = it == d.by_service.end() ? nullptr : &d.itfs[it->second];
    t.version = version;
    return t.last_found;
}

const Interface *lookup_handle(uint32_t h) {
    auto &m = dev().by_handle;
    auto it = m.find(h);
    return it == m.end() ? nullptr : &dev().itfs[it->second];
}

Interface make(const char *name, uint32_t status, uint32_t handle, uint16_t imtype, uint32_t parse_kind,
               bool has_ifindex, uint32_t ifindex) {
    // The flags member is not named here, so the interfaces made this way keep its default.
    return Interface{.name = name,
                     .status = status,
                     .handle = handle,
                     .imtype = imtype,
                     .parse_kind = parse_kind,
                     .has_ifindex = has_ifindex,
                     .ifindex = ifindex};
}

// ---------------------------------------------------------------- device file

// Reads a device document (host.h "device JSON") in one pass: every key
// known, every value of its type and range, no name or handle twice; the
// first fault ends the load with its place.
class DeviceReader {
public:
    // Only a view is held, so the text must outlive the reader.
    explicit DeviceReader(std::string_view text) : rd_(text) {}

    // On failure nd may already hold part of the document, so the caller must drop it; err is
    // written only then.
    bool run(Device &nd, std::string &err) {
        if (!read_document(nd)) {
            err = err_;
            return false;
        }
        return true;
    }

private:
    using Token = json::Token;

    // "at <pointer> (line L, column C): <message>"; syntax errors where the reader stopped.
    bool fail_at(size_t offset, const std::string &msg) {
        size_t line = 0, column = 0;
        rd_.line_column(offset, line, column);
        err_ = "at " + (path_.empty() ? std::string("the document") : json::printable(path_, 240)) + " (line " +
               std::to_string(line) + ", column " + std::to_string(column) + "): " + json::printable(msg);
        return false;
    }
    // Blames the token read last, so a check has to call this before it reads any further.
    bool fail(const std::string &msg) { return fail_at(rd_.token_offset(), msg); }
    // Takes the position from the reader's own error instead of the last token, since no valid
    // token was produced. Like fail_at it returns false, so callers can return its result
    // directly.
    bool syntax() {
        err_ = "at " + (path_.empty() ? std::string("the document") : json::printable(path_, 240)) + " (line " +
               std::to_string(rd_.error_line()) + ", column " + std::to_string(rd_.error_column()) +
               "): not JSON: " + json::printable(rd_.error());
        return false;
    }

    // The next token; false (with the reader's message) on a syntax error.
    bool next(Token &t) {
        t = rd_.next();
        // When the token is an error, syntax() runs, stores the message and yields false; any
        // other token short-circuits to true, including closing brackets, which the callers must
        // check for.
        return t != Token::Error || syntax();
    }

    static const char *type_of(Token t) {
        switch (t) {
        case Token::BeginObject: return "an object";
        case Token::BeginArray: return "an array";
        case Token::String: return "a string";
        case Token::Number: return "a number";
        case Token::True:
        case Token::False: return "a boolean";
        case Token::Null: return "null";
        default: return "nothing";
        }
    }

    static std::string quoted(std::string_view s) { return "\"" + json::printable(s, 200) + "\""; }

    // Enters member k of the object at path_; leave() restores the path.
    size_t enter(std::string_view k) {
        // The old length is all leave() needs to cut the path back. Failing callers return without
        // calling leave(), and the message was built while the path still named the faulty member,
        // such as /interfaces/2/handle.
        const size_t mark = path_.size();
        path_ += "/" + json::pointer_token(k);
        return mark;
    }
    size_t enter(size_t index) {
        const size_t mark = path_.size();
        path_ += "/" + std::to_string(index);
        return mark;
    }
    void leave(size_t mark) { path_.resize(mark); }

    // A number from 0 to max: a JSON integer, or a string of one in decimal or 0x hexadecimal.
    bool read_number(uint64_t max, uint64_t &out) {
        Token t;
        if (!next(t)) return false;
        // A lambda, so that the text is built only when a number is refused.
        auto range = [max] { return "a number from 0 to " + std::to_string(max); };
        if (t != Token::Number && t != Token::String) return fail(range() + " is expected, not " + type_of(t));
        std::string_view s = rd_.text();
        auto shown = [&] { return t == Token::String ? quoted(rd_.text()) : std::string(rd_.text()); };
        int base = 10;
        // Hexadecimal is taken only from a string with at least one character after the prefix.
        // "0x" alone has size 2, stays in base 10 and is refused at the 'x'.
        if (t == Token::String && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        if (s.empty()) return fail(range() + " is expected, not " + shown());
        uint64_t v = 0;
        // Only digits are accepted, so a sign, a fraction or an exponent is refused even where
        // JSON allows it: -1, 1.0 and 1e3 all fail here.
        for (char c : s) {
            int d = c >= '0' && c <= '9' ? c - '0' : -1;
            if (base == 16 && d < 0) d = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return fail(range() + " is expected, not " + shown());
            // Tests before multiplying, so v never wraps even with max at UINT64_MAX. With max
            // 65535 and v 6553, the digit 5 gives (65535 - 5) / 10 = 6553 and passes, making
            // 65535; the digit 6 gives 6552, which is less than v, and is refused. The subtraction
            // needs max to be at least 15, the largest digit.
            if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
                return fail(shown() + " is out of range (0 to " + std::to_string(max) + ")");
            v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
        out = v;
        return true;
    }

    // An interface name: 1 to IMC_IFNAME_LEN bytes, no control character.
    bool check_name(std::string_view s) {
        if (s.empty()) return fail("an interface name cannot be empty");
        if (s.size() > IMC_IFNAME_LEN)
            return fail("an interface name of " + std::to_string(s.size()) + " bytes (at most " +
                        std::to_string(IMC_IFNAME_LEN) + ")");
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative and count as below 0x20.
        for (char c : s)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return fail("an interface name holding a control character: " + quoted(s));
        return true;
    }

    // The members of an object whose first token is first: each key once, each read by member(key).
    template <typename Member>
    bool object_members(Token first, const char *what, Member member) {
        // The caller has already read the first token, so that an array reader can tell an element
        // from the end of the array. An empty object is accepted; members that must be present are
        // the caller's check.
        if (first != Token::BeginObject) return fail(std::string(what) + " must be an object, not " + type_of(first));
        // The keys seen: compared in turn while few (an interface has seven), indexed past that.
        constexpr size_t kFew = 8;
        std::string few[kFew];
        size_t nfew = 0;
        std::unordered_set<std::string, KeyedHash> seen;
        for (;;) {
            Token t;
            if (!next(t)) return false;
            if (t == Token::EndObject) return true;
            // Copied out of the reader because the key is still needed after more tokens are read:
            // it is kept for the duplicate check and passed to member, which reads the value.
            const std::string key(rd_.text());
            const size_t mark = enter(key);
            bool dup = false;
            if (nfew < kFew) {
                dup = std::find(few, few + nfew, key) != few + nfew;
                if (!dup) few[nfew++] = key;
                // When the eighth key is stored, all eight move into the set at once. From the
                // ninth key on only the set is asked, so it has to know the earlier ones.
                if (nfew == kFew) seen.insert(few, few + kFew);
            } else {
                dup = !seen.insert(key).second;
            }
            if (dup) return fail("duplicate key " + quoted(key));
            // The member callback must consume exactly the value of its key, because the loop
            // takes the next token as another key or the closing brace.
            if (!member(key)) return false;
            leave(mark);
        }
    }

    bool unknown(const std::string &key, const char *known) {
        return fail("unknown key " + quoted(key) + " (known: " + known + ")");
    }

    bool read_interface(Device &nd, size_t i, Token first) {
        Interface itf;
        // Only an "ifindex" key turns this on; without one, ifname_to_index fails for the
        // interface.
        itf.has_ifindex = false;
        bool named = false;
        bool has_handle = false;
        size_t handle_at = 0;
        // Remembers where the object opens, for faults that show only once it has been read to its
        // end, such as a missing name.
        const size_t start = rd_.token_offset();
        const bool ok = object_members(first, "an interface", [&](const std::string &k) {
            uint64_t v = 0;
            if (k == "name") {
                Token t;
                if (!next(t)) return false;
                if (t != Token::String)
                    return fail(std::string("an interface name (a string) is expected, not ") + type_of(t));
                if (!check_name(rd_.text())) return false;
                itf.name.assign(rd_.text());
                named = true;
                // Position i is entered before the interface is stored. It is right because each
                // earlier element was pushed exactly once, so the push_back at the end lands at
                // index i. The check is on the service form: "Eth0/1/2" and "Eth0_1_2" count as
                // the same interface listed twice.
                auto [it, fresh] = nd.by_service.emplace(service_form(itf.name), i);
                if (!fresh)
                    return fail("interface " + quoted(itf.name) + " is listed twice (first at /interfaces/" +
                                std::to_string(it->second) + ")");
                return true;
            }
            if (k == "status") {
                // The bound passed to read_number is what makes the narrowing cast that follows
                // lossless.
                if (!read_number(UINT32_MAX, v)) return false;
                itf.status = static_cast<uint32_t>(v);
                return true;
            }
            if (k == "handle") {
                if (!read_number(UINT32_MAX, v)) return false;
                if (v == 0) return fail("a handle from 1 to 4294967295 is expected, not 0");
                itf.handle = static_cast<uint32_t>(v);
                has_handle = true;
                // Kept because a clash of handles is reported only after the whole object is read,
                // when the last token is no longer the handle.
                handle_at = rd_.token_offset();
                return true;
            }
            if (k == "imtype") {
                if (!read_number(UINT16_MAX, v)) return false;
                itf.imtype = static_cast<uint16_t>(v);
                return true;
            }
            if (k == "flags") return read_number(UINT64_MAX, itf.flags);
            if (k == "parse_kind") {
                if (!read_number(UINT32_MAX, v)) return false;
                itf.parse_kind = static_cast<uint32_t>(v);
                return true;
            }
            if (k == "ifindex") {
                if (!read_number(UINT32_MAX, v)) return false;
                itf.ifindex = static_cast<uint32_t>(v);
                itf.has_ifindex = true;
                return true;
            }
            return unknown(k, "name, status, handle, imtype, flags, parse_kind, ifindex");
        });
        if (!ok) return false;
        if (!named) return fail_at(start, "an interface needs a \"name\"");
        // An interface without a handle gets its position + 1, so the third one gets 3. This can
        // clash with an explicit handle: if the first interface names 2 and the second names none,
        // the second also gets 2 and the load fails with the position of the second.
        if (!has_handle) itf.handle = static_cast<uint32_t>(i + 1);
        // Done after the object ends, because members come in any order and only then is it known
        // whether a handle was given.
        auto [it, fresh] = nd.by_handle.emplace(itf.handle, i);
        if (!fresh) {
            const std::string first_at = "/interfaces/" + std::to_string(it->second);
            if (!has_handle)
                return fail_at(start, "handle " + std::to_string(itf.handle) +
                                          " (its position + 1, as it names none) is the handle of " + first_at +
                                          " too");
            // Extends the path so that the message points at the handle itself. It is not undone,
            // since the load ends here.
            enter("handle");
            return fail_at(handle_at,
                           "handle " + std::to_string(itf.handle) + " is the handle of " + first_at + " too");
        }
        nd.itfs.push_back(std::move(itf));
        return true;
    }

    bool read_interfaces(Device &nd) {
        Token t;
        if (!next(t)) return false;
        if (t != Token::BeginArray) return fail(std::string("\"interfaces\" must be an array, not ") + type_of(t));
        for (size_t i = 0;; ++i) {
            // The index goes on the path before the token is read, so a syntax error in the
            // element is reported under that index; the closing bracket has to take it off again.
            const size_t mark = enter(i);
            if (!next(t)) return false;
            if (t == Token::EndArray) {
                leave(mark);
                return true;
            }
            if (!read_interface(nd, i, t)) return false;
            leave(mark);
        }
    }

    bool read_subinterfaces(Device &nd) {
        Token first;
        if (!next(first)) return false;
        // object_members catches a key repeated letter for letter. This catches two spellings of
        // one parent, such as "Eth0/1/3" and "Eth0_1_3", which would otherwise be merged into one
        // list.
        std::unordered_map<std::string, bool, KeyedHash> parents;
        return object_members(first, "\"subinterfaces\"", [&](const std::string &parent) {
            if (!check_name(parent)) return false;
            if (!parents.emplace(service_form(parent), true).second)
                return fail("the sub-interfaces of " + quoted(parent) + " are listed twice");
            Token t;
            if (!next(t)) return false;
            if (t != Token::BeginArray)
                return fail("the sub-interfaces of " + quoted(parent) + " must be an array of names, not " +
                            type_of(t));
            // Creates the entry even for an empty array, so the parent is known to have no
            // sub-interfaces. Whether the parent is among the interfaces is not checked.
            std::vector<std::string> &subs = nd.subs[service_form(parent)];
            std::unordered_map<std::string, size_t, KeyedHash> seen;
            for (size_t j = 0;; ++j) {
                const size_t mark = enter(j);
                if (!next(t)) return false;
                if (t == Token::EndArray) {
                    leave(mark);
                    return true;
                }
                if (t != Token::String)
                    return fail(std::string("an interface name (a string) is expected, not ") + type_of(t));
                if (!check_name(rd_.text())) return false;
                // Stored and compared in service form, the spelling sysdb_list_next later hands
                // out.
                std::string sub = service_form(std::string(rd_.text()));
                auto [it, fresh] = seen.emplace(sub, j);
                if (!fresh)
                    return fail("sub-interface " + quoted(rd_.text()) + " is listed twice (first at /subinterfaces/" +
                                json::pointer_token(parent) + "/" + std::to_string(it->second) + ")");
                subs.push_back(std::move(sub));
                leave(mark);
            }
        });
    }

    bool read_document(Device &nd) {
        Token first;
        if (!next(first)) return false;
        // Every key is optional. One that is missing leaves the value of a fresh Device: no
        // interfaces, no sub-interfaces, router type 0 and the built-in time stamp.
        const bool ok = object_members(first, "the device document", [&](const std::string &k) {
            uint64_t v = 0;
            if (k == "interfaces") return read_interfaces(nd);
            if (k == "subinterfaces") return read_subinterfaces(nd);
            if (k == "router_type") {
                if (!read_number(UINT32_MAX, v)) return false;
                nd.router_type = static_cast<uint32_t>(v);
                return true;
            }
            if (k == "time_stamp_ns") return read_number(UINT64_MAX, nd.time_stamp_ns);
            return unknown(k, "interfaces, subinterfaces, router_type, time_stamp_ns");
        });
        if (!ok) return false;
        Token t;
        return next(t);  // nothing after the document but white space
    }

    json::Reader rd_;
    std::string path_;
    std::string err_;
};

// In the services that use it, this stands after the log line and before the argument checks, so a
// call is logged before its fault is considered.
#define FAULT(op) YFWHOST_FAULT_OF(nullptr, op)

}  // namespace

namespace yfwhost {

namespace detail {
void device_reset_internal() { device_reset_default(); }

void note_device_miss(const char *name) {
    if (name == nullptr || *name == '\0') return;
    std::string slash = name;
    // Undoes the service form, so that a miss is listed under the usual spelling: "Eth0_1_3.10" is
    // noted as "Eth0/1/3.10". A name that already has a slash is kept as it is, since its
    // underscores are its own.
    if (slash.find('/') == std::string::npos)
        for (char &c : slash)
            if (c == '_') c = '/';
    records_of(nullptr).device_misses.add(std::move(slash));
}
}  // namespace detail

std::vector<std::string> device_interface_names() {
    std::vector<std::string> out;
    for (const Interface &i : dev().itfs) out.push_back(i.name);
    return out;
}

const std::vector<std::string> &device_misses() { return records_of(nullptr).device_misses.list(); }
void device_misses_clear() { records_of(nullptr).device_misses.clear(); }

// Removes interfaces and sub-interface lists only; the router type and time stamp keep their
// values.
void device_clear() {
    Device &d = dev();
    d.itfs.clear();
    d.subs.clear();
    reindex();
}

void device_reset_default() {
    Device &d = dev();
    d.itfs.clear();
    d.subs.clear();
    // The numbers are status, handle, im-type and parse kind, then whether there is an ifindex and
    // its value.
    d.itfs.push_back(make("Eth0/1/2", 0, 1, 15, 2, true, 3));
    d.itfs.push_back(make("Eth0/1/3", 0, 2, 15, 2, true, 4));
    d.itfs.push_back(make("Eth0/0/1", 0, 3, 15, 2, true, 7));
    d.itfs.push_back(make("Bundle-Ether1", 0, 4, 78, 0, true, 100));
    // This interface and the next carry a non-zero status and no ifindex. They can be found by
    // name, but the response reports the status, and ifname_to_index fails for them.
    d.itfs.push_back(make("Bundle-Ether5", IMC_ERR_VIRTUAL_UNKNOWN, 5, 78, 0, false, 0));
    d.itfs.push_back(make("Loopback5", IMC_ERR_VIRTUAL_UNKNOWN, 6, 24, 0, false, 0));
    // Written straight into the map, so the parent and the names must already be in service form.
    d.subs["Eth0_1_3"] = {"Eth0_1_3.10", "Eth0_1_3.20"};
    d.subs["Bundle-Ether1"] = {"Bundle-Ether1.100"};
    d.router_type = 0;
    d.time_stamp_ns = 1700000000ull * 1000000000ull;
    // Has to come after the last push_back: the pushes above touch only the vector, not the
    // indexes or the version.
    reindex();
}

bool device_load_json(const std::string &text, std::string *err) {
    // Built apart from the live device, so a document that fails to load leaves the current device
    // untouched.
    Device nd;
    // The reader indexes the interfaces as it reads them (a device file takes about 100 bytes an interface).
    nd.by_service.reserve(text.size() / 128);
    nd.by_handle.reserve(text.size() / 128);
    std::string why;
    if (!DeviceReader(text).run(nd, why)) {
        if (err) *err = why;
        return false;
    }
    // The reader fills both indexes but not this maximum, which device_add_interface needs to
    // choose a free handle.
    for (const Interface &i : nd.itfs) nd.top_handle = std::max(nd.top_handle, i.handle);
    dev() = std::move(nd);
    // The move replaced the vector that the threads' remembered pointers lead into; the new count
    // makes them look up again.
    g_device_version.fetch_add(1);
    return true;
}

// Appends to text and returns 0 at the end of the file, -1 if there are more than max_bytes, or
// the errno of a failed read. What was read up to a failure stays in text.
int read_to_end(int fd, size_t max_bytes, std::string &text, size_t expected) {
    // With max_bytes 100 up to 101 bytes are read: a file of exactly 100 ends with 0, and a 101st
    // byte gives -1. SIZE_MAX is left alone, as adding 1 would wrap to 0.
    const size_t most = max_bytes == SIZE_MAX ? SIZE_MAX : max_bytes + 1;  // one byte past the limit tells "more"
    size_t got = 0;
    // What the file is known to hold goes into one buffer of that size, read in place.
    const size_t known = std::min(expected, max_bytes);
    if (known > 0) {
        const size_t at = text.size();
        text.resize(at + known);
        // A read may return fewer bytes than asked for, so it is repeated until the known size is
        // filled.
        while (got < known) {
            const ssize_t n = ::read(fd, text.data() + at + got, known - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // errno is saved before the resize, a library call that might change it. An end of
                // file before the expected size counts as success, with the text cut to what was
                // there.
                const int why = n < 0 ? errno : 0;
                text.resize(at + got);  // it held less
                return why;
            }
            got += static_cast<size_t>(n);
        }
    }
    // Runs even when the expected size was filled: it takes a read that returns 0 to know that the
    // file has ended and did not grow.
    for (char block[65536]; got < most;) {  // the rest in blocks, not a character at a time
        const ssize_t n = ::read(fd, block, std::min(sizeof block, most - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(block, static_cast<size_t>(n));
        got += static_cast<size_t>(n);
    }
    // Reached only when the loop stops without seeing the end of the file.
    return got > max_bytes ? -1 : 0;
}

std::string cannot_read(int error) { return std::string("cannot read the file: ") + strerror(error); }

std::string grew_past(uint64_t bytes) {
    return "changed while it was read: it grew past " + std::to_string(bytes) + " bytes";
}

std::string too_large(uint64_t size, size_t max_bytes) {
    return "too large: " + std::to_string(size) + " bytes, more than " + std::to_string(max_bytes);
}

bool device_load_fd(int fd, bool regular, size_t size, std::string *err, size_t max_bytes) {
    // A regular file that holds more than the bound is refused before a byte of it is read.
    if (regular && size > max_bytes) {
        if (err) *err = too_large(size, max_bytes);
        return false;
    }
    std::string text;
    // The size is passed on only for a regular file; for a pipe or a device it says nothing about
    // how much can be read.
    const int why = read_to_end(fd, max_bytes, text, regular ? size : 0);
    // A regular file gets here only if it passed the size check above and then yielded more than
    // the bound, hence the message that it grew.
    if (why < 0) {
        if (err)
            *err = regular ? grew_past(max_bytes)
                           : "more than " + std::to_string(max_bytes) +
                                 " bytes (the most read from a file that is not a regular file)";
        return false;
    }
    if (why != 0) {
        if (err) *err = cannot_read(why);
        return false;
    }
    return device_load_json(text, err);
}

bool device_load_file(const std::string &path, std::string *err, size_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Takes the first failure of the three. A directory can be opened for reading, so it is turned
    // away here with EISDIR. The value is copied before close, which may change errno.
    const int why = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (why != 0) {
        if (fd >= 0) ::close(fd);
        if (err) *err = cannot_read(why);
        return false;
    }
    const bool loaded = device_load_fd(fd, S_ISREG(st.st_mode), static_cast<size_t>(st.st_size), err, max_bytes);
    ::close(fd);
    return loaded;
}

// The indexes follow the one interface added or replaced, so that a device of n interfaces added one by one
// costs n steps, not n times its size.
void device_add_interface(const Interface &itf) {
    Device &d = dev();
    Interface n = itf;
    // Handle 0 asks for a free one. On the default device the largest handle is 6, so the new
    // interface gets 7.
    if (n.handle == 0) n.handle = d.top_handle + 1;  // past every handle the device holds
    // Needed on both paths: push_back may move the vector, and a thread may remember that this
    // very name was missing.
    g_device_version.fetch_add(1);
    const std::string service = service_form(n.name);
    auto it = d.by_service.find(service);
    if (it == d.by_service.end()) {
        d.itfs.push_back(n);
        d.by_service.emplace(service, d.itfs.size() - 1);
        d.by_handle[n.handle] = d.itfs.size() - 1;  // the last interface with the handle
        d.top_handle = std::max(d.top_handle, n.handle);
        return;
    }
    Interface &old = d.itfs[it->second];
    // Compared before the old record is overwritten. The record keeps its position and its service
    // name, so by_service stays right either way and only a changed handle calls for new indexes.
    const bool same_handle = old.handle == n.handle;
    old = n;
    if (!same_handle) reindex(d);  // the handle it had may name an interface before it now
}

void device_remove_interface(const std::string &name) {
    Device &d = dev();
    auto it = d.by_service.find(service_form(name));
    if (it == d.by_service.end()) return;
    d.itfs.erase(d.itfs.begin() + static_cast<long>(it->second));
    // Every interface after the erased one moved down by one, so the stored positions are all made
    // anew. The sub-interface list of the removed interface stays.
    reindex();
}

void device_set_subinterfaces(const std::string &parent, const std::vector<std::string> &subs) {
    // Replaces the parent's whole list. An empty one leaves an entry without names, and the
    // version is not raised because sub-interface lists are not remembered per thread.
    auto &v = dev().subs[service_form(parent)];
    v.clear();
    for (const auto &s : subs) v.push_back(service_form(s));
}

// The pointer leads into the device's vector and holds only until the interfaces next change.
const Interface *device_interface(const std::string &name) { return lookup_name(name.c_str()); }

void set_router_type(uint32_t type) { dev().router_type = type; }
void set_time_stamp(uint64_t ns) { dev().time_stamp_ns = ns; }

}  // namespace yfwhost

extern "C" {

// ---------------------------------------------------------------- system database

uint32_t _sysdb_bind(uint64_t *conn, const char *path, uint32_t flags) try {
    if (jon()) jf(nullptr, "_sysdb_bind path=%s flags=%u", s_or_dash(path), flags);
    FAULT("_sysdb_bind");
    if (!conn || !path) return kBadArgs;
    *conn = kSysdbConn;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t _sysdb_unbind(uint64_t conn) try {
    if (jon()) jf(nullptr, "_sysdb_unbind conn=0x%llx", static_cast<unsigned long long>(conn));
    FAULT("_sysdb_unbind");
    // The system database has one fixed connection value; anything but what _sysdb_bind handed out
    // is refused. sysdb_find, in contrast, logs the connection without checking it.
    return conn == kSysdbConn ? 0u : kServiceFail;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t sysdb_find(uint64_t conn, const char *path, const char *pattern, uint32_t *count, sysdb_list **list,
                    uint32_t a, uint32_t b) try {
    if (jon())
        jf(nullptr, "sysdb_find conn=0x%llx path=%s pattern=%s count=%u a=%u b=%u",
           static_cast<unsigned long long>(conn), s_or_dash(path), s_or_dash(pattern), count ? *count : 0u, a, b);
    FAULT("sysdb_find");
    if (!path || !count || !list) return kBadArgs;
    ThreadLookups &t = lookups();
    std::string &p = t.find_path;
    p.assign(path);
    // The path is the parent in service form followed by a dot: "Eth0_1_3." leads to the key
    // "Eth0_1_3". This is checked before a list is taken, so a refused path leaves none to give
    // back.
    if (p.empty() || p.back() != '.') return kServiceFail;
    p.pop_back();
    sysdb_list *l = t.free_lists;
    if (l != nullptr) {
        t.free_lists = l->next_free;
        l->next_free = nullptr;
        l->pos = 0;
    } else {
        l = new sysdb_list();
    }
    // The fault "sysdb_find.none": a find that succeeds and hands back no list.
    uint32_t none;
    if (fault_hit("sysdb_find.none", &none)) {
        if (jon()) jfault(nullptr, none);
        // The list was already taken from the chain or newly made, and the caller won't get it, so
        // it goes back here.
        l->next_free = t.free_lists;
        t.free_lists = l;
        *list = nullptr;
        *count = 0;
        return 0;
    }
    // Looked up exactly as given, without service_form, so a path written with slashes matches no
    // key.
    auto it = dev().subs.find(p);
    if (it != dev().subs.end()) {
        // Assigning over the old strings reuses their storage, which is the point of keeping freed
        // lists.
        l->names.assign(it->second.begin(), it->second.end());
    } else {
        l->names.clear();
        // The call still succeeds with an empty list. Only a parent that is not an interface of
        // the device is noted as missing; one that merely has no sub-interfaces is not.
        if (!lookup_name(p.c_str())) note_device_miss(p.c_str());  // no sub-interfaces of an interface it lacks
    }
    // The fault "sysdb_find.count": the count is left as the caller preset it (the database may say nothing).
    uint32_t fs;
    if (fault_hit("sysdb_find.count", &fs)) {
        if (jon()) jfault(nullptr, fs);
    } else {
        *count = static_cast<uint32_t>(l->names.size());
    }
    *list = l;
    // The caller now holds the list until it passes it to sysdb_list_free.
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t sysdb_list_next(sysdb_list *list, const char **name, const void **second, uint32_t zero) try {
    (void)zero;
    if (jon()) jf(nullptr, "sysdb_list_next");
    FAULT("sysdb_list_next");
    if (!list || !name) return kBadArgs;
    // The fault "sysdb_list_next.none": an entry without a name, the list's place kept.
    uint32_t fs;
    if (fault_hit("sysdb_list_next.none", &fs)) {
        if (jon()) jfault(nullptr, fs);
        *name = nullptr;
        if (second) *second = nullptr;
        return 0;
    }
    // kNotFound marks the end of the list. The position stays there, so calling again gives the
    // same answer. The names handed out point into the list and must not be used after it is
    // freed, as the next find may overwrite them.
    if (list->pos >= list->names.size()) return kNotFound;
    *name = list->names[list->pos++].c_str();
    if (second) *second = nullptr;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

void sysdb_list_free(sysdb_list *list) try {
    if (jon()) jf(nullptr, "sysdb_list_free");
    if (list == nullptr) return;
    ThreadLookups &t = lookups();
    // Pushed onto the chain of the calling thread, whichever thread made the list, so no lock is
    // needed. The names are kept until sysdb_find refills or clears them.
    list->next_free = t.free_lists;
    t.free_lists = list;
}
YFWHOST_NO_MEMORY()

// ---------------------------------------------------------------- interface manager

uint32_t imc_db_bind(const uint32_t *request, uint32_t b, uint64_t *conn) try {
    if (jon()) jf(nullptr, "imc_db_bind request=%u b=%u", request ? *request : 0u, b);
    FAULT("imc_db_bind");
    if (!request || !conn) return kBadArgs;
    *conn = kImConn;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t imc_db_unbind(uint64_t *conn, uint32_t zero) try {
    (void)zero;
    if (jon()) jf(nullptr, "imc_db_unbind conn=0x%llx", conn ? static_cast<unsigned long long>(*conn) : 0ull);
    FAULT("imc_db_unbind");
    if (!conn) return kBadArgs;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t imc_interface_find(uint64_t conn, uint32_t count, const imc_ifname_request *request, uint32_t zero,
                            imc_ifhandle_response *response) try {
    (void)zero;
    if (jon()) {
        char name[IMC_IFNAME_LEN + 1] = "-";
        if (request) {
            memcpy(name, request->name, IMC_IFNAME_LEN);
            name[IMC_IFNAME_LEN] = '\0';
        }
        jf(nullptr, "imc_interface_find conn=0x%llx count=%u name=%s", static_cast<unsigned long long>(conn), count,
           name);
    }
    FAULT("imc_interface_find");
    if (!request || !response) return kBadArgs;
    // One request record holds one name: that entry is answered.
    for (uint32_t i = 0; i < 1; ++i) {
        char name[IMC_IFNAME_LEN + 1];
        // The field is copied at its full length and terminated here, because a name of exactly
        // IMC_IFNAME_LEN bytes leaves no room for a NUL in it.
        memcpy(name, request[i].name, IMC_IFNAME_LEN);
        name[IMC_IFNAME_LEN] = '\0';
        const Interface *itf = lookup_name(name);
        if (!itf) note_device_miss(name);
        response[i].handle = itf ? itf->handle : 0u;
        // A missing interface is reported only in the response, with handle 0; the call itself
        // returns 0. One with a non-zero status, like Loopback5 of the default device, still gives
        // its handle.
        response[i].status = itf ? itf->status : kImNotFound;
        uint32_t rs;
        // Replaces the status alone; the handle found above stays in the response.
        if (fault_hit("imc_interface_find.response", &rs)) response[i].status = rs;
    }
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t imc_interface_get_type(uint64_t conn, uint32_t count, const imc_iftype_request *request, uint32_t zero,
                                imc_iftype_response *response) try {
    (void)zero;
    if (jon())
        jf(nullptr, "imc_interface_get_type conn=0x%llx count=%u handle=0x%x", static_cast<unsigned long long>(conn),
           count, request ? request->handle : 0u);
    FAULT("imc_interface_get_type");
    if (!request || !response) return kBadArgs;
    for (uint32_t i = 0; i < 1; ++i) {
        const Interface *itf = lookup_handle(request[i].handle);
        // As in imc_interface_find, an unknown handle shows in the response status while the call
        // returns 0.
        response[i].status = itf ? 0u : kImNotFound;
        response[i].type = itf ? itf->imtype : 0;
    }
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t imc_s_interface_get_flags(uint64_t conn, uint32_t handle, uint32_t zero, uint64_t *flags) try {
    (void)zero;
    if (jon())
        jf(nullptr, "imc_s_interface_get_flags conn=0x%llx handle=0x%x", static_cast<unsigned long long>(conn), handle);
    FAULT("imc_s_interface_get_flags");
    if (!flags) return kBadArgs;
    const Interface *itf = lookup_handle(handle);
    // Here an unknown handle is the result of the call itself, and the caller's flags are left
    // unwritten.
    if (!itf) return kImNotFound;
    *flags = itf->flags;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t imc_ifname_parse(const char *name, uint32_t zero, imc_ifname_parse_record *record) try {
    (void)zero;
    if (jon()) jf(nullptr, "imc_ifname_parse name=%s", s_or_dash(name));
    FAULT("imc_ifname_parse");
    if (!name || !record) return kBadArgs;
    const Interface *itf = lookup_name(name);
    if (!itf) note_device_miss(name);
    // An unknown name gives kind 0 and still succeeds, the same answer as for the default device's
    // Bundle-Ether1; only the noted miss tells them apart.
    record->kind = itf ? itf->parse_kind : 0u;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

// ---------------------------------------------------------------- ifindex and type conversion

uint32_t ifindex_initialize(uint32_t mode) try {
    if (jon()) jf(nullptr, "ifindex_initialize mode=%u", mode);
    FAULT("ifindex_initialize");
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t ifname_to_index(const char *name, uint32_t *ifindex) try {
    if (jon()) jf(nullptr, "ifname_to_index name=%s", s_or_dash(name));
    FAULT("ifname_to_index");
    if (!name || !ifindex) return kBadArgs;
    const Interface *itf = lookup_name(name);
    if (!itf) note_device_miss(name);
    // Fails both for an unknown name and for an interface without an ifindex, but only the first
    // is noted as a miss. The caller's ifindex is not written in either case.
    if (!itf || !itf->has_ifindex) return kServiceFail;
    *ifindex = itf->ifindex;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t convert_imtype_to_ifmibtype(uint32_t imtype, uint32_t a, uint32_t b) try {
    if (jon()) jf(nullptr, "convert_imtype_to_ifmibtype imtype=%u a=%u b=%u", imtype, a, b);
    FAULT("convert_imtype_to_ifmibtype");
    // The result feeds convert_ifmibtype_to_string: im-type 15 gives 6, which becomes
    // "ethernetCsmacd". An unlisted im-type gives 1, for which that function returns null.
    switch (imtype) {
    case 15: return 6;     // ethernetCsmacd
    case 78: return 161;   // ieee8023adLag
    case 24: return 24;    // softwareLoopback
    case 53: return 53;    // propVirtual
    case 135: return 135;  // l2vlan
    default: return 1;     // other
    }
}
YFWHOST_NO_MEMORY(1)

const char *convert_ifmibtype_to_string(uint32_t ifmibtype) try {
    if (jon()) jf(nullptr, "convert_ifmibtype_to_string ifmibtype=%u", ifmibtype);
    uint32_t fs;
    // A string has no room for a status, so the fault shows as null and its status value is not
    // used.
    if (fault_hit("convert_ifmibtype_to_string", &fs)) return nullptr;
    switch (ifmibtype) {
    case 6: return "ethernetCsmacd";
    case 161: return "ieee8023adLag";
    case 24: return "softwareLoopback";
    case 53: return "propVirtual";
    case 135: return "l2vlan";
    default: return nullptr;
    }
}
YFWHOST_NO_MEMORY(nullptr)

// ---------------------------------------------------------------- router type and time

uint32_t platform_get_router_type(void) try {
    if (jon()) jf(nullptr, "platform_get_router_type");
    FAULT("platform_get_router_type");
    return dev().router_type;
}
YFWHOST_NO_MEMORY(0)

uint64_t fts_get_stamp_fast(void) try {
    if (jon()) jf(nullptr, "fts_get_stamp_fast");
    uint32_t fs;
    // The function has no separate status, so the fault's status is returned as the time stamp
    // itself.
    if (fault_hit("fts_get_stamp_fast", &fs)) return fs;
    // The stored value, not a running clock: repeated calls give the same stamp until
    // set_time_stamp, a device load or a reset changes it.
    return dev().time_stamp_ns;
}
YFWHOST_NO_MEMORY(0)

}  // extern "C"
