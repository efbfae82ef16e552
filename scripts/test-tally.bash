# The counting behind scripts/test's closing lines, sourced by it and by its
# test (scripts/tests/tally_test.py, over a scratch tree):
#   stage NAME COMMAND...     runs a stage; a failing one is named at the end
#   run_ctest TREE ARGS...    runs CTest in the build folder TREE, adds its counts
#   closing_lines             the skips, failures and totals; fails if a stage did
#
# Counted is CTest's own verdict on each test. A test over its time limit
# (its TIMEOUT, else the tree's default, scripts/test-timeout.cmake) is
# stopped and failed ("Timeout"), so a hang ends the run with its name. A
# CTest run that finds no test fails: a tree configured without what a stage
# needs cannot pass having run nothing.
#
# A skip is counted where CTest sees it: GoogleTest's GTEST_SKIP (the skip
# expression gtest_discover_tests sets), or exit 77 from a test that sets
# SKIP_RETURN_CODE 77. A test that would skip a part of itself (a unittest
# skip, say) makes that part a CTest test of its own that exits 77, as
# endpoint_socket_roads_as_nobody does, so that CTest counts it. Each skip is
# listed with its reason: GoogleTest's skip message, or else the last lines
# the test wrote.

passed=0 failed=0 skipped=0
broken=() failed_names=() skipped_names=() stage_notes=()

# The lines of one test's output in TREE's LastTest.log.
test_output() { # tree, test name
  awk -v name="$2" '
    /^[0-9]+\/[0-9]+ Testing: / { inside = substr($0, index($0, ": ") + 2) == name; next }
    inside && /^<end of output>$/ { exit }
    inside && reading { print }
    inside && /^Output:$/ { getline; reading = 1 }
  ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null
}
skip_reason() { # tree, test name: why it was skipped, indented
  local output reason
  output=$(test_output "$1" "$2")
  reason=$(awk '
    /: Skipped$/ { reading = 1; next }
    reading && /^\[  SKIPPED \]/ { exit }
    reading && NF { print }
  ' <<<"$output")
  [[ -n $reason ]] || reason=$(grep -v '^[[:space:]]*$' <<<"$output" | tail -n 3)
  [[ -n $reason ]] && echo "  ${reason//$'\n'/$'\n'  }"
}
run_ctest() { # tree, ctest arguments...
  local tree=$1 label
  shift
  label=$(basename "$tree")
  local log
  log=$(mktemp)
  ctest --test-dir "$tree" --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  # CTest counts a skipped test in "out of N" but not as failed. It lists
  # each skipped test under "The following tests did not run:" and each
  # failed one under "The following tests FAILED:", as "  7 - NAME (WHY)".
  local -a skips fails
  mapfile -t skips < <(listed 'did not run' "$log" | sed -nE 's/ \(Skipped\)$//p')
  mapfile -t fails < <(listed 'FAILED' "$log")
  local line
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1] - ${#skips[@]}))
    skipped=$((skipped + ${#skips[@]}))
    local name entry reason
    for name in "${skips[@]}"; do
      entry="$label: $name"
      reason=$(skip_reason "$tree" "$name")
      [[ -n $reason ]] && entry+=$'\n'$reason
      skipped_names+=("$entry")
    done
    for name in "${fails[@]}"; do
      failed_names+=("$label: $name")
    done
  fi
  rm -f "$log"
  return "$rc"
}
listed() { # heading, log: the "NAME (WHY)" lines under "The following tests HEADING:"
  awk -v heading="The following tests $1:" '
    $0 == heading { inside = 1; next }
    inside && match($0, /^[[:space:]]+[0-9]+ - /) { print substr($0, RLENGTH + 1); next }
    { inside = 0 }
  ' "$2"
}
stage() { # name, command...: a stage may add lines to stage_notes for its entry
  local name=$1
  shift
  echo "== $name"
  stage_notes=()
  if ! "$@"; then
    local note
    for note in "${stage_notes[@]}"; do name+=$'\n'"  $note"; done
    broken+=("$name")
  fi
}
closing_lines() {
  if ((${#skipped_names[@]})); then
    # Why, where the test said it; else its output: ctest --test-dir BUILD -R NAME -V.
    printf 'skipped: %s\n' "${skipped_names[@]}"
  fi
  if ((${#failed_names[@]})); then
    printf 'failed: %s\n' "${failed_names[@]}"
  fi
  if ((${#broken[@]})); then
    printf 'failed stage: %s\n' "${broken[@]}"
  fi
  echo "tests: $passed passed, $failed failed, $skipped skipped"
  ((${#broken[@]} == 0))
}
