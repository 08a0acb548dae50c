// The published models loaded once per test program, for the tests of
// ocifmap's printers and decoder schema (each case asks OCIFMAP_NEED_MODELS
// first; a failed load is a test failure).
#ifndef OCIFMGR_TESTS_LOADED_MODELS_H
#define OCIFMGR_TESTS_LOADED_MODELS_H

#include <gtest/gtest.h>

#include <string>

#include "yang_check.h"

namespace ocifmaptest {

inline ocifmap::YangModels &loaded_models()
{
    static ocifmap::YangModels m;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string err;
        EXPECT_TRUE(m.load(err)) << err;
    }
    return m;
}

}  // namespace ocifmaptest

#endif  // OCIFMGR_TESTS_LOADED_MODELS_H
