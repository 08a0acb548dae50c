// The checks of the text targets (text_targets.h).
#include "text_targets.h"

#include "checks.h"

namespace ocif_fuzz {

void fuzz_text(TextTarget run, const uint8_t *data, size_t size) {
    const TextRun first = run(data, size, false);
    if (twice(data, size)) check_same("the same input", first.text, run(data, size, false).text);
    // An input whose failures all name a subject ends here, without the cost of a traced run.
    if (first.unexplained.empty() || subject_mode() == SubjectMode::Off) return;
    // Traces were off in the first run, so its lines carry "-" as origin; this run fills it in.
    for (const std::string &line : run(data, size, true).unexplained) no_subject(line);
}

}  // namespace ocif_fuzz
