// Start and stop hooks: the library's two service connections, to the system
// database at "/oper/intf_mgbl/gl/" and to the interface manager.  The host
// binds them with yfw_ifmgr_init and releases them with yfw_ifmgr_cleanup;
// nothing else in the library starts or stops anything.
#include <syslog.h>
#include <unistd.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

// Where the system-database library is looked for (a build may point it elsewhere).
#ifndef OCIFMGR_SYSDB_LIB
#define OCIFMGR_SYSDB_LIB "/pkg/lib/libsysdb.so"
#endif

extern "C" {
OCIF_EXPORT uint64_t yfw_ocifmgr_im_conn = 0;
OCIF_EXPORT uint64_t yfw_intf_mgbl_connid = 0;
}

namespace {

constexpr char kSysdbPath[] = "/oper/intf_mgbl/gl/";
constexpr uint32_t kImcBindRequest = 10;
constexpr uint32_t kImcBindMode = 2;

// Set once the system-database library has been found readable; never cleared.
uint32_t g_sysdb_lib_present = 0;

bool sysdb_lib_present() {
    if (g_sysdb_lib_present == 0 && access(OCIFMGR_SYSDB_LIB, R_OK) == 0) g_sysdb_lib_present = 1;
    return g_sysdb_lib_present != 0;
}

}  // namespace

extern "C" {

OCIF_EXPORT uint32_t yfw_ifmgr_init(void) {
    uint32_t status = 0;

    if (yfw_intf_mgbl_connid == 0) {
        if (!sysdb_lib_present()) {
            syslog(LOG_ERR, "\n Error binding to the path intf_mgbl/gl");
            return YFW_IFMGR_ERR_NO_SYSDB;
        }
        status = _sysdb_bind(&yfw_intf_mgbl_connid, kSysdbPath, 0);
        if (status != 0) {
            yfw_intf_mgbl_connid = 0;  // a failed bind leaves nothing bound
            syslog(LOG_ERR, "\n Error binding to the path intf_mgbl/gl");
            return status;
        }
    }

    if (yfw_ocifmgr_im_conn == 0) {
        const uint32_t request = kImcBindRequest;
        status = imc_db_bind(&request, kImcBindMode, &yfw_ocifmgr_im_conn);
        if (status != 0) {
            yfw_ocifmgr_im_conn = 0;  // a failed bind leaves nothing bound
            syslog(LOG_ERR, "Connection to IM server failed");
        }
    }

    return status;
}

OCIF_EXPORT void yfw_ifmgr_cleanup(void) {
    if (yfw_intf_mgbl_connid != 0 && sysdb_lib_present()) {
        (void)_sysdb_unbind(yfw_intf_mgbl_connid);
        yfw_intf_mgbl_connid = 0;
    }
    if (yfw_ocifmgr_im_conn != 0) {
        (void)imc_db_unbind(&yfw_ocifmgr_im_conn, 0);
        yfw_ocifmgr_im_conn = 0;
    }
}

}  // extern "C"
