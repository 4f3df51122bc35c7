# Debian ships GoogleTest built for the machine only: a build for another
# target (i386, and mingw-w64 for the Wine tests) builds it from its sources, and
# find_package(GTest) then finds these targets instead of the machine's.
# Included at the end of project() by the presets that need it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  # Its own code is not ours to hold to our warning flags.
  target_compile_options(${lib} PRIVATE -w)
endforeach()
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
     "# GTest::gtest and GTest::gtest_main are built in this build.\n")
