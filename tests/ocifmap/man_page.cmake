# ocifmap's man page (test_man_page.cpp): the page as built, installed as cmake --install installs it
# (cmake/InstallPrefixed.cmake, run with the cmake of this build).
if(TARGET test_man_page AND TARGET ocifmap_man)
  get_target_property(_man_page_built ocifmap OCIFMAP_MAN_PAGE)
  add_dependencies(test_man_page ocifmap_man)
  target_compile_definitions(test_man_page PRIVATE OCIFMAP_MAN_PAGE="${_man_page_built}"
                                                   OCIFMGR_CMAKE="${CMAKE_COMMAND}")
endif()
