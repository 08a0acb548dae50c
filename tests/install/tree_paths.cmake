# What the build makes to be installed (the plug-in, the stand-in, ocifmap, its man page, the pkg-config and
# CMake package files) holds no path of the build or source trees outside debug information
# (scripts/check-tree-paths.sh); the man page and the pkg-config files are checked as built, the install prefix
# not yet written in (cmake/InstallPrefixed.cmake).  scripts/check-install.sh checks every installed file, debug information
# included, of a build whose flags map the trees.  The sanitizers' records name the sources they report on,
# so a sanitizer build is not checked.
if(NOT OCIFMGR_SANITIZE)
  set(_tree_files $<TARGET_FILE:ocifmgr> $<TARGET_FILE:yfwhost> $<TARGET_FILE:yfweth> $<TARGET_FILE:yfwvlan>
                  ${CMAKE_BINARY_DIR}/install/ocifmgr.pc ${CMAKE_BINARY_DIR}/install/ocifmgr-standin.pc
                  ${CMAKE_BINARY_DIR}/install/ocifmgrConfig.cmake)
  if(TARGET ocifmap)
    get_target_property(_tree_man_page ocifmap OCIFMAP_MAN_PAGE)
    list(APPEND _tree_files $<TARGET_FILE:ocifmap_installed> ${_tree_man_page})
  endif()
  add_test(NAME installed_files_name_no_tree
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-tree-paths.sh ${_tree_files} -- ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR})
endif()
