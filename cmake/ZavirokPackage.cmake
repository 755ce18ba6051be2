# The release archive of the Windows build: `cmake --build --preset mingw --target package` writes
# build/mingw/Zavirok-<version>-win64.zip, one folder of that name holding Zavirok.scr as built and
# the Windows user's README.txt and LICENSE.txt, both with CRLF line ends as Notepad expects.
# <version> is the project's VERSION, which the version resource and README.txt show too.
# scripts/check-package checks the archive against the build.

install(TARGETS Zavirok RUNTIME DESTINATION . COMPONENT release)

set(ZAVIROK_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
configure_file(${PROJECT_SOURCE_DIR}/docs/README.txt ${ZAVIROK_WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
# @ONLY: the licence holds no @, so it passes unchanged but for its line ends.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${ZAVIROK_WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${ZAVIROK_WINDOWS_TEXTS}/README.txt ${ZAVIROK_WINDOWS_TEXTS}/LICENSE.txt DESTINATION . COMPONENT release)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Zavirok)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Zavirok-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Only what the release installs: nothing another directory's install rules might add.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Zavirok;release;/")
# The program is shipped as built: stripped by its own link, never touched again.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
