# The XScreenSaver hack as Linux users install it: `cmake --install` (with --prefix /usr for
# Debian's XScreenSaver) and `cmake --build --preset linux-release --target package`, which writes
# build/linux-release/zavirok_<version>_<arch>.deb and zavirok-<version>-linux-<processor>.tar.gz:
#
#   usr/libexec/xscreensaver/zavirok               the hack, stripped, where the daemon looks
#   usr/share/xscreensaver/config/zavirok.xml      its settings as xscreensaver-settings shows them
#   usr/share/man/man6/zavirok.6.gz                its manual page
#   usr/share/doc/zavirok/copyright, changelog.gz  the licence and the releases, as Debian wants them
#
# The .deb's dependencies come from the hack's shared libraries (dpkg-shlibdeps, in dpkg-dev).
# scripts/check-linux-package installs it into a scratch root and checks it.
include(GNUInstallDirs)

set(ZAVIROK_LINUX_TEXTS ${CMAKE_BINARY_DIR}/linux-texts)
find_program(ZAVIROK_GZIP gzip REQUIRED)

# The manual page with the version, compressed as Debian keeps them (-n: no name or time inside; -k keeps the source).
configure_file(${PROJECT_SOURCE_DIR}/docs/zavirok.6 ${ZAVIROK_LINUX_TEXTS}/zavirok.6 @ONLY)
add_custom_command(
  OUTPUT ${ZAVIROK_LINUX_TEXTS}/zavirok.6.gz
  COMMAND ${ZAVIROK_GZIP} -9nkf zavirok.6
  DEPENDS ${ZAVIROK_LINUX_TEXTS}/zavirok.6
  WORKING_DIRECTORY ${ZAVIROK_LINUX_TEXTS}
  COMMENT "Compressing the manual page zavirok.6"
  VERBATIM)

# The release notes in Debian's changelog format; their latest entry must be this version's.
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/debian-changelog latest_release LIMIT_COUNT 1)
if(NOT latest_release MATCHES "^zavirok \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "docs/debian-changelog begins with '${latest_release}': write an entry for ${PROJECT_VERSION} first")
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/debian-changelog ${ZAVIROK_LINUX_TEXTS}/changelog COPYONLY)
add_custom_command(
  OUTPUT ${ZAVIROK_LINUX_TEXTS}/changelog.gz
  COMMAND ${ZAVIROK_GZIP} -9nkf changelog
  DEPENDS ${ZAVIROK_LINUX_TEXTS}/changelog
  WORKING_DIRECTORY ${ZAVIROK_LINUX_TEXTS}
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(zavirok-linux-texts ALL
  DEPENDS ${ZAVIROK_LINUX_TEXTS}/zavirok.6.gz ${ZAVIROK_LINUX_TEXTS}/changelog.gz)

# The licence in Debian's machine-readable copyright format: LICENSE's notice and text, the text
# indented by one space and its empty lines written as " .". Debian calls the MIT licence Expat.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(copyright_holder "")
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright_holder "${CMAKE_MATCH_1}")
  elseif(copyright_holder)
    if(line STREQUAL "")
      string(APPEND license_text " .\n")
    else()
      string(APPEND license_text " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT copyright_holder)
  message(FATAL_ERROR "LICENSE has no 'Copyright (c)' line")
endif()
string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
file(WRITE ${ZAVIROK_LINUX_TEXTS}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Zavirok\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_holder}\n"
  "License: Expat\n"
  "${license_text}")

# Where Debian's XScreenSaver looks for hacks and for their settings (with --prefix /usr).
install(TARGETS zavirok RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${PROJECT_SOURCE_DIR}/src/x11/zavirok.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${ZAVIROK_LINUX_TEXTS}/zavirok.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${ZAVIROK_LINUX_TEXTS}/copyright ${ZAVIROK_LINUX_TEXTS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zavirok)

# The packages.
find_program(ZAVIROK_DPKG dpkg)
if(ZAVIROK_DPKG)
  execute_process(COMMAND ${ZAVIROK_DPKG} --print-architecture OUTPUT_VARIABLE debian_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(debian_architecture amd64)
endif()
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME zavirok)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zavirok developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "XScreenSaver hack that waves the Zavirok flag")
# Lines of at most 80 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "zavirok waves a flag on a black screen: White-Red-White, three horizontal\n"
  "bands, or Red-Green, red over green with a band of dark-red marks on light\n"
  "grey at the hoist. It is the picture of the Windows screen saver\n"
  "Zavirok.scr, dot for dot, drawn through MIT-SHM on 24- and 32-bit TrueColor\n"
  "visuals.\n"
  "\n"
  "Installing it does not add it to XScreenSaver's list of hacks; zavirok(6)\n"
  "says how to do so for one user or for all.")
set(CPACK_PACKAGE_FILE_NAME zavirok-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the installs of this project: none that a subproject might bring along.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Zavirok;ALL;/")

set(ZAVIROK_DEB_MAINTAINER "The Zavirok developers <maintainers@users.noreply.c-seed-3141eed5.example>"
    CACHE STRING "The Maintainer field of the .deb")
set(CPACK_DEBIAN_FILE_NAME zavirok_${PROJECT_VERSION}_${debian_architecture}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZAVIROK_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
find_program(ZAVIROK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(ZAVIROK_FILE file)
if(NOT ZAVIROK_DPKG_SHLIBDEPS OR NOT ZAVIROK_FILE)
  message(STATUS "dpkg-shlibdeps or file not found: the package target needs dpkg-dev and file for the .deb")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
include(CPack)
