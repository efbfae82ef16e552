# The worker threads: their start, their task queue, monotonic clock and
# blocking sleep.
find_package(Threads REQUIRED)
add_library(larkspire_platform_worker STATIC
  ${CMAKE_CURRENT_LIST_DIR}/std_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/worker_thread.cpp)
target_link_libraries(larkspire_platform_worker PUBLIC larkspire_shell_includes Threads::Threads)

# Which of the tray's drawings fits a size: no desktop library in it.
add_library(larkspire_platform_tray_images STATIC ${CMAKE_CURRENT_LIST_DIR}/tray_images.cpp)
target_link_libraries(larkspire_platform_tray_images PUBLIC larkspire_shell_includes)
add_executable(larkspire_platform_tray_images_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/tray_images_test.cpp)
target_link_libraries(larkspire_platform_tray_images_tests PRIVATE larkspire_platform_tray_images
  GTest::gtest_main)
gtest_discover_tests(larkspire_platform_tray_images_tests PROPERTIES LABELS unit)

# The tray (StatusNotifierItem with a dbusmenu menu, or the XEmbed area) and
# desktop notifications.
pkg_check_modules(LARKSPIRE_TRAY_DEPS REQUIRED IMPORTED_TARGET
  gtk+-3.0 gio-2.0 dbusmenu-glib-0.4)
add_library(larkspire_platform_tray STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux/dbusmenu_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/gtk_status_icon_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/dbus_notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/sni_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tray_factory.cpp)
target_link_libraries(larkspire_platform_tray PUBLIC larkspire_shell_includes
  larkspire_platform_tray_images PRIVATE larkspire_platform_window_activation
  larkspire_platform_log PkgConfig::LARKSPIRE_TRAY_DEPS)

add_executable(larkspire_platform_worker_tests ${CMAKE_CURRENT_LIST_DIR}/tests/worker_thread_test.cpp)
target_link_libraries(larkspire_platform_worker_tests PRIVATE larkspire_platform_worker
  GTest::gtest_main)
gtest_discover_tests(larkspire_platform_worker_tests PROPERTIES LABELS unit)

# The XEmbed icon's menu, released when it is replaced and when the icon goes.
larkspire_display_test(status_icon_tray SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/linux/gtk_status_icon_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/gtk_status_icon_tray_test.cpp)
target_link_libraries(larkspire_platform_status_icon_tray_tests PRIVATE
  larkspire_platform_tray_images)
# Its menu items' labels bring up pango's fonts, and with them fontconfig.
set_tests_properties(platform_status_icon_tray PROPERTIES ENVIRONMENT
  "NO_AT_BRIDGE=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/linux/tests/fontconfig.lsan.supp")
