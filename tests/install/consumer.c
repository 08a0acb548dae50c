/*
 * A program built against an installed ocifmgr, as a framework's host
 * process would use it: it provides the platform's operations (it links the
 * installed stand-in, with the Ethernet and VLAN plug-ins' libraries),
 * loads the plug-in and fills the eight registration records through the
 * plug-in's entry points, printing one line per record.
 *
 *   consumer PLUGIN     loads PLUGIN with dlopen and finds the entry points by name
 *   consumer            (built with CONSUMER_LINKED) the plug-in is a needed library
 *
 * Exit status 0 when every record names its tree, its native and published
 * tops and at least one root walker; 1 otherwise.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "ocifmgr/ocifmgr.h"

typedef void (*reg_fn)(yfw_map_reg_info *);

static const char *const kEntryPoints[] = {
    "yfw_map_reg_ocifmgr_conf",          "yfw_map_reg_ocifmgr_oper",
    "yfw_map_reg_ocifmgr_infrastats_oper", "yfw_map_reg_ocifmgr_bundle_oper",
    "yfw_map_reg_ocifmgr_bundleinformation_oper", "yfw_map_reg_ocifmgr_lacpbundles_conf",
    "yfw_map_reg_ocifmgr_lacpbundles_oper", "yfw_map_reg_ocifmgr_lacpbundles_global_conf",
};
#define N_ENTRY_POINTS (sizeof kEntryPoints / sizeof kEntryPoints[0])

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
    (void)argv;
    if (argc != 1) {
        (void)fprintf(stderr, "usage: consumer\n");
        return 2;
    }
#else
    if (argc != 2) {
        (void)fprintf(stderr, "usage: consumer PLUGIN\n");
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
    if (plugin != NULL) (void)dlclose(plugin);
    return failed;
}
