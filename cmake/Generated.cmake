# The generator (tools/) and the generated walker sources.
#
# ocifgen is built for the build machine and run at build time, once for each
# schema/*.schema; each file yields ${OCIFMGR_GEN_DIR}/<basename>.cpp (the
# file name without ".schema", every character outside [A-Za-z0-9] turned
# into "_") and the declarations of its exported and callable functions,
# ${OCIFMGR_GEN_DIR}/ocifmgr/<basename>.h: a source includes the models it
# uses, so that a change of one schema file rebuilds its own source and the
# sources that include its header.  The runs' lists are gathered into the
# list of the names hand-written code must define, man-names.txt (checked
# against the built library by the test man_names), and the list of every
# row, rows.txt (the fuzz targets' schema tags and trees).
#
# Run as a script, this file gathers those lists:
#   cmake -DOUT=<list> -DPARTS=<part>|<part>... -P Generated.cmake
# writes the parts one after the other into OUT, only when its text changes.
if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" parts "${PARTS}")
  set(text "")
  foreach(part ${parts})
    file(READ "${part}" part_text)
    string(APPEND text "${part_text}")
  endforeach()
  set(old "")
  if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
  endif()
  return()
endif()

# The generator without its driver (tools/main.cpp), built once: the parser and both backends, which ocifgen
# and the test programs that parse schema files or generate from them link (ocif_test_uses_generator).
file(GLOB OCIFGEN_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
list(FILTER OCIFGEN_LIB_SOURCES EXCLUDE REGEX "/tools/main\\.cpp$")
add_library(ocifgen_core STATIC ${OCIFGEN_LIB_SOURCES})
# The generator builds the rows' tag lookups with the engines' own key (src/walk/tag_key.h).
target_include_directories(ocifgen_core PUBLIC ${CMAKE_SOURCE_DIR}/tools PRIVATE ${CMAKE_SOURCE_DIR}/src)
add_executable(ocifgen ${CMAKE_SOURCE_DIR}/tools/main.cpp)
target_link_libraries(ocifgen PRIVATE ocifgen_core)

# ocifgen_generate(<out-dir> <header-dir> <out-var> <schema files...>)
#   adds one build rule per schema file, generating <out-dir>/<basename>.cpp and its header
#   <out-dir>/<header-dir>/<basename>.h (included as "<header-dir>/<basename>.h"), and one rule gathering the
#   files' lists into <out-dir>/man-names.txt and <out-dir>/rows.txt; <out-var> receives the list of sources,
#   <out-var>_HEADERS the list of headers (in the order of the schema files).
function(ocifgen_generate out_dir header_dir out_var)
  set(srcs "")
  set(hdrs "")
  set(man_parts "")
  set(row_parts "")
  file(MAKE_DIRECTORY ${out_dir}/${header_dir} ${out_dir}/lists)
  foreach(schema ${ARGN})
    get_filename_component(base ${schema} NAME)
    string(REGEX REPLACE "\\.schema$" "" base "${base}")
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" base "${base}")
    set(src ${out_dir}/${base}.cpp)
    set(hdr ${out_dir}/${header_dir}/${base}.h)
    set(man ${out_dir}/lists/${base}.man-names.txt)
    set(rows ${out_dir}/lists/${base}.rows.txt)
    add_custom_command(
      OUTPUT ${src} ${hdr} ${man} ${rows}
      COMMAND ocifgen --out ${out_dir} --header ${header_dir}/${base}.h --man-names ${man} --rows ${rows} ${schema}
      DEPENDS ocifgen ${schema}
      COMMENT "Generating the walkers of ${base}"
      VERBATIM)
    list(APPEND srcs ${src})
    list(APPEND hdrs ${hdr})
    list(APPEND man_parts ${man})
    list(APPEND row_parts ${rows})
  endforeach()
  foreach(list_name man-names rows)
    if(list_name STREQUAL "man-names")
      set(parts ${man_parts})
    else()
      set(parts ${row_parts})
    endif()
    string(REPLACE ";" "|" joined "${parts}")
    add_custom_command(
      OUTPUT ${out_dir}/${list_name}.txt
      COMMAND ${CMAKE_COMMAND} -DOUT=${out_dir}/${list_name}.txt -DPARTS=${joined}
              -P ${CMAKE_SOURCE_DIR}/cmake/Generated.cmake
      DEPENDS ${parts} ${CMAKE_SOURCE_DIR}/cmake/Generated.cmake
      COMMENT "Gathering ${out_dir}/${list_name}.txt"
      VERBATIM)
  endforeach()
  set(${out_var} ${srcs} PARENT_SCOPE)
  set(${out_var}_HEADERS ${hdrs} PARENT_SCOPE)
endfunction()

file(GLOB OCIFMGR_SCHEMA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*.schema)
list(SORT OCIFMGR_SCHEMA_FILES)
ocifgen_generate(${OCIFMGR_GEN_DIR} ocifmgr OCIFMGR_GENERATED_SOURCES ${OCIFMGR_SCHEMA_FILES})
set(OCIFMGR_GENERATED_HEADERS ${OCIFMGR_GENERATED_SOURCES_HEADERS})
add_custom_target(ocifmgr_generate DEPENDS ${OCIFMGR_GENERATED_SOURCES} ${OCIFMGR_GENERATED_HEADERS}
                                           ${OCIFMGR_GEN_DIR}/man-names.txt ${OCIFMGR_GEN_DIR}/rows.txt)
