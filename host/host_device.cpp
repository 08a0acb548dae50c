// The in-memory device model and the services backed by it: system
// database, interface manager, interface-index service, type conversions,
// router type and time stamp.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "yfwhost/host.h"
#include "yfwhost/internal.h"

using namespace yfwhost;
using namespace yfwhost::detail;

// A list the system database hands out; freed by sysdb_list_free.
struct sysdb_list {
    std::vector<std::string> names;
    size_t pos = 0;
};

namespace {

constexpr uint64_t kSysdbConn = 0x5d5d0001u;
constexpr uint64_t kImConn = 0x1c0001u;

struct Device {
    std::vector<Interface> itfs;                        // in order
    std::unordered_map<std::string, size_t> by_service;  // service form -> position
    std::unordered_map<uint32_t, size_t> by_handle;
    std::unordered_map<std::string, std::vector<std::string>> subs;  // parent service form -> service forms
    uint32_t router_type = 0;
    uint64_t time_stamp_ns = 1700000000ull * 1000000000ull;
};

Device &dev() {
    static Device *d = new Device();
    return *d;
}

std::string service_form(const std::string &name) {
    std::string s = name;
    for (char &c : s)
        if (c == '/') c = '_';
    return s;
}

void reindex() {
    Device &d = dev();
    d.by_service.clear();
    d.by_handle.clear();
    for (size_t i = 0; i < d.itfs.size(); ++i) {
        d.by_service[service_form(d.itfs[i].name)] = i;
        d.by_handle[d.itfs[i].handle] = i;
    }
}

const Interface *lookup_name(const char *name) {
    if (!name) return nullptr;
    auto &m = dev().by_service;
    auto it = m.find(service_form(name));
    return it == m.end() ? nullptr : &dev().itfs[it->second];
}

const Interface *lookup_handle(uint32_t h) {
    auto &m = dev().by_handle;
    auto it = m.find(h);
    return it == m.end() ? nullptr : &dev().itfs[it->second];
}

Interface make(const char *name, uint32_t status, uint32_t handle, uint16_t imtype, uint32_t parse_kind,
               bool has_ifindex, uint32_t ifindex) {
    Interface i;
    i.name = name;
    i.status = status;
    i.handle = handle;
    i.imtype = imtype;
    i.parse_kind = parse_kind;
    i.has_ifindex = has_ifindex;
    i.ifindex = ifindex;
    return i;
}

uint64_t json_u64(const nlohmann::json &v, uint64_t dflt) {
    if (v.is_number_unsigned() || v.is_number_integer()) return v.get<uint64_t>();
    if (v.is_string()) return strtoull(v.get<std::string>().c_str(), nullptr, 0);
    if (v.is_boolean()) return v.get<bool>() ? 1u : 0u;
    return dflt;
}

#define FAULT(op) YFWHOST_FAULT(op)

}  // namespace

