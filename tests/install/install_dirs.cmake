# The install directories, relative to the prefix and absolute as GNUInstallDirs allows: the checkout
# configured (nothing built) into temporary directories with each, and what the pkg-config and CMake package
# files and ocifmap would name once installed, and the refusal to install a build with an absolute
# CMAKE_INSTALL_BINDIR or LIBDIR below another prefix (scripts/check-install-dirs.sh).
add_test(NAME install_dirs COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install-dirs.sh ${CMAKE_COMMAND} ${CMAKE_GENERATOR})
