// Read-direction helpers: the value an earlier handler already wrote for one
// counter leaf of a published list entry, and the moment that lies a number
// of seconds in the past, as local date and time text or as nanoseconds
// since the epoch.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/counters.h"
#include "util/node.h"
#include "util/request.h"

namespace {

// The caller's buffer for the time stamp text must hold this many bytes: the last of them is
// written even when the text is short.
constexpr size_t kStampLen = 80;
constexpr size_t kZoneLen = 20;
constexpr long kNsPerMs = 1000000L;

using ocif::util::children_of;
using ocif::util::has_value;
using ocif::util::tag_is;

bool has_children_flag(const yfw_map_node *n) { return (n->flags & YFW_MAP_NF_CHILDREN) != 0; }

}  // namespace

uint64_t ocif::util::moment_ns(uint32_t seconds) {
    const uint64_t now = fts_get_stamp_fast();
    // The widening to 64 bits comes before the multiplication, and even the largest 32-bit count
    // of seconds then fits. With 0 seconds the whole seconds of now are taken off and its fraction
    // remains: a now of 5250000000 gives 250000000.
    const uint64_t back = static_cast<uint64_t>(seconds_back(seconds, now)) * kNsPerSecond;
    return now >= back ? now - back : 0;
}

extern "C" {

// Answers 0 once the entry is found, even when it has no such counter yet. *out_value is written
// only for a leaf that has a value, so the caller sets it to null beforehand; the text handed back
// is the tree's own, not a copy.
OCIF_EXPORT uint32_t yfw_map_get_output_node_info_counters(yfw_map_ctx *ctx, yfw_map_datatree *tree,
                                                           yfw_map_datatree **out_entry, const char *list_path,
                                                           const char *key_value, const char *key_leaf,
                                                           const char *counter_leaf, char **out_value) {
    yfw_map_datatree *found = nullptr;
    // A caller that passes no out_entry still gets the counter looked up, through the local slot.
    yfw_map_datatree **entry_slot = out_entry != nullptr ? out_entry : &found;
    if (yfw_map_search_list(ctx, tree, entry_slot, list_path, key_value, key_leaf, nullptr) != 0)
        return ocif::util::fail(ctx, YFW_MAP_ERR_NOT_FOUND, key_value, list_path);
    const yfw_map_node *entry = reinterpret_cast<const yfw_map_node *>(*entry_slot);
    if (entry == nullptr) return ocif::util::fail(ctx, YFW_MAP_ERR_NOT_FOUND, key_value, list_path);

    const char *key_text = key_value != nullptr ? key_value : "";
    for (const yfw_map_node &state : children_of(entry)) {
        if (!tag_is(&state, "state")) continue;
        YFW_TRC(ctx, "State container found inside the interface list =%s", key_text);
        // A state without children ends the lookup as "no value yet", which sum_counter takes as a
        // sum that starts from its own count.
        if (!has_children_flag(&state)) return 0;
        for (const yfw_map_node &counters : children_of(&state)) {
            if (!tag_is(&counters, "counters")) continue;
            YFW_TRC(ctx, "Found counters cntainer inside the interface list = %s.", key_text);
            if (!has_children_flag(&counters)) return 0;
            for (const yfw_map_node &leaf : children_of(&counters)) {
                if (!tag_is(&leaf, counter_leaf)) continue;
                if (has_value(&leaf) && out_value != nullptr) *out_value = leaf.value;
                return 0;
            }
        }
    }
    return 0;
}

OCIF_EXPORT void yfw_convert_seconds_to_timestamp(char *out, uint32_t seconds) {
    const uint32_t back = seconds != 0 ? seconds : ocif::util::seconds_back(0, fts_get_stamp_fast());

    struct timespec now;
    memset(&now, 0, sizeof now);
    (void)clock_gettime(CLOCK_REALTIME, &now);
    // Only whole seconds are subtracted, so the milliseconds printed below are those of now.
    time_t then = now.tv_sec - static_cast<time_t>(back);

    struct tm local;
    memset(&local, 0, sizeof local);
    // A moment that cannot be expressed as a calendar date gives an empty text.
    if (localtime_r(&then, &local) == nullptr) {
        if (out != nullptr) out[0] = '\0';
        return;
    }

    char date[kStampLen];
    int n = snprintf(date, sizeof date, "%d-%02d-%02d %02d:%02d:%02d.%3ld", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / kNsPerMs);
    if (n < 0) date[0] = '\0';

    char zone[kZoneLen];
    // On a result of 0 the contents of zone are unspecified, so it is emptied before it is
    // printed.
    if (strftime(zone, sizeof zone, "%Z", &local) == 0) zone[0] = '\0';

    if (out == nullptr) return;
    n = snprintf(out, kStampLen, "%s %s", date, zone);
    if (n < 0) out[0] = '\0';
    out[kStampLen - 1] = '\0';
}

}  // extern "C"
