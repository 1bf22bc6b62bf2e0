#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the
# program (src/), as many files at a time as there are processors, and fails
# when it warns about any.
#   tools/tidy.sh BUILD
# BUILD is a Ninja build of the program, built: its compile_commands.json says
# how each file is compiled and its dependency log which headers each file
# reads. A file found clean is remembered under BUILD/tidy-clean with a stamp
# of what it was checked with (its own and its headers' names, sizes and
# times, the compile commands, the checks and clang-tidy's version), and is
# checked again only when that stamp changes.
set -uo pipefail
tidy=clang-tidy

# --one BUILD SOURCE STAMP: checks one file; its stamp is kept when it is clean.
if [ "${1:-}" = "--one" ]; then
  build="$2" source="$3" stamp="$4"
  if out="$("$tidy" -p "$build" --quiet "$source" 2>&1)"; then
    printf '%s\n' "$stamp" >"$build/tidy-clean/$(tr / % <<<"$source")"
    exit 0
  fi
  grep -vE '^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$' <<<"$out"
  exit 1
fi

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: tools/tidy.sh BUILD}" && pwd)"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build has no compile_commands.json (configure it with CMake first)"
  exit 1
fi
mkdir -p "$build/tidy-clean"

common="$({ "$tidy" --version; cat "$here/.clang-tidy" "$build/compile_commands.json"; } | sha1sum)"

# Each source file of the program with the files it reads, one "source read"
# pair a line, from the first object that was built from it.
pairs="$(ninja -C "$build" -t deps | awk -v src="$here/src/" '
  /^[^ ]/ { source = ""; first = 1; next }
  first && NF { first = 0; if (index($1, src) == 1 && $1 ~ /\.cpp$/ && !seen[$1]++) source = $1 }
  source != "" && NF { print source, $1 }
')"
# The size and time of every file read, each file once.
facts="$(awk '{ print $2 }' <<<"$pairs" | sort -u | xargs -r stat -c '%n %s %Y' 2>/dev/null)"
stamps="$(awk 'NR == FNR { fact[$1] = $2 " " $3; next } { line[$1] = line[$1] " " $2 " " fact[$2] }
               END { for (s in line) print s, line[s] }' <(printf '%s\n' "$facts") <(printf '%s\n' "$pairs"))"

declare -A stampOf
while read -r source rest; do
  [ -n "$source" ] && stampOf["$source"]="$(sha1sum <<<"$common $rest" | cut -d' ' -f1)"
done <<<"$stamps"

total=0
todo=()
while IFS= read -r -d '' source; do
  total=$((total + 1))
  stamp="${stampOf[$source]:-unknown}"
  kept="$build/tidy-clean/$(tr / % <<<"$source")"
  [ "$stamp" != unknown ] && [ "$(cat "$kept" 2>/dev/null)" = "$stamp" ] && continue
  rm -f "$kept"
  todo+=("$source" "$stamp")
done < <(find "$here/src" -name '*.cpp' -print0 | sort -z)

echo "clang-tidy: $((${#todo[@]} / 2)) of $total files to check, the others unchanged since they were clean"
((${#todo[@]})) || exit 0
printf '%s\0' "${todo[@]}" | xargs -0 -n 2 -P "$(nproc)" "$0" --one "$build"
