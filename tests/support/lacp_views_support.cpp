#include "lacp_views_support.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using yfwhost::Spec;

namespace lacpviewstest {

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";
const std::string kForeign = "urn:example:yang:another-module";

Desc cont(const std::string &tag, const std::string &walker, std::vector<Desc> kids) {
    return Desc{tag, K::Container, walker, false, std::move(kids)};
}

Desc entry(const std::string &tag, const std::string &walker, std::vector<Desc> kids) {
    return Desc{tag, K::List, walker, false, std::move(kids)};
}

Desc leaf(const std::string &tag, const std::string &walker, bool gen) { return Desc{tag, K::Leaf, walker, gen, {}}; }

const Twin kTwinA{"lacpbundleitem", "a", "a", "h", "d", "a", "a",
                  "/bundle-information/lacp/lacp-bundles/lacp-bundle/lacp-bundle-item/actor-bundle-data/bfd-config"};
const Twin kTwinB{"bundledata", "a", "b", "i", "e", "b", "b",
                  "/bundle-information/lacp/lacp-bundles/lacp-bundle/lacp-bundle-descendant/bundle-data/"
                  "actor-bundle-data/bfd-config"};
const Twin kTwinC{"bundledata", "b", "c", "j", "f", "c", "g",
                  "/bundle-information/lacp/lacp-members/lacp-member/lacp-member-ancestor/bundle-data/"
                  "actor-bundle-data/bfd-config"};

const Holder kHolder1{"memberdata", "a", "a"};
const Holder kHolder2{"lacpbundlechildrenmember", "a", "b"};
const Holder kHolder3{"memberdata", "b", "c"};
const Holder kHolder4{"lacpmemberitem", "a", "d"};

const Instance kInstance[8] = {
    {"memberdata", "actor", "a", "a", "a", "c"},
    {"memberdata", "partner", "a", "a", "b", "d"},
    {"lacpbundlechildrenmember", "actor", "a", "b", "c", "e"},
    {"lacpbundlechildrenmember", "partner", "a", "b", "d", "f"},
    {"memberdata", "actor", "b", "c", "e", "h"},
    {"memberdata", "partner", "b", "c", "f", "i"},
    {"lacpmemberitem", "actor", "a", "d", "g", "j"},
    {"lacpmemberitem", "partner", "a", "d", "h", "k"},
};

std::string word(const std::string &tag) {
    std::string w;
    for (char c : tag)
        if (c != '-') w += c;
    return w;
}

std::string name(const std::string &letter, const std::string &parent, const std::string &node) {
    return "lvl" + letter + "_bundleinformation_" + parent + "_" + node;
}

const char *const kBundleDataLeaves[37] = {
    "bundle-interface-name", "available-bandwidth", "effective-bandwidth", "configured-bandwidth",
    "minimum-active-links", "maximum-active-links", "maximum-active-links-source", "minimum-bandwidth",
    "primary-member", "bundle-status", "active-member-count", "standby-member-count", "configured-member-count",
    "mac-source", "mac-source-member", "inter-chassis", "is-active", "lacp-status", "mlacp-status",
    "ipv4bfd-status", "link-order-status", "load-balance-hash-type", "load-balance-locality-threshold",
    "suppression-timer", "wait-while-timer", "collector-max-delay", "zarvo-extensions", "lacp-nonrevertive",
    "iccp-group-id", "active-foreign-member-count", "configured-foreign-member-count",
    "switchover-type", "maximize-threshold-value-links", "maximize-threshold-value-band-width", "mlacp-mode",
    "recovery-delay", "singleton",
};

const char *const kBfdConfigLeaves[8] = {"bundle-status", "start-timer", "nbr-unconfig-timer", "pref-multiplier",
                                         "pref-min-interval", "pref-echo-min-interval", "fast-detect", "mode-info"};

namespace {

const char *const kMemberLeaves[] = {"selected-aggregator-id", "attached-aggregator-id", "selection-state",
                                     "period-state", "receive-machine-state", "mux-state", "actor-churn-state",
                                     "partner-churn-state", "iccp-group-id"};

}  // namespace

std::vector<Desc> bundle_data(const Twin &t) {
    std::vector<Desc> abd;
    abd.push_back(cont("mac-address", name(t.b, "actorbundledata", "macaddress"),
                       {leaf("address", name(t.m, "macaddress", "address"), true)}));
    for (const char *tag : kBundleDataLeaves)
        abd.push_back(leaf(tag, name(t.b, "actorbundledata", word(tag)), std::strcmp(tag, "minimum-active-links") == 0));
    std::vector<Desc> bfd = {cont("destination-address", name(t.d, "bfdconfig", "destinationaddress"),
                                  {leaf("af", name(t.d, "destinationaddress", "af")),
                                   leaf("ipv4", name(t.d, "destinationaddress", "ipv4")),
                                   leaf("ipv6", name(t.d, "destinationaddress", "ipv6"))})};
    for (const char *tag : kBfdConfigLeaves) bfd.push_back(leaf(tag, name(t.d, "bfdconfig", word(tag))));
    abd.push_back(entry("bfd-config", name(t.b, "actorbundledata", "bfdconfig"), bfd));
    const std::string &h = t.holder_word;
    return {
        cont("actor-bundle-data", name(t.a, h, "actorbundledata"), abd),
        cont("bundle-system-id", name(t.a, h, "bundlesystemid"),
             {cont("system-mac-addr", name(t.s, "bundlesystemid", "systemmacaddr"),
                   {leaf("macaddr", name(t.g, "systemmacaddr", "macaddr"))}),
              leaf("system-prio", name(t.s, "bundlesystemid", "systemprio"))}),
        leaf("actor-operational-key", name(t.a, h, "actoroperationalkey")),
        leaf("partner-system-priority", name(t.a, h, "partnersystempriority")),
        leaf("partner-system-mac-address", name(t.a, h, "partnersystemmacaddress")),
        leaf("partner-operational-key", name(t.a, h, "partneroperationalkey")),
    };
}

std::vector<Desc> member_data(const Holder &h) {
    std::vector<Desc> out = {cont(
        "additional-info", name(h.l1, h.word, "additionalinfo"),
        {cont("local", name(h.l2, "additionalinfo", "local"), {leaf("interface-handle", name(h.l2, "local", "interfacehandle"))}),
         cont("foreign", name(h.l2, "additionalinfo", "foreign"),
              {leaf("peer-address", name(h.l2, "foreign", "peeraddress")),
               leaf("member-name", name(h.l2, "foreign", "membername"))}),
         leaf("mbr-type", name(h.l2, "additionalinfo", "mbrtype"))})};
    for (const char *tag : kMemberLeaves) out.push_back(leaf(tag, name(h.l1, h.word, word(tag))));
    return out;
}

Desc lacp_info(const Instance &in) {
    const std::string side = in.side + "info";
    return cont(in.side + "-info", name(in.i, in.holder_word, side),
                {cont("port-info", name(in.p, side, "portinfo"),
                      {cont("system", name(in.x, "portinfo", "system"),
                            {cont("system-mac-addr", name(in.x, "system", "systemmacaddr"),
                                  {leaf("macaddr", name(in.k, "systemmacaddr", "macaddr"))}),
                             leaf("system-prio", name(in.x, "system", "systemprio"))}),
                       cont("port", name(in.x, "portinfo", "port"),
                            {leaf("link-priority", name(in.x, "port", "linkpriority")),
                             leaf("link-number", name(in.x, "port", "linknumber"))}),
                       leaf("key", name(in.x, "portinfo", "key")), leaf("state", name(in.x, "portinfo", "state"))}),
                 leaf("tx-period", name(in.p, side, "txperiod"))});
}

std::vector<Desc> member_data_full(const Holder &h, const Instance &actor, const Instance &partner) {
    std::vector<Desc> out = {lacp_info(actor), lacp_info(partner)};
    for (Desc &d : member_data(h)) out.push_back(std::move(d));
    return out;
}

namespace {

const Step kBundles{K::Container, "lacp-bundles", "lvla_bundleinformation_lacp_lacpbundles"};
const Step kBundle{K::List, "lacp-bundle", "lvla_bundleinformation_lacpbundles_lacpbundle"};
const Step kDescendant{K::Container, "lacp-bundle-descendant", "lvla_bundleinformation_lacpbundle_lacpbundledescendant"};
const Step kMembers{K::Container, "lacp-members", "lvla_bundleinformation_lacp_lacpmembers"};
const Step kMember{K::List, "lacp-member", "lvla_bundleinformation_lacpmembers_lacpmember"};
const Step kAncestor{K::Container, "lacp-member-ancestor", "lvla_bundleinformation_lacpmember_lacpmemberancestor"};

}  // namespace

const std::vector<Step> kToItem = {
    kBundles, kBundle, {K::Container, "lacp-bundle-item", "lvla_bundleinformation_lacpbundle_lacpbundleitem"}};
const std::vector<Step> kToDescBundleData = {
    kBundles, kBundle, kDescendant,
    {K::Container, "bundle-data", "lvla_bundleinformation_lacpbundledescendant_bundledata"}};
const std::vector<Step> kToAncBundleData = {
    kMembers, kMember, kAncestor, {K::Container, "bundle-data", "lvla_bundleinformation_lacpmemberancestor_bundledata"}};
const std::vector<Step> kToDescMemberData = {
    kBundles, kBundle, kDescendant, {K::List, "member-data", "lvla_bundleinformation_lacpbundledescendant_memberdata"}};
const std::vector<Step> kToChildrenMember = {
    kBundles, kBundle,
    {K::Container, "lacp-bundle-children-members", "lvla_bundleinformation_lacpbundle_lacpbundlechildrenmembers"},
    {K::List, "lacp-bundle-children-member", "lvla_bundleinformation_lacpbundlechildrenmembers_lacpbundlechildrenmember"}};
const std::vector<Step> kToAncMemberData = {
    kMembers, kMember, kAncestor, {K::List, "member-data", "lvla_bundleinformation_lacpmemberancestor_memberdata"}};
const std::vector<Step> kToMemberItem = {
    kMembers, kMember, {K::Container, "lacp-member-item", "lvla_bundleinformation_lacpmember_lacpmemberitem"}};

Desc chain(const std::vector<Step> &steps, std::vector<Desc> kids) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        Desc d{it->tag, it->kind, it->walker, false, std::move(kids)};
        kids = {std::move(d)};
    }
    return std::move(kids.front());
}

