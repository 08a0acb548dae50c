/* Output data tree -> RFC 7951 JSON, plain printer (see json_print.h). */
#include "json_print.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_decode.h"
#include "tree_view.h"
#include "yfwhost/hash_table.h"

namespace ocifmap {

bool is_list_entry_kind(const yfw_map_node *n) { return n != nullptr && n->schema_kind == YFW_MAP_KIND_LIST_ENTRY; }

std::string module_name_of_ns(const char *ns) {
    if (ns == nullptr) {
        return "";
    }
    const ModuleInfo *m = find_module_by_ns(ns);
    return m != nullptr ? m->name : ns;
}

void write_json_string(OutStream &out, std::string_view s) {
    bool plain = true;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.put('"');
        out.write(s);
        out.put('"');
        return;
    }
    /* Escapes and UTF-8 repairs exactly as the JSON library writes them. */
    using json = nlohmann::json;
    out.write(json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace));
}

namespace {

bool same_ns(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a == b || std::strcmp(a, b) == 0;
}

/*
 * The printer builds, for each object, the list of its members in the
 * order and with the replacements of an ordered JSON object filled member
 * by member: children grouped by printed name in first-appearance order;
 * a group of list entries is an array of objects, several leaves of one
 * name a leaf-list, containers of one name one object merged in order (a
 * member of a later one replaces the same member of an earlier one, in
 * place); operations as annotations beside their node.
 */
template <typename V>
class Printer {
public:
    using N = typename V::N;

    Printer(const PrintOptions &o, OutStream &out, bool records) : opts_(o), out_(out), records_(records) {}

    void document(N root) {
        Frame &f = frame(0);
        if (V::is_root(root)) {
            f.add_members(*this, root, nullptr);
        } else {
            f.add_one(*this, root, nullptr);
        }
        print_members(f, 0, 0);
        out_.put('\n');
    }

private:
    enum class Kind { Ann, AnnList, Deep, Entries, LeafList, Object, Value, Empty };

    struct Group {
        std::string name;
        std::vector<N> nodes;
    };

    struct Member {
        std::string name;
        Kind kind;
        const Group *group;  // Entries, LeafList, AnnList, Object
        N node;              // Value, Empty
        uint32_t op;         // Ann
    };

    /* What one object is being built from; one per nesting level, reused. */
    struct Frame {
        std::deque<Group> groups;  // stable: members point at them
        size_t ngroups = 0;
        size_t scope = 0;  // the groups of the node being added start here
        std::unordered_map<std::string, size_t, yfwhost::KeyedHash> group_index;
        std::vector<Member> members;
        std::unordered_map<std::string, size_t, yfwhost::KeyedHash> member_index;
        std::vector<N> sources;

        void reset() {
            for (size_t i = 0; i < ngroups; ++i) {
                groups[i].nodes.clear();
            }
            ngroups = 0;
            scope = 0;
            group_index.clear();
            members.clear();
            member_index.clear();
            sources.clear();
        }

        Group &group_of(const std::string &name) {
            if (ngroups - scope > 8 || !group_index.empty()) {
                if (group_index.empty()) {
                    for (size_t i = scope; i < ngroups; ++i) {
                        group_index.emplace(groups[i].name, i);
                    }
                }
                auto it = group_index.find(name);
                if (it != group_index.end()) {
                    return groups[it->second];
                }
                group_index.emplace(name, ngroups);
            } else {
                for (size_t i = scope; i < ngroups; ++i) {
                    if (groups[i].name == name) {
                        return groups[i];
                    }
                }
            }
            if (ngroups == groups.size()) {
                groups.emplace_back();
            }
            Group &g = groups[ngroups++];
            g.name = name;
            return g;
        }

        void set(Member m) {
            if (members.size() > 8 || !member_index.empty()) {
                if (member_index.empty()) {
                    for (size_t i = 0; i < members.size(); ++i) {
                        member_index.emplace(members[i].name, i);
                    }
                }
                auto it = member_index.find(m.name);
                if (it != member_index.end()) {
                    members[it->second] = std::move(m);
                    return;
                }
                member_index.emplace(m.name, members.size());
            } else {
                for (Member &e : members) {
                    if (e.name == m.name) {
                        e = std::move(m);
                        return;
                    }
                }
            }
            members.push_back(std::move(m));
        }

