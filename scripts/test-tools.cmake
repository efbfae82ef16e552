# larkspire_node_test(NAME SCRIPT): SCRIPT's cases under node's own test
# runner. With the page, node is the one the page's build found; without it,
# these tests still need it (Debian's nodejs, which scripts/bootstrap run
# installs).
function(larkspire_node_test name script)
  find_program(LARKSPIRE_NODE node PATHS ENV PATH NO_DEFAULT_PATH)
  if(NOT LARKSPIRE_NODE)
    message(FATAL_ERROR
      "node is not on PATH: the test ${name} runs ${script} under it (Debian's nodejs; "
      "`scripts/bootstrap run` installs it); -DLARKSPIRE_TESTS=OFF builds the program without the tests.")
  endif()
  add_test(NAME ${name} COMMAND ${LARKSPIRE_NODE} --test ${script})
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()
