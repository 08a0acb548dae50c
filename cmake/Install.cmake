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
# of the build tree, the source tree or D: the pkg-config and CMake package
# files find everything relative to their own directory, the command its
# library and the stand-in relative to its own (where the directories are
# relative to the prefix; below), and the man page names P, written in at
# install time.  Installing writes nothing into the build tree
# but CMake's own install_manifest.txt.
include(CMakePackageConfigHelpers)

# CMAKE_INSTALL_BINDIR and LIBDIR may be absolute, as GNUInstallDirs allows:
# the files installed there (ocifmap, the pkg-config and CMake package files)
# then name the directories given relative to the prefix below the prefix
# configured (ocifmgr_install_relative), so that such a build installs only
# below that one: below another it is refused before anything is installed
# (DESTDIR stages it as ever).
set(_absolute_dirs "")
foreach(_dir BINDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    list(APPEND _absolute_dirs "CMAKE_INSTALL_${_dir}=${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
if(_absolute_dirs)
  string(REPLACE ";" " and " _absolute_dirs "${_absolute_dirs}")
  string(REGEX REPLACE "(.)/+$" "\\1" _configured_prefix "${CMAKE_INSTALL_PREFIX}")
  install(CODE "set(_ocifmgr_configured_prefix \"${_configured_prefix}\")
                set(_ocifmgr_absolute_dirs \"${_absolute_dirs}\")")
  install(CODE [[
    string(REGEX REPLACE "(.)/+$" "\\1" _ocifmgr_prefix "${CMAKE_INSTALL_PREFIX}")
    if(NOT _ocifmgr_prefix STREQUAL _ocifmgr_configured_prefix)
      message(FATAL_ERROR "This build of ocifmgr was configured with ${_ocifmgr_absolute_dirs} (absolute) and the "
                          "prefix ${_ocifmgr_configured_prefix}, below which the files it installs there find "
                          "the others: install it with --prefix ${_ocifmgr_configured_prefix} (DESTDIR=D stages "
                          "it below D), not ${CMAKE_INSTALL_PREFIX}, or configure it with CMAKE_INSTALL_BINDIR "
                          "and CMAKE_INSTALL_LIBDIR relative to the prefix.")
    endif()]])
endif()

set(OCIFMGR_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(OCIFMGR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ocifmgr)

# The plug-in and its interface.
install(TARGETS ocifmgr LIBRARY DESTINATION ${OCIFMGR_INSTALL_PLUGINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ocifmgr/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ocifmgr
        FILES_MATCHING PATTERN "*.h" PATTERN "*.def")

# The stand-in: for ocifmap, and for a program that loads the plug-in
# outside a framework (ocifmgr-standin.pc, ocifmgr::standin).
install(TARGETS yfwhost yfweth yfwvlan LIBRARY DESTINATION ${OCIFMGR_INSTALL_STANDINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/host/include/yfwhost/standin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/yfwhost)

# pkg-config: every directory relative to the file's own (${pcfiledir}), so
# that the prefix the files are found below is the one they name; an
# absolute LIBDIR names the prefix configured, and an absolute directory is
# named as given.
set(OCIFMGR_PLUGIN_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}ocifmgr${CMAKE_SHARED_LIBRARY_SUFFIX})
ocifmgr_install_relative(OCIFMGR_PC_PREFIX "${OCIFMGR_INSTALL_PKGCONFIGDIR}" "")
if(NOT IS_ABSOLUTE "${OCIFMGR_PC_PREFIX}")
  set(OCIFMGR_PC_PREFIX "\${pcfiledir}/${OCIFMGR_PC_PREFIX}")
endif()
ocifmgr_install_path(OCIFMGR_PC_INCLUDEDIR "\${prefix}" "${CMAKE_INSTALL_INCLUDEDIR}")
ocifmgr_install_path(OCIFMGR_PC_PLUGINDIR "\${prefix}" "${OCIFMGR_INSTALL_PLUGINDIR}")
ocifmgr_install_path(OCIFMGR_PC_STANDINDIR "\${prefix}" "${OCIFMGR_INSTALL_STANDINDIR}")
foreach(_pc ocifmgr ocifmgr-standin)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${_pc}.pc.in ${CMAKE_BINARY_DIR}/install/${_pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install/${_pc}.pc DESTINATION ${OCIFMGR_INSTALL_PKGCONFIGDIR})
endforeach()

# The CMake package.
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ocifmgrConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake
                              INSTALL_DESTINATION ${OCIFMGR_INSTALL_CMAKEDIR}
                              PATH_VARS OCIFMGR_INSTALL_PLUGINDIR OCIFMGR_INSTALL_STANDINDIR CMAKE_INSTALL_INCLUDEDIR)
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
  set_target_properties(ocifmap PROPERTIES INSTALL_RPATH "${_standin_from_bin}")
  install(TARGETS ocifmap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_target_property(_man_page ocifmap OCIFMAP_MAN_PAGE)
  install(CODE "
    set(OCIFMAP_MAN_BUILT \"${_man_page}\")
    set(OCIFMAP_MAN_DIR \"${CMAKE_INSTALL_MANDIR}/man1\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallManPage.cmake\")")
endif()
