// The build tree of the test programs, known when they are compiled: they are never installed, so a test
// program run by hand from any directory finds the build's models as the build's ocifmap finds them (models.h),
// the file trusted as far as the running test program.
#include "models.h"

const char ocifmap::compiled_build_tree_file[] = OCIFMGR_BINARY_DIR "/ocifmap/build-tree.txt";
