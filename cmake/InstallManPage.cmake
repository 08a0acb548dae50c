# Run by cmake --install: installs ocifmap's man page as the build made it
# (ocifmap/CMakeLists.txt), the prefix it is installed below written in where
# the page names an installed file (@OCIFMAP_PREFIX@), so that the page names
# the prefix given to cmake --install and never the staging directory
# DESTDIR, and readable by all (0644) whatever the umask, as every file
# install() installs.  The text is written in its place: nothing is written
# into the build tree.  Set by the caller: OCIFMAP_MAN_BUILT (the page as
# built) and OCIFMAP_MAN_DIR (its directory, relative to the prefix or
# absolute).
if(IS_ABSOLUTE "${OCIFMAP_MAN_DIR}")
  set(_man_dir "$ENV{DESTDIR}${OCIFMAP_MAN_DIR}")
else()
  set(_man_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${OCIFMAP_MAN_DIR}")
endif()
set(_man_page "${_man_dir}/ocifmap.1")
message(STATUS "Installing: ${_man_page}")
file(READ "${OCIFMAP_MAN_BUILT}" _man_text)
# The prefix as roff text: backslashes and minus signs escaped.
string(REPLACE "\\" "\\e" _man_prefix "${CMAKE_INSTALL_PREFIX}")
string(REPLACE "-" "\\-" _man_prefix "${_man_prefix}")
string(REPLACE "@OCIFMAP_PREFIX@" "${_man_prefix}" _man_text "${_man_text}")
file(MAKE_DIRECTORY "${_man_dir}")
file(WRITE "${_man_page}" "${_man_text}")
file(CHMOD "${_man_page}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_man_page}")
