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

# End-to-end runs in a private X display and session bus.
set(tray_e2e_dir ${tray_test_dir}/e2e-tray)
if(TARGET larkspire_platform_tray)
  pkg_check_modules(LARKSPIRE_TRAY_HARNESS_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
  add_executable(larkspire_tray_harness ${tray_e2e_dir}/tray_harness.cpp)
  target_link_libraries(larkspire_tray_harness PRIVATE larkspire_host_tray larkspire_platform_tray
    PkgConfig::LARKSPIRE_TRAY_HARNESS_DEPS)
  foreach(scenario status_notifier_item watcher_restart notifications plain_notifications
          refused_notifications no_notification_service unanswered_notifications
          capabilities_once xembed)
    add_test(NAME host_tray_e2e_harness_${scenario}
      COMMAND /usr/bin/python3 ${tray_e2e_dir}/run_e2e.py harness_${scenario}
              --harness $<TARGET_FILE:larkspire_tray_harness>)
    set_tests_properties(host_tray_e2e_harness_${scenario} PROPERTIES LABELS e2e TIMEOUT 300)
  endforeach()
endif()

# What the watcher takes from the contract's snapshot record.
if(TARGET larkspire_contract)
  add_library(larkspire_host_tray_snapshot STATIC ${CMAKE_CURRENT_LIST_DIR}/snapshot_reading.cpp)
  target_link_libraries(larkspire_host_tray_snapshot PUBLIC larkspire_host_tray larkspire_contract)
  add_executable(larkspire_host_tray_snapshot_tests
    ${tray_test_dir}/watcher_snapshot_reading_test.cpp)
  target_link_libraries(larkspire_host_tray_snapshot_tests PRIVATE larkspire_host_tray_snapshot
    GTest::gtest_main)
  gtest_discover_tests(larkspire_host_tray_snapshot_tests PROPERTIES LABELS unit)
endif()

# The main thread's side of the tray: updates, icon and menu events.
if(TARGET larkspire_host_app)
  add_library(larkspire_host_tray_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/tray_host.cpp)
  target_link_libraries(larkspire_host_tray_shell PUBLIC larkspire_host_tray larkspire_host_app)
  add_executable(larkspire_host_tray_shell_tests ${tray_test_dir}/tray_host_test.cpp)
  target_link_libraries(larkspire_host_tray_shell_tests PRIVATE larkspire_host_tray_shell
    GTest::gtest_main)
  gtest_discover_tests(larkspire_host_tray_shell_tests PROPERTIES LABELS unit)
endif()

# Set-up steps 2 to 6: the tray, the start instant, the heartbeat and the two
# worker threads, with the watcher reading the status pipe. Built when the
# program's start-up library exists (app.cmake, included before this file).
if(TARGET larkspire_host_desktop AND TARGET larkspire_host_tray_snapshot
   AND TARGET larkspire_host_tray_shell)
  add_library(larkspire_host_tray_setup STATIC
    ${CMAKE_CURRENT_LIST_DIR}/tray_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snapshot_status_source.cpp)
  target_link_libraries(larkspire_host_tray_setup PUBLIC larkspire_host_tray
    larkspire_host_tray_snapshot larkspire_host_tray_shell larkspire_host_app larkspire_endpoint larkspire_platform_tray
    larkspire_platform_worker larkspire_platform_log)
  target_link_libraries(larkspire_host_desktop PUBLIC larkspire_host_tray_setup)

  # The real program (ui/shell/src/bin builds it whenever this library exists)
  # against the stand-in endpoint.
  foreach(scenario lifecycle starting two_instances alerts notifications_refused
                   unanswered_notifications stall xembed)
    add_test(NAME host_tray_e2e_program_${scenario}
      COMMAND /usr/bin/python3 ${tray_e2e_dir}/run_e2e.py program_${scenario}
              --program $<TARGET_FILE:larkspire-desktop>
              --standin ${CMAKE_SOURCE_DIR}/tools/standin-endpoint/standin-endpoint)
    set_tests_properties(host_tray_e2e_program_${scenario} PROPERTIES LABELS e2e TIMEOUT 400)
  endforeach()
endif()
