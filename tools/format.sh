#!/usr/bin/env bash
# Lays out the C++ files of src/, tests/, fuzz/ and bench/ as .clang-format
# says, as many files at a time as there are processors.
#   tools/format.sh          rewrites each file that differs
#   tools/format.sh --check  changes nothing: names each file that differs, and fails if any does
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

files() {
  find "$here/src" "$here/tests" "$here/fuzz" "$here/bench" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z
}

if [ ! -f "$here/.clang-format" ]; then
  echo "format: $here has no .clang-format"
  exit 1
fi
if [ "${1:-}" != "--check" ]; then
  files | xargs -0 -n 16 -P "$(nproc)" clang-format -i
  exit
fi

differ="$(files | xargs -0 -n 16 -P "$(nproc)" sh -c '
  for f; do clang-format "$f" | cmp -s - "$f" || echo "${f#'"$here"'/}"; done' sh)"
total="$(files | tr -cd '\0' | wc -c)"
if [ -n "$differ" ]; then
  printf '%s\n' "$differ" | sort
  echo "clang-format: $(wc -l <<<"$differ") of $total files are not laid out as .clang-format says (tools/format.sh lays them out)"
  exit 1
fi
echo "clang-format: all $total files are laid out as .clang-format says"