        bool has(const char *name) const {
            for (const Member &e : members) {
                if (e.name == name) {
                    return true;
                }
            }
            return false;
        }

        /* The members for the children of n (whose namespace is parent_ns). */
        /* The members for the children of n (whose namespace is parent_ns), grouped among themselves. */
        void add_members(Printer &p, N n, const char *parent_ns) {
            open_scope();
            V::each(n, [&](N c) { p.group_child(*this, c, parent_ns); });
            close_scope(p);
        }
        void add_one(Printer &p, N n, const char *parent_ns) {
            open_scope();
            p.group_child(*this, n, parent_ns);
            close_scope(p);
        }
        void open_scope() {
            scope = ngroups;
            group_index.clear();
        }
        void close_scope(Printer &p) {
            for (size_t i = scope; i < ngroups; ++i) {
                p.member_of_group(*this, groups[i]);
            }
        }
    };

    Frame &frame(size_t level) {
        while (frames_.size() <= level) {
            frames_.emplace_back(new Frame());
        }
        Frame &f = *frames_[level];
        f.reset();
        return f;
    }

    bool entry(N n) const {
        if constexpr (std::is_same_v<V, RecordView>) {
            return opts_.is_entry(n);
        } else {
            return n->entry;
        }
    }

    void group_child(Frame &f, N c, const char *parent_ns) {
        const char *ns = V::ns(c);
        if (ns != nullptr && !same_ns(ns, parent_ns)) {
            name_ = module_name(ns);
            name_ += ':';
            name_ += V::tag(c);
        } else {
            name_ = V::tag(c);
        }
        f.group_of(name_).nodes.push_back(c);
    }

    /* The module name of a namespace, remembered for the last few namespaces seen. */
    const std::string &module_name(const char *ns) {
        for (auto &m : modules_) {
            if (m.first == ns) {
                return m.second;
            }
        }
        std::string name = module_name_of_ns(ns);
        if (!records_) {
            /* the stand-in's namespaces are interned: one pointer, one text */
            modules_.emplace_back(ns, std::move(name));
            return modules_.back().second;
        }
        scratch_ = std::move(name);
        return scratch_;
    }

    static bool has_value(N n) { return V::value(n) != nullptr; }

    void member_of_group(Frame &f, const Group &g) {
        N first = g.nodes.front();
        if (entry(first)) {
            f.set(Member{g.name, Kind::Entries, &g, nullptr, 0});
        } else if (g.nodes.size() > 1 && !V::has_kids(first)) {
            bool any_op = false;
            for (N n : g.nodes) {
                any_op = any_op || V::op(n) != 0;
            }
            f.set(Member{g.name, Kind::LeafList, &g, nullptr, 0});
            if (any_op) {
                f.set(Member{"@" + g.name, Kind::AnnList, &g, nullptr, 0});
            }
        } else if (V::has_kids(first) || g.nodes.size() > 1) {
            f.set(Member{g.name, Kind::Object, &g, nullptr, 0});
        } else {
            f.set(Member{g.name, has_value(first) ? Kind::Value : Kind::Empty, nullptr, first, 0});
            if (V::op(first) != 0) {
                f.set(Member{"@" + g.name, Kind::Ann, nullptr, nullptr, V::op(first)});
            }
        }
    }

    /* The object filled from the nodes of sources, in order (a merged container or one entry). */
    void fill(Frame &f, const std::vector<N> &sources, size_t depth) {
        for (N n : sources) {
            if (V::op(n) != 0 && !f.has("@")) {
                f.set(Member{"@", Kind::Ann, nullptr, nullptr, V::op(n)});
            }
            if (depth >= opts_.max_depth) {
                f.set(Member{"...", Kind::Deep, nullptr, nullptr, 0});
                continue;
            }
            f.add_members(*this, n, V::ns(n));
        }
    }

