// YFW_MAP_SKIP_ENTRY from the list handlers of protect, mac-allocation,
// bundle-briefs and system-id: the list handlers of this program replace the
// model's defaults and skip every entry whose leaf named below is "skip".  A
// skipped entry is popped from the node hierarchy at once, never reaches the
// output list, its children are not walked, and its parent container goes on
// with the next child as if the entry had returned 0.
#include <gtest/gtest.h>

#include <string>

#include "bundle_information_support.h"
#include "host_fixture.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using bundleinfotest::starts_of;
using yfwhost::N;
using yfwhost::Spec;

SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_protectbundles_protectbundle,
                      "bundle-interface")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_protectbundleitem_memberinfo, "node")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_macallocationglobalitem_macaddress,
                      "address")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_bundlebriefs_bundlebrief,
                      "bundle-interface")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_bundlebriefitem_bfdconfig,
                      "mode-info")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup,
                      "iccp-group")

namespace {

class Skip : public bundleinfotest::BundleInfoTest {};

TEST_F(Skip, ASkippedEntryIsLeftUnwalkedAndTheNextEntryIsWalked) {
    const struct {
        const char *list;  // the entry walker, after the prefix
        Spec data;         // a skipped entry, then a walked one
        const char *leaf;  // the leaf wrapper of both entries
        const char *tag;   // the entries' tag
    } cases[] = {
        {"lvla_bundleinformation_protectbundles_protectbundle",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("bundle-interface", "skip")}),
                                             N("protect-bundle", {N("bundle-interface", "Bundle-Ether1")})})}),
         "lvla_bundleinformation_protectbundle_bundleinterface", "protect-bundle"},
        {"lvla_bundleinformation_protectbundleitem_memberinfo",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("protect-bundle-item",
                                                                    {N("member-info", {N("node", "skip")}),
                                                                     N("member-info", {N("node", "0/1")})})})})}),
         "lvla_bundleinformation_memberinfo_node", "member-info"},
        {"lvla_bundleinformation_macallocationglobalitem_macaddress",
         N("mac-allocation", {N("mac-allocation-global", {N("mac-allocation-global-item",
                                                            {N("mac-address", {N("address", "skip")}),
                                                             N("mac-address", {N("address", "00:01")})})})}),
         "lvlo_bundleinformation_macaddress_address", "mac-address"},
        {"lvla_bundleinformation_bundlebriefs_bundlebrief",
         N("bundle-briefs", {N("bundle-brief", {N("bundle-interface", "skip")}),
                             N("bundle-brief", {N("bundle-interface", "Bundle-Ether2")})}),
         "lvla_bundleinformation_bundlebrief_bundleinterface", "bundle-brief"},
        {"lvla_bundleinformation_bundlebriefitem_bfdconfig",
         N("bundle-briefs", {N("bundle-brief", {N("bundle-brief-item", {N("bfd-config", {N("mode-info", "skip")}),
                                                                      N("bfd-config", {N("mode-info", "1")})})})}),
         "lvlg_bundleinformation_bfdconfig_modeinfo", "bfd-config"},
        {"lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup",
         N("system-id", {N("system-id-iccp-groups", {N("system-id-iccp-group", {N("iccp-group", "skip")}),
                                                      N("system-id-iccp-group", {N("iccp-group", "2")})})}),
         "lvla_bundleinformation_systemidiccpgroup_iccpgroup", "system-id-iccp-group"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        ASSERT_EQ(0u, run(bundleinfotest::info({c.data, N("system-id", {bundleinfotest::global_data()})})));
        EXPECT_EQ(2u, starts_of(c.list));
        EXPECT_EQ(1u, starts_of(c.leaf));  // the walked entry's only
        EXPECT_EQ(1u, hosttest::journal_count(std::string("output_list_push node=") + c.tag + " "));
        EXPECT_EQ(1u, starts_of("lvla_bundleinformation_systemid_systemidglobal"));  // the walk went on
        expect_balanced();
    }
}

}  // namespace
