# Run by cmake --install: installs a file the build made (ocifmap's man page, the pkg-config files) with the
# prefix it is installed below written in for @OCIFMGR_PREFIX@, so that the file names the prefix given to
# cmake --install and never the staging directory DESTDIR; readable by all (0644) whatever the umask, as every
# file install() installs, and its directory made as every install directory (cmake/InstallDirectory.cmake:
# 0755 where it makes it, a directory that was there left as it is).  The text is written in its place:
# nothing is written into the build tree.  Set by the caller: OCIFMGR_PREFIXED_BUILT (the file as built),
# OCIFMGR_PREFIXED_DIR (its directory, relative to the prefix or absolute) and, for a man page,
# OCIFMGR_PREFIXED_ROFF (true: the prefix written as roff text).
include("${CMAKE_CURRENT_LIST_DIR}/InstallDirectory.cmake")
get_filename_component(_prefixed_name "${OCIFMGR_PREFIXED_BUILT}" NAME)
file(READ "${OCIFMGR_PREFIXED_BUILT}" _prefixed_text)
string(REGEX REPLACE "(.)/+$" "\\1" _prefixed_prefix "${CMAKE_INSTALL_PREFIX}")
if(OCIFMGR_PREFIXED_ROFF)
  # Backslashes and minus signs escaped.
  string(REPLACE "\\" "\\e" _prefixed_prefix "${_prefixed_prefix}")
  string(REPLACE "-" "\\-" _prefixed_prefix "${_prefixed_prefix}")
endif()
string(REPLACE "@OCIFMGR_PREFIX@" "${_prefixed_prefix}" _prefixed_text "${_prefixed_text}")
ocifmgr_install_directory(_prefixed_dir "${OCIFMGR_PREFIXED_DIR}")
set(_prefixed_file "${_prefixed_dir}/${_prefixed_name}")
message(STATUS "Installing: ${_prefixed_file}")
file(WRITE "${_prefixed_file}" "${_prefixed_text}")
file(CHMOD "${_prefixed_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_prefixed_file}")
