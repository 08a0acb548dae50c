# What cmake --install (make install PREFIX=P [DESTDIR=D]) puts below the
# prefix P, LIBDIR being GNUInstallDirs' CMAKE_INSTALL_LIBDIR (lib, or
# lib/x86_64-linux-gnu for the prefix /usr on Debian):
#   P/LIBDIR/ocifmgr/libocifmgr.so          the plug-in (OCIFMGR_INSTALL_PLUGINDIR), its plain file name
#   P/include/ocifmgr/*.h, *.def            its C interface (registrations.def: the records ocifmgr.h declares)
#   P/LIBDIR/pkgconfig/ocifmgr.pc           pkg-config: the include directory, the plug-in's directory
#                                           and file (variables plugindir, plugin), the stand-in's directory
#   P/LIBDIR/pkgconfig/ocifmgr-standin.pc   pkg-config: the stand-in's three libraries, for a program that
#                                           loads the plug-in outside a framework
#   P/LIBDIR/cmake/ocifmgr/                 find_package(ocifmgr): the imported targets ocifmgr::ocifmgr
#                                           and ocifmgr::standin
#   P/bin/ocifmap                           the command, RUNPATH $ORIGIN/../LIBDIR/ocifmgr/stand-in
#   P/LIBDIR/ocifmgr/stand-in/libyfw{host,eth,vlan}.so
#                                           the platform stand-in (OCIFMGR_INSTALL_STANDINDIR), which only
#                                           what links it names in its RUNPATH: never the system's
#                                           library path
#   P/include/yfwhost/standin.h             the stand-in's C interface (the switch of its file test)
#   P/share/man/man1/ocifmap.1              ocifmap's man page (made by the build from ocifmap/help.txt)
# The published models are not installed.  What is installed holds no path
# of the build tree, the source tree or D: the CMake package files find
# everything relative to their own directory, the command its library and
# the stand-in relative to its own (where the directories are relative to
# the prefix; below), and the man page and the pkg-config files name P,
# written in at install time (cmake/InstallPrefixed.cmake): absolute, a
# relative P taken below the working directory of cmake --install as CMake
# takes it.  Every directory the install makes is 0755 whatever the umask, a
# directory that was there keeps its mode (cmake/InstallDirectory.cmake; the
# headers are installed file by file: install(DIRECTORY) would give their
# directory its permissions).
# Installing writes nothing into the build tree but CMake's own
# install_manifest.txt, which lists the files written in at install time as
# it lists CMake's (without D).
include(CMakePackageConfigHelpers)
include(${CMAKE_SOURCE_DIR}/cmake/InstallDirectory.cmake)

