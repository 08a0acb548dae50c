# The schema-tag dictionary of the fuzz decoders.
#
# Included from a CMakeLists (defines ocif_fuzz_tags()), or run as a script:
#   cmake -DOUT_INC=<file.inc> -DOUT_DICT=<file.dict> -DSCHEMAS="<a;b;...>" -P tags.cmake
# writes every node tag of the schema files ("+-- <tag> <kind>" lines; a
# template's tag "{P}" as each value its uses give P), sorted and without
# duplicates, as C string literals (OUT_INC) and as a libFuzzer dictionary
# (OUT_DICT; the decoder's fixed values follow the tags).

if(CMAKE_SCRIPT_MODE_FILE)
  set(tags "")
  foreach(f ${SCHEMAS})
    file(STRINGS "${f}" lines REGEX "\\+-- ")
    # A template's tag "{P}" stands for each value the file's use lines give P.
    set(params "")
    foreach(line ${lines})
      if(line MATCHES "\\+-- use [^ \t]+(.*)")
        string(REGEX MATCHALL "[A-Za-z0-9_]+=[^ \t{}]+" pairs "${CMAKE_MATCH_1}")
        foreach(p ${pairs})
          string(REGEX REPLACE "=.*" "" k "${p}")
          string(REGEX REPLACE "^[^=]*=" "" v "${p}")
          list(APPEND params ${k})
          list(APPEND values_${k} "${v}")
        endforeach()
      endif()
    endforeach()
    foreach(line ${lines})
      if(line MATCHES "\\+-- use ")
        continue()
      elseif(line MATCHES "\\+-- ([^ \t]+)")
        set(tag "${CMAKE_MATCH_1}")
        if(tag MATCHES "{([A-Za-z0-9_]+)}")
          set(k ${CMAKE_MATCH_1})
          foreach(v ${values_${k}})
            string(REPLACE "{${k}}" "${v}" t "${tag}")
            list(APPEND tags "${t}")
          endforeach()
        else()
          list(APPEND tags "${tag}")
        endif()
      endif()
    endforeach()
    foreach(k ${params})
      unset(values_${k})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES tags)
  list(SORT tags)
  set(inc "// Generated from the schema files; do not edit.\n")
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
# <out-dir>/fuzz_tags.inc and <out-dir>/ocifmgr.dict from schema/*.schema.
function(ocif_fuzz_tags out_dir)
  if(TARGET ocif_fuzz_tags)
    return()
  endif()
  file(GLOB schemas CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*.schema)
  list(SORT schemas)
  file(MAKE_DIRECTORY ${out_dir})
  set(values ${CMAKE_SOURCE_DIR}/fuzz/values.dict)
  add_custom_command(
    OUTPUT ${out_dir}/fuzz_tags.inc ${out_dir}/ocifmgr.dict
    COMMAND ${CMAKE_COMMAND} -DOUT_INC=${out_dir}/fuzz_tags.inc -DOUT_DICT=${out_dir}/ocifmgr.dict
            "-DSCHEMAS=${schemas}" -DVALUES=${values} -P ${CMAKE_SOURCE_DIR}/fuzz/tags.cmake
    DEPENDS ${schemas} ${values} ${CMAKE_SOURCE_DIR}/fuzz/tags.cmake
    COMMENT "Collecting the schema tags for the fuzz decoders"
    VERBATIM)
  add_custom_target(ocif_fuzz_tags DEPENDS ${out_dir}/fuzz_tags.inc ${out_dir}/ocifmgr.dict)
endfunction()
