// The tests that need the published models: without them such a test skips
// with the one line naming what is missing and how to provide it (the lookup
// ocifmap uses, models.h).  Where CI is set they fail instead: CI never skips
// them.
#ifndef OCIFMGR_TESTS_MODELS_NEEDED_H
#define OCIFMGR_TESTS_MODELS_NEEDED_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "models.h"

namespace ocifmaptest {

// Why the published models are not there; empty when they are.
inline const std::string &models_missing() {
    static const std::string why = ocifmap::find_models().message;
    return why;
}

// Whether the environment is a CI run (CI set).
inline bool in_ci() {
    const char *ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace ocifmaptest

// At the start of a test (or of its fixture's SetUp) that needs the models.
#define OCIFMAP_NEED_MODELS()                                                   \
    do {                                                                        \
        if (!ocifmaptest::models_missing().empty()) {                           \
            if (ocifmaptest::in_ci()) GTEST_FAIL() << ocifmaptest::models_missing(); \
            GTEST_SKIP() << ocifmaptest::models_missing();                      \
        }                                                                       \
    } while (0)

#endif  // OCIFMGR_TESTS_MODELS_NEEDED_H
