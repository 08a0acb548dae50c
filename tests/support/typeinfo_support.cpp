#include "typeinfo_support.h"

#include <cstring>
#include <fstream>
#include <sstream>

using yfwhost::N;
using yfwhost::Spec;

namespace typeinfotest {

namespace {

const std::string kPfi = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";

Spec side(const char *tag) {
    Spec failure = with_leaves("asserted-failure", {"type", "reported-state", "debounced-state", "current-state",
                                                    "stable-time", "debounced-delay"});
    Spec s = with_leaves(tag, {"mac-address", "wrap-state", "packet-sent-timer", "send-timer-time-remaining",
                               "wtr-timer-remaining", "self-detected-request", "remote-request",
                               "rx-neighbor-mac-address", "rx-message-type", "rx-path-type", "rx-ttl",
                               "rx-packet-test", "tx-neighbor-mac-address", "tx-message-type", "tx-path-type",
                               "tx-ttl", "tx-packet-test", "delay-keep-alive-trigger"});
    s.kids.push_back(failure);
    s.kids.push_back(failure);
    return s;
}

Spec nodes(const char *tag) {
    return with_leaves(tag, {"node-name", "srr-entry-exits", "mac-address", "outer-failure", "inner-failure",
                             "is-last-announce-received", "last-announce-received-time"});
}

Spec member(const char *name) {
    Spec m = with_leaves("member",
                         {"bandwidth", "port-priority", "port-number", "underlying-link-id", "link-order-number"},
                         {with_leaves("member-mux-data",
                                      {"mux-state", "error", "member-mux-state-reason", "member-state",
                                       "mux-state-reason"},
                                      {with_leaves("member-mux-state-reason-data", {"reason-type", "severity"})}),
                          with_leaves("mac-address", {"address"})});
    m.kids.push_back(N("interface-name", name));
    for (const char *t : {"iccp-node", "member-type", "member-name"}) m.kids.push_back(N(t, "1"));
    return m;
}

Spec address(const char *tag) { return with_leaves(tag, {"afi", "ipv4", "ipv6"}); }

}  // namespace

Spec with_leaves(const std::string &tag, std::initializer_list<const char *> leaves, std::initializer_list<Spec> kids) {
    Spec s = N(tag, kids);
    for (const char *l : leaves) s.kids.push_back(N(l, "1"));
    return s;
}

Spec srp_information() {
    Spec ips_local = with_leaves("local-information", {"mac-address", "is-inter-card-bus-enabled", "wtr-timer-period"},
                                 {side("side-a"), side("side-b")});
    Spec ring_node = with_leaves("ring-node", {"hop-count", "mac-address", "ipv4-address", "is-wrapped",
                                               "is-srr-supported", "node-name"});
    Spec topology_local = with_leaves("local-information",
                                      {"topology-timer", "next-topology-packet-delay",
                                       "time-since-last-topology-packet-received", "time-since-last-topology-change",
                                       "number-of-nodes-on-ring"},
                                      {ring_node, ring_node});
    Spec detailed = with_leaves(
        "srr-detailed-info",
        {"version-number", "is-wrong-version-received", "last-wrong-version-receive-time", "mac-address", "node-state",
         "is-outer-ring-in-use", "is-inner-ring-in-use", "is-announce", "outer-fail-type", "inner-fail-type",
         "packet-send-timer", "next-srr-packet-send-time", "single-ring-bw", "wtr-time",
         "wtr-timer-remaining-outer-ring", "wtr-timer-remaining-inner-ring"},
        {});
    for (const char *t : {"nodes-on-ring", "nodes-not-on-ring"}) {
        detailed.kids.push_back(nodes(t));
        detailed.kids.push_back(nodes(t));
    }
    Spec inner = N("srp-information",
                   {with_leaves("ips-info", {"is-admin-down"}, {}),
                    with_leaves("topology-info", {"is-admin-down"}, {}),
                    with_leaves("srr-info", {"is-admin-down", "is-srr-enabled"}, {}),
                    with_leaves("rate-limit-info", {"is-admin-down"}, {})});
    inner.kids[0].kids.push_back(ips_local);
    inner.kids[0].kids.push_back(ips_local);
    inner.kids[1].kids.push_back(topology_local);
    inner.kids[1].kids.push_back(topology_local);
    inner.kids[2].kids.push_back(detailed);
    inner.kids[2].kids.push_back(detailed);
    for (int i = 0; i < 2; ++i) inner.kids[3].kids.push_back(with_leaves("rate-limit-detailed-info", {"min-priority-value"}));
    const std::initializer_list<const char *> rate = {"bit-rate-sent", "packet-rate-sent", "bit-rate-received",
                                                      "packet-rate-received"};
    const std::initializer_list<const char *> errors = {
        "error-packets-received",       "crc-errors",
        "input-insufficient-resource-events", "mac-aborts-received",
        "mac-runt-packets-received",    "mac-giant-packets-received",
        "framer-runt-packets-received", "framer-giant-packets-received",
        "framer-aborts-received"};
    Spec statistics = with_leaves("srp-statistics", {"data-rate-interval"},
                                  {with_leaves("side-a-data-rate", rate), with_leaves("side-b-data-rate", rate),
                                   with_leaves("side-a-errors", errors), with_leaves("side-b-errors", errors)});
    return N("srp-information", {inner, statistics});
}

Spec tunnel_information() {
    return with_leaves("tunnel-information",
                       {"source-name", "source-ipv4-address", "destination-ipv4-address", "tunnel-type", "key", "ttl"});
}

Spec bundle_information() { return N("bundle-information", {member("Eth0/2/0"), member("Eth0/2/1")}); }

Spec serial_information() { return with_leaves("serial-information", {"timeslots"}); }

Spec sonet_pos_information() { return with_leaves("sonet-pos-information", {"aps-state"}); }

Spec tunnel_gre_information() {
    return with_leaves("tunnel-gre-information",
                       {"source-name", "tunnel-tos", "tunnel-ttl", "key", "keepalive-period",
                        "keepalive-maximum-retry", "tunnel-mode", "keepalive-state", "df-bit-state", "key-bit-state"},
                       {address("source-ip-address"), address("destination-ip-address")});
}

Spec pseudowire_head_end_information() {
    return with_leaves("pseudowire-head-end-information", {"interface-list-name", "l2-overhead", "internal-label"});
}

Spec cem_information() { return with_leaves("cem-information", {"timeslots", "payload", "dejitter-buffer", "framing"}); }

Spec gcc_information() { return with_leaves("gcc-information", {"derived-mode", "sec-state"}); }

Spec type_information() {
    return with_leaves("interface-type-information", {"interface-type-info"},
                       {srp_information(), tunnel_information(), bundle_information(), serial_information(),
                        sonet_pos_information(), tunnel_gre_information(), pseudowire_head_end_information(),
                        cem_information(), gcc_information()});
}

bool is_list_tag(const std::string &tag) {
    for (const char *t : {"member", "local-information", "asserted-failure", "ring-node", "srr-detailed-info",
                          "nodes-on-ring", "nodes-not-on-ring", "rate-limit-detailed-info"})
        if (tag == t) return true;
    return false;
}

Census census(const Spec &s) {
    Census c;
    if (s.kids.empty() && s.has_value) {
        c.leaves = 1;
        return c;
    }
    (is_list_tag(s.tag) ? c.entries : c.containers) = 1;
    for (const Spec &k : s.kids) {
        const Census kc = census(k);
        c.leaves += kc.leaves;
        c.entries += kc.entries;
        c.containers += kc.containers;
    }
    return c;
}

std::vector<Listed> read_names(const std::string &path) {
    std::vector<Listed> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Listed l;
        std::string binding;
        words >> l.name >> binding >> l.alias;
        if (!binding.empty()) l.binding = binding[0];
        out.push_back(l);
    }
    return out;
}

std::string walker_of(const Listed &l) {
    if (l.alias.empty()) return "";
    if (l.alias == "body") {
        const std::string suffix = "_parse_augments";
        return l.name.substr(0, l.name.size() - suffix.size());
    }
    for (const char *infix : {"cont_", "list_", "leaf_"})
        if (l.name.compare(0, kPfi.size() + std::strlen(infix), kPfi + infix) == 0)
            return kPfi + l.name.substr(kPfi.size() + std::strlen(infix));
    return "";
}

}  // namespace typeinfotest
