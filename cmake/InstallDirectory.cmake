# The install's places and directories.  Included by cmake/Install.cmake when the build is configured, and by
# what cmake --install runs: the steps that check the prefix and make the install's directories before anything
# is installed in them (cmake/Install.cmake) and cmake/InstallPrefixed.cmake.
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, where the user sets none, is 0755.  CMake 3.25 gives it to the
# directories it makes as the mode of mkdir, which the umask cuts (under umask 077: 0700), so the install makes
# its directories itself first, with ocifmgr_install_directory.
if(NOT DEFINED CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                  WORLD_READ WORLD_EXECUTE)
endif()

# VAR: the path in VAR with its "." components and repeated or trailing slashes left out, which name the same
# directory (a ".." is kept: after a link it is not the directory above).
function(ocifmgr_tidy_path var)
  string(REGEX REPLACE "//+" "/" _path "${${var}}/")
  while(_path MATCHES "/\\./")
    string(REPLACE "/./" "/" _path "${_path}")
  endwhile()
  string(REGEX REPLACE "(.)/$" "\\1" _path "${_path}")
  set(${var} "${_path}" PARENT_SCOPE)
endfunction()

# OUT: the prefix cmake --install installs below, absolute and tidied (ocifmgr_tidy_path): CMAKE_INSTALL_PREFIX,
# a relative one taken below the working directory of cmake --install (CMAKE_CURRENT_BINARY_DIR when cmake runs
# a script), as CMake's file(INSTALL) takes it.
function(ocifmgr_install_prefix out)
  set(_prefix "${CMAKE_INSTALL_PREFIX}")
  if(NOT _prefix STREQUAL "" AND NOT IS_ABSOLUTE "${_prefix}")
    set(_prefix "${CMAKE_CURRENT_BINARY_DIR}/${_prefix}")
  endif()
  ocifmgr_tidy_path(_prefix)
  set(${out} "${_prefix}" PARENT_SCOPE)
endfunction()

