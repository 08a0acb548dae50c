// The device target's run (text_targets.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checks.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "targets.h"
#include "text_targets.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

namespace {

using yfwhost::N;
using yfwhost::Spec;

// The interface names (and sub-interface parents) the text gives, at most four.
std::vector<std::string> names_in(const std::string &text) {
    // Picks the names the requests will ask for, so that they hit interfaces the loaded device
    // has. Text that is not a JSON object gives an empty list.
    std::vector<std::string> out;
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return out;
    auto take = [&out](const std::string &name) {
        // Names past the fourth are dropped, which bounds the size of the requests. Interfaces are
        // taken first, so four of them leave no room for sub-interface parents. A repeated name is
        // kept and uses up a place.
        if (out.size() < 4) out.push_back(name);
    };
    if (auto it = j.find("interfaces"); it != j.end() && it->is_array())
        for (const auto &itf : *it)
            if (itf.is_object() && itf.contains("name") && itf["name"].is_string()) take(itf["name"].get<std::string>());
    if (auto it = j.find("subinterfaces"); it != j.end() && it->is_object())
        for (auto sub = it->begin(); sub != it->end(); ++sub) take(sub.key());
    return out;
}

// Walker, op code and tree belong together: the tree must be in the namespace that its root walker
// maps from.
struct Request {
    const char *what;
    yfw_map_walker_fn root;
    uint32_t op_code;
    Spec tree;
};

// Builds the same three requests for each input, varying only in the names. With no names the
// containers are still sent, just without interface entries.
std::vector<Request> requests(const std::vector<std::string> &names) {
    std::vector<Spec> edits, filters, opers;
    for (const std::string &name : names) {
        edits.push_back(N("interface", {N("name", name),
                                        N("config", {N("name", name), N("type", "ethernetCsmacd"), N("mtu", "1500"),
                                                     N("enabled", "false")}),
                                        N("subinterfaces", {N("subinterface", {N("index", "5")})})}));
        filters.push_back(N("interface", {N("name", name), N("state"), N("subinterfaces")}));
        opers.push_back(N("interface", {N("interface-name", name), N("state", "im-state-up"), N("mtu", "1514"),
                                        N("if-index", "3"), N("interface-type", "IFT_ETHERNET")}));
    }
    Spec edit = N("interfaces");
    edit.kids = edits;
    Spec filter = N("interfaces");
    filter.kids = filters;
    Spec oper = N("interfaces", {N("interface-qv")});
    // Relies on interface-qv being the only child given to oper just above; the entries go beneath
    // it, not beside it.
    oper.kids.front().kids = opers;
    // Edit and filter go through the same root walker and differ in op code and tree; read uses
    // the walker of the opposite direction on native data.
    return {
        {"edit", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, YFW_MAP_OP_CODE_EDIT_KEYS,
         edit.with_ns(OCIF_NS_OC_INTERFACES)},
        {"filter", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, YFW_MAP_OP_CODE_GET,
         filter.with_ns(OCIF_NS_OC_INTERFACES)},
        {"read", ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, YFW_MAP_OP_CODE_GET,
         oper.with_ns(OCIF_NS_PFI_IM_OPER)},
    };
}

}  // namespace

// Loads the input as the device, then runs edit, filter and read against it in that order, adding
// each result to one text.
TextRun device_run(const uint8_t *data, size_t size, bool traces) {
    TextRun r;
    const std::string text(reinterpret_cast<const char *>(data), size);
    setup();
    // Done once per input, before loading: the three requests share the loaded device, though each
    // has its own session.
    yfwhost::reset_all();
    yfwhost::quiet();
    std::string err;
    const bool loaded = yfwhost::device_load_json(text, &err);
    // A refusal is an ordinary result; its reason becomes part of the compared text.
    r.text = loaded ? "loaded\n" : "refused: " + err + "\n";
    if (!loaded) return r;
    for (const Request &rq : requests(names_in(text))) {
        yfwhost::Session session(rq.op_code);
        if (traces) yfwhost::set_lstrace(session.ctx(), true);
        uint32_t status = yfw_ifmgr_init();
        // A failed start skips the walker, but its status still passes through the subject check,
        // the cleanup and the balance check below.
        if (status != 0)
            r.text += std::string(rq.what) + " start " + status_text(status) + ": " + start_reason() + "\n";
        else
            status = rq.root(session.ctx(), session.build(rq.tree), session.tree());
        const char *subject = session.state()->error_subject;
        if (is_failure(status) && (subject == nullptr || subject[0] == '\0'))
            r.unexplained.push_back(std::string("device ") + rq.what + " " + status_text(status) + " at " +
                                    (traces ? last_error_site() : "-"));
        yfw_ifmgr_cleanup();
        check_balanced(std::string("device ") + rq.what, session);
        // The output tree is dumped whatever the status, so partial output of a failed walk is
        // compared as well.
        r.text += std::string(rq.what) + " " + status_text(status) + " subject '" + (subject ? subject : "") +
                  "'\n" + mask_stamps(session.dump());
    }
    return r;
}

}  // namespace ocif_fuzz
