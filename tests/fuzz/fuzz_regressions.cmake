# The fuzz targets' decoder, target table and checks, compiled into the
# program that replays their kept inputs (test_fuzz_regressions).
if(TARGET test_fuzz_regressions)
  include(${CMAKE_SOURCE_DIR}/fuzz/support.cmake)
  ocif_fuzz_support(test_fuzz_regressions ${CMAKE_BINARY_DIR}/gen-fuzz)
  target_compile_definitions(test_fuzz_regressions PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                             OCIF_FUZZ_GENERATED_HEADER="${OCIFMGR_GEN_DIR}/ocifmgr/generated.h")
  find_package(nlohmann_json 3 REQUIRED)
  target_sources(test_fuzz_regressions PRIVATE ${OCIF_FUZZ_DEVICE_SOURCES})
  target_link_libraries(test_fuzz_regressions PRIVATE nlohmann_json::nlohmann_json)
  if(TARGET ocifmap_requests)
    target_sources(test_fuzz_regressions PRIVATE ${OCIF_FUZZ_DECODE_SOURCES})
    target_compile_definitions(test_fuzz_regressions PRIVATE OCIF_FUZZ_DECODE=1)
    target_link_libraries(test_fuzz_regressions PRIVATE ocifmap_requests)
  endif()
endif()