# CMAKE_INSTALL_BINDIR and LIBDIR may be absolute, as GNUInstallDirs allows:
# the files installed there (ocifmap, the pkg-config and CMake package files)
# then name the directories given relative to the prefix below the prefix
# configured (ocifmgr_install_relative), so that such a build installs only
# below that one: below another it is refused before anything is installed
# (DESTDIR stages it as ever; ocifmgr_install_begin).
set(_absolute_dirs "")
foreach(_dir BINDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    list(APPEND _absolute_dirs "CMAKE_INSTALL_${_dir}=${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
string(REPLACE ";" " and " _absolute_dirs "${_absolute_dirs}")

set(OCIFMGR_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(OCIFMGR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ocifmgr)

# What cmake --install does first (ocifmgr_install_begin): the refusal above, the one line on a prefix or
# directory the pkg-config files cannot carry whole, then the directories install() installs into made, each
# that the install makes 0755 whatever the umask (those of the files written in at install time are made by
# cmake/InstallPrefixed.cmake).
set(_pc_dirs . ${CMAKE_INSTALL_INCLUDEDIR} ${OCIFMGR_INSTALL_PLUGINDIR} ${OCIFMGR_INSTALL_STANDINDIR})
set(_install_dirs ${OCIFMGR_INSTALL_PLUGINDIR} ${CMAKE_INSTALL_INCLUDEDIR}/ocifmgr ${OCIFMGR_INSTALL_STANDINDIR}
                  ${CMAKE_INSTALL_INCLUDEDIR}/yfwhost ${OCIFMGR_INSTALL_CMAKEDIR})
if(TARGET ocifmap)
  list(APPEND _install_dirs ${CMAKE_INSTALL_BINDIR})
endif()
install(CODE "include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDirectory.cmake\")
              ocifmgr_install_begin(\"${CMAKE_INSTALL_PREFIX}\" \"${_absolute_dirs}\" \"${_pc_dirs}\" \"${_install_dirs}\")")
# A file the build made, installed into DIR (relative to the prefix, or absolute) with the install prefix
# written in for @OCIFMGR_PREFIX@ (cmake/InstallPrefixed.cmake); ROFF: the prefix written as roff text.
function(ocifmgr_install_prefixed built dir roff)
  install(CODE "set(OCIFMGR_PREFIXED_BUILT \"${built}\")
                set(OCIFMGR_PREFIXED_DIR \"${dir}\")
                set(OCIFMGR_PREFIXED_ROFF ${roff})
                include(\"${CMAKE_SOURCE_DIR}/cmake/InstallPrefixed.cmake\")")
endfunction()

# The plug-in and its interface.
install(TARGETS ocifmgr LIBRARY DESTINATION ${OCIFMGR_INSTALL_PLUGINDIR})
file(GLOB _interface CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/ocifmgr/*.h ${CMAKE_SOURCE_DIR}/include/ocifmgr/*.def)
install(FILES ${_interface} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ocifmgr)

# The stand-in: for ocifmap, and for a program that loads the plug-in
# outside a framework (ocifmgr-standin.pc, ocifmgr::standin).
install(TARGETS yfwhost yfweth yfwvlan LIBRARY DESTINATION ${OCIFMGR_INSTALL_STANDINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/host/include/yfwhost/standin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/yfwhost)

# pkg-config: the prefix the files are installed below, written in at
# install time, so that the search path a consumer is linked with (Libs:
# -Wl,-rpath) names the libraries' directories themselves, whatever becomes
# of the .pc files' own; every directory relative to the prefix is named
# below ${prefix}, so that a tree copied elsewhere is used with
# pkg-config --define-variable=prefix=NEW, and an absolute directory is named
# as given (as the CMake package names it).  A "#", which starts a comment
# there, is written "\#" (the prefix's by cmake/InstallPrefixed.cmake).
set(OCIFMGR_PLUGIN_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}ocifmgr${CMAKE_SHARED_LIBRARY_SUFFIX})
set(OCIFMGR_PC_PREFIX "@OCIFMGR_PREFIX@")
set(_package_names INCLUDEDIR PLUGINDIR STANDINDIR)
set(_package_dirs "${CMAKE_INSTALL_INCLUDEDIR}" "${OCIFMGR_INSTALL_PLUGINDIR}" "${OCIFMGR_INSTALL_STANDINDIR}")
foreach(_name _dir IN ZIP_LISTS _package_names _package_dirs)
  ocifmgr_install_path(OCIFMGR_PC_${_name} "\${prefix}" "${_dir}")
  string(REPLACE "#" "\\#" OCIFMGR_PC_${_name} "${OCIFMGR_PC_${_name}}")
  # The CMake package's (ocifmgrConfig.cmake.in): relative to its own place, or absolute as given.
  ocifmgr_install_path(OCIFMGR_CONFIG_${_name} "\${PACKAGE_PREFIX_DIR}" "${_dir}")
endforeach()
foreach(_pc ocifmgr ocifmgr-standin)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${_pc}.pc.in ${CMAKE_BINARY_DIR}/install/${_pc}.pc @ONLY)
  ocifmgr_install_prefixed(${CMAKE_BINARY_DIR}/install/${_pc}.pc ${OCIFMGR_INSTALL_PKGCONFIGDIR} FALSE)
endforeach()

# The CMake package.
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ocifmgrConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake
                              INSTALL_DESTINATION ${OCIFMGR_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/ocifmgrConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake ${CMAKE_BINARY_DIR}/install/ocifmgrConfigVersion.cmake
        DESTINATION ${OCIFMGR_INSTALL_CMAKEDIR})

# ocifmap and its man page.
if(TARGET ocifmap)
  ocifmgr_install_relative(_standin_from_bin "${CMAKE_INSTALL_BINDIR}" "${OCIFMGR_INSTALL_STANDINDIR}")
  if(NOT IS_ABSOLUTE "${_standin_from_bin}")
    set(_standin_from_bin "$ORIGIN/${_standin_from_bin}")
  endif()
  # The command installed is its second link, made with this RUNPATH (ocifmap/CMakeLists.txt).
  set_target_properties(ocifmap_installed PROPERTIES INSTALL_RPATH "${_standin_from_bin}" BUILD_WITH_INSTALL_RPATH ON)
  install(PROGRAMS $<TARGET_FILE:ocifmap_installed> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ocifmap)
  # cmake --install --strip strips it as it strips the targets installed (install(PROGRAMS) leaves that out).
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(_ocifmap_dest "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/ocifmap")
  else()
    set(_ocifmap_dest "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ocifmap")
  endif()
  install(CODE "if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
                  execute_process(COMMAND \"${CMAKE_STRIP}\" \"${_ocifmap_dest}\" COMMAND_ERROR_IS_FATAL ANY)
                endif()")
  get_target_property(_man_page ocifmap OCIFMAP_MAN_PAGE)
  ocifmgr_install_prefixed(${_man_page} ${CMAKE_INSTALL_MANDIR}/man1 TRUE)
endif()
