# Run by cmake --install: writes ocifmap's man page from what the installed
# command prints for --help (scripts/man-from-help.sh), so that the page
# names the installed paths.  Set by the caller: OCIFMAP_MAN_COMMAND (the
# installed command), OCIFMAP_MAN_PAGE (the page to write),
# OCIFMAP_MAN_SCRIPT and OCIFMAP_MAN_VERSION.
get_filename_component(_man_dir "${OCIFMAP_MAN_PAGE}" DIRECTORY)
file(MAKE_DIRECTORY "${_man_dir}")
message(STATUS "Installing: ${OCIFMAP_MAN_PAGE}")
execute_process(COMMAND "${OCIFMAP_MAN_COMMAND}" --help
                COMMAND sh "${OCIFMAP_MAN_SCRIPT}" ocifmap "${OCIFMAP_MAN_VERSION}"
                        "load libocifmgr.so into the platform stand-in and run one request through it"
                OUTPUT_FILE "${OCIFMAP_MAN_PAGE}"
                RESULTS_VARIABLE _man_results)
if(NOT _man_results STREQUAL "0;0")
  file(REMOVE "${OCIFMAP_MAN_PAGE}")
  message(FATAL_ERROR "cannot make the man page of ${OCIFMAP_MAN_COMMAND} (exit statuses: ${_man_results})")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${OCIFMAP_MAN_PAGE}")
