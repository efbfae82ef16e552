# Builds the page with npm into dist and turns dist into generated C++ (the
# application context and the file table) for the program: one build command
# gives a program with the current page inside.
if(NOT LARKSPIRE_PAGE)
  return()
endif()
# A missing part stops the configuration: without the page there is no
# program, and every run of it would drop out of the tests unnoticed.
set(page_off_hint "or configure with -DLARKSPIRE_PAGE=OFF to build without the page and the program")
if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/index.html)
  message(FATAL_ERROR "ui/app/index.html is missing: the page cannot be built; ${page_off_hint}.")
endif()
# npm runs node from PATH (`#!/usr/bin/env node`), so both are looked up on
# PATH alone: an npm in /usr/bin that PATH leaves out could not build the page.
find_program(LARKSPIRE_NPM npm PATHS ENV PATH NO_DEFAULT_PATH)
if(NOT LARKSPIRE_NPM)
  message(FATAL_ERROR
    "npm is not on PATH: the page needs npm and node (Debian's nodejs and npm; "
    "`scripts/bootstrap run` installs them), ${page_off_hint}.")
endif()
# The tests that run under node use this one (larkspire_node_test).
find_program(LARKSPIRE_NODE node PATHS ENV PATH NO_DEFAULT_PATH)
if(NOT LARKSPIRE_NODE)
  message(FATAL_ERROR
    "node is not on PATH, and npm runs under it: the page needs node (Debian's nodejs; "
    "`scripts/bootstrap run` installs it), ${page_off_hint}.")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(page_dir ${CMAKE_CURRENT_SOURCE_DIR})
# Without its packages the page's build would stop deep in the build with
# "tsc: not found"; say so here, with the command that installs them.
foreach(tool tsc vite)
  if(NOT EXISTS ${page_dir}/node_modules/.bin/${tool})
    message(FATAL_ERROR
      "The page's npm packages are missing (ui/app/node_modules has no ${tool}). "
      "Install them with scripts/bootstrap run, or with `npm ci` in ui/app; "
      "or configure with -DLARKSPIRE_PAGE=OFF to build without the page and the program.")
  endif()
endforeach()
file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS
  ${page_dir}/src/*.ts ${page_dir}/src/*.tsx ${page_dir}/src/*.css ${page_dir}/src/*.woff2
  ${page_dir}/src/*.json)
list(FILTER page_sources EXCLUDE REGEX "\\.(test|spec)\\.tsx?$")
file(GLOB page_config CONFIGURE_DEPENDS ${page_dir}/*.ts ${page_dir}/*.json ${page_dir}/index.html)
# The build's own plug-ins (the licence notices) shape the bundle too.
file(GLOB page_build_steps CONFIGURE_DEPENDS ${page_dir}/build/*.ts)
list(FILTER page_build_steps EXCLUDE REGEX "\\.(test|spec)\\.ts$")

set(page_stamp ${CMAKE_CURRENT_BINARY_DIR}/page-build.stamp)
add_custom_command(
  # The document is named too, so a removed dist is built again.
  OUTPUT ${page_stamp} ${page_dir}/dist/index.html
  COMMAND ${LARKSPIRE_NPM} run build --silent
  COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
  WORKING_DIRECTORY ${page_dir}
  DEPENDS ${page_sources} ${page_config} ${page_build_steps}
  COMMENT "Building the page (npm run build)"
  USES_TERMINAL)

set(startup_dir ${CMAKE_SOURCE_DIR}/ui/shell/host/startup)
set(generated_page_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated_page.cpp)
add_custom_command(
  OUTPUT ${generated_page_cpp}
  COMMAND Python3::Interpreter ${startup_dir}/embed_page.py ${startup_dir}/application_identity.json
          ${page_dir}/dist ${generated_page_cpp}
  DEPENDS ${page_stamp} ${startup_dir}/embed_page.py ${startup_dir}/app_icon.py
          ${startup_dir}/application_identity.json
  COMMENT "Embedding the page files")

add_library(larkspire_page_files STATIC ${generated_page_cpp})
target_include_directories(larkspire_page_files PUBLIC ${CMAKE_SOURCE_DIR}/ui/shell)
# The generated arrays are large and need no warnings of their own.
set_source_files_properties(${generated_page_cpp} PROPERTIES COMPILE_OPTIONS "-w")
