/*
 * The ocifmap command's parts (main.cpp): its options, the library as
 * loaded, the verbs, checked output, failure lines and notes.
 */
#ifndef OCIFMAP_CLI_H
#define OCIFMAP_CLI_H

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "json_decode.h"

namespace ocifmap::cli {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitMapping = 1;  // the mapping (or the start hook, or loading the library) failed
constexpr int kExitUsage = 2;    // a bad command line or a bad input file
constexpr int kExitRefused = 3;  // --validate found something the published models refuse
constexpr int kExitOutput = 4;   // the request succeeded and an output it asked for could not be written

// The library as loaded: its handle and the symbols the verbs look up.
struct Library {
    std::string path;
    void *handle = nullptr;

    template <typename T>
    T sym(const char *name) const {
        return reinterpret_cast<T>(dlsym(handle, name));
    }
};

/*
 * The library loaded without --lib: the one built beside the command where
 * it counts (models.h, build_tree()), or, run from anywhere else
 * (installed), the one installed with it.  Found when first asked (never
 * for --version or a bad command line); where there is none (the build
 * tree's does not count, or the command cannot tell where it lies: no
 * /proc), path is empty and why says why.
 */
struct DefaultLibrary {
    std::string path;
    std::string why;
};
const DefaultLibrary &default_library();

struct Options {
    std::string lib;         // empty: default_library()
    std::string models;      // empty: the default lookup (models.h); given: the only place, models there or exit 2
    bool no_models = false;  // --no-models: decoded and printed untyped, nothing looked up
    std::optional<uint32_t> op_code;  // default per verb
    bool journal = false;
    bool log = false;
    bool validate = false;
    bool sysdb_missing = false;  // the stand-in answers the start hook's file test "missing"
    std::string device;          // empty: the embedded default device
    std::optional<uint32_t> router_type;
    std::string root;                     // read: the exported read root every top member goes to
    std::optional<uint32_t> max_members;  // most members of one object in the input file
    std::optional<uint64_t> max_bytes;    // most bytes read from an input or device file that is not a regular file
    std::optional<uint32_t> window;       // read: native list entries decoded and mapped at a time (0: all)
    std::vector<std::string> args;        // operands after the verb
};

enum class Mode { Edit, Filter, Read };

// The native list entries a read decodes and maps at a time when --window does not say (json_decode.h WindowSink).
constexpr uint32_t kDefaultWindow = 256;

int verb_hooks(const Library &lib, const Options &opt);
int run_request(const Library &lib, const Options &opt, Mode mode);

// ---------------------------------------------------------------- output (output.cpp)

/*
 * Every write to standard output and standard error is checked: the first
 * failure of each stream is kept with its reason, and nothing more is
 * written to that stream.  out() and err() write like printf; what() names
 * what standard output carries now ("the answer", "the journal", ...), for
 * the one line that reports a failure.  start_output(), first thing in the
 * process, makes a closed pipe such a failure (EPIPE) instead of SIGPIPE.
 */
void start_output();
void out(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void err(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void out_failed(int error);  // a write to standard output failed elsewhere (an OutStream) with errno error
void set_out_what(const char *what);
/* Standard error carries an output asked for (--log: "the log"), not only messages. */
void set_err_what(const char *what);
/*
 * Flushes both streams; when a write failed, writes one line
 * "ocifmap: cannot write <what> to standard output: <reason>" (or "<the
 * log, the messages> to standard error").  Answers rc when the request
 * failed (its status stands whatever could not be written), else
 * kExitOutput when standard output or an output asked for on standard
 * error could not be written, else rc.
 */
int finish_output(int rc);

/*
 * Memory that ran out (std::bad_alloc anywhere in the command, libyang's
 * LY_EMEM, a C operation of the stand-in that could not have it) ends the
 * command with one line "ocifmap: memory ran out while <what it was
 * doing>" and kExitMapping.  set_doing() says what the command does from
 * now on ("reading", "FILE": "reading FILE"); prints, when given, is the
 * stream that what it does writes to (the answer's standard output, the
 * log's standard error): once a byte of it is written there (out_wrote()
 * for a write that is not out()'s or err()'s), the line says that it is
 * cut short.  Neither allocates, nor does out_of_memory().
 */
void set_doing(const char *what, const std::string &name = std::string(), FILE *prints = nullptr);
void out_wrote();
int out_of_memory();
/* Memory that ran out in a C operation of the stand-in the library called (yfwhost::memory_ran_out): std::bad_alloc. */
void check_memory();

// ---------------------------------------------------------------- failures (failure.cpp)

/* The name of a status word the library or the stand-in answers ("YFW_MAP_ERR_UNSUPPORTED", ...). */
std::string status_name(uint32_t status);
std::string hex32(uint32_t v);

/*
 * The start hook's status as a message says it: "NAME (0x...)", and for
 * YFW_IFMGR_ERR_NO_SYSDB the file test that answered no (hooks.cpp):
 * ": the system-database library PATH is not readable (REASON)".
 */
std::string start_status(uint32_t status);

/*
 * "error: NAME (0x...) subject 'S'[ at <pointer> (line L, column C)][: REASON]":
 * the failed status, the subject the library left in the request state
 * (control characters escaped, cut at 200 bytes; where the library passed up
 * the stand-in's refusal of an add naming nothing, the tag of the node the
 * stand-in refused), the place in the input of the node the walk was in when
 * the library or the stand-in logged the last error record, and that
 * record's text.
 */
std::string failure_line(uint32_t status, const char *subject, std::string_view input, const Decoded &doc);

/* Names as one text ("Eth0/1/2, Eth0/1/3 and 4 more"), at most `most` named, control characters written \u00XX. */
std::string name_list(const std::vector<std::string> &names, size_t most);
/* The device's interfaces as one text ("Eth0/1/2, Eth0/1/3, ..."), at most `most` named. */
std::string device_names(size_t most = 12);
/* Where the device comes from, for hints and notes: "the built-in device" or "the device of FILE". */
std::string device_origin(const Options &opt);

// ---------------------------------------------------------------- notes (notes.cpp)

/*
 * After a request: the hint of a failure on interfaces the device lacks
 * (failed), else the notes of what the run did without a word: entries a
 * filter or read could not walk because the device lacks them, nodes handed
 * to the sibling plug-ins, native entries merged by key.  One line each on
 * standard error, none for a count of 0.
 */
void print_notes(const Options &opt, Mode mode, bool failed, size_t merged_entries);

}  // namespace ocifmap::cli

#endif /* OCIFMAP_CLI_H */
