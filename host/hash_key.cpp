// The key of the stand-in's and ocifmap's hash tables (hash_table.h): drawn
// once, when libyfwhost is loaded, from a source that neither fails nor
// blocks.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <sys/auxv.h>
#include <sys/random.h>
#include <sys/types.h>

#include "yfwhost/hash_table.h"

namespace yfwhost {

SipKey g_hash_key;

namespace {

// getrandom with GRND_NONBLOCK answers at once: it fails (EAGAIN) only before the kernel's pool is ready, and
// where the call is missing or refused.  Then the 16 random bytes the kernel gives every program it starts
// (AT_RANDOM), which the C library takes its stack guard from: put through SipHash-2-4 under a fixed key, so
// that a key never shows them.
SipKey drawn_key() {
    unsigned char bytes[sizeof(SipKey)];
    ssize_t n = 0;
    do {
        n = getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    } while (n < 0 && errno == EINTR);
    SipKey k;
    if (n == static_cast<ssize_t>(sizeof bytes)) {
        std::memcpy(&k, bytes, sizeof k);
        return k;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): getauxval hands the bytes' address as a number
    const auto *at_random = reinterpret_cast<const char *>(getauxval(AT_RANDOM));
    const std::string_view seed(at_random != nullptr ? at_random : "", at_random != nullptr ? 16 : 0);
    const SipKey derive{0x6b65792d66726f6dull, 0x2d61742d72616e64ull};
    k.k0 = siphash<2, 4, true>(derive, seed, 0);
    k.k1 = siphash<2, 4, true>(derive, seed, 1);
    return k;
}

// Before every other constructor of the library (priority 101, the first there is), and so before any table
// is used: the libraries a program links run their constructors before the program's own.
[[gnu::constructor(101)]] void draw_hash_key() { g_hash_key = drawn_key(); }

}  // namespace

void fix_hash_key(SipKey key) { g_hash_key = key; }

}  // namespace yfwhost
