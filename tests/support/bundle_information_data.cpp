// Native bundle-information data of the walk tests, and the leaves of each level
// with the names they trace under.
#include "bundle_information_support.h"

#include <algorithm>

using yfwhost::N;
using yfwhost::Spec;

namespace bundleinfotest {


// Nine leaves in schema order. Each row pairs the tag put into the native tree with the name its
// walker traces under, less the kBm prefix. leaves() reads the first column and names() the
// second, so a row must stay whole and in its place for both results to line up. The header's
// extern declarations give these const tables external linkage; without that include they would be
// private to this file.
const std::vector<Leaf> kProtectItemLeaves = {
    {"bundle-interface-handle", "lvla_bundleinformation_protectbundleitem_bundleinterfacehandle"},
    {"interface-up", "lvla_bundleinformation_protectbundleitem_interfaceup"},
    {"registered", "lvla_bundleinformation_protectbundleitem_registered"},
    {"slow-path-up", "lvla_bundleinformation_protectbundleitem_slowpathup"},
    {"slow-path-trigger", "lvla_bundleinformation_protectbundleitem_slowpathtrigger"},
    {"minimum-active-links", "lvla_bundleinformation_protectbundleitem_minimumactivelinks"},
    {"minimum-bandwidth", "lvla_bundleinformation_protectbundleitem_minimumbandwidth"},
    {"event-type", "lvla_bundleinformation_protectbundleitem_eventtype"},
    {"time-stamp", "lvla_bundleinformation_protectbundleitem_timestamp"},
};

// Some tags, such as slow-path-up and time-stamp, also stand in kProtectItemLeaves. Their wrapper
// names differ by level, so a trace record still tells which level was walked.
const std::vector<Leaf> kMemberInfoLeaves = {
    {"interface-handle", "lvla_bundleinformation_memberinfo_interfacehandle"},
    {"underlying-link-id", "lvla_bundleinformation_memberinfo_underlyinglinkid"},
    {"link-order-number", "lvla_bundleinformation_memberinfo_linkordernumber"},
    {"bandwidth", "lvla_bundleinformation_memberinfo_bandwidth"},
    {"node", "lvla_bundleinformation_memberinfo_node"},
    {"active", "lvla_bundleinformation_memberinfo_active"},
    {"notification-received", "lvla_bundleinformation_memberinfo_notificationreceived"},
    {"slow-path-up", "lvla_bundleinformation_memberinfo_slowpathup"},
    {"time-stamp", "lvla_bundleinformation_memberinfo_timestamp"},
};

// The leaves of bundle-brief-item: those with wrappers of their own, then those walked inside.
const std::vector<Leaf> kBriefItemLeaves = {
    {"bundle-interface-name", "lvla_bundleinformation_bundlebriefitem_bundleinterfacename"},
    {"available-bandwidth", "lvla_bundleinformation_bundlebriefitem_availablebandwidth"},
    {"effective-bandwidth", "lvla_bundleinformation_bundlebriefitem_effectivebandwidth"},
    {"configured-bandwidth", "lvla_bundleinformation_bundlebriefitem_configuredbandwidth"},
    {"minimum-active-links", "lvla_bundleinformation_bundlebriefitem_minimumactivelinks"},
    {"maximum-active-links", "lvla_bundleinformation_bundlebriefitem_maximumactivelinks"},
    {"maximum-active-links-source", "lvla_bundleinformation_bundlebriefitem_maximumactivelinkssource"},
    {"minimum-bandwidth", "lvla_bundleinformation_bundlebriefitem_minimumbandwidth"},
    {"primary-member", "lvla_bundleinformation_bundlebriefitem_primarymember"},
    {"bundle-status", "lvla_bundleinformation_bundlebriefitem_bundlestatus"},
    {"active-member-count", "lvla_bundleinformation_bundlebriefitem_activemembercount"},
    {"standby-member-count", "lvla_bundleinformation_bundlebriefitem_standbymembercount"},
    {"configured-member-count", "lvla_bundleinformation_bundlebriefitem_configuredmembercount"},
    {"mac-source", "lvla_bundleinformation_bundlebriefitem_macsource"},
    {"mac-source-member", "lvla_bundleinformation_bundlebriefitem_macsourcemember"},
    {"inter-chassis", "lvla_bundleinformation_bundlebriefitem_interchassis"},
    {"is-active", "lvla_bundleinformation_bundlebriefitem_isactive"},
    {"lacp-status", "lvla_bundleinformation_bundlebriefitem_lacpstatus"},
    {"mlacp-status", "lvla_bundleinformation_bundlebriefitem_mlacpstatus"},
    {"ipv4bfd-status", "lvla_bundleinformation_bundlebriefitem_ipv4bfdstatus"},
    {"link-order-status", "lvla_bundleinformation_bundlebriefitem_linkorderstatus"},
    {"load-balance-hash-type", "lvla_bundleinformation_bundlebriefitem_loadbalancehashtype"},
    {"load-balance-locality-threshold", "lvla_bundleinformation_bundlebriefitem_loadbalancelocalitythreshold"},
    {"suppression-timer", "lvla_bundleinformation_bundlebriefitem_suppressiontimer"},
    {"wait-while-timer", "lvla_bundleinformation_bundlebriefitem_waitwhiletimer"},
    {"collector-max-delay", "lvla_bundleinformation_bundlebriefitem_collectormaxdelay"},
    {"zarvo-extensions", "lvla_bundleinformation_bundlebriefitem_zarvoextensions"},
    {"lacp-nonrevertive", "lvla_bundleinformation_bundlebriefitem_lacpnonrevertive"},
    {"iccp-group-id", "lvla_bundleinformation_bundlebriefitem_iccpgroupid"},
    {"active-foreign-member-count", "lvla_bundleinformation_bundlebriefitem_activeforeignmembercount"},
    {"configured-foreign-member-count", "lvla_bundleinformation_bundlebriefitem_configuredforeignmembercount"},
    {"switchover-type", "lvla_bundleinformation_bundlebriefitem_switchovertype"},
    {"maximize-threshold-value-links", "lvla_bundleinformation_bundlebriefitem_maximizethresholdvaluelinks"},
    {"maximize-threshold-value-band-width", "lvla_bundleinformation_bundlebriefitem_maximizethresholdvaluebandwidth"},
    {"mlacp-mode", "lvla_bundleinformation_bundlebriefitem_mlacpmode"},
    {"recovery-delay", "lvla_bundleinformation_bundlebriefitem_recoverydelay"},
    {"singleton", "lvla_bundleinformation_bundlebriefitem_singleton"},
};

// The eight plain leaves of the entry. The destination-address container is not listed because it
// has children of its own; briefs_data() puts it in front of these. The wrapper names here start
// with lvlg_, not lvla_ as in the tables above.
const std::vector<Leaf> kBfdConfigLeaves = {
    {"bundle-status", "lvlg_bundleinformation_bfdconfig_bundlestatus"},
    {"start-timer", "lvlg_bundleinformation_bfdconfig_starttimer"},
    {"nbr-unconfig-timer", "lvlg_bundleinformation_bfdconfig_nbrunconfigtimer"},
    {"pref-multiplier", "lvlg_bundleinformation_bfdconfig_prefmultiplier"},
    {"pref-min-interval", "lvlg_bundleinformation_bfdconfig_prefmininterval"},
    {"pref-echo-min-interval", "lvlg_bundleinformation_bfdconfig_prefechomininterval"},
    {"fast-detect", "lvlg_bundleinformation_bfdconfig_fastdetect"},
    {"mode-info", "lvlg_bundleinformation_bfdconfig_modeinfo"},
};

// With three rows this is the shortest table: reversed, it yields ipv6, ipv4, af from both
// leaves() and names().
const std::vector<Leaf> kDestinationLeaves = {
    {"af", "lvlg_bundleinformation_destinationaddress_af"},
    {"ipv4", "lvlg_bundleinformation_destinationaddress_ipv4"},
    {"ipv6", "lvlg_bundleinformation_destinationaddress_ipv6"},
};

// The leaves as children (value "1"), in the table's order or the reverse.
std::vector<Spec> leaves(const std::vector<Leaf> &t, bool reversed) {
    // Each leaf gets the same value whatever its type, so tests built on this can check which
    // walkers ran and in what order, but cannot tell leaves apart by value.
    std::vector<Spec> out;
    for (const Leaf &l : t) out.push_back(N(l.tag, "1"));
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

// Full names of the leaves, in the order leaves() gives them.
std::vector<std::string> names(const std::vector<Leaf> &t, bool reversed) {
    // Element i here belongs to element i of leaves() when both get the same table and the same
    // flag. For the first row of kDestinationLeaves the result is kBm followed by
    // lvlg_bundleinformation_destinationaddress_af.
    std::vector<std::string> out;
    // kBm is a std::string set up at run time in another source file, so this must not be called
    // from the initializer of a global elsewhere, where kBm may not be constructed yet.
    for (const Leaf &l : t) out.push_back(kBm + l.wrapper);
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

// The first list is taken by value, so the caller's vector stays as it was and passing the same
// vector twice works. Order is kept: nine protect leaves plus one member node give ten children
// with the member last.
std::vector<Spec> plus(std::vector<Spec> a, const std::vector<Spec> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// No namespace is set here. BundleInfoTest::run_at() fills it in through bm() just before the tree
// is built.
Spec info(std::initializer_list<Spec> subtrees) { return N("bundle-information", subtrees); }

// protect with one protect-bundle entry: its item (the nine leaves, then one member-info entry), then
// bundle-interface; with reversed, every level's children in reverse schema order.
Spec protect_data(bool reversed) {
    // The member's own leaves are turned round here, since the later reversal of item moves this
    // node as a whole and does not reach inside it.
    Spec member = node("member-info", leaves(kMemberInfoLeaves, reversed));
    // The leaves are asked for in schema order even when reversed is set. The whole list is turned
    // round below, and reversing the leaves here as well would put them back in schema order.
    std::vector<Spec> item = plus(leaves(kProtectItemLeaves), {member});
    // node() copies item, so this entry keeps the schema order whatever happens to item
    // afterwards.
    std::vector<Spec> entry = {node("protect-bundle-item", item), N("bundle-interface", "Bundle-Ether1")};
    if (reversed) {
        // Ten children turn round together: member-info comes first, then time-stamp, and
        // bundle-interface-handle ends up last.
        std::reverse(item.begin(), item.end());
        // The entry has to be made anew because the first one holds a copy of the unreversed item.
        // The key bundle-interface now comes before the item.
        entry = {N("bundle-interface", "Bundle-Ether1"), node("protect-bundle-item", item)};
    }
    // These outer containers hold a single child each, so there is no order to reverse in them.
    return N("protect", {N("protect-bundles", {node("protect-bundle", entry)})});
}

// mac-allocation with two mac-address entries.
Spec mac_data() {
    // The two addresses differ only in the last octet, 55 and 56, so a result shows which entry it
    // came from and whether both were visited.
    return N("mac-allocation",
             {N("mac-allocation-global",
                {N("mac-allocation-global-item", {N("mac-address", {N("address", "00:11:22:33:44:55")}),
                                                  N("mac-address", {N("address", "00:11:22:33:44:56")})})})});
}

// bundle-briefs with one bundle-brief entry: its item (mac-address, its leaves, one bfd-config entry), then
// bundle-interface.
Spec briefs_data(bool reversed) {
    // As with the member in protect_data(), the innermost level is reversed on its own because the
    // reversals below move whole nodes only.
    std::vector<Spec> dest = leaves(kDestinationLeaves, reversed);
    // Nine children in schema order: the destination-address container, then the eight leaves. The
    // reversal waits until the list is complete.
    std::vector<Spec> bfd = plus({node("destination-address", dest)}, leaves(kBfdConfigLeaves));
    // The item has 39 children: mac-address, the 37 leaves of the table and bfd-config. That
    // bfd-config must be the last one, because the reversed case replaces it through back().
    std::vector<Spec> item =
        plus(plus({N("mac-address", {N("address", "00:11:22:33:44:55")})}, leaves(kBriefItemLeaves)), {node("bfd-config", bfd)});
    // This holds copies of item and of the bfd list inside it, so it serves the schema-order case
    // only.
    std::vector<Spec> entry = {node("bundle-brief-item", item), N("bundle-interface", "Bundle-Ether2")};
    if (reversed) {
        // The work goes from the inside out. The bfd list is reversed first, and since item holds
        // a copy of the old one, that node must be replaced too.
        std::reverse(bfd.begin(), bfd.end());
        // This has to come before item is reversed: afterwards back() would be mac-address, which
        // would be overwritten while the old bfd-config stayed at the front.
        item.back() = node("bfd-config", bfd);
        std::reverse(item.begin(), item.end());
        // Built again from the finished item, with the key ahead of it, for the same reason as in
        // protect_data().
        entry = {N("bundle-interface", "Bundle-Ether2"), node("bundle-brief-item", item)};
    }
    return N("bundle-briefs", {node("bundle-brief", entry)});
}

// The children of one identifier item.
std::vector<Spec> identifier_data() {
    // The same MAC address stands both nested under system-id and as a flat leaf, while the
    // priorities differ: 1 in the nested system-prio and 32768 in system-priority. A test can
    // therefore tell which priority was read, but not which address.
    return {N("system-id", {N("system-mac-addr", {N("macaddr", "00:aa:bb:cc:dd:ee")}), N("system-prio", "1")}),
            N("iccp-group-id", "7"), N("system-priority", "32768"), N("system-mac-address", "00:aa:bb:cc:dd:ee")};
}

// node() is used because identifier_data() returns a vector, while the braces around it form a
// list of one child.
Spec global_data() { return N("system-id-global", {node("system-id-global-item", identifier_data())}); }

// The key iccp-group follows the item, so a walk in tree order meets the item first. The group
// argument sets only that key; the iccp-group-id inside the item stays 7, so the two differ unless
// the caller passes 7.
Spec iccp_data(const char *group) {
    return N("system-id-iccp-groups",
             {N("system-id-iccp-group", {node("system-id-iccp-group-item", identifier_data()), N("iccp-group", group)})});
}

}  // namespace bundleinfotest
