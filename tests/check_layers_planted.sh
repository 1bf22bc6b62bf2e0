#!/usr/bin/env bash
# Shows that check_layers.sh catches each kind of use against the layers: a
# fault is planted in a copy of the sources (an include) or of one layer's
# library (an object that calls the system), and the check must fail naming
# it; the copies as they are must pass.
#
#   check_layers_planted.sh CHECK MANIFEST SRC_DIR CXX
set -euo pipefail
check="$1"
manifest="$2"
src="$3"
cxx="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A fresh copy of the sources and of the manifest, every library as built.
fresh_copy() {
  rm -rf "$work/src" "$work/libs"
  cp -r "$src" "$work/src"
  mkdir "$work/libs"
  cp "$manifest" "$work/layers.txt"
}

# plant_include FILE LINE: the line added at the end of the copy's FILE.
plant_include() { echo "$2" >>"$work/src/$1"; }

# plant_call LAYER CODE: an object of CODE put into the copy of LAYER's library.
plant_call() {
  local lib
  lib="$(awk -v layer="$1" '$1 == layer { print $3 }' "$manifest")"
  printf '%s\n' "$2" >"$work/planted.cpp"
  "$cxx" -std=c++20 -c "$work/planted.cpp" -o "$work/planted.o"
  cp "$lib" "$work/libs/planted.a"
  ar q "$work/libs/planted.a" "$work/planted.o" 2>/dev/null
  awk -v layer="$1" -v lib="$work/libs/planted.a" '$1 == layer { $3 = lib } { print }' "$manifest" >"$work/layers.txt"
}

# expect_failure WHAT TEXT: the check fails, and says TEXT.
expect_failure() {
  local output rc=0
  output="$(bash "$check" "$work/layers.txt" "$work/src" "$cxx" 2>&1)" || rc=$?
  if ((rc != 1)) || [[ "$output" != *"$2"* ]]; then
    echo "FAILED: $1: the check gave $rc, and no \"$2\" in:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "caught: $1"
  fi
}

fresh_copy
if ! bash "$check" "$work/layers.txt" "$work/src" "$cxx" >"$work/clean.txt" 2>&1; then
  echo "FAILED: the copies fail before any fault is planted:"
  cat "$work/clean.txt"
  exit 1
fi

fresh_copy
plant_call operations $'#include <unistd.h>\nint PlantedRemove(const char* p) { return unlink(p); }'
expect_failure "a system call in the operations" "kv_operations (planted.o) calls the system (unlink)"

fresh_copy
plant_call browser $'#include <filesystem>\nbool PlantedIsThere(const char* p) { return std::filesystem::exists(p); }'
expect_failure "std::filesystem in the browser" "kv_browser (planted.o) calls the system (std::filesystem::"

fresh_copy
plant_include operations/export_target.cpp '#include <filesystem>'
expect_failure "a system header in the operations" "kv_operations (operations/export_target.cpp) includes <filesystem>"

fresh_copy
plant_include fields/field_table.cpp '#include <sys/stat.h>'
expect_failure "a system header under sys/ in the fields" "kv_fields (fields/field_table.cpp) includes <sys/stat.h>"

fresh_copy
plant_include core/card_store.cpp '#include "screen/boxes.h"'
expect_failure "the card store including a screen header" \
  "kv_core (core/card_store.cpp) includes screen/boxes.h of kv_screen"

fresh_copy
plant_call core $'#include <string>\nvoid ShowMessageBox(const std::string& message, bool wait);\nvoid PlantedTell() { ShowMessageBox("planted", true); }'
expect_failure "the card store's layer drawing a message box" "kv_core (planted.o) uses ShowMessageBox("

fresh_copy
plant_include support/dates.cpp '#include "screen/text_utils.h"'
expect_failure "the dates using the screen's text utilities" \
  "kv_support (support/dates.cpp) includes screen/text_utils.h of kv_screen"

if ((failures > 0)); then
  echo "$failures planted fault(s) not caught"
  exit 1
fi
echo "every planted fault caught"
