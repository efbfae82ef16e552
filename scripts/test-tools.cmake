# The programs the tests start, looked for where those tests are declared: a
# missing one stops the configuration with its name and the Debian package
# that has it, rather than failing its tests later. A tree looks only for the
# tools of the tests it declares (without the page, none of the program's
# runs), and a tree without the tests for none.
#
#   larkspire_test_tools(TESTS PROGRAM PACKAGE [PROGRAM PACKAGE]...)
#
# TESTS names the tests that need them, for the message. PROGRAM is a name looked up on PATH,
# or the absolute path where the tests start it.
function(larkspire_test_tools tests)
  set(pairs ${ARGN})
  set(missing)
  set(packages)
  while(pairs)
    list(POP_FRONT pairs program package)
    string(MAKE_C_IDENTIFIER "LARKSPIRE_TOOL_${program}" found)
    # On PATH alone, where the tests look for it.
    find_program(${found} NAMES ${program} PATHS ENV PATH NO_DEFAULT_PATH)
    mark_as_advanced(${found})
    if(NOT ${found})
      list(APPEND missing "${program} (Debian's ${package})")
      list(APPEND packages ${package})
    endif()
  endwhile()
  if(missing)
    list(REMOVE_DUPLICATES packages)
    list(JOIN missing ", " missing)
    list(JOIN packages " " packages)
    message(FATAL_ERROR
      "Test tools missing: ${missing}, needed by ${tests}. "
      "`scripts/bootstrap test` installs every test tool "
      "(these: apt-get install --no-install-recommends ${packages}); "
      "-DLARKSPIRE_TESTS=OFF builds the program without the tests.")
  endif()
endfunction()

# What each private desktop session of the harness (ui/shell/tests/harness)
# runs in and reads its windows with: its X display, its session bus, and the
# X tools and ImageMagick, which the harness starts by their paths.
set(LARKSPIRE_SESSION_TOOLS
  Xvfb xvfb
  dbus-run-session dbus
  xdotool xdotool
  xwininfo x11-utils
  xprop x11-utils
  /usr/bin/import imagemagick
  /usr/bin/convert imagemagick)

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

# The fuzzers link clang's libFuzzer (clang-16 with libclang-rt-16-dev): a
# compiler without it stops here, not at the first fuzzer's link.
if(LARKSPIRE_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }"
    LARKSPIRE_LINKS_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT LARKSPIRE_LINKS_LIBFUZZER)
    # Tried again on the next configure, once the packages are there.
    unset(LARKSPIRE_LINKS_LIBFUZZER CACHE)
    message(FATAL_ERROR
      "${CMAKE_CXX_COMPILER} cannot link libFuzzer (-fsanitize=fuzzer): the fuzzers need "
      "clang-16 and libclang-rt-16-dev (`scripts/bootstrap test` installs them), configured with "
      "-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 as scripts/test does.")
  endif()
endif()
