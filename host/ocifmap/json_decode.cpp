/* RFC 7951 JSON -> request tree of yfw_map_node records (see json_decode.h). */
#include "json_decode.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "ocifmgr/namespaces.h"

namespace ocifmap {

using ojson = nlohmann::ordered_json;

/* ------------------------------------------------------------ modules */

const std::vector<ModuleInfo> &known_modules()
{
    // The table is built once, on first use, and stays const, so pointers to its rows and
    // namespace strings hold for the rest of the run. Decoded nodes store those string pointers
    // directly, so a row must not be given a temporary string. The last field is true for
    // published modules and false for native ones, and Builder::run compares it with the document
    // kind.
    static const std::vector<ModuleInfo> mods = {
        {"openconfig-interfaces", OCIF_NS_OC_INTERFACES, true},
        {"openconfig-if-aggregate", OCIF_NS_OC_AGGREGATE, true},
        {"openconfig-lacp", OCIF_NS_OC_LACP, true},
        {"openconfig-if-ethernet", OCIF_NS_OC_ETHERNET, true},
        {"openconfig-vlan", OCIF_NS_OC_VLAN, true},
        {"openconfig-if-ip", OCIF_NS_OC_IP, true},
        {"iana-if-type", OCIF_NS_IANA_IF_TYPE, true},
        {"ietf-interfaces", "urn:ietf:params:xml:ns:yang:ietf-interfaces", true},
        {"openconfig-types", "http://openconfig.net/yang/openconfig-types", true},
        {"openconfig-platform-types", "http://openconfig.net/yang/platform-types", true},
        {"openconfig-transport-types", "http://openconfig.net/yang/transport-types", true},
        {"ietf-netconf", "urn:ietf:params:xml:ns:netconf:base:1.0", true},
        {"Zarvo-KEL-QV-ifmgr-cfg", OCIF_NS_IFMGR_CFG, false},
        {"Zarvo-KEL-QV-drivers-media-eth-cfg", OCIF_NS_ETH_CFG, false},
        {"Zarvo-KEL-QV-bundlemgr-cfg", OCIF_NS_BUNDLEMGR_CFG, false},
        {"Zarvo-KEL-QV-pfi-im-cmd-oper", OCIF_NS_PFI_IM_OPER, false},
        {"Zarvo-KEL-QV-infra-statsd-oper", OCIF_NS_STATSD_OPER, false},
        {"Zarvo-KEL-QV-bundlemgr-oper", OCIF_NS_BUNDLEMGR_OPER, false},
        {"Zarvo-KEL-QV-mdrv-lib-cfg", OCIF_NS_MDRV_LIB_CFG, false},
        {"Zarvo-KEL-QV-l2-eth-infra-cfg", OCIF_NS_L2_ETH_CFG, false},
        {"Zarvo-KEL-QV-ipv4-io-cfg", OCIF_NS_IPV4_IO_CFG, false},
        {"Zarvo-KEL-QV-ipv6-ma-cfg", OCIF_NS_IPV6_MA_CFG, false},
        {"Zarvo-KEL-QV-ipv6-nd-cfg", OCIF_NS_IPV6_ND_CFG, false},
    };
    return mods;
}

// The match is exact and case-sensitive over the whole module name. A null result means the module
// is not in the table; split_name turns that into an error, while set_value may accept it as plain
// text.
const ModuleInfo *find_module(std::string_view name)
{
    for (const ModuleInfo &m : known_modules()) {
        if (name == m.name) {
            return &m;
        }
    }
    return nullptr;
}

// Goes the opposite way from find_module, from namespace string to table row, comparing text
// rather than pointer values, so a copied namespace string matches as well.
const ModuleInfo *find_module_by_ns(std::string_view ns)
{
    for (const ModuleInfo &m : known_modules()) {
        if (ns == m.ns) {
            return &m;
        }
    }
    return nullptr;
}

/* ------------------------------------------------------------ operations */

namespace {
// One row serves both directions: op_name searches by number and op_from_name by text, so the two
// cannot drift apart.
struct OpName {
    const char *name;
    uint32_t op;
};
// "merge" is paired with the no-operation value, so op_name(YFW_MAP_OP_NONE) gives "merge" and not
// null. A new operation needs a row here and a mention in the error text of Builder::annotation.
constexpr OpName kOps[] = {
    {"merge", YFW_MAP_OP_NONE},    {"replace", YFW_MAP_OP_REPLACE}, {"create", YFW_MAP_OP_CREATE},
    {"delete", YFW_MAP_OP_DELETE}, {"remove", YFW_MAP_OP_REMOVE},
};
// The annotation name is compared as a whole string, module prefix included, so a bare "operation"
// is refused.
constexpr const char *kOperationAnnotation = "ietf-netconf:operation";
}  // namespace

// Returns a pointer to a string literal that the caller must not free, or null for a number that
// has no row.
const char *op_name(uint32_t op)
{
    for (const OpName &o : kOps) {
        if (o.op == op) {
            return o.name;
        }
    }
    return nullptr;
}

// op is written only on a match, so after a false return the caller's earlier value still stands.
bool op_from_name(std::string_view name, uint32_t &op)
{
    for (const OpName &o : kOps) {
        if (name == o.name) {
            op = o.op;
            return true;
        }
    }
    return false;
}

/* ------------------------------------------------------------ arena */

Arena::Arena() : mem_(4096) {}

// Returns one contiguous, zero-filled array. The builder relies on the zeroing: it sets flags with
// |= and leaves children and child_count untouched for nodes that get none.
yfw_map_node *Arena::nodes(size_t count)
{
    // Null for zero nodes is a normal result, which is why expand treats null as out of memory
    // only when it asked for at least one.
    if (count == 0) {
        return nullptr;
    }
    void *p = mem_.allocate(count * sizeof(yfw_map_node), alignof(yfw_map_node));
    std::memset(p, 0, count * sizeof(yfw_map_node));
    return static_cast<yfw_map_node *>(p);
}

// Copies the text into the arena with a terminating zero, so node strings outlive the JSON
// document they came from. "mtu" takes 4 bytes, and an empty string still yields a valid one-byte
// string.
char *Arena::text(std::string_view s)
{
    char *p = static_cast<char *>(mem_.allocate(s.size() + 1, 1));
    // An empty view may carry a null data pointer, and memcpy must not be given one even for zero
    // bytes.
    if (!s.empty()) {
        std::memcpy(p, s.data(), s.size());
    }
    p[s.size()] = '\0';
    return p;
}

void Arena::set_value_ns(yfw_map_node *node, const char *ns) { store_value_ns(node, ns); }

const char *Arena::value_ns(const yfw_map_node *node) const { return stored_value_ns(node); }

// Keeps the pointer itself, not the characters, in the node's reserved bytes, so ns must outlive
// the node. The reserved field has to be at least as large as a pointer, and no other code may use
// it while the value namespace is needed.
void store_value_ns(yfw_map_node *node, const char *ns)
{
    if (node != nullptr) {
        // memcpy moves the pointer's bytes without requiring the reserved field to be aligned for
        // a pointer.
        std::memcpy(node->reserved, &ns, sizeof ns);
    }
}

// Reads back what store_value_ns wrote. A null node gives null, and on common platforms so does a
// zero-filled node whose value namespace was not set.
const char *stored_value_ns(const yfw_map_node *node)
{
    const char *ns = nullptr;
    if (node != nullptr) {
        std::memcpy(&ns, node->reserved, sizeof ns);
    }
    return ns;
}

/* ------------------------------------------------------------ errors */

std::string pointer_token(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// An empty pointer stands for the whole document and is worded that way.
std::string DecodeError::to_string() const
{
    constexpr size_t kMaxShown = 240;
    std::string where = pointer.empty() ? std::string("the document") : pointer;
    // A long pointer keeps its first and last 120 bytes around "/.../", so 1000 bytes shrink to
    // 245 and both the top member and the failing member stay visible.
    if (where.size() > kMaxShown) {
        where = where.substr(0, kMaxShown / 2) + "/.../" + where.substr(where.size() - kMaxShown / 2);
    }
    return "at " + where + ": " + message;
}

// A request carries exactly one top member, and it must be one of the two listed here. The schema
// pointer is stored as given, so the schema must outlive each decode that uses these options.
DecodeOptions request_options(const Schema *schema)
{
    DecodeOptions o;
    o.kind = DocKind::Published;
    o.allowed_tops = {"openconfig-interfaces:interfaces", "openconfig-lacp:lacp"};
    o.single_top = true;
    o.schema = schema;
    return o;
}

// Only the document kind is set here; the remaining options keep their defaults.
DecodeOptions native_options()
{
    DecodeOptions o;
    o.kind = DocKind::Native;
    return o;
}

/* ------------------------------------------------------------ streaming check */

namespace {

/*
 * The first pass: a SAX walk over the text that refuses what the tree
 * builder must never see (syntax errors, a nesting deeper than the limit,
 * over-long texts, duplicate members) and keeps the JSON pointer of the
 * place it stopped at.  It keeps one frame per open object or array, so
 * its memory follows the accepted depth.
 */
class CheckSax {
public:
    CheckSax(const DecodeOptions &o, DecodeError &err) : opts_(o), err_(err) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(ojson::number_integer_t) { return value(); }
    bool number_unsigned(ojson::number_unsigned_t) { return value(); }
    bool number_float(ojson::number_float_t, const ojson::string_t &) { return value(); }
    bool binary(ojson::binary_t &) { return value(); }
    bool string(ojson::string_t &s)
    {
        // The value is counted before its length is checked, so that an over-long string in an
        // array is reported under its own index and not the previous one.
        if (!value()) {
            return false;
        }
        if (s.size() > opts_.max_text) {
            return fail("a string of " + std::to_string(s.size()) + " bytes (at most " +
                        std::to_string(opts_.max_text) + " are accepted)");
        }
        return true;
    }
    bool start_object(std::size_t) { return open(false); }
    bool end_object()
    {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(true); }
    bool end_array()
    {
        frames_.pop_back();
        return true;
    }
    // Handles a member name before its value arrives. The frame takes the new key first, so each
    // failure below points at this member and not at the one before it.
    bool key(ojson::string_t &k)
    {
        Frame &f = frames_.back();
        f.key = k;
        f.has_key = true;
        if (k.size() > opts_.max_text) {
            return fail("a member name of " + std::to_string(k.size()) + " bytes (at most " +
                        std::to_string(opts_.max_text) + " are accepted)");
        }
        // The set belongs to the open object alone, so the same name may appear again in a sibling
        // or nested object. Refusing repeats here matters because the tree parser would not report
        // them, and the builder assumes each member name occurs once per object.
        if (!f.keys.insert(k).second) {
            return fail("duplicate member \"" + k + "\"");
        }
        return true;
    }
    // Receives errors raised by the parser itself, such as bad syntax. The guard keeps the first
    // failure, so a message already recorded by a callback is not overwritten.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &ex)
    {
        if (!failed_) {
            std::string msg = ex.what();
            /* "[json.exception.parse_error.101] parse error at line 1, column 2: ..." */
            size_t cut = msg.find("] ");
            if (cut != std::string::npos) {
                msg = msg.substr(cut + 2);
            }
            fail("not JSON: " + msg);
        }
        return false;
    }

    bool failed() const { return failed_; }

private:
    // State of one open object or array. index starts at -1 so that the first element becomes 0,
    // and has_key tells an object with no member yet from one whose current member name is empty.
    struct Frame {
        bool array = false;
        bool has_key = false;
        long index = -1;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    // Runs at the start of each value. Inside an array it moves on to the next index; inside an
    // object key() has already set the position, so nothing changes.
    bool value()
    {
        if (!frames_.empty() && frames_.back().array) {
            frames_.back().index++;
        }
        return true;
    }
    bool open(bool array)
    {
        // An object or array is also an element of its parent, so the parent's index must advance
        // before the new frame hides it.
        value();
        // The frame count before the push is the current depth. With a limit of 2, {"a":{"b":{}}}
        // fails at the third brace, and the pointer reads "/a/b" because the refused level has no
        // frame.
        if (frames_.size() >= opts_.max_depth) {
            return fail("nesting deeper than " + std::to_string(opts_.max_depth) + " levels");
        }
        frames_.emplace_back();
        frames_.back().array = array;
        return true;
    }
    // Joins the current position of each frame from the outside in. A key or index stays in place
    // after its value ends, so a syntax error that follows names the last member or element begun.
    std::string pointer() const
    {
        std::string p;
        for (const Frame &f : frames_) {
            if (f.array) {
                if (f.index >= 0) {
                    p += "/" + std::to_string(f.index);
                }
            } else if (f.has_key) {
                p += "/" + pointer_token(f.key);
            }
        }
        return p;
    }
    // Records the error and returns false, so a callback can return its result directly and stop
    // the parser.
    bool fail(std::string msg)
    {
        failed_ = true;
        err_.pointer = pointer();
        err_.message = std::move(msg);
        return false;
    }

    const DecodeOptions &opts_;
    DecodeError &err_;
    std::vector<Frame> frames_;
    bool failed_ = false;
};

/* ------------------------------------------------------------ tree builder */

/* A place in the file, kept as a chain so a pointer is only spelt on error. */
struct Place {
    long parent;          /* index into the place table, -1 for the document */
    std::string_view key; /* member name */
    long index;           /* array index, -1 when none */
};

/* An object whose members become the children of a node. */
struct Work {
    const ojson *obj;
    yfw_map_node *node;   /* none for the document */
    const char *ns;       /* the node's namespace */
    const void *snode;    /* schema node, or none */
    long place;
};

// Turns the parsed document into node arrays with an explicit stack instead of recursion, so
// nesting does not use up the call stack. run checks the top members and drives the loop; expand
// builds one object's children and pushes those that have members of their own. The tables serve a
// single run and are not cleared between runs.
class Builder {
public:
    Builder(const DecodeOptions &o, NodeAllocator &a, DecodeError &e) : opts_(o), alloc_(a), err_(e) {}

    bool run(const ojson &doc, Decoded &out)
    {
        if (!doc.is_object()) {
            return fail(-1, "the document must be a JSON object");
        }
        if (doc.empty()) {
            return fail(-1, "the document has no top member");
        }
        if (opts_.single_top && doc.size() != 1) {
            return fail(-1, "the document must have exactly one top member (it has " + std::to_string(doc.size()) +
                                ")");
        }
        // The names of all top members are checked before any node is allocated. Place -1 is the
        // document itself, hence the parent of each top member.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string &k = it.key();
            long pl = place(-1, k, -1);
            if (!k.empty() && k[0] == '@') {
                return fail(pl, "an annotation cannot be a top member");
            }
            size_t colon = k.find(':');
            // A top member has no parent whose namespace it could inherit, so its module must be
            // written out.
            if (colon == std::string::npos) {
                return fail(pl, "a top member must be qualified with its module (\"module:name\")");
            }
            if (!opts_.allowed_tops.empty()) {
                bool ok = false;
                for (const std::string &t : opts_.allowed_tops) {
                    ok = ok || t == k;
                }
                if (!ok) {
                    std::string list;
                    for (const std::string &t : opts_.allowed_tops) {
                        list += (list.empty() ? "\"" : ", \"") + t + "\"";
                    }
                    return fail(pl, "unexpected top member \"" + k + "\" (expected " + list + ")");
                }
            }
            // Checks that the module suits the document kind: "openconfig-lacp:lacp" is refused in
            // a native document. An unknown module passes this point and is refused by split_name
            // during expand.
            const ModuleInfo *m = find_module(std::string_view(k).substr(0, colon));
            if (m != nullptr) {
                bool want_published = opts_.kind == DocKind::Published;
                if (m->published != want_published) {
                    return fail(pl, std::string("top member of a ") + (m->published ? "published" : "native") +
                                        " module in a " + (want_published ? "published" : "native") + " document");
                }
            }
        }
        // The null node marks this work item as the document level; expand tests it to tell top
        // members from ordinary ones.
        Work top{&doc, nullptr, nullptr, nullptr, -1};
        yfw_map_node *arr = nullptr;
        uint32_t n = 0;
        if (!expand(top, arr, n)) {
            return false;
        }
        while (!stack_.empty()) {
            // The item is copied before the pop because expand pushes onto the same stack, which
            // could move its elements. Objects are finished last in, first out, but sibling order
            // is kept since it is fixed in the arrays.
            Work w = stack_.back();
            stack_.pop_back();
            yfw_map_node *kids = nullptr;
            uint32_t kn = 0;
            if (!expand(w, kids, kn)) {
                return false;
            }
            // The parent is linked once its children's array is filled. Node arrays must not move
            // after allocation, as stacked items point into them. An object holding only
            // annotations ends with a count of zero and no children flag.
            w.node->children = kids;
            w.node->child_count = kn;
            if (kn > 0) {
                w.node->flags |= YFW_MAP_NF_CHILDREN;
            }
        }
        // The output is written only after the whole tree is built, so a failure on the way does
        // not expose a partial tree.
        out.tops = arr;
        out.count = n;
        return true;
    }

private:
    // Places are named by table index and not by address, because the vector may move its storage
    // as it grows.
    long place(long parent, std::string_view key, long index)
    {
        places_.push_back(Place{parent, key, index});
        return static_cast<long>(places_.size()) - 1;
    }

    // Follows the parent links from the failing place up to the document, then writes the chain in
    // reverse. Place -1 gives an empty chain and so an empty pointer.
    std::string pointer_of(long pl) const
    {
        std::vector<long> chain;
        for (long p = pl; p >= 0; p = places_[static_cast<size_t>(p)].parent) {
            chain.push_back(p);
        }
        std::string s;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Place &p = places_[static_cast<size_t>(*it)];
            s += "/" + pointer_token(p.key);
            if (p.index >= 0) {
                s += "/" + std::to_string(p.index);
            }
        }
        return s;
    }

    bool fail(long pl, std::string msg)
    {
        err_.pointer = pointer_of(pl);
        err_.message = std::move(msg);
        return false;
    }

    static const char *json_type(const ojson &v)
    {
        switch (v.type()) {
        case ojson::value_t::object: return "an object";
        case ojson::value_t::array: return "an array";
        case ojson::value_t::string: return "a string";
        case ojson::value_t::boolean: return "a boolean";
        case ojson::value_t::null: return "null";
        default: return "a number";
        }
    }

    // Null is left out on purpose: it counts as a value only in the form [null], which the array
    // path handles.
    static bool is_scalar(const ojson &v) { return v.is_string() || v.is_number() || v.is_boolean(); }

    /* Reads one annotation object into op. */
    bool annotation(const ojson &a, long pl, uint32_t &op)
    {
        if (!a.is_object()) {
            return fail(pl, std::string("an annotation must be an object, not ") + json_type(a));
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            long apl = place(pl, it.key(), -1);
            if (it.key() != kOperationAnnotation) {
                return fail(apl, "unknown annotation \"" + it.key() + "\" (only \"" + kOperationAnnotation +
                                     "\" is known)");
            }
            if (!it.value().is_string()) {
                return fail(apl, std::string("the operation must be a string, not ") + json_type(it.value()));
            }
            if (!op_from_name(it.value().get_ref<const std::string &>(), op)) {
                return fail(apl, "unknown operation \"" + it.value().get<std::string>() +
                                     "\" (merge, replace, create, delete or remove)");
            }
        }
        return true;
    }

    /* Fills a node's value from a scalar. */
    bool set_value(yfw_map_node *n, const ojson &v, const void *snode, const char *node_ns, long pl)
    {
        std::string text;
        if (v.is_string()) {
            const std::string &s = v.get_ref<const std::string &>();
            // Without a schema node there is no telling identities from plain strings, so each
            // string is treated as a possible identity and the module table decides.
            bool identity = opts_.schema != nullptr && snode != nullptr ? opts_.schema->identity_valued(snode) : true;
            size_t colon = s.find(':');
            // An address such as "fe80::1" also contains a colon. With no schema node its prefix
            // "fe80" matches no module, so the string falls through and is kept whole.
            if (identity && colon != std::string::npos && colon > 0) {
                const ModuleInfo *m = find_module(std::string_view(s).substr(0, colon));
                if (m != nullptr) {
                    n->value = alloc_.text(std::string_view(s).substr(colon + 1));
                    if (n->value == nullptr) {
                        return fail(pl, "out of memory");
                    }
                    n->flags |= YFW_MAP_NF_VALUE;
                    alloc_.set_value_ns(n, m->ns);
                    return true;
                }
                // Once the schema says the leaf holds an identity, an unknown prefix is an error
                // and not ordinary text.
                if (opts_.schema != nullptr && snode != nullptr) {
                    return fail(pl, "unknown module \"" + s.substr(0, colon) + "\" in identity value \"" + s + "\"");
                }
            } else if (identity && opts_.schema != nullptr && snode != nullptr && !s.empty()) {
                /* An unprefixed identity is one of the leaf's own module. */
                alloc_.set_value_ns(n, node_ns);
            }
            text = s;
        } else if (v.is_boolean()) {
            text = v.get<bool>() ? "true" : "false";
        } else {
            // Numbers become their JSON text, so 1500 is stored as "1500". A fraction is written
            // from its parsed value, so 1.50 comes out as "1.5".
            text = v.dump();
        }
        n->value = alloc_.text(text);
        if (n->value == nullptr) {
            return fail(pl, "out of memory");
        }
        n->flags |= YFW_MAP_NF_VALUE;
        return true;
    }

    /* Splits a member name; fills module info (none when unqualified). */
    bool split_name(const std::string &k, long pl, std::string_view &local, std::string_view &module,
                    const ModuleInfo *&mod)
    {
        size_t colon = k.find(':');
        mod = nullptr;
        module = {};
        local = k;
        if (colon != std::string::npos) {
            module = std::string_view(k).substr(0, colon);
            local = std::string_view(k).substr(colon + 1);
            if (module.empty()) {
                return fail(pl, "empty module name in \"" + k + "\"");
            }
            mod = find_module(module);
            if (mod == nullptr) {
                return fail(pl, "unknown module \"" + std::string(module) + "\"");
            }
        }
        if (local.empty()) {
            return fail(pl, "empty member name");
        }
        return true;
    }

    /* Counts the nodes an object's members give. */
    static size_t count_children(const ojson &obj)
    {
        size_t n = 0;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string &k = it.key();
            if (!k.empty() && k[0] == '@') {
                continue;
            }
            const ojson &v = it.value();
            n += v.is_array() ? v.size() : 1;
        }
        return n;
    }

    // Expects a zero-filled node. The tag is copied through the allocator, while ns stays a shared
    // pointer that users of the tree must neither modify nor free.
    bool init_node(yfw_map_node *n, std::string_view local, const char *ns, uint32_t kind, long pl)
    {
        n->tag = alloc_.text(local);
        if (n->tag == nullptr) {
            return fail(pl, "out of memory");
        }
        n->flags |= YFW_MAP_NF_TAG;
        n->ns = const_cast<char *>(ns);
        if (ns != nullptr) {
            n->flags |= YFW_MAP_NF_NS;
        }
        n->schema_kind = kind;
        return true;
    }

    /* Builds the children of w.node from the members of w.obj. */
    bool expand(const Work &w, yfw_map_node *&arr, uint32_t &count)
    {
        const ojson &obj = *w.obj;
        const bool top = w.node == nullptr;

        /* Annotations first: "@" for the node itself, "@name" for a member. */
        anns_.clear();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string &k = it.key();
            if (k.empty() || k[0] != '@') {
                continue;
            }
            long pl = place(w.place, k, -1);
            if (top) {
                return fail(pl, "an annotation cannot be a top member");
            }
            if (k.size() == 1) {
                // A bare "@" applies to the node being expanded, which its parent's call created
                // earlier, so the operation is stored there directly.
                uint32_t op = YFW_MAP_OP_NONE;
                if (!annotation(it.value(), pl, op)) {
                    return false;
                }
                w.node->op = op;
                continue;
            }
            // The target is the name after "@", module prefix included, so "@openconfig-if-ip:mtu"
            // matches only a member spelt "openconfig-if-ip:mtu". Emplace meets no existing key,
            // because the first pass refused duplicate members.
            anns_.emplace(std::string_view(k).substr(1), Ann{&it.value(), std::string_view(k), false});
        }
        if (!anns_.empty()) {
            // Pairs each annotation with its member before nodes are made, so a misplaced one is
            // found whatever the order of the members.
            for (auto it = obj.begin(); it != obj.end(); ++it) {
                auto a = anns_.find(std::string_view(it.key()));
                if (a == anns_.end()) {
                    continue;
                }
                a->second.used = true;
                const ojson &v = it.value();
                if (v.is_object() || (v.is_array() && !v.empty() && v.front().is_object())) {
                    return fail(place(w.place, a->second.key, -1),
                                "annotate a container or list entry with a member \"@\" inside it");
                }
            }
            // An annotation left unused names no member of this object. If there are several,
            // which one is reported depends on the map's order.
            for (const auto &[target, a] : anns_) {
                if (!a.used) {
                    return fail(place(w.place, a.key, -1),
                                "annotation of a member \"" + std::string(target) + "\" that the object does not have");
                }
            }
        }

        // The count is fixed before filling because all children share one array, and stacked work
        // items keep pointers into it.
        size_t n = count_children(obj);
        if (n > UINT32_MAX) {
            return fail(w.place, "too many members");
        }
        arr = alloc_.nodes(n);
        if (n > 0 && arr == nullptr) {
            return fail(w.place, "out of memory");
        }
        count = static_cast<uint32_t>(n);

        // i runs over nodes, not members: it skips annotations and moves by the array's length for
        // a list or leaf-list.
        size_t i = 0;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string &k = it.key();
            if (!k.empty() && k[0] == '@') {
                continue;
            }
            long pl = place(w.place, k, -1);
            std::string_view local, module;
            const ModuleInfo *mod = nullptr;
            if (!split_name(k, pl, local, module, mod)) {
                return false;
            }
            // An unqualified member takes its parent's namespace, and a qualified one starts a new
            // namespace for its own subtree.
            const char *ns = mod != nullptr ? mod->ns : w.ns;

            const void *snode = nullptr;
            SchemaKind sk = SchemaKind::Unknown;
            // Below the top, lookup needs a known parent. Once a member is missing from the
            // schema, its whole subtree has kind Unknown and passes without the kind checks.
            if (opts_.schema != nullptr && (top || w.snode != nullptr)) {
                snode = top ? opts_.schema->top(module, local) : opts_.schema->child(w.snode, module, local);
                if (snode != nullptr) {
                    sk = opts_.schema->kind(snode);
                }
            }

            const Ann *ann = nullptr;
            if (!anns_.empty()) {
                auto a = anns_.find(std::string_view(k));
                if (a != anns_.end()) {
                    ann = &a->second;
                }
            }

            const ojson &v = it.value();
            if (top && !v.is_object()) {
                return fail(pl, std::string("a top member must be an object, not ") + json_type(v));
            }
            if (v.is_object()) {
                if (sk == SchemaKind::List) {
                    return fail(pl, "\"" + k + "\" is a list: its value must be an array of entries");
                }
                if (sk == SchemaKind::LeafList) {
                    return fail(pl, "\"" + k + "\" is a leaf-list: its value must be an array of values");
                }
                // An empty object is tolerated for a leaf and gives a leaf node without a value;
                // one with members is refused.
                if (sk == SchemaKind::Leaf && !v.empty()) {
                    return fail(pl, "\"" + k + "\" is a leaf: its value cannot be an object");
                }
                yfw_map_node *c = &arr[i++];
                uint32_t kind = sk == SchemaKind::Leaf ? YFW_MAP_KIND_LEAF : YFW_MAP_KIND_CONTAINER;
                if (!init_node(c, local, ns, kind, pl)) {
                    return false;
                }
                // Only objects with members are queued; an empty one is complete already, with no
                // children in its zero-filled node.
                if (!v.empty()) {
                    stack_.push_back(Work{&v, c, ns, snode, pl});
                }
            } else if (v.is_array()) {
                if (!vet_array(v, k, sk, w.place, pl)) {
                    return false;
                }
                const bool empty_leaf = v.size() == 1 && v.front().is_null();
                // Annotations of a leaf-list match its values by position, so the sizes must be
                // equal before (*ann->value)[e] is read below. The empty leaf [null] is exempt, as
                // its annotation may be a plain object.
                if (ann != nullptr && !empty_leaf && !(ann->value->is_array() && ann->value->size() == v.size())) {
                    return fail(place(w.place, ann->key, -1),
                                "the annotations of a leaf-list must be an array with one entry per value");
                }
                for (size_t e = 0; e < v.size(); ++e) {
                    const ojson &ev = v[e];
                    // The entry's place hangs from the parent, not from pl, because the record
                    // holds the name as well; using pl would spell the name twice.
                    long epl = place(w.place, k, static_cast<long>(e));
                    yfw_map_node *c = &arr[i++];
                    if (ev.is_object()) {
                        if (!init_node(c, local, ns, YFW_MAP_KIND_LIST_ENTRY, epl)) {
                            return false;
                        }
                        if (!ev.empty()) {
                            stack_.push_back(Work{&ev, c, ns, snode, epl});
                        }
                    } else if (ev.is_null()) {
                        /* [null]: the empty leaf, no value. */
                        if (!init_node(c, local, ns, YFW_MAP_KIND_LEAF, pl)) {
                            return false;
                        }
                        if (ann != nullptr) {
                            const ojson *a = ann->value;
                            // The operation of an empty leaf may be written as an object or as a
                            // one-element array around it.
                            if (a->is_array() && a->size() == 1) {
                                a = &a->front();
                            }
                            if (!annotation(*a, place(w.place, ann->key, -1), c->op)) {
                                return false;
                            }
                        }
                    } else {
                        if (!init_node(c, local, ns, YFW_MAP_KIND_LEAF_LIST, epl) ||
                            !set_value(c, ev, snode, ns, epl)) {
                            return false;
                        }
                        // A null entry means that the value has no annotation: with values [1,2]
                        // and annotations [null,{...}] only the second node gets an operation.
                        if (ann != nullptr && !(*ann->value)[e].is_null() &&
                            !annotation((*ann->value)[e], place(w.place, ann->key, static_cast<long>(e)), c->op)) {
                            return false;
                        }
                    }
                }
            } else if (is_scalar(v)) {
                if (sk == SchemaKind::Container) {
                    return fail(pl, "\"" + k + "\" is a container: its value must be an object, not " +
                                        json_type(v));
                }
                if (sk == SchemaKind::List) {
                    return fail(pl, "\"" + k + "\" is a list: its value must be an array of entries, not " +
                                        json_type(v));
                }
                if (sk == SchemaKind::LeafList) {
                    return fail(pl, "\"" + k + "\" is a leaf-list: its value must be an array of values, not " +
                                        json_type(v));
                }
                yfw_map_node *c = &arr[i++];
                if (!init_node(c, local, ns, YFW_MAP_KIND_LEAF, pl) || !set_value(c, v, snode, ns, pl)) {
                    return false;
                }
                if (ann != nullptr && !annotation(*ann->value, place(w.place, ann->key, -1), c->op)) {
                    return false;
                }
            } else {
                return fail(pl, "null is not a value (an empty leaf is written [null])");
            }
        }
        return true;
    }

    /* An array is a list (objects), a leaf-list (scalars) or [null]. */
    bool vet_array(const ojson &v, const std::string &k, SchemaKind sk, long parent_place, long pl)
    {
        // An empty list or leaf-list is valid and yields no node, so nothing in the tree shows
        // that the member was present.
        if (v.empty()) {
            if (sk == SchemaKind::Leaf || sk == SchemaKind::Container) {
                return fail(pl, "\"" + k + "\" cannot be an empty array");
            }
            return true;
        }
        if (v.size() == 1 && v.front().is_null()) {
            if (sk == SchemaKind::Container || sk == SchemaKind::List || sk == SchemaKind::LeafList) {
                return fail(pl, "[null] stands only for an empty leaf");
            }
            return true;
        }
        // The first element decides what the rest must be: [1,{}] fails at index 1. A null beside
        // other elements and a nested array fail as well, as neither is an object or a scalar.
        const bool objects = v.front().is_object();
        for (size_t e = 0; e < v.size(); ++e) {
            const ojson &ev = v[e];
            if (objects ? !ev.is_object() : !is_scalar(ev)) {
                return fail(place(parent_place, k, static_cast<long>(e)),
                            std::string("an array must hold only list entries (objects) or only values, not ") +
                                json_type(ev));
            }
        }
        // These checks apply only when the schema knows the member; with kind Unknown the shape of
        // the array is accepted as found.
        if (objects && sk != SchemaKind::Unknown && sk != SchemaKind::List) {
            return fail(pl, "\"" + k + "\" is not a list: its value cannot be an array of objects");
        }
        if (!objects && sk != SchemaKind::Unknown && sk != SchemaKind::LeafList) {
            return fail(pl, "\"" + k + "\" is not a leaf-list: its value cannot be an array of values");
        }
        return true;
    }

    // used starts false and is set when the annotated member is found. key keeps the "@" so that
    // errors point at the annotation itself.
    struct Ann {
        const ojson *value;
        std::string_view key; /* the annotation member's own name ("@mtu") */
        bool used;
    };

    const DecodeOptions &opts_;
    NodeAllocator &alloc_;
    DecodeError &err_;
    std::vector<Work> stack_;
    std::vector<Place> places_;
    std::unordered_map<std::string_view, Ann> anns_;
};

}  // namespace

