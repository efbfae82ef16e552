# The desktop framework: application, windows with their web view, page
# calls, picker and main-thread tasks. The core is plain C++; the backend in
# linux/ is GTK 3 and WebKitGTK 4.1.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LARKSPIRE_EMBED_TEXT ${CMAKE_CURRENT_LIST_DIR}/embed_text.py CACHE INTERNAL "")

add_library(larkspire_platform_desktop_core STATIC ${CMAKE_CURRENT_LIST_DIR}/command_queue.cpp)
target_link_libraries(larkspire_platform_desktop_core PUBLIC larkspire_shell_includes)

add_executable(larkspire_platform_desktop_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/command_queue_test.cpp)
target_link_libraries(larkspire_platform_desktop_tests PRIVATE larkspire_platform_desktop_core
                      GTest::gtest_main)
gtest_discover_tests(larkspire_platform_desktop_tests PROPERTIES LABELS unit)

find_program(LARKSPIRE_NODE node)
if(LARKSPIRE_NODE)
  add_test(NAME platform_page_internals
           COMMAND ${LARKSPIRE_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/tests/page_internals.test.mjs)
  set_tests_properties(platform_page_internals PROPERTIES LABELS unit)
endif()

target_sources(larkspire_platform_desktop_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page_serving.cpp)
target_sources(larkspire_platform_desktop_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/page_serving_test.cpp)

# A window presented with the activation token its request came with (the
# tray host's or the launcher's): the token's rules are plain C++, the
# presentation is GTK's. The window and the tray share it.
add_library(larkspire_platform_activation_token STATIC
  ${CMAKE_CURRENT_LIST_DIR}/activation_token.cpp)
target_link_libraries(larkspire_platform_activation_token PUBLIC larkspire_shell_includes)
target_sources(larkspire_platform_desktop_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/activation_token_test.cpp)
target_link_libraries(larkspire_platform_desktop_tests PRIVATE larkspire_platform_activation_token)
pkg_check_modules(LARKSPIRE_WINDOW_ACTIVATION_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
add_library(larkspire_platform_window_activation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux/window_activation.cpp)
target_link_libraries(larkspire_platform_window_activation
  PUBLIC larkspire_platform_activation_token
  PRIVATE PkgConfig::LARKSPIRE_WINDOW_ACTIVATION_DEPS)

# The GTK and WebKitGTK backend.
pkg_check_modules(LARKSPIRE_DESKTOP_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1
                  wayland-client)
find_package(Threads REQUIRED)
set(page_internals_cpp ${CMAKE_CURRENT_BINARY_DIR}/page_internals.cpp)
add_custom_command(
  OUTPUT ${page_internals_cpp}
  COMMAND Python3::Interpreter ${LARKSPIRE_EMBED_TEXT} ${CMAKE_CURRENT_LIST_DIR}/linux/page_internals.js
          ${page_internals_cpp} larkspire::platform::desktop::page_internals_script
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/linux/page_internals.js ${LARKSPIRE_EMBED_TEXT}
  COMMENT "Embedding the page-side call script")
add_library(larkspire_platform_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux/buffer_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/dark_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/fatal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/gtk_application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/gtk_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/memory_pressure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/page_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/portal_color_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/reduced_motion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/settings_portal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/stack_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/wayland_view_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/web_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/web_window.cpp
  ${page_internals_cpp})
target_link_libraries(larkspire_platform_desktop
  PUBLIC larkspire_platform_desktop_core larkspire_platform_log Threads::Threads
  PRIVATE larkspire_platform_window_activation PkgConfig::LARKSPIRE_DESKTOP_DEPS)
if(LARKSPIRE_TEST_HOOKS)
  target_compile_definitions(larkspire_platform_desktop PRIVATE LARKSPIRE_TEST_HOOKS)
endif()

# Which buffer a frame of the web view's own surface is drawn into, and what
# it redraws: plain bookkeeping over cairo's regions, with no display.
pkg_check_modules(LARKSPIRE_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(larkspire_platform_buffer_ring_tests
  ${CMAKE_CURRENT_LIST_DIR}/linux/buffer_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/buffer_ring_test.cpp)
target_link_libraries(larkspire_platform_buffer_ring_tests PRIVATE larkspire_shell_includes
                      PkgConfig::LARKSPIRE_CAIRO GTest::gtest_main)
gtest_discover_tests(larkspire_platform_buffer_ring_tests PROPERTIES LABELS unit)

# A test of the GTK backend on GTK's real settings, which GTK makes only with
# a display: it runs in an X server of its own, and without the
# accessibility bridge, which keeps D-Bus buffers to the end of the process
# that the leak sanitizer's build reports as leaks. OWN_MAIN: the test has
# its own main.
function(larkspire_display_test name)
  cmake_parse_arguments(arg "OWN_MAIN" "" "SOURCES" ${ARGN})
  set(target larkspire_platform_${name}_tests)
  add_executable(${target} ${arg_SOURCES})
  if(arg_OWN_MAIN)
    set(gtest GTest::gtest)
  else()
    set(gtest GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE larkspire_shell_includes
                        PkgConfig::LARKSPIRE_DESKTOP_DEPS ${gtest})
  add_test(NAME platform_${name} COMMAND xvfb-run -a -s "-nolisten tcp" $<TARGET_FILE:${target}>)
  set_tests_properties(platform_${name} PROPERTIES LABELS unit ENVIRONMENT NO_AT_BRIDGE=1)
endfunction()

# WebKit's feature switches.
larkspire_display_test(web_features SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/linux/web_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/web_features_test.cpp)
# The web processes' memory limits as WebKit keeps them.
larkspire_display_test(memory_pressure SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/linux/memory_pressure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/memory_pressure_test.cpp)
# The rebuild that follows the desktop's animation switch.
larkspire_display_test(reduced_motion SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/linux/reduced_motion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/reduced_motion_test.cpp)
# The dark style in GTK's settings, on displays the test opens itself.
larkspire_display_test(dark_style OWN_MAIN SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/linux/dark_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/dark_style_test.cpp)

# The settings portal's answers and signals read into a colour scheme: GLib
# values only, no bus and no display.
add_executable(larkspire_platform_portal_tests
  ${CMAKE_CURRENT_LIST_DIR}/linux/portal_color_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/portal_color_scheme_test.cpp)
target_link_libraries(larkspire_platform_portal_tests PRIVATE larkspire_shell_includes
                      PkgConfig::LARKSPIRE_DESKTOP_DEPS GTest::gtest_main)
gtest_discover_tests(larkspire_platform_portal_tests PROPERTIES LABELS unit)