Desc along(const std::vector<Step> &steps, std::vector<Desc> kids) {
    if (!steps.empty()) kids = {chain(steps, std::move(kids))};
    return cont("lacp", "lvla_bundleinformation_lacp", std::move(kids));
}

Desc full_lacp() {
    std::vector<Desc> children_member = {leaf("member-interface", "lvla_bundleinformation_lacpbundlechildrenmember_memberinterface")};
    for (Desc &d : member_data_full(kHolder2, kInstance[2], kInstance[3])) children_member.push_back(std::move(d));
    Desc bundles = cont(
        "lacp-bundles", kBundles.walker,
        {entry("lacp-bundle", kBundle.walker,
               {cont("lacp-bundle-item", kToItem.back().walker, bundle_data(kTwinA)),
                cont("lacp-bundle-descendant", kDescendant.walker,
                     {cont("bundle-data", kToDescBundleData.back().walker, bundle_data(kTwinB)),
                      entry("member-data", kToDescMemberData.back().walker,
                            member_data_full(kHolder1, kInstance[0], kInstance[1]))}),
                cont("lacp-bundle-children-members", kToChildrenMember[2].walker,
                     {entry("lacp-bundle-children-member", kToChildrenMember.back().walker, children_member)}),
                leaf("bundle-interface", "lvla_bundleinformation_lacpbundle_bundleinterface")})});
    Desc members = cont(
        "lacp-members", kMembers.walker,
        {entry("lacp-member", kMember.walker,
               {cont("lacp-member-ancestor", kAncestor.walker,
                     {cont("bundle-data", kToAncBundleData.back().walker, bundle_data(kTwinC)),
                      entry("member-data", kToAncMemberData.back().walker,
                            member_data_full(kHolder3, kInstance[4], kInstance[5]))}),
                cont("lacp-member-item", kToMemberItem.back().walker,
                     member_data_full(kHolder4, kInstance[6], kInstance[7])),
                leaf("member-interface", "lvla_bundleinformation_lacpmember_memberinterface")})});
    return cont("lacp", "lvla_bundleinformation_lacp", {bundles, members});
}