    void newline(size_t level) {
        if (opts_.indent >= 0) {
            out_.put('\n');
            out_.spaces(level * static_cast<size_t>(opts_.indent));
        }
    }

    void print_name(const std::string &name) {
        write_json_string(out_, name);
        out_.put(':');
        if (opts_.indent >= 0) {
            out_.put(' ');
        }
    }

    void print_ann(uint32_t op, size_t level) {
        const char *name = op_name(op);
        out_.put('{');
        newline(level + 1);
        print_name("ietf-netconf:operation");
        write_json_string(out_, name != nullptr ? std::string(name) : std::to_string(op));
        newline(level);
        out_.put('}');
    }

    void print_object(const std::vector<N> &sources, size_t depth, size_t level) {
        Frame &f = frame(level);
        f.sources = sources;
        fill(f, f.sources, depth);
        print_members(f, depth, level);
    }

    void print_members(Frame &f, size_t depth, size_t level) {
        if (f.members.empty()) {
            out_.write("{}", 2);
            return;
        }
        out_.put('{');
        bool first = true;
        for (const Member &m : f.members) {
            if (!first) {
                out_.put(',');
            }
            first = false;
            newline(level + 1);
            print_name(m.name);
            print_value(m, depth, level + 1);
        }
        newline(level);
        out_.put('}');
    }

    /* Stops after the entry whose writing failed: nothing more reaches the stream (out_stream.h). */
    template <typename F>
    void array(size_t count, size_t level, F &&element) {
        out_.put('[');
        for (size_t i = 0; i < count && out_.ok(); ++i) {
            if (i > 0) {
                out_.put(',');
            }
            newline(level + 1);
            element(i);
        }
        newline(level);
        out_.put(']');
    }

    void print_value(const Member &m, size_t depth, size_t level) {
        switch (m.kind) {
        case Kind::Ann: print_ann(m.op, level); return;
        case Kind::Deep: write_json_string(out_, "deeper than " + std::to_string(opts_.max_depth) + " levels"); return;
        case Kind::Value: write_json_string(out_, V::value(m.node)); return;
        case Kind::Empty: array(1, level, [&](size_t) { out_.write("null", 4); }); return;
        case Kind::Entries: {
            std::vector<N> one(1);
            array(m.group->nodes.size(), level, [&](size_t i) {
                one[0] = m.group->nodes[i];
                print_object(one, depth + 1, level + 1);
            });
            return;
        }
        case Kind::LeafList:
            array(m.group->nodes.size(), level, [&](size_t i) {
                N n = m.group->nodes[i];
                if (has_value(n)) {
                    write_json_string(out_, V::value(n));
                } else {
                    out_.write("null", 4);
                }
            });
            return;
        case Kind::AnnList:
            array(m.group->nodes.size(), level, [&](size_t i) {
                N n = m.group->nodes[i];
                if (V::op(n) != 0) {
                    print_ann(V::op(n), level + 1);
                } else {
                    out_.write("null", 4);
                }
            });
            return;
        case Kind::Object: print_object(m.group->nodes, depth + 1, level); return;
        }
    }

    const PrintOptions &opts_;
    OutStream &out_;
    bool records_;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::vector<std::pair<const char *, std::string>> modules_;
    std::string name_, scratch_;
};

}  // namespace

void print_plain(const yfw_map_node *root, OutStream &out, const PrintOptions &opts) {
    if (root == nullptr) {
        out.write("{}\n", 3);
        return;
    }
    Printer<RecordView>(opts, out, true).document(root);
}

void print_plain(const yfwhost::OutNode *root, OutStream &out, const PrintOptions &opts) {
    if (root == nullptr) {
        out.write("{}\n", 3);
        return;
    }
    Printer<OutView>(opts, out, false).document(root);
}

std::string print_plain(const yfw_map_node *root, const PrintOptions &opts) {
    std::string text;
    {
        OutStream out(text);
        print_plain(root, out, opts);
    }
    return text;
}

}  // namespace ocifmap
