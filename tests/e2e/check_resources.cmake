# cmake -DSCR=<path of Zavirok.scr> -P check_resources.cmake
# Lists the resources with wrestool and fails unless they are exactly one icon image, the icon group
# MAINICON, the version information and the manifest (type 24, name 1), each under language 1033
# (0x0409).
find_program(WRESTOOL wrestool REQUIRED)
execute_process(COMMAND ${WRESTOOL} -l ${SCR} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wrestool -l ${SCR} failed")
endif()
string(REGEX REPLACE " offset=0x[0-9a-f]+ size=[0-9]+" "" listing "${listing}")
# A type wrestool has no name for (the manifest's) is listed with its place alone.
string(REGEX REPLACE "\\[offset=0x[0-9a-f]+ size=[0-9]+\\]" "[]" listing "${listing}")
set(expected
"--type=3 --name=1 --language=1033 [type=icon]
--type=14 --name='MAINICON' --language=1033 [type=group_icon]
--type=16 --name=1 --language=1033 [type=version]
--type=24 --name=1 --language=1033 []
")
if(NOT listing STREQUAL expected)
  message(FATAL_ERROR "resources of ${SCR}:\n${listing}\nexpected:\n${expected}")
endif()
message(STATUS "resources: icon, MAINICON, version, manifest, all in language 1033")
