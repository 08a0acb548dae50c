// Interface names chosen to collide under the stand-in's earlier, unkeyed
// hash of a text (old_hash_text below, main 848b4f7's yfwhost::hash_text):
// every step of it can be undone, so names with one and the same hash, which
// an open-addressing table probes one after the other, are cheap to compute.
// The benchmark's colliding-names read (scripts/bench-e2e.sh --names) and the
// test that the keyed hash spreads them (tests/host/test_host_hash.cpp).
//
// A name is 22 characters: "Eth", 5 characters counted up (the rest of the
// first 8-byte word), 8 characters solved from them (the second word) and a
// tail of 6 fixed ones, each of kNameAlphabet (no '.', so no sub-interface;
// no '_', so that no two names have one service form; nothing JSON escapes).
#ifndef OCIFMGR_BENCH_COLLIDING_NAMES_H
#define OCIFMGR_BENCH_COLLIDING_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocifbench {

inline constexpr std::string_view kNameAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz/-+=:@#%&!?~^$*,;<>";
inline constexpr size_t kNameLength = 22;

// The earlier hash of a text (seed 0).
uint64_t old_hash_text(std::string_view s);

// n distinct names of one old hash; at most about 300,000 (the first words run out).
std::vector<std::string> colliding_names(size_t n);

// n distinct names of the same shape and length, their middle drawn at random (a fixed seed).
std::vector<std::string> ordinary_names(size_t n);

// N native interface-configuration entries of these names (active, name, description), a get-config's data,
// and the device model of the same names: RFC 7951 JSON with a final newline.
std::string names_config_json(const std::vector<std::string> &names);
std::string names_device_json(const std::vector<std::string> &names);

}  // namespace ocifbench

#endif  // OCIFMGR_BENCH_COLLIDING_NAMES_H
