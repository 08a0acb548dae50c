# What cmake --install (make install PREFIX=P) puts below the prefix P:
#   P/lib/libocifmgr.so                    the plug-in (OCIFMGR_INSTALL_PLUGINDIR), its plain file name
#   P/include/ocifmgr/*.h, *.def           its C interface (registrations.def: the records ocifmgr.h declares)
#   P/lib/pkgconfig/ocifmgr.pc             pkg-config: the include directory, the plug-in's directory
#                                          and file (variables plugindir, plugin), the stand-in's directory
#   P/lib/cmake/ocifmgr/                   find_package(ocifmgr): the imported target ocifmgr::ocifmgr
#   P/bin/ocifmap                          the command, RUNPATH $ORIGIN/../lib/ocifmgr
#   P/lib/ocifmgr/libyfw{host,eth,vlan}.so the platform stand-in (OCIFMGR_INSTALL_STANDINDIR), which
#                                          only ocifmap's RUNPATH names: never the system's library path
#   P/share/man/man1/ocifmap.1             ocifmap's man page, made from the installed command's --help
# Every file written there is written at install time from what the build
# made; installing writes nothing into the build tree but CMake's own
# install_manifest.txt.
include(CMakePackageConfigHelpers)

# The plug-in and its interface.
install(TARGETS ocifmgr LIBRARY DESTINATION ${OCIFMGR_INSTALL_PLUGINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ocifmgr/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ocifmgr
        FILES_MATCHING PATTERN "*.h" PATTERN "*.def")

# pkg-config and the CMake package find everything relative to their own
# directory, so that the prefix given to cmake --install is the one they name.
set(_pc_dir lib/pkgconfig)
set(OCIFMGR_PLUGIN_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}ocifmgr${CMAKE_SHARED_LIBRARY_SUFFIX})
file(RELATIVE_PATH OCIFMGR_PC_PREFIX /prefix/${_pc_dir} /prefix)
string(REGEX REPLACE "/$" "" OCIFMGR_PC_PREFIX "${OCIFMGR_PC_PREFIX}")
# A directory given relative to the prefix, or absolute.
foreach(_d INCLUDEDIR:CMAKE_INSTALL_INCLUDEDIR PLUGINDIR:OCIFMGR_INSTALL_PLUGINDIR STANDINDIR:OCIFMGR_INSTALL_STANDINDIR)
  string(REPLACE ":" ";" _d "${_d}")
  list(GET _d 0 _name)
  list(GET _d 1 _var)
  if(IS_ABSOLUTE "${${_var}}")
    set(OCIFMGR_PC_${_name} "${${_var}}")
  else()
    set(OCIFMGR_PC_${_name} "\${prefix}/${${_var}}")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/ocifmgr.pc.in ${CMAKE_BINARY_DIR}/install/ocifmgr.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/ocifmgr.pc DESTINATION ${_pc_dir})

set(_cmake_dir lib/cmake/ocifmgr)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ocifmgrConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake
                              INSTALL_DESTINATION ${_cmake_dir}
                              PATH_VARS OCIFMGR_INSTALL_PLUGINDIR OCIFMGR_INSTALL_STANDINDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/ocifmgrConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake ${CMAKE_BINARY_DIR}/install/ocifmgrConfigVersion.cmake
        DESTINATION ${_cmake_dir})

# The stand-in, for ocifmap alone.
install(TARGETS yfwhost yfweth yfwvlan LIBRARY DESTINATION ${OCIFMGR_INSTALL_STANDINDIR})

# ocifmap and its man page.
if(TARGET ocifmap)
  file(RELATIVE_PATH _standin_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${OCIFMGR_INSTALL_STANDINDIR})
  set_target_properties(ocifmap PROPERTIES INSTALL_RPATH "$ORIGIN/${_standin_from_bin}")
  install(TARGETS ocifmap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "
    set(OCIFMAP_MAN_COMMAND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ocifmap\")
    set(OCIFMAP_MAN_PAGE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/ocifmap.1\")
    set(OCIFMAP_MAN_SCRIPT \"${CMAKE_SOURCE_DIR}/scripts/man-from-help.sh\")
    set(OCIFMAP_MAN_VERSION \"${PROJECT_VERSION}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallManPage.cmake\")")
endif()
