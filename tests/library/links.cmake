# The plug-in's dynamic section: exactly the needed libraries the framework's
# process can give it, no search path, nothing of the build tree
# (scripts/check-links.sh; the installed plug-in is checked the same way by
# scripts/check-install.sh).
set(_links_args "")
if(OCIFMGR_SANITIZE)
  set(_links_args --sanitize)
endif()
add_test(NAME library_links
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-links.sh ${_links_args} $<TARGET_FILE:ocifmgr>
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
