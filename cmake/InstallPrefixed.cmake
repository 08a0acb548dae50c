# Run by cmake --install: installs a file the build made (ocifmap's man page, the pkg-config files) with the
# prefix it is installed below written in for @OCIFMGR_PREFIX@: the prefix cmake --install installs below,
# absolute (a relative one taken below its working directory, as CMake takes it: ocifmgr_install_prefix), never
# the staging directory DESTDIR; readable by all (0644) whatever the umask, as every file install() installs,
# and its directory made as every install directory (cmake/InstallDirectory.cmake: below DESTDIR as CMake joins
# them, 0755 where it makes it, a directory that was there left as it is), and listed in install_manifest.txt
# as CMake lists its own files (without DESTDIR).  The text is written in its place: nothing is written into
# the build tree.  Set by the caller: OCIFMGR_PREFIXED_BUILT (the file as built), OCIFMGR_PREFIXED_DIR (its
# directory, relative to the prefix or absolute) and OCIFMGR_PREFIXED_ROFF (true: a man page, the prefix
# written as roff text; else a pkg-config file, a "#", which starts a comment there, written "\#").
include("${CMAKE_CURRENT_LIST_DIR}/InstallDirectory.cmake")
get_filename_component(_prefixed_name "${OCIFMGR_PREFIXED_BUILT}" NAME)
file(READ "${OCIFMGR_PREFIXED_BUILT}" _prefixed_text)
ocifmgr_install_prefix(_prefixed_prefix)
if(OCIFMGR_PREFIXED_ROFF)
  # Backslashes and minus signs escaped.
  string(REPLACE "\\" "\\e" _prefixed_prefix "${_prefixed_prefix}")
  string(REPLACE "-" "\\-" _prefixed_prefix "${_prefixed_prefix}")
else()
  string(REPLACE "#" "\\#" _prefixed_prefix "${_prefixed_prefix}")
endif()
string(REPLACE "@OCIFMGR_PREFIX@" "${_prefixed_prefix}" _prefixed_text "${_prefixed_text}")
ocifmgr_install_directory(_prefixed_dir _prefixed_staged "${OCIFMGR_PREFIXED_DIR}")
set(_prefixed_file "${_prefixed_staged}/${_prefixed_name}")
message(STATUS "Installing: ${_prefixed_file}")
file(WRITE "${_prefixed_file}" "${_prefixed_text}")
file(CHMOD "${_prefixed_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_prefixed_dir}/${_prefixed_name}")