namespace yfwhost {

namespace detail {
void device_reset_internal() { device_reset_default(); }
}  // namespace detail

void device_clear() {
    Device &d = dev();
    d.itfs.clear();
    d.subs.clear();
    reindex();
}

void device_reset_default() {
    Device &d = dev();
    d.itfs.clear();
    d.subs.clear();
    d.itfs.push_back(make("Eth0/1/2", 0, 1, 15, 2, true, 3));
    d.itfs.push_back(make("Eth0/1/3", 0, 2, 15, 2, true, 4));
    d.itfs.push_back(make("Eth0/0/1", 0, 3, 15, 2, true, 7));
    d.itfs.push_back(make("Bundle-Ether1", 0, 4, 78, 0, true, 100));
    d.itfs.push_back(make("Bundle-Ether5", IMC_ERR_VIRTUAL_UNKNOWN, 5, 78, 0, false, 0));
    d.itfs.push_back(make("Loopback5", IMC_ERR_VIRTUAL_UNKNOWN, 6, 24, 0, false, 0));
    d.subs["Eth0_1_3"] = {"Eth0_1_3.10", "Eth0_1_3.20"};
    d.subs["Bundle-Ether1"] = {"Bundle-Ether1.100"};
    d.router_type = 0;
    d.time_stamp_ns = 1700000000ull * 1000000000ull;
    reindex();
}

bool device_load_json(const std::string &path_or_text, std::string *err) {
    std::string text;
    size_t first = path_or_text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && path_or_text[first] == '{') {
        text = path_or_text;
    } else {
        std::ifstream f(path_or_text);
        if (!f) {
            if (err) *err = "cannot read " + path_or_text;
            return false;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        text = ss.str();
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (err) *err = "not a JSON object";
        return false;
    }
    Device nd;
    if (j.contains("interfaces")) {
        const auto &arr = j["interfaces"];
        if (!arr.is_array()) {
            if (err) *err = "\"interfaces\" is not an array";
            return false;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const auto &o = arr[i];
            if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
                if (err) *err = "interface " + std::to_string(i) + " has no name";
                return false;
            }
            Interface itf;
            itf.name = o["name"].get<std::string>();
            itf.status = static_cast<uint32_t>(o.contains("status") ? json_u64(o["status"], 0) : 0);
            itf.handle = static_cast<uint32_t>(o.contains("handle") ? json_u64(o["handle"], i + 1) : i + 1);
            itf.imtype = static_cast<uint16_t>(o.contains("imtype") ? json_u64(o["imtype"], 15) : 15);
            itf.flags = o.contains("flags") ? json_u64(o["flags"], 0) : 0;
            itf.parse_kind = static_cast<uint32_t>(o.contains("parse_kind") ? json_u64(o["parse_kind"], 2) : 2);
            itf.has_ifindex = o.contains("ifindex");
            itf.ifindex = itf.has_ifindex ? static_cast<uint32_t>(json_u64(o["ifindex"], 0)) : 0;
            nd.itfs.push_back(itf);
        }
    }
    if (j.contains("subinterfaces")) {
        const auto &m = j["subinterfaces"];
        if (!m.is_object()) {
            if (err) *err = "\"subinterfaces\" is not an object";
            return false;
        }
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (!it.value().is_array()) {
                if (err) *err = "sub-interfaces of " + it.key() + " are not an array";
                return false;
            }
            auto &v = nd.subs[service_form(it.key())];
            for (const auto &s : it.value())
                if (s.is_string()) v.push_back(service_form(s.get<std::string>()));
        }
    }
    if (j.contains("router_type")) nd.router_type = static_cast<uint32_t>(json_u64(j["router_type"], 0));
    if (j.contains("time_stamp_ns")) nd.time_stamp_ns = json_u64(j["time_stamp_ns"], nd.time_stamp_ns);
    Device &d = dev();
    d.itfs = std::move(nd.itfs);
    d.subs = std::move(nd.subs);
    d.router_type = nd.router_type;
    d.time_stamp_ns = nd.time_stamp_ns;
    reindex();
    return true;
}

void device_add_interface(const Interface &itf) {
    Device &d = dev();
    Interface n = itf;
    if (n.handle == 0) {
        uint32_t h = 1;
        for (const auto &i : d.itfs)
            if (i.handle >= h) h = i.handle + 1;
        n.handle = h;
    }
    auto it = d.by_service.find(service_form(n.name));
    if (it != d.by_service.end())
        d.itfs[it->second] = n;
    else
        d.itfs.push_back(n);
    reindex();
}

void device_remove_interface(const std::string &name) {
    Device &d = dev();
    auto it = d.by_service.find(service_form(name));
    if (it == d.by_service.end()) return;
    d.itfs.erase(d.itfs.begin() + static_cast<long>(it->second));
    reindex();
}

void device_set_subinterfaces(const std::string &parent, const std::vector<std::string> &subs) {
    auto &v = dev().subs[service_form(parent)];
    v.clear();
    for (const auto &s : subs) v.push_back(service_form(s));
}

const Interface *device_interface(const std::string &name) { return lookup_name(name.c_str()); }

void set_router_type(uint32_t type) { dev().router_type = type; }
void set_time_stamp(uint64_t ns) { dev().time_stamp_ns = ns; }

}  // namespace yfwhost

