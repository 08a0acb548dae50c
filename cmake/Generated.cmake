# The generator (tools/) and the generated walker sources.
#
# ocifgen is built for the build machine and run at build time over every
# schema/*.schema; each file yields ${OCIFMGR_GEN_DIR}/<basename>.cpp (the
# file name without ".schema", every character outside [A-Za-z0-9] turned
# into "_"), all of them one header, ocifmgr/generated.h, and the list of the
# names hand-written code must define, man-names.txt (checked against the
# built library by the test man_names), and the list of every row,
# rows.txt (the fuzz targets' schema tags and trees).

file(GLOB OCIFGEN_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
add_executable(ocifgen ${OCIFGEN_TOOL_SOURCES})
# The generator builds the rows' tag lookups with the engines' own key (src/walk/tag_key.h).
target_include_directories(ocifgen PRIVATE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)

# The generator without its driver (tools/main.cpp): the parser and both backends, for test programs
# that parse schema files or generate from them (target_sources(<test> PRIVATE ${OCIFGEN_LIB_SOURCES})).
set(OCIFGEN_LIB_SOURCES ${OCIFGEN_TOOL_SOURCES})
list(FILTER OCIFGEN_LIB_SOURCES EXCLUDE REGEX "/tools/main\\.cpp$")

# ocifgen_generate(<out-dir> <header> <out-var> <schema files...>)
#   adds a build rule that generates one source per schema file into <out-dir>,
#   the header <out-dir>/<header>, <out-dir>/man-names.txt and <out-dir>/rows.txt; <out-var>
#   receives the list of sources.
function(ocifgen_generate out_dir header out_var)
  set(srcs "")
  foreach(schema ${ARGN})
    get_filename_component(base ${schema} NAME)
    string(REGEX REPLACE "\\.schema$" "" base "${base}")
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" base "${base}")
    list(APPEND srcs ${out_dir}/${base}.cpp)
  endforeach()
  get_filename_component(hdir ${out_dir}/${header} DIRECTORY)
  file(MAKE_DIRECTORY ${hdir})
  add_custom_command(
    OUTPUT ${srcs} ${out_dir}/${header} ${out_dir}/man-names.txt ${out_dir}/rows.txt
    COMMAND ocifgen --out ${out_dir} --header ${header} ${ARGN}
    DEPENDS ocifgen ${ARGN}
    COMMENT "Generating walkers into ${out_dir}"
    VERBATIM)
  set(${out_var} ${srcs} PARENT_SCOPE)
endfunction()

file(GLOB OCIFMGR_SCHEMA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*.schema)
list(SORT OCIFMGR_SCHEMA_FILES)
ocifgen_generate(${OCIFMGR_GEN_DIR} ocifmgr/generated.h OCIFMGR_GENERATED_SOURCES ${OCIFMGR_SCHEMA_FILES})
add_custom_target(ocifmgr_generate DEPENDS ${OCIFMGR_GENERATED_SOURCES} ${OCIFMGR_GEN_DIR}/ocifmgr/generated.h)
