// Workloads of the benchmarks: realistic native data and published requests
// for a device of N interfaces, built straight into yfw_map_node records.
//
// N counts every interface the device reports: one in three is a physical
// port ("Eth0/<slot>/<port>") and the two after it are its sub-interfaces
// (".100" and ".200").  Each interface has
//   - operational state (interface-qv entry: name, type, state, mtu,
//     description, if-index, last change, speed, bandwidth, MAC address, data
//     rates, full interface statistics),
//   - statistics (infra-statistics entry: IPV4_UNICAST and IPV6_UNICAST
//     protocol entries, generic counters, data rate),
//   - configuration (interface-configuration entry: active, name,
//     description, mtu, shutdown on every fourth, and on a physical port the
//     Ethernet carrier delays and, on every other port, bundle membership).
// The published requests edit or read the same interfaces.  Every record
// has its own copy of its tag and value, as a decoder makes them; the
// namespaces are one text per module.
#ifndef OCIFMGR_BENCH_WORKLOAD_H
#define OCIFMGR_BENCH_WORKLOAD_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"
#include "walk/tables.h"

namespace ocifbench {

// Bump allocator of node records (contiguous child arrays) and texts.  No
// allocation per node: records come from large zeroed blocks.
class NodeArena {
public:
    NodeArena() = default;
    ~NodeArena();
    NodeArena(const NodeArena &) = delete;
    NodeArena &operator=(const NodeArena &) = delete;

    yfw_map_node *nodes(size_t count);   // count zeroed, contiguous records
    char *text(const char *s, size_t n); // a NUL-terminated copy
    size_t node_count() const { return used_nodes_; }

    // Keeps a copy of every record handed out so far; restore() puts them
    // back (the edit direction marks request nodes while it walks them).
    void save();
    void restore();

private:
    struct Block {
        yfw_map_node *base;
        size_t used;
        size_t cap;
    };
    std::vector<Block> blocks_;
    std::vector<yfw_map_node *> saved_;
    std::vector<char *> texts_;
    char *text_cur_ = nullptr;
    size_t text_room_ = 0;
    size_t used_nodes_ = 0;
};

// What one benchmark walks: one or more trees, each handed to its root walker
// with the same context and output tree, in order.
struct Workload {
    std::unique_ptr<NodeArena> arena;
    std::vector<yfw_map_node *> tops;
    std::vector<yfw_map_walker_fn> walkers;
    std::vector<const ocif::walk::Model *> models;  // the model each walker walks (the floor's)
    uint32_t op_code = 0;
    size_t interfaces = 0;   // interfaces the data or request describes
    size_t nodes = 0;        // records of all trees
    bool mutates = false;    // the walk marks the nodes (restore between runs)
};

size_t physical_count(size_t n);   // physical ports of a device of n interfaces
size_t interface_count(size_t n);  // interfaces actually generated (3 per port)

// The stand-in's device model of the same interfaces, as device JSON.
std::string device_json(size_t n);

// Read direction: operational state, then statistics, into one output tree (get).
Workload make_oper_stats(size_t n);
// Read direction: interface configuration (get-config).
Workload make_config_read(size_t n);
// Edit direction: an edit of every interface's configuration (edit with keys).
Workload make_config_edit(size_t n);
// Edit direction: the get filter of every interface by its key (get).
Workload make_get_filter(size_t n);

// Records below and including top.
size_t count_nodes(const yfw_map_node *top);

}  // namespace ocifbench

#endif  // OCIFMGR_BENCH_WORKLOAD_H
