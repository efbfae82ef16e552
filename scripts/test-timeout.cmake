# The time limit of every test that sets no TIMEOUT of its own: CTest's
# default for the tree, LARKSPIRE_TEST_TIMEOUT seconds (set by the includer).
# It lives in the tree's DartConfiguration.tcl, which include(CTest) writes,
# so a `ctest` run by hand stops a hang as scripts/test does. It is the
# tree's value, not a cache setting: `ctest --timeout SECONDS` changes it for
# one run, and a test's own TIMEOUT still comes first.
set(DART_TESTING_TIMEOUT ${LARKSPIRE_TEST_TIMEOUT} CACHE STRING
    "The time limit of a test without a TIMEOUT (LARKSPIRE_TEST_TIMEOUT)" FORCE)
# Only the configuration, not the dashboard's targets (Experimental, Nightly...).
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)
include(CTest)
