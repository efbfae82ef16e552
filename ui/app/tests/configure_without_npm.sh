#!/usr/bin/env bash
# Configures a clean tree with npm and node left out of PATH: the
# configuration must stop and name npm, not go on without the program.
# Usage: configure_without_npm.sh CMAKE SOURCE_DIR WORK_DIR GENERATOR
set -euo pipefail
cmake=$1 source_dir=$2 work=$3 generator=$4

rm -rf "$work"
mkdir -p "$work/bin"
# node and npm sit in /usr/bin beside everything else the configuration
# needs: PATH becomes a folder of links to all of PATH's programs but those.
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  for program in "$dir"/*; do
    name=${program##*/}
    case $name in node | nodejs | npm | npx | corepack) continue ;; esac
    if [[ -f $program && -x $program && ! -e $work/bin/$name ]]; then
      ln -s "$program" "$work/bin/$name"
    fi
  done
done

if PATH=$work/bin "$cmake" -S "$source_dir" -B "$work/tree" -G "$generator" >"$work/output" 2>&1; then
  echo "the configuration succeeded with npm and node missing" >&2
  exit 1
fi
if ! grep -q 'CMake Error' "$work/output" || ! grep -q 'npm' "$work/output"; then
  cat "$work/output" >&2
  echo "the configuration failed without naming npm" >&2
  exit 1
fi
grep -A3 'CMake Error' "$work/output"
rm -rf "$work"