// Resets out, checks the text, parses it into a tree and builds the nodes. On failure out stays
// empty and err holds the reason, though nodes already allocated remain with the allocator. On
// success err is not written.
bool decode(std::string_view text, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out, DecodeError &err)
{
    out = Decoded{};
    {
        CheckSax sax(opts, err);
        // The strict flag refuses anything but whitespace after the document, and the last
        // argument turns off comments. The surrounding block frees the walk's frames before the
        // tree is parsed.
        bool ok = ojson::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, true, false);
        if (!ok || sax.failed()) {
            if (!sax.failed()) {
                err.pointer.clear();
                err.message = "not JSON";
            }
            return false;
        }
    }
    // The text is parsed again, this time into memory, with exceptions off so that a failure comes
    // back as a discarded value. Doing this after the check means that the depth and text limits
    // already hold.
    ojson doc = ojson::parse(text, nullptr, false, false);
    if (doc.is_discarded()) {
        err.pointer.clear();
        err.message = "not JSON";
        return false;
    }
    // doc must outlive the builder, which keeps pointers and views into it. The finished nodes
    // need neither, since tags and values were copied through the allocator.
    Builder b(opts, alloc, err);
    return b.run(doc, out);
}

bool decode_file(const std::string &path, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out,
                 std::string &message)
{
    out = Decoded{};
    // Binary mode keeps the bytes as they are, so columns and lengths in error messages match the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": cannot read the file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only a real read error is caught here. An empty file reaches decode as empty text and is
    // refused there as not JSON.
    if (in.bad()) {
        message = path + ": cannot read the file";
        return false;
    }
    DecodeError err;
    // The temporary string lives until decode returns, which is long enough because the nodes keep
    // no view into the text.
    if (!decode(ss.str(), opts, alloc, out, err)) {
        message = path + ": " + err.to_string();
        return false;
    }
    // Clears text left from an earlier call, so an empty message goes with success.
    message.clear();
    return true;
}

}  // namespace ocifmap
