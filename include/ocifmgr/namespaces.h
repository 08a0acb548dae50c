/* Namespaces of the published and native models, as texts. */
#ifndef OCIFMGR_NAMESPACES_H
#define OCIFMGR_NAMESPACES_H

/* String macros that give each YANG module's XML namespace one spelling; namespaces match only as
   whole texts, character for character. This one is also the start of the aggregate, ethernet and
   ip texts, so a prefix test would take those for it. */
#define OCIF_NS_OC_INTERFACES   "http://openconfig.net/yang/interfaces"
#define OCIF_NS_OC_AGGREGATE    "http://openconfig.net/yang/interfaces/aggregate"
#define OCIF_NS_OC_LACP         "http://openconfig.net/yang/lacp"
#define OCIF_NS_OC_ETHERNET     "http://openconfig.net/yang/interfaces/ethernet"
#define OCIF_NS_OC_VLAN         "http://openconfig.net/yang/vlan"
#define OCIF_NS_OC_IP           "http://openconfig.net/yang/interfaces/ip"
#define OCIF_NS_IANA_IF_TYPE    "urn:ietf:params:xml:ns:yang:iana-if-type"

/* Native namespaces: scheme and host, then "/ns/yang/" and the module name. */
#define OCIF_NS_NATIVE_BASE     "http://zarvo.invalid/ns/yang/"
/* Adjacent literals join at compile time, so the base must stay a literal macro, not a variable. */
#define OCIF_NS_IFMGR_CFG       OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-ifmgr-cfg"
/* The longest native text: 29 characters of base plus 34 of module name make 63, which with the
   terminator fits a registration record's 81-byte field. */
#define OCIF_NS_ETH_CFG         OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-drivers-media-eth-cfg"
#define OCIF_NS_BUNDLEMGR_CFG   OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-bundlemgr-cfg"
#define OCIF_NS_PFI_IM_OPER     OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-pfi-im-cmd-oper"
#define OCIF_NS_STATSD_OPER     OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-infra-statsd-oper"
/* Differs from the bundlemgr configuration namespace only in its last part. */
#define OCIF_NS_BUNDLEMGR_OPER  OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-bundlemgr-oper"
#define OCIF_NS_MDRV_LIB_CFG    OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-mdrv-lib-cfg"
#define OCIF_NS_L2_ETH_CFG      OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-l2-eth-infra-cfg"
#define OCIF_NS_IPV4_IO_CFG     OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-ipv4-io-cfg"
#define OCIF_NS_IPV6_MA_CFG     OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-ipv6-ma-cfg"
#define OCIF_NS_IPV6_ND_CFG     OCIF_NS_NATIVE_BASE "Zarvo-KEL-QV-ipv6-nd-cfg"

#endif /* OCIFMGR_NAMESPACES_H */
