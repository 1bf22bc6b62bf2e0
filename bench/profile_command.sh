#!/usr/bin/env bash
# Profiles one command of the benchmark: the real program over the headless
# console (build/kelvane itself for a command from the shell), on a fresh copy
# of the generated collection, with the command's key script or arguments from
# `kelvane_bench --show-commands`.
#   bench/profile_command.sh BUILD_DIR "Sort (default order)" [OUT_DIR]
# With callgrind (instructions by function): callgrind.out, self.txt and
# annotate.txt (inclusive) in OUT_DIR. With PROFILER=perf, perf's samples of
# the processor clock instead (time by function, the kernel's included):
# perf.data and perf.txt.
set -euo pipefail
build="$(cd "$1" && pwd)"
name="$2"
out="$(mkdir -p "${3:-/tmp/kelvane-profile}" && cd "${3:-/tmp/kelvane-profile}" && pwd)"
cards="$out/cards"
[ -f "$cards/collection.VQD" ] || "$build/bench/kelvane_bench" --make-cards "$cards" >/dev/null
line="$("$build/bench/kelvane_bench" --show-commands | grep -A1 -Fx "$name" | sed -n 2p)"
[ -n "$line" ] || { echo "no command named $name" >&2; exit 2; }
run="$out/run"
rm -rf "$run" && mkdir -p "$run"
source_file="$cards/collection.VQD"
case "$name" in
  "Locate Blank") source_file="$cards/noblanks.VQD" ;;
  Import) : > "$run/CARDS.VQD"; cp "$cards/collection.VQD" "$run/FULL.VQD"; source_file="" ;;
  "CSV import") : > "$run/CARDS.VQD"; "$build/bench/kelvane_limit" export-csv "$cards/collection.VQD" "$run/IN.csv"
    source_file="" ;;
esac
[ -n "$source_file" ] && cp "$source_file" "$run/CARDS.VQD"
[ "$name" = "Sort (specification)" ] && printf '\010\006\001\002\003\004\005\007\011\012\013' > "$run/BYDATE.QXS"
# A command run from the shell goes through build/kelvane itself.
program="$build/bench/kelvane_scripted"
args="${line#  kelvane_scripted }"
case "$line" in "  kelvane "*) program="$build/kelvane"; args="${line#  kelvane }" ;; esac
cd "$run"
eval "set -- $args"
if [ "${PROFILER:-callgrind}" = perf ]; then
  KELVANE_PRINTER=printed.txt perf record -q -e cpu-clock -F 20000 -g -o "$out/perf.data" \
    "$program" "$@" 2>"$out/perf.log"
  perf report -i "$out/perf.data" --no-children --sort symbol --stdio 2>/dev/null | grep -E '^ +[0-9]' \
    | sed 's/ *- *- *$//' > "$out/perf.txt" || true
  echo "$out/perf.txt"
  exit 0
fi
KELVANE_PRINTER=printed.txt valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
  "$program" "$@" 2>"$out/valgrind.log"
callgrind_annotate --inclusive=yes "$out/callgrind.out" > "$out/annotate.txt" 2>/dev/null || true
callgrind_annotate "$out/callgrind.out" > "$out/self.txt" 2>/dev/null || true
echo "$out/annotate.txt (inclusive), $out/self.txt (self)"
