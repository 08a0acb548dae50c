/*
 * The platform stand-in's C interface, installed with it for a program that
 * loads libocifmgr.so outside a framework (ocifmgr-standin.pc,
 * ocifmgr::standin: their include directory holds yfwhost/standin.h).
 *
 * The start and stop hooks test with access() whether the system-database
 * library (pkg-config's variable sysdblib of ocifmgr, the CMake variable
 * ocifmgr_SYSDB_LIB) is readable.  The stand-in defines access() and
 * answers that one path itself, present unless told otherwise, without
 * reading or making the file; every other path as the C library answers
 * it.  A program that links the stand-in has it answer every access() of
 * the process, the plug-in's included; a program that loads the stand-in
 * with dlopen() does not: the C library's access() comes first, and the
 * start hook then tests the file itself.
 */
#ifndef YFWHOST_STANDIN_H
#define YFWHOST_STANDIN_H

#ifdef __cplusplus
extern "C" {
#endif

/*
 * What the stand-in answers to the test of the system-database library, for
 * the whole process: present for non-zero (the default), missing for 0 (the
 * test fails with ENOENT: the start hook answers YFW_IFMGR_ERR_NO_SYSDB and
 * binds nothing).  Set it while no start or stop hook runs.
 */
void yfwhost_set_sysdb_library_present(int present);

#ifdef __cplusplus
}
#endif

#endif /* YFWHOST_STANDIN_H */
