# Pipes to the endpoint: the interface and its Unix-domain-socket backend.
add_library(larkspire_platform_pipe STATIC ${CMAKE_CURRENT_LIST_DIR}/linux/unix_socket_pipe.cpp)
target_link_libraries(larkspire_platform_pipe PUBLIC larkspire_shell_includes
  PRIVATE larkspire_platform_log)

add_executable(larkspire_platform_pipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/linux/tests/unix_socket_pipe_test.cpp)
target_link_libraries(larkspire_platform_pipe_tests PRIVATE larkspire_platform_pipe
  larkspire_platform_log GTest::gtest_main)
gtest_discover_tests(larkspire_platform_pipe_tests PROPERTIES LABELS unit)
