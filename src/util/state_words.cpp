// Interface status and LACP state words: the interface-manager state text as
// a number and as admin and oper status, the published status words, one
// published word per LACP port-state bit, and the lag-type and LACP-mode
// conversions between the published and the native words.  Pure functions;
// every text returned is a constant.
#include <string.h>

#include "ocifmgr/ocifmgr.h"

namespace {

// Also the answer for a null or unmatched text. No row of the table carries 17, so a caller can
// tell a failed lookup from a listed state.
constexpr uint32_t kImStateUnknown = 17;

struct ImStateRow {
    const char *text;
    uint32_t number;
};

// Searched in this order; the error-disable and down-immediate variants share
// the number of their base state.
constexpr ImStateRow kImStates[] = {
    {"im-state-not-ready", 0},
    {"im-state-admin-down", 1},
    {"im-state-down", 2},
    {"im-state-up", 3},
    {"im-state-shutdown", 4},
    {"im-state-err-disable", 5},
    {"im-state-down-immediate", 6},
    {"im-state-down-immediate-admin", 6},
    {"im-state-down-graceful", 8},
    {"im-state-begin-shutdown", 9},
    {"im-state-end-shutdown", 10},
    {"im-state-begin-error-disable", 5},
    {"im-state-end-error-disable", 5},
    {"im-state-begin-down-graceful", 13},
    {"im-state-reset", 14},
    {"im-state-operational", 15},
    {"im-state-not-operational", 16},
    {"im-state-last", 18},
};

// States that read admin down and oper down.
constexpr uint32_t kDownDownStates = 0x67f3;

// These values match the cases of status_word, so a status written by
// yfw_im_state_to_adminoper_state prints as "UP" or "DOWN".
constexpr uint32_t kStatusUp = 0;
constexpr uint32_t kStatusDown = 1;

// Negative values and values above 2 fall to the default, so the result is never null.
const char *status_word(int32_t status) {
    switch (status) {
    case 0: return "UP";
    case 1: return "DOWN";
    case 2: return "TESTING";
    default: return "UNKNOWN";
    }
}

// LACP port-state bits.
constexpr int32_t kLacpActivity = 0x01;
// Each bit is tested on its own. Port state 0x3d has every bit named here but this one, so it
// reads ACTIVE, LONG, true, IN_SYNC, true, true.
constexpr int32_t kLacpTimeout = 0x02;
constexpr int32_t kLacpAggregation = 0x04;
constexpr int32_t kLacpSync = 0x08;
constexpr int32_t kLacpCollecting = 0x10;
constexpr int32_t kLacpDistributing = 0x20;

const char *bool_word(int32_t port_state, int32_t bit) { return (port_state & bit) != 0 ? "true" : "false"; }

constexpr char kUnknown[] = "UNKNOWN";

// Neither argument may be null, so callers test their input first. The match is case-sensitive,
// which keeps the published "ACTIVE" apart from the native "active".
bool equals(const char *a, const char *b) { return strcmp(a, b) == 0; }

}  // namespace

extern "C" {

OCIF_EXPORT uint32_t yfw_im_state_string_to_enum(const char *state) {
    if (state == nullptr) return kImStateUnknown;
    // The whole text must match, so "im-state-down" does not take the row of
    // "im-state-down-graceful".
    for (const ImStateRow &row : kImStates) {
        if (equals(state, row.text)) return row.number;
    }
    return kImStateUnknown;
}

// States 2 and 3 are decided first; the others are looked up as bit positions in kDownDownStates.
// State 4 finds its bit set and gives down/down, while 11 and 12 find theirs clear and write
// nothing. The bound of 15 also keeps the shift within the word's width, so 17 (unknown) leaves
// both outputs alone. Callers must therefore preset them.
OCIF_EXPORT void yfw_im_state_to_adminoper_state(uint32_t state, uint32_t *admin, uint32_t *oper) {
    uint32_t a;
    uint32_t o;
    if (state == 3) {
        a = kStatusUp;
        o = kStatusUp;
    } else if (state == 2) {
        a = kStatusUp;
        o = kStatusDown;
    } else if (state < 15 && ((kDownDownStates >> state) & 1u) != 0) {
        a = kStatusDown;
        o = kStatusDown;
    } else {
        // Every other state leaves what the caller preset.
        return;
    }
    // Either pointer may be null when the caller wants just the other status.
    if (admin != nullptr) *admin = a;
    if (oper != nullptr) *oper = o;
}

OCIF_EXPORT const char *yfw_admin_status_to_string(int32_t admin) { return status_word(admin); }

OCIF_EXPORT const char *yfw_oper_status_to_string(int32_t oper) { return status_word(oper); }

OCIF_EXPORT const char *yfw_get_lacp_state_activity(int32_t port_state) {
    return (port_state & kLacpActivity) != 0 ? "ACTIVE" : "PASSIVE";
}

OCIF_EXPORT const char *yfw_get_lacp_state_timeout(int32_t port_state) {
    return (port_state & kLacpTimeout) != 0 ? "SHORT" : "LONG";
}

OCIF_EXPORT const char *yfw_get_lacp_state_aggregatable(int32_t port_state) {
    return bool_word(port_state, kLacpAggregation);
}

OCIF_EXPORT const char *yfw_get_lacp_state_synchronization(int32_t port_state) {
    return (port_state & kLacpSync) != 0 ? "IN_SYNC" : "OUT_SYNC";
}

OCIF_EXPORT const char *yfw_get_lacp_state_collecting(int32_t port_state) {
    return bool_word(port_state, kLacpCollecting);
}

OCIF_EXPORT const char *yfw_get_lacp_state_distributing(int32_t port_state) {
    return bool_word(port_state, kLacpDistributing);
}

// Null gives null, while a text that matches nothing gives "UNKNOWN".
OCIF_EXPORT const char *yfw_convert_oclag_type_to_mode(const char *lag_type) {
    if (lag_type == nullptr) return nullptr;
    if (equals(lag_type, "STATIC")) return "on";
    if (equals(lag_type, "LACP")) return "active";
    return kUnknown;
}

OCIF_EXPORT const char *yfw_convert_oclacpmode_to_mode(const char *lacp_mode) {
    if (lacp_mode == nullptr) return nullptr;
    if (equals(lacp_mode, "ACTIVE")) return "active";
    if (equals(lacp_mode, "PASSIVE")) return "passive";
    return kUnknown;
}

// Both LACP modes become one lag type, so a round trip loses the difference: "passive" gives
// "LACP", which yfw_convert_oclag_type_to_mode turns into "active".
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclag_type(const char *mode) {
    if (mode == nullptr) return nullptr;
    if (equals(mode, "active") || equals(mode, "passive")) return "LACP";
    if (equals(mode, "on")) return "STATIC";
    return kUnknown;
}

// The flag is 1 just for "active" and "passive". "on" yields "UNKNOWN" with flag 0, and a null
// mode yields null with flag 0, so test the flag before using the word.
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclacp_mode(const char *mode, uint32_t *valid) {
    uint32_t ok = 0;
    const char *word = nullptr;
    if (mode != nullptr) {
        if (equals(mode, "active")) {
            word = "ACTIVE";
            ok = 1;
        } else if (equals(mode, "passive")) {
            word = "PASSIVE";
            ok = 1;
        } else {
            word = kUnknown;
        }
    }
    // Written on every path, so the caller need not preset it.
    if (valid != nullptr) *valid = ok;
    return word;
}

}  // extern "C"
