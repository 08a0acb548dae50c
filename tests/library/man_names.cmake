# Names bound to hand-written code (handlers bound man, hooks with
# hook-body=man, the functions of "=> call"): the library must hold the strong
# definition of every name of the generator's man-names.txt; a name it holds
# only weak (the generated default still in its place) or not at all fails
# (scripts/check-man-names.sh; tests/gen/man_check.cmake runs the same check
# over a library whose hand-written functions are partly missing).
add_test(NAME man_names
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-man-names.sh $<TARGET_FILE:ocifmgr> ${OCIFMGR_GEN_DIR}/man-names.txt)
