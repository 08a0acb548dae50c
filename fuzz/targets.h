/*
 * The fuzz targets: every registered root walker of both directions, and
 * one target for the exported augment walkers and the unregistered roots.
 * A target decodes one input (tree_decoder.h), resets the platform
 * stand-in, runs the walker in a fresh session and returns its status.
 */
#ifndef OCIFMGR_FUZZ_TARGETS_H
#define OCIFMGR_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"

namespace yfwhost {
class Session;
}

namespace ocif_fuzz {

// One walker a target may call.
struct Entry {
    const char *walker;          // its exported name
    yfw_map_walker_fn fn;
    const char *top_tag;         // the tag the walker's top node has
    const char *top_ns;
    uint32_t usual_op;           // the operation code it usually runs under
    bool under_entry;            // may be handed an output interface entry as the tree
};

struct Target {
    const char *name;            // fuzz_<name>, corpus_<name>
    std::vector<Entry> entries;  // more than one: the first input byte chooses
    size_t steps = 0;            // further walks of the same request (each with its selector)
};

const std::vector<Target> &targets();
const Target *find_target(const std::string &name);

// Once per process: quiet stand-in, start hook.
void setup();

// What a run leaves to look at before its session ends.
struct Outcome {
    const Entry *entry = nullptr;  // the walker that ran (the last, for a sequence)
    uint32_t status = 0;           // its status
    bool clean = false;            // no platform faults, node and tree given
};
using Inspect = std::function<void(const Outcome &, yfwhost::Session &)>;

// Runs one input against a target (the stand-in is reset first) and returns
// the walker's status; inspect (when given) sees the session before it ends.
uint32_t run(const Target &t, const uint8_t *data, size_t size, const Inspect &inspect = nullptr);

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_TARGETS_H */
