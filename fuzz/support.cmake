# What the fuzz targets and the test that replays their inputs
# (tests/fuzz/fuzz_regressions.cmake) share: the sources of the structure-aware
# decoder, the target table and the checks, and the two generated tables
# they include (the schema tags, the exported functions).
include(${CMAKE_CURRENT_LIST_DIR}/tags.cmake)

set(OCIF_FUZZ_SUPPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_decoder.cpp ${CMAKE_CURRENT_LIST_DIR}/targets.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/checks.cpp ${CMAKE_CURRENT_LIST_DIR}/exports.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/text_targets.cpp)
# The runs of the two text targets: the decoder target (it needs the ocifmap
# libraries) and the device target (nlohmann_json).
set(OCIF_FUZZ_DECODE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/decode_target.cpp)
set(OCIF_FUZZ_DEVICE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_target.cpp)

# ocif_fuzz_exports(<out-dir>): adds the target ocif_fuzz_exports that writes
# <out-dir>/fuzz_exports.inc and fuzz_exports.inc.decls, the generated
# functions libocifmgr.so exports (fuzz/exports.sh).
function(ocif_fuzz_exports out_dir)
  if(TARGET ocif_fuzz_exports)
    return()
  endif()
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${out_dir}/fuzz_exports.inc ${out_dir}/fuzz_exports.inc.decls
    COMMAND ${CMAKE_SOURCE_DIR}/fuzz/exports.sh ${CMAKE_NM} $<TARGET_FILE:ocifmgr> ${out_dir}/fuzz_exports.inc
            ${OCIFMGR_GEN_DIR}/ocifmgr/generated.h ${OCIFMGR_GENERATED_SOURCES}
    DEPENDS ocifmgr ${CMAKE_SOURCE_DIR}/fuzz/exports.sh ${OCIFMGR_GEN_DIR}/ocifmgr/generated.h
            ${OCIFMGR_GENERATED_SOURCES}
    COMMENT "Listing the functions libocifmgr.so exports for the fuzz targets"
    VERBATIM)
  add_custom_target(ocif_fuzz_exports DEPENDS ${out_dir}/fuzz_exports.inc ${out_dir}/fuzz_exports.inc.decls)
endfunction()

# ocif_fuzz_support(<target> <out-dir>): compiles the shared sources into target.
function(ocif_fuzz_support target out_dir)
  ocif_fuzz_tags(${out_dir})
  ocif_fuzz_exports(${out_dir})
  target_sources(${target} PRIVATE ${OCIF_FUZZ_SUPPORT_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_SOURCE_DIR}/include ${OCIFMGR_GEN_DIR}
                                              ${out_dir} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  add_dependencies(${target} ocif_fuzz_tags ocif_fuzz_exports)
  if(TARGET ocifmgr_generate)
    add_dependencies(${target} ocifmgr_generate)
  endif()
endfunction()