Spec data(const Desc &d, const std::string &ns, const Spec *extra) {
    Spec s;
    s.tag = d.tag;
    s.ns = ns.empty() ? std::string(OCIF_NS_BUNDLEMGR_OPER) : ns;
    if (d.kind == K::Leaf) {
        s.value = "1";
        s.has_value = true;
    }
    for (const Desc &k : d.kids) s.kids.push_back(data(k, ns, extra));
    if (extra && d.kind != K::Leaf) s.kids.push_back(*extra);
    return s;
}

Spec &deepest(Spec &spec) {
    Spec *at = &spec;
    while (!at->kids.empty()) at = &at->kids.back();
    return *at;
}

Spec bundle_information(const Spec &lacp) {
    Spec s = yfwhost::N("bundle-information", {lacp});
    s.ns = OCIF_NS_BUNDLEMGR_OPER;
    return s;
}

uint32_t read(yfwhost::Session &s, const Spec &spec, yfw_map_node **root) {
    yfw_map_node *n = s.build(spec);
    if (root) *root = n;
    return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s.ctx(), n, s.tree());
}

void starts(const Desc &d, std::vector<std::string> &out) {
    out.push_back(kBm + d.walker);
    if (d.gen) out.push_back("__" + kBm + "leaf_" + d.walker);
    for (const Desc &k : d.kids) starts(k, out);
}

