// Names of one old hash (colliding_names.h), by undoing the old hash's steps.
#include "colliding_names.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

namespace ocifbench {

namespace {

constexpr uint64_t kStart = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kWordMul = 0xff51afd7ed558ccdull;
constexpr uint64_t kTailMul = 0xc4ceb9fe1a85ec53ull;
constexpr std::string_view kPrefix = "Eth";
constexpr std::string_view kTail = "Qv7k+L";
constexpr size_t kCounted = 8 - kPrefix.size();  // characters counted up in the first word
static_assert(kPrefix.size() + kCounted + 8 + kTail.size() == kNameLength);

// The inverse of an odd number modulo 2^64 (Newton's steps, each doubling the bits that hold).
constexpr uint64_t inverse(uint64_t m) {
    uint64_t x = m;  // right in its low 3 bits: m * m = 1 modulo 8
    for (int i = 0; i < 5; ++i) x *= 2 - m * x;
    return x;
}
static_assert(inverse(kWordMul) * kWordMul == 1);

// One step of the old hash over an 8-byte word; h ^= h >> 32 is its own inverse.
constexpr uint64_t word_step(uint64_t h, uint64_t w) {
    h = (h ^ w) * kWordMul;
    return h ^ (h >> 32);
}

// The 8-byte word of s at offset at.
uint64_t word_at(std::string_view s, size_t at) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + at, 8);
    return w;
}

}  // namespace

uint64_t old_hash_text(std::string_view s) {
    uint64_t h = kStart ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) h = word_step(h, word_at(s, i));
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * kTailMul;
    return h ^ (h >> 29);
}

// Every name leaves the same state after its second word (that of the first name, all of whose counted and
// solved characters are the alphabet's first), so the tail ends them all at one hash: for a first word w0,
// the second is w1 = s0 ^ u where s0 is the state after w0 and u = (target ^ target >> 32) * inverse(kWordMul),
// kept where its 8 bytes are all of the alphabet (about one first word in 10,700).
std::vector<std::string> colliding_names(size_t n) {
    std::array<bool, 256> in_alphabet{};
    for (char c : kNameAlphabet) in_alphabet[static_cast<unsigned char>(c)] = true;
    const uint64_t start = kStart ^ kNameLength;
    std::string name(kPrefix);
    name.append(kCounted + 8, kNameAlphabet[0]);
    name.append(kTail);
    const uint64_t target = word_step(word_step(start, word_at(name, 0)), word_at(name, 8));
    const uint64_t u = (target ^ (target >> 32)) * inverse(kWordMul);

    std::vector<std::string> out;
    out.reserve(n);
    std::array<size_t, kCounted> digit{};  // the counted characters, as places in the alphabet
    for (;;) {
        const uint64_t w1 = word_step(start, word_at(name, 0)) ^ u;
        bool ok = true;
        for (int b = 0; b < 8 && ok; ++b) ok = in_alphabet[(w1 >> (8 * b)) & 0xff];
        if (ok) {
            std::memcpy(name.data() + 8, &w1, 8);
            out.push_back(name);
            if (out.size() == n) return out;
        }
        size_t k = 0;
        while (k < kCounted && ++digit[k] == kNameAlphabet.size()) digit[k++] = 0;
        if (k == kCounted) throw std::length_error("colliding_names: the first words ran out");
        for (size_t j = 0; j <= k && j < kCounted; ++j) name[kPrefix.size() + j] = kNameAlphabet[digit[j]];
    }
}

std::vector<std::string> ordinary_names(size_t n) {
    std::mt19937_64 random(20261227);
    std::vector<std::string> out;
    out.reserve(n);
    std::string name(kPrefix);
    name.append(kCounted + 8, ' ');
    name.append(kTail);
    while (out.size() < n) {
        for (size_t j = kPrefix.size(); j < 8 + 8; ++j) name[j] = kNameAlphabet[random() % kNameAlphabet.size()];
        out.push_back(name);  // 80^13 middles: two alike in 100,000 draws once in about 10^14
    }
    return out;
}

std::string names_config_json(const std::vector<std::string> &names) {
    std::string j = "{\"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations\":{\"interface-configuration\":[";
    j.reserve(names.size() * 96);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i != 0) j += ',';
        j += "{\"active\":\"act\",\"interface-name\":\"" + names[i] + "\",\"description\":\"port " +
             std::to_string(i) + "\"}";
    }
    j += "]}}\n";
    return j;
}

std::string names_device_json(const std::vector<std::string> &names) {
    std::string j = "{\"interfaces\":[";
    j.reserve(names.size() * 96);
    char buf[128];
    for (size_t i = 0; i < names.size(); ++i) {
        snprintf(buf, sizeof buf, "\",\"handle\":%zu,\"imtype\":15,\"parse_kind\":2,\"ifindex\":%zu}", i + 1, i + 10);
        j += i != 0 ? ",{\"name\":\"" : "{\"name\":\"";
        j += names[i];
        j += buf;
    }
    j += "]}\n";
    return j;
}

}  // namespace ocifbench
