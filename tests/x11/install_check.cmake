# cmake --install of the native build into a fresh prefix must put the hack and its settings file
# where Debian's XScreenSaver looks for them under that prefix, its manual page and its licence and
# changelog where Debian keeps them, and nothing else.
#   cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -DSETTINGS=<src/x11/zavirok.xml> -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected
    libexec/xscreensaver/zavirok
    share/doc/zavirok/changelog.gz
    share/doc/zavirok/copyright
    share/man/man6/zavirok.6.gz
    share/xscreensaver/config/zavirok.xml)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
execute_process(COMMAND ${PREFIX}/libexec/xscreensaver/zavirok --help RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed hack does not run: status ${status}")
endif()
file(READ ${PREFIX}/share/xscreensaver/config/zavirok.xml copied)
file(READ ${SETTINGS} original)
if(NOT copied STREQUAL original)
  message(FATAL_ERROR "the installed zavirok.xml differs from ${SETTINGS}")
endif()
file(REMOVE_RECURSE ${PREFIX})
