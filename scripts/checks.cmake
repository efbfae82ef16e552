# The tree's own checks as tests, so that the test command runs them: the C++
# layout (.clang-format) over every C++ file, found at test time.
larkspire_test_tools(format-check clang-format clang-format git git)
add_test(NAME format-check COMMAND ${CMAKE_CURRENT_LIST_DIR}/format-check)
set_tests_properties(format-check PROPERTIES LABELS unit)
# scripts/test's own counting, over a scratch tree with a planted hang.
add_test(NAME test_command_tally COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/tally_test.py)
set_tests_properties(test_command_tally PROPERTIES LABELS unit
                     ENVIRONMENT "CMAKE=${CMAKE_COMMAND};CTEST=${CMAKE_CTEST_COMMAND}")