extern "C" {

// ---------------------------------------------------------------- system database

uint32_t _sysdb_bind(uint64_t *conn, const char *path, uint32_t flags) {
    if (jon()) jf("_sysdb_bind path=%s flags=%u", s_or_dash(path), flags);
    FAULT("_sysdb_bind");
    if (!conn || !path) return kBadArgs;
    *conn = kSysdbConn;
    return 0;
}

uint32_t _sysdb_unbind(uint64_t conn) {
    if (jon()) jf("_sysdb_unbind conn=0x%llx", static_cast<unsigned long long>(conn));
    FAULT("_sysdb_unbind");
    return conn == kSysdbConn ? 0u : kServiceFail;
}

uint32_t sysdb_find(uint64_t conn, const char *path, const char *pattern, uint32_t *count, sysdb_list **list,
                    uint32_t a, uint32_t b) {
    if (jon())
        jf("sysdb_find conn=0x%llx path=%s pattern=%s count=%u a=%u b=%u", static_cast<unsigned long long>(conn),
           s_or_dash(path), s_or_dash(pattern), count ? *count : 0u, a, b);
    FAULT("sysdb_find");
    if (!path || !count || !list) return kBadArgs;
    std::string p(path);
    if (p.empty() || p.back() != '.') return kServiceFail;
    p.pop_back();
    auto *l = new sysdb_list();
    auto it = dev().subs.find(p);
    if (it != dev().subs.end()) l->names = it->second;
    *count = static_cast<uint32_t>(l->names.size());
    *list = l;
    return 0;
}

uint32_t sysdb_list_next(sysdb_list *list, const char **name, const void **second, uint32_t zero) {
    (void)zero;
    if (jon()) jf("sysdb_list_next");
    FAULT("sysdb_list_next");
    if (!list || !name) return kBadArgs;
    if (list->pos >= list->names.size()) return kNotFound;
    *name = list->names[list->pos++].c_str();
    if (second) *second = nullptr;
    return 0;
}

void sysdb_list_free(sysdb_list *list) {
    if (jon()) jf("sysdb_list_free");
    delete list;
}

// ---------------------------------------------------------------- interface manager

uint32_t imc_db_bind(const uint32_t *request, uint32_t b, uint64_t *conn) {
    if (jon()) jf("imc_db_bind request=%u b=%u", request ? *request : 0u, b);
    FAULT("imc_db_bind");
    if (!request || !conn) return kBadArgs;
    *conn = kImConn;
    return 0;
}

uint32_t imc_db_unbind(uint64_t *conn, uint32_t zero) {
    (void)zero;
    if (jon()) jf("imc_db_unbind conn=0x%llx", conn ? static_cast<unsigned long long>(*conn) : 0ull);
    FAULT("imc_db_unbind");
    if (!conn) return kBadArgs;
    return 0;
}

uint32_t imc_interface_find(uint64_t conn, uint32_t count, const imc_ifname_request *request, uint32_t zero,
                            imc_ifhandle_response *response) {
    (void)zero;
    if (jon()) {
        char name[IMC_IFNAME_LEN + 1] = "-";
        if (request) {
            memcpy(name, request->name, IMC_IFNAME_LEN);
            name[IMC_IFNAME_LEN] = '\0';
        }
        jf("imc_interface_find conn=0x%llx count=%u name=%s", static_cast<unsigned long long>(conn), count, name);
    }
    FAULT("imc_interface_find");
    if (!request || !response) return kBadArgs;
    // One request record holds one name: that entry is answered.
    for (uint32_t i = 0; i < 1; ++i) {
        char name[IMC_IFNAME_LEN + 1];
        memcpy(name, request[i].name, IMC_IFNAME_LEN);
        name[IMC_IFNAME_LEN] = '\0';
        const Interface *itf = lookup_name(name);
        response[i].handle = itf ? itf->handle : 0u;
        response[i].status = itf ? itf->status : kImNotFound;
        uint32_t rs;
        if (fault_hit("imc_interface_find.response", &rs)) response[i].status = rs;
    }
    return 0;
}

uint32_t imc_interface_get_type(uint64_t conn, uint32_t count, const imc_iftype_request *request, uint32_t zero,
                                imc_iftype_response *response) {
    (void)zero;
    if (jon())
        jf("imc_interface_get_type conn=0x%llx count=%u handle=0x%x", static_cast<unsigned long long>(conn), count,
           request ? request->handle : 0u);
    FAULT("imc_interface_get_type");
    if (!request || !response) return kBadArgs;
    for (uint32_t i = 0; i < 1; ++i) {
        const Interface *itf = lookup_handle(request[i].handle);
        response[i].status = itf ? 0u : kImNotFound;
        response[i].type = itf ? itf->imtype : 0;
    }
    return 0;
}

uint32_t imc_s_interface_get_flags(uint64_t conn, uint32_t handle, uint32_t zero, uint64_t *flags) {
    (void)zero;
    if (jon()) jf("imc_s_interface_get_flags conn=0x%llx handle=0x%x", static_cast<unsigned long long>(conn), handle);
    FAULT("imc_s_interface_get_flags");
    if (!flags) return kBadArgs;
    const Interface *itf = lookup_handle(handle);
    if (!itf) return kImNotFound;
    *flags = itf->flags;
    return 0;
}

uint32_t imc_ifname_parse(const char *name, uint32_t zero, imc_ifname_parse_record *record) {
    (void)zero;
    if (jon()) jf("imc_ifname_parse name=%s", s_or_dash(name));
    FAULT("imc_ifname_parse");
    if (!name || !record) return kBadArgs;
    const Interface *itf = lookup_name(name);
    record->kind = itf ? itf->parse_kind : 0u;
    return 0;
}

// ---------------------------------------------------------------- ifindex and type conversion

uint32_t ifindex_initialize(uint32_t mode) {
    if (jon()) jf("ifindex_initialize mode=%u", mode);
    FAULT("ifindex_initialize");
    return 0;
}

uint32_t ifname_to_index(const char *name, uint32_t *ifindex) {
    if (jon()) jf("ifname_to_index name=%s", s_or_dash(name));
    FAULT("ifname_to_index");
    if (!name || !ifindex) return kBadArgs;
    const Interface *itf = lookup_name(name);
    if (!itf || !itf->has_ifindex) return kServiceFail;
    *ifindex = itf->ifindex;
    return 0;
}

uint32_t convert_imtype_to_ifmibtype(uint32_t imtype, uint32_t a, uint32_t b) {
    if (jon()) jf("convert_imtype_to_ifmibtype imtype=%u a=%u b=%u", imtype, a, b);
    FAULT("convert_imtype_to_ifmibtype");
    switch (imtype) {
    case 15: return 6;     // ethernetCsmacd
    case 78: return 161;   // ieee8023adLag
    case 24: return 24;    // softwareLoopback
    case 53: return 53;    // propVirtual
    case 135: return 135;  // l2vlan
    default: return 1;     // other
    }
}

const char *convert_ifmibtype_to_string(uint32_t ifmibtype) {
    if (jon()) jf("convert_ifmibtype_to_string ifmibtype=%u", ifmibtype);
    uint32_t fs;
    if (fault_hit("convert_ifmibtype_to_string", &fs)) return nullptr;
    switch (ifmibtype) {
    case 6: return "ethernetCsmacd";
    case 161: return "ieee8023adLag";
    case 24: return "softwareLoopback";
    case 53: return "propVirtual";
    case 135: return "l2vlan";
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- router type and time

uint32_t platform_get_router_type(void) {
    if (jon()) jf("platform_get_router_type");
    FAULT("platform_get_router_type");
    return dev().router_type;
}

uint64_t fts_get_stamp_fast(void) {
    if (jon()) jf("fts_get_stamp_fast");
    uint32_t fs;
    if (fault_hit("fts_get_stamp_fast", &fs)) return fs;
    return dev().time_stamp_ns;
}

}  // extern "C"
