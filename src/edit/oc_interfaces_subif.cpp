// openconfig-interfaces, edit direction: sub-interfaces and their enumeration.
//
// The sub-interface list handler and the index key handlers compose the
// native sub-interface name from the parent's name and the index (the one
// interface-name grammar, util/if_name.h: sub-interface 0 is the parent
// itself) and give its native configuration entry its keys.  A read or a
// deletion of every sub-interface of an interface enumerates the
// sub-interfaces the system database holds below it as synthesised list
// instances, which the edit engine walks one by one through the instance
// callback: instance 0, the interface itself, and one instance per
// sub-interface of its own (a database name that is no sub-interface of a
// decimal index, or that names sub-interface 0, is skipped and traced).
#include <safeclib/safe_str_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "edit/oc_interfaces.h"
#include "edit/oc_interfaces_common.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/if_name.h"

using namespace ocif::edit;

namespace {

// The first child tagged tag that carries a value, else the first one without, else none.
const yfw_map_node *key_child(const yfw_map_node *n, const char *tag) {
    const yfw_map_node *bare = nullptr;
    for (const yfw_map_node &kid : children_of(n)) {
        if (!tag_is(&kid, tag)) continue;
        if (has_value(&kid)) return &kid;
        if (bare == nullptr) bare = &kid;
    }
    return bare;
}

// The native keys of a sub-interface's configuration entry in a read:
// active "act" and interface-name name (none: a bare selection).
uint32_t read_subif_keys(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *name) {
    Adds adds(ctx, tree);
    adds.leaf(kIcActive, OCIF_NS_IFMGR_CFG, kActive, nullptr);
    adds.leaf(kIcName, OCIF_NS_IFMGR_CFG, name, nullptr);
    return adds.status();
}

// The same keys in an edit: active "act" (with active_req), interface-name
// with node, and for a sub-interface name interface-mode-non-physical
// "default"; the first failed add's status.
uint32_t write_subif_keys(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *name, yfw_map_node *active_req,
                          yfw_map_node *node) {
    Adds adds(ctx, tree);
    adds.leaf(kIcActive, OCIF_NS_IFMGR_CFG, kActive, active_req);
    adds.leaf(kIcName, OCIF_NS_IFMGR_CFG, name, node);
    if (yfw_is_subinterface(name) != 0) adds.leaf(kIcNonPhysical, OCIF_NS_IFMGR_CFG, "default", node);
    return adds.status();
}

}  // namespace

