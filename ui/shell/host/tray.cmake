# Tray, endpoint watcher, desktop alerts and watchdog: the headless core.
add_library(larkspire_host_tray STATIC
  ${CMAKE_CURRENT_LIST_DIR}/alert_throttle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/observation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sanitize_display_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/watchdog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/watcher.cpp)
target_link_libraries(larkspire_host_tray PUBLIC larkspire_shell_includes)

set(tray_test_dir ${CMAKE_CURRENT_LIST_DIR}/tests)
add_executable(larkspire_host_tray_tests
  ${tray_test_dir}/tray_icons_test.cpp
  ${tray_test_dir}/tray_texts_test.cpp
  ${tray_test_dir}/tray_menu_test.cpp
  ${tray_test_dir}/alert_rules_test.cpp
  ${tray_test_dir}/alert_texts_test.cpp
  ${tray_test_dir}/watcher_pass_test.cpp
  ${tray_test_dir}/watchdog_test.cpp)
target_link_libraries(larkspire_host_tray_tests PRIVATE larkspire_host_tray GTest::gtest_main)
gtest_discover_tests(larkspire_host_tray_tests PROPERTIES LABELS unit)

# The two worker loops side by side against a fast clock.
add_executable(larkspire_host_tray_tsan_tests ${tray_test_dir}/watcher_threads_test.cpp)
target_link_libraries(larkspire_host_tray_tsan_tests PRIVATE larkspire_host_tray GTest::gtest_main)
add_test(NAME host_tray_worker_threads COMMAND larkspire_host_tray_tsan_tests)
set_tests_properties(host_tray_worker_threads PROPERTIES LABELS "tsan;unit")
add_dependencies(tsan_tests larkspire_host_tray_tsan_tests)
