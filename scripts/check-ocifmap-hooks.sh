#!/usr/bin/env bash
# Runs `ocifmap hooks` and checks what it reports: the eight records, the
# one capability callback, a successful start binding both services and a
# stop releasing both.
# Usage: check-ocifmap-hooks.sh OCIFMAP
set -euo pipefail
out=$("${1:?ocifmap}" hooks)
fail=0
expect() { # count pattern
    local n
    n=$(grep -cE -- "$2" <<<"$out" || true)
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
echo "ocifmap hooks: as expected"
