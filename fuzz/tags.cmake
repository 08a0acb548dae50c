# The schema-tag dictionary of the fuzz decoders.
#
# Included from a CMakeLists (defines ocif_fuzz_tags()), or run as a script:
#   cmake -DROWS=<rows.txt> -DOUT_INC=<file.inc> -DOUT_DICT=<file.dict> [-DVALUES=<values.dict>] -P tags.cmake
# writes every tag of the generator's row list (rows.txt, which ocifgen
# writes beside the generated sources: one row a line, the tag last, the
# templates' rows expanded as the generator expands them), sorted and without
# duplicates, as C string literals (OUT_INC) and as a libFuzzer dictionary
# (OUT_DICT; the decoder's fixed values follow the tags).

if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS "${ROWS}" rows)
  set(tags "")
  foreach(row ${rows})
    string(REGEX REPLACE "^.*\t" "" tag "${row}")
    list(APPEND tags "${tag}")
  endforeach()
  list(REMOVE_DUPLICATES tags)
  list(SORT tags)
  set(inc "// Generated from the generator's rows; do not edit.\n")
  set(dict "# Schema tags and values of the ocifmgr fuzz targets; generated.\n")
  foreach(t ${tags})
    string(APPEND inc "\"${t}\",\n")
    string(APPEND dict "\"${t}\"\n")
  endforeach()
  if(EXISTS "${VALUES}")
    file(READ "${VALUES}" extra)
    string(APPEND dict "${extra}")
  endif()
  file(WRITE "${OUT_INC}" "${inc}")
  file(WRITE "${OUT_DICT}" "${dict}")
  return()
endif()

# ocif_fuzz_tags(<out-dir>): adds the target ocif_fuzz_tags that writes
# <out-dir>/fuzz_tags.inc and <out-dir>/ocifmgr.dict from the rows of
# schema/*.schema.
function(ocif_fuzz_tags out_dir)
  if(TARGET ocif_fuzz_tags)
    return()
  endif()
  file(MAKE_DIRECTORY ${out_dir})
  set(rows ${OCIFMGR_GEN_DIR}/rows.txt)
  set(values ${CMAKE_SOURCE_DIR}/fuzz/values.dict)
  add_custom_command(
    OUTPUT ${out_dir}/fuzz_tags.inc ${out_dir}/ocifmgr.dict
    COMMAND ${CMAKE_COMMAND} -DROWS=${rows} -DOUT_INC=${out_dir}/fuzz_tags.inc -DOUT_DICT=${out_dir}/ocifmgr.dict
            -DVALUES=${values} -P ${CMAKE_SOURCE_DIR}/fuzz/tags.cmake
    DEPENDS ${rows} ${values} ${CMAKE_SOURCE_DIR}/fuzz/tags.cmake
    COMMENT "Collecting the schema tags for the fuzz decoders"
    VERBATIM)
  add_custom_target(ocif_fuzz_tags DEPENDS ${out_dir}/fuzz_tags.inc ${out_dir}/ocifmgr.dict)
  if(TARGET ocifmgr_generate)
    add_dependencies(ocif_fuzz_tags ocifmgr_generate)
  endif()
endfunction()
