# Start-up, the main window with its bridge, and the host commands.
find_package(nlohmann_json REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(bridge_script_cpp ${CMAKE_CURRENT_BINARY_DIR}/bridge_script.cpp)
add_custom_command(
  OUTPUT ${bridge_script_cpp}
  COMMAND Python3::Interpreter ${LARKSPIRE_EMBED_TEXT} ${CMAKE_CURRENT_LIST_DIR}/bridge_script.js
          ${bridge_script_cpp} larkspire::host::bridge_script
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/bridge_script.js ${LARKSPIRE_EMBED_TEXT}
  COMMENT "Embedding the bridge script")

add_library(larkspire_host_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picked_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/semantic_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_hooks.cpp
  ${bridge_script_cpp})
target_link_libraries(larkspire_host_app PUBLIC larkspire_shell_includes larkspire_platform_log
                      larkspire_platform_desktop_core nlohmann_json::nlohmann_json)
if(LARKSPIRE_TEST_HOOKS)
  target_compile_definitions(larkspire_host_app PRIVATE LARKSPIRE_TEST_HOOKS)
endif()

set(app_test_dir ${CMAKE_CURRENT_LIST_DIR}/tests)
add_executable(larkspire_host_app_tests
  ${app_test_dir}/commands_test.cpp
  ${app_test_dir}/lifecycle_test.cpp
  ${app_test_dir}/main_window_test.cpp
  ${app_test_dir}/picked_path_test.cpp
  ${app_test_dir}/semantic_version_test.cpp)
target_link_libraries(larkspire_host_app_tests PRIVATE larkspire_host_app GTest::gtest_main)
target_compile_definitions(larkspire_host_app_tests PRIVATE
  LARKSPIRE_BRIDGE_SCRIPT_FILE="${CMAKE_CURRENT_LIST_DIR}/bridge_script.js")
gtest_discover_tests(larkspire_host_app_tests PROPERTIES LABELS unit)

if(LARKSPIRE_NODE)
  add_test(NAME host_bridge_script
           COMMAND ${LARKSPIRE_NODE} --test ${app_test_dir}/bridge_script.test.mjs)
  set_tests_properties(host_bridge_script PROPERTIES LABELS unit)
endif()

add_test(NAME host_embed_page COMMAND Python3::Interpreter ${app_test_dir}/embed_page_test.py)
set_tests_properties(host_embed_page PROPERTIES LABELS unit)
add_test(NAME host_app_icon COMMAND Python3::Interpreter ${app_test_dir}/app_icon_test.py)
set_tests_properties(host_app_icon PROPERTIES LABELS unit)

# The commands' endpoint over the pipes.
if(TARGET larkspire_endpoint)
  add_library(larkspire_host_pipe_endpoint STATIC ${CMAKE_CURRENT_LIST_DIR}/pipe_command_endpoint.cpp)
  target_link_libraries(larkspire_host_pipe_endpoint PUBLIC larkspire_host_app larkspire_endpoint)

  add_executable(larkspire_host_pipe_tests ${app_test_dir}/pipe_command_endpoint_test.cpp)
  target_link_libraries(larkspire_host_pipe_tests PRIVATE larkspire_host_pipe_endpoint
                        GTest::gtest_main)
  gtest_discover_tests(larkspire_host_pipe_tests PROPERTIES LABELS unit)
endif()

# The program's start-up: only with the embedded page (ui/app/page-build.cmake)
# and the endpoint pipes.
if(TARGET larkspire_page_files AND TARGET larkspire_host_pipe_endpoint)
  add_library(larkspire_host_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/generated_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/invoke_handler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_desktop.cpp)
  target_link_libraries(larkspire_host_desktop PUBLIC larkspire_host_pipe_endpoint
                        larkspire_page_files larkspire_platform_desktop)

  add_executable(larkspire_host_context_tests ${app_test_dir}/generated_context_test.cpp)
  target_link_libraries(larkspire_host_context_tests PRIVATE larkspire_host_desktop
                        GTest::gtest_main)
  target_compile_definitions(larkspire_host_context_tests PRIVATE
    LARKSPIRE_IDENTITY_FILE="${CMAKE_CURRENT_LIST_DIR}/application_identity.json")
  gtest_discover_tests(larkspire_host_context_tests PROPERTIES LABELS unit)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tray_setup_stub.cpp)
    target_sources(larkspire_host_desktop PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tray_setup_stub.cpp)
  endif()
  # The tray's set-up and its parts, as far as they are built.
  foreach(tray_part larkspire_host_tray_setup larkspire_host_tray larkspire_platform_tray
                    larkspire_platform_worker)
    if(TARGET ${tray_part})
      target_link_libraries(larkspire_host_desktop PUBLIC ${tray_part})
    endif()
  endforeach()
endif()
