# The tree's own checks as tests, so that the test command runs them: the C++
# layout (.clang-format) over every C++ file, found at test time.
larkspire_test_tools(format-check clang-format clang-format git git)
add_test(NAME format-check COMMAND ${CMAKE_CURRENT_LIST_DIR}/format-check)
set_tests_properties(format-check PROPERTIES LABELS unit)
