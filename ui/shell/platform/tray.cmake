# The monotonic clock and blocking sleep of the worker threads.
add_library(larkspire_platform_clock STATIC ${CMAKE_CURRENT_LIST_DIR}/std_clock.cpp)
target_link_libraries(larkspire_platform_clock PUBLIC larkspire_shell_includes)
