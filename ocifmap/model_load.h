/*
 * Loading the published models into a libyang context: the modules of
 * modules_to_load() (models.h) from the models directory, implemented with
 * every feature enabled; what they import is loaded with them and
 * implemented where an implemented module refers to it (a leafref, an
 * augment or deviation target, a when or must condition), as
 * `yanglint -i` loads modules.  The module of the NETCONF operation
 * annotation is added for edit-config content.
 */
#ifndef OCIFMAP_MODEL_LOAD_H
#define OCIFMAP_MODEL_LOAD_H

#include <string>

#include "modules.h"

struct ly_ctx;

namespace ocifmap {

/*
 * The context of the models of dir; none, with the reason in err (libyang's
 * last record), when a fault of the modules' text keeps them from loading.
 * Memory that ran out while they load (LY_EMEM or LY_EINT recorded, a
 * module dir holds that libyang's search did not find, a step that failed
 * without a record of its cause) throws std::bad_alloc.
 */
ly_ctx *load_models(const std::string &dir, std::string &err);

/* Every module the context holds (published, implemented as libyang says), then the library's native ones. */
ModuleTable context_modules(const ly_ctx *ctx);

}  // namespace ocifmap

#endif /* OCIFMAP_MODEL_LOAD_H */
