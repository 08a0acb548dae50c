# The install's directories, enterable by every user whatever the umask.  Included by cmake/Install.cmake
# when the build is configured, and by what cmake --install runs: the step that makes the install's directories
# before anything is installed in them (cmake/Install.cmake) and cmake/InstallPrefixed.cmake.
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, where the user sets none, is 0755.  CMake 3.25 gives it to the
# directories it makes as the mode of mkdir, which the umask cuts (under umask 077: 0700), so the install makes
# its directories itself first, with ocifmgr_install_directory.
if(NOT DEFINED CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                  WORLD_READ WORLD_EXECUTE)
endif()

# OUT: install directory DIR (relative to the prefix, or absolute) below DESTDIR, made with every directory
# above it that is missing; each directory it makes is given CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
# whatever the umask, and one that was there keeps its mode.
function(ocifmgr_install_directory out dir)
  if(IS_ABSOLUTE "${dir}")
    set(_path "$ENV{DESTDIR}${dir}")
  else()
    set(_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(NORMAL_PATH _path)
  string(REGEX REPLACE "(.)/+$" "\\1" _path "${_path}")
  set(_made "")
  set(_dir "${_path}")
  while(NOT _dir STREQUAL "" AND NOT EXISTS "${_dir}")
    list(PREPEND _made "${_dir}")
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
  file(MAKE_DIRECTORY "${_path}")
  foreach(_dir IN LISTS _made)
    file(CHMOD "${_dir}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endforeach()
  set(${out} "${_path}" PARENT_SCOPE)
endfunction()
