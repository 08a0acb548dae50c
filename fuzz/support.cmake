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
# functions libocifmgr.so exports (fuzz/exports.sh, over every model's header
# and the generated sources).
function(ocif_fuzz_exports out_dir)
  if(TARGET ocif_fuzz_exports)
    return()
  endif()
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${out_dir}/fuzz_exports.inc ${out_dir}/fuzz_exports.inc.decls
    COMMAND ${CMAKE_SOURCE_DIR}/fuzz/exports.sh ${CMAKE_NM} $<TARGET_FILE:ocifmgr> ${out_dir}/fuzz_exports.inc
            ${OCIFMGR_GENERATED_HEADERS} ${OCIFMGR_GENERATED_SOURCES}
    DEPENDS ocifmgr ${CMAKE_SOURCE_DIR}/fuzz/exports.sh ${OCIFMGR_GENERATED_HEADERS} ${OCIFMGR_GENERATED_SOURCES}
    COMMENT "Listing the functions libocifmgr.so exports for the fuzz targets"
    VERBATIM)
  add_custom_target(ocif_fuzz_exports DEPENDS ${out_dir}/fuzz_exports.inc ${out_dir}/fuzz_exports.inc.decls)
endfunction()

# ocif_fuzz_support(<out-dir>): the static library ocif_fuzz_support, built once for every program that links it
# (the fuzz targets, test_fuzz_regressions and test_failure_subjects): the shared sources, the device target's run
# (nlohmann_json) and, where the ocifmap libraries are built, the decoder target's run (ocifmap_requests).
function(ocif_fuzz_support out_dir)
  if(TARGET ocif_fuzz_support)
    return()
  endif()
  ocif_fuzz_tags(${out_dir})
  ocif_fuzz_exports(${out_dir})
  find_package(nlohmann_json 3 REQUIRED)
  add_library(ocif_fuzz_support STATIC ${OCIF_FUZZ_SUPPORT_SOURCES} ${OCIF_FUZZ_DEVICE_SOURCES})
  target_include_directories(ocif_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_SOURCE_DIR}/include
                                                      ${OCIFMGR_GEN_DIR} ${out_dir} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ocif_fuzz_support PUBLIC yfwhost nlohmann_json::nlohmann_json PkgConfig::SAFEC)
  if(TARGET ocifmap_requests)
    target_sources(ocif_fuzz_support PRIVATE ${OCIF_FUZZ_DECODE_SOURCES})
    target_link_libraries(ocif_fuzz_support PUBLIC ocifmap_requests)
  endif()
  add_dependencies(ocif_fuzz_support ocif_fuzz_tags ocif_fuzz_exports)
  if(TARGET ocifmgr_generate)
    add_dependencies(ocif_fuzz_support ocifmgr_generate)
  endif()
endfunction()
