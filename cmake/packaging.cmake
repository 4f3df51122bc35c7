# jconv for Linux users: `cpack -G DEB` in a native build makes a Debian
# package that installs the program and its man page. scripts/release.sh
# builds it and installs it on a fresh Debian 12.
if(NOT TARGET jconv)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS jconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps man pages compressed; -n leaves out the name and time.
set(man_page ${CMAKE_BINARY_DIR}/jconv.1.gz)
add_custom_command(OUTPUT ${man_page}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/tools/jconv/jconv.1 > ${man_page}
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/jconv/jconv.1 VERBATIM)
add_custom_target(jconv_man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jconv
        RENAME copyright)

set(CPACK_PACKAGE_NAME jconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quenhal developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guess and convert the encoding of Japanese text files")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "jconv guesses whether a text is in JIS (ISO-2022-JP), EUC-JP, Shift_JIS,\n"
       "UTF-8 or UTF-16, converts between them, and shows the exact bytes that\n"
       "the Quenhal add-on inserts into the Morvane editor for a file.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
