#!/usr/bin/env python3
"""The naive peer of the end-to-end benchmark (scripts/bench-e2e.sh).

Maps the benchmark's documents the plain way, with no framework, no schema
and no stand-in: load the whole JSON document, rename and convert what the
mapping maps for this data into the other shape, dump it.  It writes the same
leaves as ocifmap for the benchmark's data (the script compares the two),
typed as the published models type them, on one line.

    naive_peer.py read FILE      native operational state and statistics, or interface configuration
    naive_peer.py edit FILE      a published edit of interfaces -> the native configuration to apply
"""
import json
import sys

OPER = "Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces"
STATS = "Zarvo-KEL-QV-infra-statsd-oper:infra-statistics"
CFG = "Zarvo-KEL-QV-ifmgr-cfg:interface-configurations"
ETH_CFG = "Zarvo-KEL-QV-drivers-media-eth-cfg:ethernet"
BUNDLE_CFG = "Zarvo-KEL-QV-bundlemgr-cfg:bundle-member"

IF_TYPES = {"IFT_ETHERNET": "iana-if-type:ethernetCsmacd"}
STATUS = {"im-state-up": "UP", "im-state-down": "DOWN", "im-state-admin-down": "DOWN"}
KEPT_PROTOCOLS = ("IPV4_UNICAST", "IPV6_UNICAST")

# full-interface-stats -> published counters, as they stand
COUNTERS = (
    ("broadcast-packets-received", "in-broadcast-pkts"),
    ("multicast-packets-received", "in-multicast-pkts"),
    ("input-errors", "in-errors"),
    ("input-drops", "in-discards"),
    ("broadcast-packets-sent", "out-broadcast-pkts"),
    ("multicast-packets-sent", "out-multicast-pkts"),
    ("output-drops", "out-discards"),
    ("output-errors", "out-errors"),
    ("last-discontinuity-time", "last-clear"),
    ("unknown-protocol-packets-received", "in-unknown-protos"),
)
# protocol statistics summed into the published counters
SUMS = (
    ("bytes-received", "in-octets"),
    ("packets-received", "in-unicast-pkts"),
    ("bytes-sent", "out-octets"),
    ("packets-sent", "out-unicast-pkts"),
)


def counters_of(full, protocols):
    c = {}
    if protocols is None:
        # without protocol statistics (sub-interfaces): octets as they stand, unicast what is not multi- or
        # broadcast (none when those are more)
        c["in-octets"] = str(full["bytes-received"])
        c["in-unicast-pkts"] = str(max(
            0, full["packets-received"] - full["multicast-packets-received"] - full["broadcast-packets-received"]))
        c["out-octets"] = str(full["bytes-sent"])
        c["out-unicast-pkts"] = str(max(
            0, full["packets-sent"] - full["multicast-packets-sent"] - full["broadcast-packets-sent"]))
    else:
        for native, published in SUMS:
            c[published] = str(sum(p[native] for p in protocols))
    for native, published in COUNTERS:
        if native in full:
            c[published] = str(full[native])
    return c


def state_of(q, protocols, sub):
    s = {}
    if sub:
        s["index"] = int(q["interface-name"].rsplit(".", 1)[1])
    else:
        s["name"] = q["interface-name"]
        s["type"] = IF_TYPES[q["interface-type"]]
        s["mtu"] = q["mtu"]
    s["description"] = q["description"]
    s["enabled"] = True
    if sub:
        s["name"] = q["interface-name"]
    s["ifindex"] = q["if-index"]
    s["admin-status"] = STATUS[q["state"]]
    s["oper-status"] = STATUS[q["line-state"]]
    s["last-change"] = str(q["last-state-transition-time"])
    s["counters"] = counters_of(q["interface-statistics"]["full-interface-stats"], protocols)
    return s


