#!/usr/bin/env bash
# Runs `ocifmap hooks` and checks what it reports: the eight records, the
# one capability callback, a successful start testing the database library's
# file and binding both services, and a stop releasing both; then once more
# with the file answered missing: the start hook's status named with the path,
# nothing bound, exit 1.
# Usage: check-ocifmap-hooks.sh OCIFMAP
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
out=$("${1:?ocifmap}" hooks)
fail=0
expect() { # count pattern
    local n
    n=$(grep_lines -cE -- "$2" <<<"$out")
    [ "$n" -eq "$1" ] || { echo "FAIL: expected $1 line(s) matching '$2', got $n"; fail=1; }
}
expect 8 '^  yfw_map_reg_ocifmgr_[a-z_]+$'
expect 5 '^    tree       OC IFMGR tree$'
expect 3 '^    tree       OC LACP tree$'
expect 8 '^    edit root  ymap_oq_ocif_openconfig(interfaces_lvla_interfaces|lacp_lvla_lacp)$'
expect 8 '^    read root  ymap_qo_'
expect 2 'interface-configurations=1$'
expect 1 '^    capability yfw_map_lacp_disable_cabability_cb$'
expect 1 '^start: yfw_ifmgr_init = 0x0$'
expect 1 '^    access path=/[^ ]+ mode=R_OK answer=0$'
expect 1 '^    _sysdb_bind path=/oper/intf_mgbl/gl/'
expect 1 '^    imc_db_bind '
expect 1 '^    _sysdb_unbind '
expect 1 '^    imc_db_unbind '
expect 2 '(connid|im_conn) += 0x[1-9a-f][0-9a-f]*$'
expect 2 '(connid|im_conn) += 0x0$'
if [ "$fail" -ne 0 ]; then
    echo "$out"
    exit 1
fi
rc=0
out=$("$1" --sysdb-missing hooks) || rc=$?
[ "$rc" -eq 1 ] || { echo "FAIL: hooks with the database library missing exited $rc, not 1"; fail=1; }
expect 1 '^start: yfw_ifmgr_init = 0x8081c200 YFW_IFMGR_ERR_NO_SYSDB \(0x8081c200\): the system-database library /[^ ]+ is not readable \(No such file or directory\)$'
expect 1 '^    access path=/[^ ]+ mode=R_OK answer=missing$'
expect 1 '^    syslog 3: \\u000a Error binding to the path intf_mgbl/gl$'
expect 0 '_bind '
expect 4 '(connid|im_conn) += 0x0$'
if [ "$fail" -ne 0 ]; then
    echo "$out"
    exit 1
fi
echo "ocifmap hooks: as expected"
