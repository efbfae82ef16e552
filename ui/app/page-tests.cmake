# The page's tests: `page-unit` runs the unit and component tests (vitest with
# jsdom); `lint-page` runs ESLint over the page (eslint.config.js), which also
# holds the one-way imports between its folders, and `lint-page-boundaries`
# checks that rule against a table; `page-browser` builds a test copy of the page into the build folder
# and drives Debian's chromium over it. Both need the npm packages that
# scripts/bootstrap installs.
#
# Each run keeps up to four workers busy (jsdom, or a chromium each), no more
# than the cores it may use (vitest*.config.ts), so CTest counts four
# processors for it: with `-j 8` the other half of the machine stays for the
# rest, and with `-j 2` it runs alone instead of starving a desktop run.
set(page_test_processors 4)
# They run the page's own packages: only where the page is built.
if(NOT LARKSPIRE_PAGE)
  return()
endif()
find_program(LARKSPIRE_NPX npx PATHS ENV PATH NO_DEFAULT_PATH)
if(NOT LARKSPIRE_NPX)
  message(FATAL_ERROR "npx is not on PATH: the page's tests run vitest with it (Debian's npm).")
endif()
add_test(NAME page-unit
         COMMAND ${LARKSPIRE_NPX} --no-install vitest run --config vitest.config.ts
         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
# About 16 s on two cores, half a minute when they are busy.
set_tests_properties(page-unit PROPERTIES LABELS unit ENVIRONMENT "TZ=UTC;CI=1"
                     PROCESSORS ${page_test_processors} TIMEOUT 180)

# Debian's chromium, where the run looks for it unless LARKSPIRE_CHROMIUM
# names another (tests/browser/chromium.ts).
if(NOT DEFINED ENV{LARKSPIRE_CHROMIUM})
  larkspire_test_tools(page-browser /usr/bin/chromium chromium)
endif()
add_test(NAME page-browser
         COMMAND ${LARKSPIRE_NPX} --no-install vitest run --config vitest.browser.config.ts
         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
# Two to three minutes on two cores, the test build of the page included.
set_tests_properties(page-browser PROPERTIES
  LABELS e2e
  ENVIRONMENT "TZ=UTC;CI=1;LARKSPIRE_PAGE_TEST_DIR=${CMAKE_CURRENT_BINARY_DIR}/page-test"
  PROCESSORS ${page_test_processors}
  TIMEOUT 900)

# The lint as package.json gives it (`npm run lint`), so that a run by hand
# fails on what fails here.
add_test(NAME lint-page
         COMMAND ${LARKSPIRE_NPM} run --silent lint
         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
# One core's work: about 25 s on two cores, under a minute when they are busy.
set_tests_properties(lint-page PROPERTIES LABELS unit TIMEOUT 240)
# The import rule held against a table of imports it must allow or refuse,
# under the node the page's build found.
add_test(NAME lint-page-boundaries
         COMMAND ${LARKSPIRE_NODE} lint/import-boundaries.mjs
         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(lint-page-boundaries PROPERTIES LABELS unit)

# Without npm the configuration stops and says so, rather than leaving the
# program and every run of it out of the build.
add_test(NAME page_build_needs_npm
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/configure_without_npm.sh ${CMAKE_COMMAND}
                 ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/configure-without-npm
                 ${CMAKE_GENERATOR})
set_tests_properties(page_build_needs_npm PROPERTIES LABELS unit)
