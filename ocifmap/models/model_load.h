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

/* What kept the models from loading. */
enum class LoadFault {
    Models, /* a fault of the models: a module missing, one that cannot be read, one libyang refuses */
    System, /* no directory of the load's own could be made where the models' layout needs one */
};

/* How a load went (below). */
struct LoadNote {
    LoadFault fault = LoadFault::Models; /* where the models did not load: why */
    bool copied = false;                 /* libyang read the modules from a copy of the lookup's files */
};

/*
 * The context of the models of dir; none, with the reason in err, when a
 * fault of the modules keeps them from loading (load_verdict(), or "cannot
 * read FILE: REASON" of a module file modules_to_load() cannot read), or
 * when the system gives the load no directory of its own where it needs one
 * (note, where given, says which, and which way the modules were read).  Memory that ran out while they load
 * throws std::bad_alloc.  libyang's log callback takes its records while
 * they load, and is put back after.
 *
 * libyang reads the files of the lookup (models.h, the rule of a module's
 * file) and no other:
 *   - In place first, dir its one search directory, where nothing is
 *     written.  Once the modules are parsed, the context is held against
 *     the lookup both ways, by the real paths libyang gives: every module
 *     and submodule libyang read from a file is the lookup's file of it at
 *     the revision it holds, and every file of the lookup was read (a module
 *     libyang holds itself is read from none).  A load in place that failed
 *     in a file the lookup picked is said as it failed.
 *   - Where libyang's search took another file (a layout of several files
 *     of a module that its search reads apart from the lookup), or failed in
 *     a file that is none of the lookup's, the modules are parsed again from
 *     a copy of the lookup's files, each named as libyang's search takes it
 *     (copy_name()), in a directory of the load's own (private_dir.h: out of
 *     every other user's reach, named from the real path of its place, and
 *     gone once the modules are parsed or the load fails, or on a signal
 *     that ends the program).
 * Messages name every file as the lookup found it, never by a copy.  Where
 * read is given, a load that succeeds leaves there the lookup's files it
 * read, with their texts.
 */
ly_ctx *load_models(const std::string &dir, std::string &err, LoadNote *note = nullptr, ModelFiles *read = nullptr);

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
};

/* What a failed step of the load came of. */
struct LoadVerdict {
    bool memory = false; /* memory ran out: the command ends as a failed allocation does */
    std::string cause;   /* else the fault of the modules, in one line */
};

/*
 * The verdict on a step of the load that failed with code, from the records
 * libyang gave while the models loaded (lost: one could not be kept, for want
 * of memory) and open_errno, the errno of the program's own open of the file
 * unopened_file() names (0: it opened, or none is named).
 * Memory ran out on evidence of memory only: code no_memory(), a record
 * that is memory_record() (ly_memory.h: LY_EMEM or LY_EINT, libyang's
 * record of memory or of its internal error, a system call's ENOMEM), a
 * record lost, or open_errno ENOMEM.
 * Else the cause is the first error that is not of a step that failed below
 * (libyang records such a step after the step that failed below it, as
 * "Loading "M" module failed."): a file that could not be opened or taken as
 * input, "cannot read FILE: REASON"; else libyang's message with its place
 * (" (Line number N.)", a schema path) and the parse it ended ("Parsing
 * module "M" failed.").  With none recorded, "cannot read FILE: REASON" of
 * the program's own open where it failed, else the first error (a step that
 * failed below a cause libyang did not record), else that libyang recorded
 * none.
 */
LoadVerdict load_verdict(LY_ERR code, const std::vector<LoadRecord> &records, bool lost, int open_errno);

/* The file of the first record "Unable to create input handler for filepath FILE."; empty where none is. */
std::string unopened_file(const std::vector<LoadRecord> &records);

/* Every module the context holds (published, implemented as libyang says), then the library's native ones. */
ModuleTable context_modules(const ly_ctx *ctx);

}  // namespace ocifmap

#endif /* OCIFMAP_MODEL_LOAD_H */
