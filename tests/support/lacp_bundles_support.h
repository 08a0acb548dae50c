// Helpers of the lacp-bundles read tests: native lacp-bundles data built as
// described trees, the read root run over it, readers of the published output
// and of the trace buffer.
#ifndef OCIFMGR_TESTS_LACP_BUNDLES_SUPPORT_H
#define OCIFMGR_TESTS_LACP_BUNDLES_SUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

namespace lacpbundlestest {

extern const std::string kBm;  // the model prefix ymap_qo_ocif_zarvokelqvbundlemgroper_

// s, and every node below it without a namespace, in the bundle-manager namespace.
yfwhost::Spec own(yfwhost::Spec s);

// A "bundle" entry: the key leaf first (none when key is null), then kids.
yfwhost::Spec bundle(const char *key, std::initializer_list<yfwhost::Spec> kids = {});
// The same with the key leaf after kids.
yfwhost::Spec bundle_key_last(const char *key, std::initializer_list<yfwhost::Spec> kids);
// The bundle's "members" container holding member entries.
yfwhost::Spec members(std::initializer_list<yfwhost::Spec> entries);
// A "member" entry: the key leaf first (none when key is null), then kids.
yfwhost::Spec member(const char *key, std::initializer_list<yfwhost::Spec> kids = {});
// The top container "lacp-bundles" with one "bundles" holding the entries.
yfwhost::Spec lacp_bundles(std::initializer_list<yfwhost::Spec> entries);

// Builds data (bundle-manager namespace throughout) and runs the lacp-bundles root over it.
uint32_t read_root(yfwhost::Session &s, const yfwhost::Spec &data);

// Published paths: the LACP interface of a bundle, one of its members, the interface of a bundle.
std::string lacp_if(const std::string &bundle, const std::string &rest = "");
std::string lacp_member(const std::string &bundle, const std::string &member, const std::string &rest = "");
std::string iface(const std::string &name, const std::string &rest = "");

// How often name traced "Start" (the trace buffer must be on: yfwhost::set_lstrace).
size_t started_count(const std::string &name);

// Base fixture: the interface state read's (the stand-in reset, a get session
// with the trace buffer on), whose run walks lacp-bundles.
class LacpBundlesRead : public opertest::OperRead {
protected:
    uint32_t run(const yfwhost::Spec &data) { return read_root(*s, data); }
    // The value at an absolute output path, or "<none>".
    std::string at(const std::string &path);
};

}  // namespace lacpbundlestest

#endif  // OCIFMGR_TESTS_LACP_BUNDLES_SUPPORT_H
