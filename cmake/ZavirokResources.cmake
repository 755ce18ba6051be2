# zavirok_add_resources(<target>): gives the Windows executable <target> its version information, its
# icon and its manifest (src/saver/resources/zavirok.manifest, the DPI awareness). The icon is drawn as text in
# src/saver/resources/icon.txt; tools/make_icon.py turns it
# into zavirok.ico in the build tree, and windres finds it there when it compiles zavirok.rc.
# The version numbers come from the project's VERSION in the top CMakeLists.txt, the one place the
# version is written (the release archive's name reads it there too), through zavirok_version.h,
# written beside the icon. Call it in the directory that defines <target>. Only the Windows build
# has resources.

# windres compiles the .rc; enable_language has to stand at file scope, not inside the function.
if(WIN32)
  enable_language(RC)
endif()

set(ZAVIROK_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/saver/resources)
set(ZAVIROK_MAKE_ICON ${CMAKE_CURRENT_LIST_DIR}/../tools/make_icon.py)

function(zavirok_add_resources target)
  if(NOT WIN32)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_filename_component(resources ${ZAVIROK_RESOURCES_DIR} ABSOLUTE)
  get_filename_component(make_icon ${ZAVIROK_MAKE_ICON} ABSOLUTE)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(icon ${icon_dir}/zavirok.ico)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND Python3::Interpreter ${make_icon} ${resources}/icon.txt ${icon}
    DEPENDS ${resources}/icon.txt ${make_icon}
    COMMENT "Drawing the icon zavirok.ico"
    VERBATIM)
  set(version_header ${icon_dir}/zavirok_version.h)
  file(CONFIGURE OUTPUT ${version_header} CONTENT [[
// Made by cmake/ZavirokResources.cmake from the project's VERSION.
#define ZAVIROK_VERSION_NUMBERS @PROJECT_VERSION_MAJOR@, @PROJECT_VERSION_MINOR@, @PROJECT_VERSION_PATCH@, @PROJECT_VERSION_TWEAK@
#define ZAVIROK_VERSION_TEXT "@PROJECT_VERSION@"
]] @ONLY)
  set(rc ${resources}/zavirok.rc)
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${icon};${version_header};${resources}/zavirok.manifest"
    INCLUDE_DIRECTORIES "${icon_dir};${resources}")
  target_sources(${target} PRIVATE ${rc} ${icon})
endfunction()
