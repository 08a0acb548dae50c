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
#include <vector>

#include <libyang/libyang.h>

#include "modules.h"

namespace ocifmap {

struct ModelFiles; /* models.h */

/*
 * The context of the models the place search read (models.h ModelFiles,
 * ModelsFound::models); none, with the reason in err, when a fault of the
 * modules keeps them from loading (load_verdict(), a module the reading
 * lacks, or "cannot read FILE: REASON" of a module file it could not read).
 * Memory that ran out while they load throws std::bad_alloc.  libyang's log
 * callback takes its records while they load, and is put back after.
 *
 * libyang reads no file: it has no search directory, and its module import
 * callback answers each module and submodule it asks for (a name, and a
 * revision or none) with the lookup's pick for that ask (models.h, the rule
 * of a module's file), the bytes the lookup read, and every other (its own
 * modules among them, libyang_modules()) as not found.  So nothing is
 * written, and a directory replaced while the models load changes nothing
 * of them.  A text that fails is named by its file as the lookup found it
 * (load_verdict()).
 */
ly_ctx *load_models(const ModelFiles &models, std::string &err);

/*
 * A record libyang gave while the models loaded, as its log callback took it
 * (errors and warnings), with the code the context kept beside it: LY_SUCCESS
 * where it kept none (a record without a context, as of a file that failed
 * to open, or of memory that ran out, which libyang never keeps).
 */
struct LoadRecord {
    LY_LOG_LEVEL level = LY_LLERR;
    LY_ERR no = LY_SUCCESS;
    std::string msg;
    std::string path; /* a parse's "Line number N.", a compile's schema path; empty where none */
    std::string file; /* the module file whose text libyang was parsing, as the lookup found it; empty where none */
};

/* What a failed step of the load came of. */
struct LoadVerdict {
    bool memory = false; /* memory ran out: the command ends as a failed allocation does */
    std::string cause;   /* else the fault of the modules, in one line */
};

/*
 * The verdict on a step of the load that failed with code, from the records
 * libyang gave while the models loaded (lost: one could not be kept, or a
 * text could not be given to libyang, for want of memory).
 * Memory ran out on evidence of memory only: code no_memory(), a record
 * that is memory_record() (ly_memory.h: LY_EMEM or LY_EINT, libyang's
 * record of memory or of its internal error, a system call's ENOMEM), or a
 * record lost.
 * Else the cause is the first error that is not of a step that failed below
 * (libyang records such a step after the step that failed below it, as
 * "Loading "M" module failed."): libyang's message with its place
 * (" (Line number N.)", a compile's schema path), after the file whose text
 * it is of ("FILE: ") where it is one of the models', and followed by the
 * parse it ended ("Parsing module "M" failed.") where libyang recorded that
 * step while it parsed the same text.  With none recorded, the
 * first error (a step that failed below a cause libyang did not record),
 * else that libyang recorded none.
 */
LoadVerdict load_verdict(LY_ERR code, const std::vector<LoadRecord> &records, bool lost);

/* Every module the context holds (published, implemented as libyang says), then the library's native ones. */
ModuleTable context_modules(const ly_ctx *ctx);

}  // namespace ocifmap

#endif /* OCIFMAP_MODEL_LOAD_H */