# OUT: install directory DIR (relative to the prefix, or absolute) where it is installed, absolute and without
# DESTDIR (as install_manifest.txt names CMake's files); STAGED: the same below DESTDIR, joined as CMake joins
# them (DESTDIR, then the absolute path) and absolute (a relative DESTDIR taken below the working directory).
function(ocifmgr_install_place out staged dir)
  if(IS_ABSOLUTE "${dir}")
    set(_path "${dir}")
  else()
    ocifmgr_install_prefix(_prefix)
    set(_path "${_prefix}/${dir}")
  endif()
  ocifmgr_tidy_path(_path)
  set(_staged "$ENV{DESTDIR}${_path}")
  cmake_path(ABSOLUTE_PATH _staged BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  ocifmgr_tidy_path(_staged)
  set(${out} "${_path}" PARENT_SCOPE)
  set(${staged} "${_staged}" PARENT_SCOPE)
endfunction()

# OUT, STAGED: install directory DIR (relative to the prefix, or absolute) as ocifmgr_install_place gives it,
# made below DESTDIR with every directory above it that is missing; each directory it makes is given
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS whatever the umask, and one that was there keeps its mode.
function(ocifmgr_install_directory out staged dir)
  ocifmgr_install_place(_path _staged "${dir}")
  set(_made "")
  set(_dir "${_staged}")
  while(NOT _dir STREQUAL "" AND NOT EXISTS "${_dir}")
    list(PREPEND _made "${_dir}")
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
  file(MAKE_DIRECTORY "${_staged}")
  foreach(_dir IN LISTS _made)
    file(CHMOD "${_dir}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endforeach()
  set(${out} "${_path}" PARENT_SCOPE)
  set(${staged} "${_staged}" PARENT_SCOPE)
endfunction()

# Run by cmake --install before anything is installed (cmake/Install.cmake).  ABSOLUTE_DIRS (the settings of
# CMAKE_INSTALL_BINDIR and LIBDIR that are absolute, joined by " and "; empty: none): an install below another
# prefix than CONFIGURED, the one the build was configured with, is refused, the two compared absolute and
# normalized (make install PREFIX=rel configures <dir>/rel, CMake makes it absolute, and installs with --prefix
# rel).  NAMED, the directories the pkg-config files name: the first that holds a character a consumer's use of
# them does not carry is said in one line, the first such character with what it breaks: a blank, a tab or a
# line break, a quote, a backslash, "$", "(" or ")" (named as they are: pkg-config --variable gives it whole,
# --cflags and --libs as a shell reads them do not), a "#" (named "\#": --cflags and --libs give "\#", which
# a shell reads back only through eval, not in $(pkg-config ...)), a "," (the compiler driver splits
# -Wl,-rpath,DIR there, which pkg-config --libs gives, and the LINKER:-rpath,DIR of the CMake package and
# CMake's own search path of a consumer's build tree) and a ":" (a search path splits there, by either route).
# Then every directory of DIRS is made (ocifmgr_install_directory).
function(ocifmgr_install_begin configured absolute_dirs named dirs)
  ocifmgr_install_prefix(_prefix)
  if(NOT absolute_dirs STREQUAL "")
    cmake_path(NORMAL_PATH _prefix OUTPUT_VARIABLE _given)
    cmake_path(NORMAL_PATH configured OUTPUT_VARIABLE _configured)
    ocifmgr_tidy_path(_given)
    ocifmgr_tidy_path(_configured)
    if(NOT _given STREQUAL _configured)
      message(FATAL_ERROR "This build of ocifmgr was configured with ${absolute_dirs} (absolute) and the prefix "
                          "${_configured}, below which the files it installs there find the others: install it "
                          "with --prefix ${_configured} (DESTDIR=D stages it below D), not ${CMAKE_INSTALL_PREFIX}, "
                          "or configure it with CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_LIBDIR relative to the "
                          "prefix.")
    endif()
  endif()
  foreach(_dir IN LISTS named)
    ocifmgr_install_place(_path _staged "${_dir}")
    if(_path MATCHES "[ \t\r\n\"'\\\\$()#,:]")
      set(_what "${CMAKE_MATCH_0}")
      set(_breaks "which pkg-config does not carry through every use: the pkg-config files name it as it is "
                  "(pkg-config --variable gives it whole, --cflags and --libs do not)")
      if(_what STREQUAL " ")
        set(_what "a blank")
      elseif(_what STREQUAL "\t")
        set(_what "a tab")
      elseif(_what STREQUAL "\n" OR _what STREQUAL "\r")
        set(_what "a line break")
      elseif(_what STREQUAL "#")
        set(_breaks "which pkg-config does not carry through every use: the pkg-config files name it \"\\#\" "
                    "(pkg-config --variable gives it whole, --cflags and --libs give \"\\#\", which a shell "
                    "reads back only through eval, not in $(pkg-config ...))")
      elseif(_what STREQUAL ",")
        set(_breaks "at which the compiler driver splits -Wl,-rpath,DIR: the search path of a program linked "
                    "through pkg-config --libs or find_package(ocifmgr) (LINKER:-rpath,DIR, and CMake's own of "
                    "the build tree) does not name the directory (pkg-config --variable gives it whole)")
      elseif(_what STREQUAL ":")
        set(_breaks "which ends a directory of a search path: the RUNPATH of a program linked through "
                    "pkg-config --libs or find_package(ocifmgr) does not name the directory (pkg-config "
                    "--variable gives it whole)")
      endif()
      if(NOT _what MATCHES "^a ")
        set(_what "\"${_what}\"")
      endif()
      string(REPLACE "\n" "\\n" _path "${_path}")
      string(REPLACE "\r" "\\r" _path "${_path}")
      string(JOIN "" _breaks ${_breaks})
      message(NOTICE "ocifmgr: warning: ${_path} holds ${_what}, ${_breaks}")
      break()
    endif()
  endforeach()
  foreach(_dir IN LISTS dirs)
    ocifmgr_install_directory(_made _staged "${_dir}")
  endforeach()
endfunction()
