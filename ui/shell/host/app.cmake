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
  ${CMAKE_CURRENT_LIST_DIR}/picked_path.cpp
  ${bridge_script_cpp})
target_link_libraries(larkspire_host_app PUBLIC larkspire_shell_includes larkspire_platform_log
                      nlohmann_json::nlohmann_json)

set(app_test_dir ${CMAKE_CURRENT_LIST_DIR}/tests)
add_executable(larkspire_host_app_tests
  ${app_test_dir}/commands_test.cpp
  ${app_test_dir}/picked_path_test.cpp)
target_link_libraries(larkspire_host_app_tests PRIVATE larkspire_host_app GTest::gtest_main)
gtest_discover_tests(larkspire_host_app_tests PROPERTIES LABELS unit)

if(LARKSPIRE_NODE)
  add_test(NAME host_bridge_script
           COMMAND ${LARKSPIRE_NODE} --test ${app_test_dir}/bridge_script.test.mjs)
  set_tests_properties(host_bridge_script PROPERTIES LABELS unit)
endif()
