/*
 * A program built against an installed ocifmgr, as a framework's host
 * process would use it: it provides the platform's operations (it links the
 * installed stand-in, with the Ethernet and VLAN plug-ins' libraries:
 * ocifmgr-standin.pc, ocifmgr::standin), loads the plug-in, fills the eight
 * registration records through the plug-in's entry points, printing one
 * line per record, then calls the start hook and the stop hook, printing
 * the start hook's status and the two connection handles after each.
 *
 *   consumer PLUGIN [--sysdb-missing]   loads PLUGIN with dlopen and finds its names with dlsym
 *   consumer [--sysdb-missing]          (built with CONSUMER_LINKED) the plug-in is a needed library
 *
 * --sysdb-missing tells the stand-in to answer the start hook's test of the
 * system-database library "missing" (yfwhost/standin.h, installed with the
 * stand-in: the program links it, so that the stand-in answers the test
 * for the whole process).  OCIFMGR_SYSDB_LIB (the pkg-config
 * variable sysdblib, the CMake variable ocifmgr_SYSDB_LIB) names that file in
 * the message of the failure.
 *
 * Exit status 0 when every record names its tree, its native and published
 * tops and at least one root walker, the start hook answers 0 with both
 * handles bound, and both are 0 again after the stop hook; 1 otherwise, a
 * failed start hook's status named on stderr (with the file not readable).
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "ocifmgr/ocifmgr.h"
#include "yfwhost/standin.h"

#ifndef OCIFMGR_SYSDB_LIB
#define OCIFMGR_SYSDB_LIB "of the platform"
#endif

typedef void (*reg_fn)(yfw_map_reg_info *);

static const char *const kEntryPoints[] = {
    "yfw_map_reg_ocifmgr_conf",          "yfw_map_reg_ocifmgr_oper",
    "yfw_map_reg_ocifmgr_infrastats_oper", "yfw_map_reg_ocifmgr_bundle_oper",
    "yfw_map_reg_ocifmgr_bundleinformation_oper", "yfw_map_reg_ocifmgr_lacpbundles_conf",
    "yfw_map_reg_ocifmgr_lacpbundles_oper", "yfw_map_reg_ocifmgr_lacpbundles_global_conf",
};
#define N_ENTRY_POINTS (sizeof kEntryPoints / sizeof kEntryPoints[0])

typedef uint32_t (*init_fn)(void);
typedef void (*cleanup_fn)(void);

/* The name of a status the start hook answers, as ocifmgr/yfw_types.h gives it. */
static const char *status_name(uint32_t status) {
    switch (status) {
    case YFW_MAP_OK: return "YFW_MAP_OK";
    case YFW_IFMGR_ERR_NO_SYSDB: return "YFW_IFMGR_ERR_NO_SYSDB";
    default: return "a service's status";
    }
}

/* The start and stop hooks and the two handles: each line printed; 0 when all is as it should be. */
static int start_and_stop(init_fn init, cleanup_fn cleanup, const uint64_t *db, const uint64_t *im) {
    const uint32_t status = init();
    (void)printf("start: yfw_ifmgr_init = %s (0x%08x), yfw_intf_mgbl_connid %s, yfw_ocifmgr_im_conn %s\n",
                 status_name(status), (unsigned)status, *db != 0 ? "bound" : "0", *im != 0 ? "bound" : "0");
    int failed = 0;
    if (status == YFW_IFMGR_ERR_NO_SYSDB) {
        (void)fprintf(stderr,
                      "consumer: the start hook yfw_ifmgr_init failed: %s (0x%08x): the system-database library %s "
                      "is not readable\n",
                      status_name(status), (unsigned)status, OCIFMGR_SYSDB_LIB);
        failed = 1;
    } else if (status != YFW_MAP_OK) {
        (void)fprintf(stderr, "consumer: the start hook yfw_ifmgr_init failed: %s (0x%08x)\n", status_name(status),
                      (unsigned)status);
        failed = 1;
    } else if (*db == 0 || *im == 0) {
        (void)fprintf(stderr, "consumer: the start hook answered 0 but left a handle 0\n");
        failed = 1;
    }
    cleanup();
    (void)printf("stop: yfw_intf_mgbl_connid = 0x%llx, yfw_ocifmgr_im_conn = 0x%llx\n", (unsigned long long)*db,
                 (unsigned long long)*im);
    if (*db != 0 || *im != 0) {
        (void)fprintf(stderr, "consumer: a handle is not 0 after the stop hook yfw_ifmgr_cleanup\n");
        failed = 1;
    }
    return failed;
}

