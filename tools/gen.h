// The two direction backends of the generator.
//
// The driver parses each schema file and hands the model to the backend of
// its direction.  A backend appends the text of one C++ source file to
// out.source and the declarations of every function that file defines
// under an exported or callable name to out.decls (one or more complete
// C declarations, without extern "C": the driver wraps them).
#ifndef OCIFGEN_GEN_H
#define OCIFGEN_GEN_H

#include <string>

#include "schema.h"

namespace ocifgen {

struct Output {
    std::string source;  // the generated .cpp
    std::string decls;   // lines for the generated header
    std::string header;  // the header's include name, e.g. "ocifmgr/openconfig_lacp_edit.h" (set by the driver)
};

bool generate_read(const Model &m, Output &out, std::string &err);
bool generate_edit(const Model &m, Output &out, std::string &err);

}  // namespace ocifgen

#endif  // OCIFGEN_GEN_H