def read_oper(doc):
    protocols = {}
    for st in doc.get(STATS, {}).get("interfaces", {}).get("interface", []):
        kept = [p for p in st["protocols"]["protocol"] if p["protocol-name"] in KEPT_PROTOCOLS]
        protocols[st["interface-name"]] = kept
    entries, by_name = [], {}
    for q in doc[OPER]["interface-qv"]["interface"]:
        parent = q.get("parent-interface-name")
        if parent is None:
            e = {"name": q["interface-name"], "state": state_of(q, protocols.get(q["interface-name"]), False)}
            by_name[e["name"]] = e
            entries.append(e)
        else:
            sub = state_of(q, None, True)
            e = by_name[parent]
            e.setdefault("subinterfaces", {"subinterface": []})["subinterface"].append(
                {"index": sub["index"], "state": sub})
    return {"openconfig-interfaces:interfaces": {"interface": entries}}


def read_config(doc):
    entries, by_name, lacp = [], {}, []
    for c in doc[CFG]["interface-configuration"]:
        name = c["interface-name"]
        enabled = "shutdown" not in c
        if "." in name:
            parent, index = name.rsplit(".", 1)
            index = int(index)
            by_name[parent].setdefault("subinterfaces", {"subinterface": []})["subinterface"].append({
                "index": index,
                "config": {"index": index, "description": c["description"], "enabled": enabled},
                "openconfig-if-ip:ipv6": {"config": {"enabled": False}},
            })
            lacp.append({"name": name})
            continue
        e = {
            "name": name,
            "config": {"name": name, "type": "iana-if-type:ethernetCsmacd", "mtu": c["mtus"]["mtu"][0]["mtu"],
                       "description": c["description"], "enabled": enabled},
        }
        delay = c.get(ETH_CFG, {}).get("carrier-delay")
        if delay is not None:
            e["hold-time"] = {"config": {"up": delay["carrier-delay-up"], "down": delay["carrier-delay-down"]}}
        member = c.get(BUNDLE_CFG)
        if member is not None:
            e["openconfig-if-ethernet:ethernet"] = {
                "config": {"openconfig-if-aggregate:aggregate-id": "Bundle-Ether%d" % member["id"]["bundle-id"]}}
        by_name[name] = e
        entries.append(e)
        lacp.append({"name": name, "config": {"name": name}})
    return {"openconfig-interfaces:interfaces": {"interface": entries},
            "openconfig-lacp:lacp": {"interfaces": {"interface": lacp}}}


def edit(doc):
    out = []
    for i in doc["openconfig-interfaces:interfaces"]["interface"]:
        cfg = i["config"]
        e = {"interface-name": cfg["name"], "active": "act",
             "mtus": {"mtu": {"owner": "Eth", "mtu": str(cfg["mtu"])}},
             "description": cfg["description"], "shutdown": [None]}
        if cfg["enabled"]:
            e["@shutdown"] = {"ietf-netconf:operation": "remove"}
        hold = i.get("hold-time", {}).get("config")
        if hold is not None:
            e[ETH_CFG] = {"carrier-delay": {"carrier-delay-up": str(hold["up"]), "carrier-delay-down": str(hold["down"])}}
        out.append(e)
        for s in i.get("subinterfaces", {}).get("subinterface", []):
            sc = s["config"]
            se = {"active": "act", "interface-name": "%s.%d" % (cfg["name"], s["index"]),
                  "interface-mode-non-physical": "default", "description": sc["description"], "shutdown": [None]}
            if sc["enabled"]:
                se["@shutdown"] = {"ietf-netconf:operation": "remove"}
            out.append(se)
    return {CFG: {"interface-configuration": out}}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("read", "edit"):
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[2], encoding="utf-8") as f:
        doc = json.load(f)
    if sys.argv[1] == "edit":
        answer = edit(doc)
    elif CFG in doc:
        answer = read_config(doc)
    else:
        answer = read_oper(doc)
    # One line, by the JSON module's C encoder (indentation would take its slow road).
    sys.stdout.write(json.dumps(answer, ensure_ascii=False))
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