#ifdef CONSUMER_LINKED
static const reg_fn kLinked[N_ENTRY_POINTS] = {
    yfw_map_reg_ocifmgr_conf,          yfw_map_reg_ocifmgr_oper,
    yfw_map_reg_ocifmgr_infrastats_oper, yfw_map_reg_ocifmgr_bundle_oper,
    yfw_map_reg_ocifmgr_bundleinformation_oper, yfw_map_reg_ocifmgr_lacpbundles_conf,
    yfw_map_reg_ocifmgr_lacpbundles_oper, yfw_map_reg_ocifmgr_lacpbundles_global_conf,
};
#endif

int main(int argc, char **argv) {
    void *plugin = NULL;
#ifdef CONSUMER_LINKED
    const int first_option = 1;
#else
    const int first_option = 2;
#endif
    if (argc > first_option && strcmp(argv[argc - 1], "--sysdb-missing") == 0) {
        yfwhost_set_sysdb_library_present(0);
        --argc;
    }
#ifdef CONSUMER_LINKED
    if (argc != 1) {
        (void)fprintf(stderr, "usage: consumer [--sysdb-missing]\n");
        return 2;
    }
#else
    if (argc != 2) {
        (void)fprintf(stderr, "usage: consumer PLUGIN [--sysdb-missing]\n");
        return 2;
    }
    /* RTLD_GLOBAL is not needed: the plug-in's undefined names resolve to this program's stand-in. */
    plugin = dlopen(argv[1], RTLD_NOW);
    if (plugin == NULL) {
        (void)fprintf(stderr, "consumer: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
#endif
    int failed = 0;
    for (size_t i = 0; i < N_ENTRY_POINTS; ++i) {
        reg_fn fn = NULL;
#ifdef CONSUMER_LINKED
        fn = kLinked[i];
#else
        *(void **)&fn = dlsym(plugin, kEntryPoints[i]);
#endif
        if (fn == NULL) {
            (void)fprintf(stderr, "consumer: %s is not exported\n", kEntryPoints[i]);
            failed = 1;
            continue;
        }
        yfw_map_reg_info reg;
        memset(&reg, 0, sizeof reg);
        fn(&reg);
        const int whole = reg.tree_name[0] != '\0' && reg.native_top[0] != '\0' && reg.published_top[0] != '\0' &&
                          (reg.edit_root != NULL || reg.read_root != NULL);
        (void)printf("%s: tree '%s', native %s %s, published %s %s, edit root %s, read root %s\n", kEntryPoints[i],
                     reg.tree_name, reg.native_ns, reg.native_top, reg.published_ns, reg.published_top,
                     reg.edit_root != NULL ? "set" : "none", reg.read_root != NULL ? "set" : "none");
        if (!whole) {
            (void)fprintf(stderr, "consumer: %s left its record incomplete\n", kEntryPoints[i]);
            failed = 1;
        }
    }
#ifdef CONSUMER_LINKED
    failed |= start_and_stop(yfw_ifmgr_init, yfw_ifmgr_cleanup, &yfw_intf_mgbl_connid, &yfw_ocifmgr_im_conn);
#else
    init_fn init = NULL;
    cleanup_fn cleanup = NULL;
    *(void **)&init = dlsym(plugin, "yfw_ifmgr_init");
    *(void **)&cleanup = dlsym(plugin, "yfw_ifmgr_cleanup");
    const uint64_t *db = (const uint64_t *)dlsym(plugin, "yfw_intf_mgbl_connid");
    const uint64_t *im = (const uint64_t *)dlsym(plugin, "yfw_ocifmgr_im_conn");
    if (init == NULL || cleanup == NULL || db == NULL || im == NULL) {
        (void)fprintf(stderr, "consumer: the start and stop hooks or the handles are not exported\n");
        failed = 1;
    } else {
        failed |= start_and_stop(init, cleanup, db, im);
    }
#endif
    if (plugin != NULL) (void)dlclose(plugin);
    return failed;
}
