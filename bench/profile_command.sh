#!/usr/bin/env bash
# Profiles one command of the benchmark: the real program over the headless
# console (build/kelvane itself for a command from the shell), in a run
# directory prepared as the benchmark prepares it, on one of its card sets
# (words, the default; rolls; shared), made once in OUT_DIR/cards.
#   bench/profile_command.sh BUILD_DIR "Sort (default order)" [SET] [OUT_DIR]
# With callgrind (instructions by function): callgrind.out, self.txt and
# annotate.txt (inclusive) in OUT_DIR. With PROFILER=perf, perf's samples of
# the processor clock instead (time by function, the kernel's included):
# perf.data and perf.txt.
set -euo pipefail
build="$(cd "$1" && pwd)"
name="$2"
set_name="${3:-words}"
out="$(mkdir -p "${4:-/tmp/kelvane-profile}" && cd "${4:-/tmp/kelvane-profile}" && pwd)"
line="$("$build/bench/kelvane_bench" --prepare "$name" --set "$set_name" "$out")"
cd "$out/run"
eval "set -- $line"
if [ "${PROFILER:-callgrind}" = perf ]; then
  KELVANE_PRINTER=printed.txt perf record -q -e cpu-clock -F 20000 -g -o "$out/perf.data" "$@" 2>"$out/perf.log"
  perf report -i "$out/perf.data" --no-children --sort symbol --stdio 2>/dev/null | grep -E '^ +[0-9]' \
    | sed 's/ *- *- *$//' > "$out/perf.txt" || true
  echo "$out/perf.txt"
  exit 0
fi
KELVANE_PRINTER=printed.txt valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" "$@" \
  2>"$out/valgrind.log"
callgrind_annotate --inclusive=yes "$out/callgrind.out" > "$out/annotate.txt" 2>/dev/null || true
callgrind_annotate "$out/callgrind.out" > "$out/self.txt" 2>/dev/null || true
echo "$out/annotate.txt (inclusive), $out/self.txt (self)"