extern "C" {

int ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(const yfw_map_node *entry) {
    if (entry == nullptr) return 0;
    for (const yfw_map_node &kid : children_of(entry)) {
        if (!tag_is(&kid, "index") || !has_value(&kid)) continue;
        uint32_t index = 0;
        return ifname::parse_index(kid.value, &index) && index == 0 ? 1 : 0;
    }
    return 0;
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                            yfw_map_datatree *tree, uint32_t zero) {
    (void)zero;
    if (ctx == nullptr || node == nullptr || tree == nullptr) return fail(ctx, YFW_MAP_ERR_INVALID_ARGS, __func__);
    WalkModePause pause(ctx);
    // Sub-interface 0 is the parent itself; a read names what to fetch and passes no request node.
    yfw_map_node *req =
        (is_read(ctx) || ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(node) != 0) ? nullptr : node;
    return Adds(ctx, tree).entry(kIcSlash, OCIF_NS_IFMGR_CFG, nullptr, req);
}

OCIF_EXPORT uint32_t ymap_list_create_subtree_helper(yfw_map_node **array, uint32_t pos, const char *tag,
                                                     const char *ns, const char *value, yfw_map_node *model) {
    if (array == nullptr || *array == nullptr || tag == nullptr || ns == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    yfw_map_node *n = &(*array)[pos];
    std::memset(static_cast<void *>(n), 0, sizeof *n);
    n->tag = yfw_strdup(tag, "YFW MAP sub help");
    if (n->tag == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    n->flags |= YFW_MAP_NF_TAG;
    n->ns = yfw_strdup(ns, "YFW MAP ns if");
    if (n->ns == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    n->flags |= YFW_MAP_NF_NS;
    if (value != nullptr) {
        n->value = yfw_strdup(value, "YFW MAP data if");
        if (n->value == nullptr) return YFW_MAP_ERR_NO_MEMORY;
        n->flags |= YFW_MAP_NF_VALUE;
    }
    if (model != nullptr && (model->flags & YFW_MAP_NF_OP_SET) != 0) {
        n->op = model->op;
        n->flags |= YFW_MAP_NF_OP_SET;
    }
    return 0;
}

OCIF_EXPORT uint32_t ymap_list_create_subtree(yfw_map_node **array, uint32_t pos, const char *key_tag, const char *ns,
                                              const char *key_value, yfw_map_node *model) {
    if (array == nullptr || *array == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    auto *key = static_cast<yfw_map_node *>(ubo_named_calloc_(1, sizeof(yfw_map_node), "YFW-MAP", 0));
    if (key == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    uint32_t status = ymap_list_create_subtree_helper(&key, 0, key_tag, ns, key_value, nullptr);
    if (status != 0) return status;
    status = ymap_list_create_subtree_helper(array, pos, "LIST_INSTANCE_NODE", ns, nullptr, model);
    if (status != 0) return status;
    yfw_map_node *instance = &(*array)[pos];
    instance->children = key;
    instance->child_count = 1;
    instance->flags |= YFW_MAP_NF_CHILDREN;
    return 0;
}

namespace {

// The index texts of one enumeration, in order: the first ones in the frame, and from the first that does
// not fit there (past kHeld texts, or longer than an index's digits) on, the rest on the heap.
class IndexTexts {
public:
    size_t size() const { return held_ + more_.size(); }
    // May throw std::bad_alloc, for a text kept on the heap.
    void add(const char *text) {
        const size_t n = strnlen(text, ifname::kIndexDigits + 1);
        if (more_.empty() && held_ < kHeld && n <= ifname::kIndexDigits) {
            memcpy(text_[held_], text, n);
            text_[held_++][n] = '\0';
        } else {
            more_.emplace_back(text);
        }
    }
    // The k-th text (k below size()).
    const char *operator[](size_t k) const { return k < held_ ? text_[k] : more_[k - held_].c_str(); }

private:
    static constexpr size_t kHeld = 64;
    char text_[kHeld][ifname::kIndexDigits + 1];
    size_t held_ = 0;
    std::vector<std::string> more_;
};

// The system database's list of one enumeration: the database's own, released (sysdb_list_free) once, at
// whichever exit the enumeration takes.  What the framework's allocator hands out for the instances is not
// the list's: it stays the framework's.
class DatabaseList {
public:
    DatabaseList() = default;
    ~DatabaseList() {
        if (list_ != nullptr) sysdb_list_free(list_);
    }
    DatabaseList(const DatabaseList &) = delete;
    DatabaseList &operator=(const DatabaseList &) = delete;

    sysdb_list **out() { return &list_; }  // where the lookup hands the list back
    sysdb_list *get() const { return list_; }

private:
    sysdb_list *list_ = nullptr;
};

}  // namespace

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(yfw_map_ctx *ctx,
                                                                                    yfw_map_node *node,
                                                                                    yfw_map_datatree *tree) {
    (void)tree;
    if (ctx == nullptr || node == nullptr) return fail(ctx, YFW_MAP_ERR_INVALID_ARGS, __func__);
    yfw_map_request_state *state = ctx->request_state;
    if (state->cur_ifname[0] == '\0') return 0;
    // Every failure of the enumeration concerns the interface whose sub-interfaces it lists.
    const char *ifname = state->cur_ifname;

    DatabaseList list;
    uint32_t count = kSubinterfaceCountUnknown;
    uint32_t status = yfw_get_subinterface_list(list.out(), &count, ifname);
    if (status != 0) return fail(ctx, status, ifname);

    // The database's count is an upper bound at most: left at its preset
    // it says nothing, and a list may end early.  The instances are sized
    // from the entries the list actually returns.
    const bool count_known = count != kSubinterfaceCountUnknown;
    IndexTexts indexes;
    try {
        for (uint32_t taken = 0; list.get() != nullptr && (!count_known || taken < count); ++taken) {
            const char *name = nullptr;
            const void *second = nullptr;
            const uint32_t r = sysdb_list_next(list.get(), &name, &second, 0);
            if (r != 0) {
                if (count_known) {
                    YFW_TRC(ctx, "sysdb_list_next failed");
                    status = fail(ctx, r, ifname);
                }
                break;
            }
            if (name == nullptr) {
                YFW_TRC(ctx, "Reached the end of the list");
                if (!count_known) break;
                continue;
            }
            char converted[IMC_IFNAME_LEN + 1];
            std::memset(converted, 0, sizeof converted);
            convert_ifname_output(converted, name);
            const ifname::Form form = ifname::split(converted);
            if (form.kind == ifname::Kind::Interface) continue;
            if (form.kind == ifname::Kind::Malformed) {
                YFW_TRC(ctx, "Skipping sub-interface %s: its index is not a number", converted);
                continue;
            }
            // Instance 0, the interface itself, is built below: the database's "X.0" is no second one.
            if (!ifname::own_subinterface(form)) {
                YFW_TRC(ctx, "Skipping sub-interface %s: sub-interface 0 is the interface itself", converted);
                continue;
            }
            if (indexes.size() >= static_cast<size_t>(UINT32_MAX) - 1) {
                status = fail(ctx, YFW_MAP_ERR_NO_MEMORY, ifname);
                break;
            }
            indexes.add(form.index);
        }
    } catch (const std::bad_alloc &) {
        YFW_ERR(ctx, "Failed to allocate subtrees!");
        return fail(ctx, YFW_MAP_ERR_NO_MEMORY, ifname);
    }

    const size_t wanted = indexes.size() + 1;  // instance 0 is the parent itself
    yfw_map_node *array = nullptr;
    if (wanted <= SIZE_MAX / sizeof(yfw_map_node))
        array = static_cast<yfw_map_node *>(ubo_named_calloc_(wanted, sizeof(yfw_map_node), "YFW MAP mysub if", 0));
    if (array == nullptr) {
        YFW_ERR(ctx, "Failed to allocate subtrees!");
        return fail(ctx, YFW_MAP_ERR_NO_MEMORY, ifname);
    }

    uint32_t built = 0;
    if (ymap_list_create_subtree(&array, 0, "index", OCIF_NS_OC_INTERFACES, "0", node) != 0) {
        status = fail(ctx, YFW_MAP_ERR_NO_MEMORY, ifname);
    } else {
        built = 1;
        for (size_t k = 0; k < indexes.size(); ++k) {
            if (ymap_list_create_subtree(&array, built, "index", OCIF_NS_OC_INTERFACES, indexes[k], node) != 0) {
                status = fail(ctx, YFW_MAP_ERR_NO_MEMORY, ifname);
                break;
            }
            ++built;
        }
    }
    if (built > 0)
        (void)yfw_map_util_itree_stack_push(ctx, array, built, ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb);
    return status;  // the list released after the push, as the last step
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_list_lvla_interfaces_subinterfaces_subinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const bool read = is_read(ctx);
    if (ctx->request_state->expand_all == YFW_MAP_EXPAND_ALL) {
        // A read or deletion of every sub-interface of the interface.
        OCIF_RETURN(ctx, ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree));
    }
    // The entry itself decides: an entry that names its index is that sub-interface.
    const yfw_map_node *key = key_child(node, "index");
    if (key != nullptr && !has_value(key) && !read) {
        YFW_ERR(ctx, "Empty list key specified.");
        OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "index");
    }
    uint32_t index = 0;
    if (key != nullptr && has_value(key) && !ifname::parse_index(key->value, &index)) {
        YFW_ERR(ctx, "List key node error.");
        OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "index");
    }
    const bool keyed = key != nullptr && has_value(key);
    if (!keyed && !read) {
        YFW_ERR(ctx, "No keys specified with a list node.");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "index");
    }
    if (yfw_map_is_request_delete(node) == 0) {
        OCIF_RETURN(ctx, keyed ? ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(ctx, node, tree, 0)
                               : ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree));
    }
    if (!keyed) OCIF_RETURN(ctx, ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree));
    if (index == 0) {
        // Deleting sub-interface 0 does not delete the parent's own entry.
        WalkModePause pause(ctx);
        OCIF_RETURN(ctx, Adds(ctx, tree).entry(kIc, OCIF_NS_IFMGR_CFG, nullptr, nullptr));
    }
    OCIF_RETURN(ctx, Adds(ctx, tree).entry(kIc, OCIF_NS_IFMGR_CFG, nullptr, read ? nullptr : node));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_subinterface_index(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    const bool read = is_read(ctx);
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    char name[ifname::kNameSize];
    std::memset(name, 0, sizeof name);
    if (has_value(node)) {
        uint32_t index = 0;
        if (!ifname::parse_index(node->value, &index)) {
            YFW_ERR(ctx, "List key node error.");
            OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "index");
        }
        if (!ifname::compose(name, state->cur_ifname, node->value, index)) {
            YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, state->cur_ifname);
        }
        (void)strncpy_s(state->subif_index, sizeof state->subif_index, node->value, ifname::kIndexDigits);
    } else {
        YFW_ERR(ctx, "index is not present in the input");
        if (!read && !deleted) {
            YFW_ERR(ctx, "Empty list key specified.");
            OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "index");
        }
        if (read && !ifname::compose(name, state->cur_ifname, nullptr, 0)) {
            YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, state->cur_ifname);
        }
    }

    if (read) OCIF_RETURN(ctx, read_subif_keys(ctx, tree, state->cur_ifname[0] != '\0' ? name : nullptr));
    if (deleted) OCIF_RETURN(ctx, 0);
    if (state->cur_ifname[0] == '\0') {
        YFW_ERR(ctx, "Interface name does not exists");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    WalkModePause pause(ctx, std::strlen(name) > 1);
    OCIF_RETURN(ctx, write_subif_keys(ctx, tree, name, node, node));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_index(yfw_map_ctx *ctx,
                                                                                         yfw_map_node *node,
                                                                                         yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    if (!has_value(node)) {
        YFW_ERR(ctx, "index is not present in the input");
        OCIF_RETURN(ctx, 0);
    }
    uint32_t index = 0;
    if (!ifname::parse_index(node->value, &index)) {
        YFW_ERR(ctx, "List key node error.");
        OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "index");
    }
    char name[ifname::kNameSize];
    if (!ifname::compose(name, state->cur_ifname, node->value, index)) {
        YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, state->cur_ifname);
    }
    const bool expanding = state->expand_all == YFW_MAP_EXPAND_ALL;
    // A filter on the index: the native entry of that name, nothing created.
    if (is_read(ctx)) OCIF_RETURN(ctx, expanding ? 0 : read_subif_keys(ctx, tree, name_or_none(name)));
    // The index names the native key interface-name, which is not deletable
    // on its own; the sub-interface's deletion removes it.
    if (yfw_map_is_request_delete(node) != 0 || expanding) OCIF_RETURN(ctx, 0);
    if (state->cur_ifname[0] == '\0') {
        YFW_ERR(ctx, "Interface name does not exists");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    OCIF_RETURN(ctx, write_subif_keys(ctx, tree, name, nullptr, node));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_check_index_data(yfw_map_ctx *ctx,
                                                                                     yfw_map_node *node,
                                                                                     yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const Children kids = children_of(node);
    if (kids.empty()) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    for (yfw_map_node &kid : kids) {
        if (!has_tag(&kid)) {
            YFW_ERR(ctx, "No Tag is available!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
        }
        if (!tag_is(&kid, "index")) continue;
        YFW_TRC(ctx, "index matched");
        kid.is_key = 1;
        kid.key_flags |= YFW_MAP_KF_CONSUMED;
        break;
    }
    OCIF_RETURN(ctx, 0);
}

}  // extern "C"