std::vector<std::string> starts(const Desc &d) {
    std::vector<std::string> out;
    starts(d, out);
    return out;
}

void each(const Desc &d, yfw_map_node *node, const std::function<void(const Desc &, yfw_map_node *)> &fn) {
    fn(d, node);
    for (size_t i = 0; i < d.kids.size() && node && i < node->child_count; ++i) each(d.kids[i], &node->children[i], fn);
}

void each(const Desc &d, const std::function<void(const Desc &)> &fn) {
    fn(d);
    for (const Desc &k : d.kids) each(k, fn);
}

std::vector<Rec> records() {
    std::vector<Rec> out;
    for (const std::string &r : yfwhost::trace_records()) {
        Rec rec;
        size_t a = r.find(": ");
        if (a == std::string::npos) continue;
        a += 2;
        rec.err = r.compare(a, 4, "ERR:") == 0;
        a += 5;
        const size_t colon = r.find(':', a);
        const size_t comma = r.find(',', colon);
        if (colon == std::string::npos || comma == std::string::npos) continue;
        rec.name = r.substr(a, colon - a);
        rec.line = std::atoi(r.c_str() + colon + 1);
        rec.text = r.substr(comma + 1);
        out.push_back(std::move(rec));
    }
    return out;
}

size_t count(const std::string &name, const std::string &text) {
    size_t n = 0;
    for (const Rec &r : records())
        if (r.name == name && r.text == text) ++n;
    return n;
}

HookCalls hook_calls() {
    static const std::string tail = "_parse_augments";
    HookCalls out;
    std::vector<std::string> open;
    for (const Rec &r : records()) {
        const bool hook = r.name.size() > tail.size() + 2 && r.name.rfind("__", 0) == 0 &&
                          r.name.compare(r.name.size() - tail.size(), tail.size(), tail) == 0;
        if (hook) {
            if (r.text != "Start") continue;
            out.called.push_back(r.name);
            if (open.empty() || "__" + open.back() + tail != r.name) out.misplaced.push_back(r.name);
        } else if (r.text == "Start") {
            open.push_back(r.name);
        } else if (r.text == "End" && !open.empty() && open.back() == r.name) {
            open.pop_back();
        }
    }
    out.balanced = open.empty();
    return out;
}

Desc skipped(Desc d) {
    d.kids.insert(d.kids.begin(), leaf("skip-me", "-"));
    return d;
}

Desc bare(Desc d) {
    d.kids.clear();
    return d;
}

Spec marked(const Desc &d) {
    Spec s = data(d);
    std::function<void(Spec &)> mark = [&](Spec &n) {
        if (n.tag == "skip-me") n.value = "skip";
        for (Spec &k : n.kids) mark(k);
    };
    mark(s);
    return s;
}

void expect_every_start_ended() {
    std::map<std::string, int> open;
    for (const Rec &r : records()) {
        if (r.text == "Start") ++open[r.name];
        if (r.text == "End" && open.count(r.name)) --open[r.name];
    }
    for (const auto &[name, n] : open) EXPECT_EQ(0, n) << name;
}

void expect_one_entry_skipped(yfwhost::Session &s, const Desc &walked) {
    expect_every_start_ended();
    size_t entries = 0;
    each(walked, [&](const Desc &d) { entries += d.kind == K::List; });
    EXPECT_EQ(entries - 1, hosttest::journal_lines("output_list_push").size());
    EXPECT_EQ(entries - 1, hosttest::journal_lines("output_list_pop").size());
    EXPECT_EQ(0u, s.hierarchy_depth());
    EXPECT_EQ(0u, s.state()->out_list_depth);
    EXPECT_EQ(0u, s.output_node_count());
}

void LacpRead::SetUp() {
    HostTest::SetUp();
    s = new yfwhost::Session(YFW_MAP_OP_CODE_GET);
    yfwhost::set_lstrace(s->ctx(), true);
}

void LacpRead::restart(uint32_t op_code) {
    delete s;
    yfwhost::reset_all();
    s = new yfwhost::Session(op_code);
    yfwhost::set_lstrace(s->ctx(), true);
}

void LacpRead::TearDown() {
    delete s;
    s = nullptr;
    HostTest::TearDown();
}

}  // namespace lacpviewstest
