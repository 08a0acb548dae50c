// Benchmark workloads written as RFC 7951 JSON, as the framework would hand
// them to ocifmap (the end-to-end benchmark and the large-read test):
// a record's name is qualified with its module at the top and wherever its
// namespace differs from its parent's; list entries (schema_kind 4) of one
// tag form one array; a value of decimal digits is a number ("true" and
// "false" the literals), an identity "module:name", any other a string; a
// leaf without value is [null].
#ifndef OCIFMGR_BENCH_NATIVE_JSON_H
#define OCIFMGR_BENCH_NATIVE_JSON_H

#include <string>

#include "workload.h"

namespace ocifbench {

// Every top record of the workload as one member of one JSON object, with a final newline.
std::string workload_json(const Workload &w);

}  // namespace ocifbench

#endif  // OCIFMGR_BENCH_NATIVE_JSON_H
