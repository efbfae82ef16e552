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
