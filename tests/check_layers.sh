#!/usr/bin/env bash
# Holds the program's libraries to their layers: fails, naming both libraries,
# when a library uses a symbol that a library not below it defines, or when a
# layer's source includes a header of a layer not below it (which catches
# inline functions and constants, which leave no symbol behind). Only the
# lowest layer (the platform) talks to the system: a library above it that
# calls the system (a system call, the C library's files, directories,
# processes, signals or environment, std::filesystem) fails, and so does a
# source above it that includes the system's headers for them.
#
#   check_layers.sh MANIFEST SRC_DIR [CXX]
#
# CXX (default c++) is the compiler whose <sys/syscall.h> names the system's
# calls.
#
# MANIFEST has one line per layer, lowest first, as the build writes it:
#   NAME FOLDER ARCHIVE [LAYER THAT NAME USES ...]
# with FOLDER relative to SRC_DIR. A layer may use the layers it names and
# everything they may use.
set -euo pipefail
manifest="$1"
src="$2"
cxx="${3:-c++}"

declare -A folder archive below layerOfFolder
order=()
while read -r name dir lib uses; do
  [[ -z "$name" ]] && continue
  order+=("$name")
  folder[$name]="$dir"
  archive[$name]="$lib"
  layerOfFolder[$dir]="$name"
  reach=" "
  for used in $uses; do
    if [[ -z "${folder[$used]+set}" ]]; then
      echo "check_layers: $name uses $used, which is not a layer below it in $manifest" >&2
      exit 2
    fi
    reach+="$used ${below[$used]} "
  done
  below[$name]="$reach"
done <"$manifest"
((${#order[@]} > 0)) || { echo "check_layers: no layers in $manifest" >&2; exit 2; }

may_use() {  # may_use USER USED
  [[ "$1" == "$2" || "${below[$1]}" == *" $2 "* ]]
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Every global symbol each library defines, and every one it leaves undefined.
# Weak definitions (inline functions, templates) belong to whoever uses them.
for name in "${order[@]}"; do
  lib="${archive[$name]}"
  [[ -f "$lib" ]] || { echo "check_layers: $lib is missing (build first)" >&2; exit 2; }
  nm -g -P -A "$lib" | awk -v layer="$name" -v defs="$work/defs" -v undefs="$work/undefs" '
    { member = $1; sub(/:$/, "", member); sub(/.*\[/, "", member); sub(/\]$/, "", member) }
    $3 ~ /^[TDBRGSC]$/ { print $2, layer >> defs }
    $3 == "U" { print $2, layer, member >> undefs }'
done
touch "$work/defs" "$work/undefs"

# symbol user-layer object defining-layer, for each use of another library's symbol
awk 'NR == FNR { definer[$1] = $2; next }
     ($1 in definer) && definer[$1] != $2 { print $1, $2, $3, definer[$1] }' \
  "$work/defs" "$work/undefs" | sort -u >"$work/uses"

while read -r symbol user object definer; do
  may_use "$user" "$definer" && continue
  echo "kv_$user ($object) uses $(c++filt "$symbol") of kv_$definer, a library above it or beside it"
  failures=$((failures + 1))
done <"$work/uses"

# Calls of the system from above the platform: every name of a system call,
# the C library's calls over them, and std::filesystem.
{
  echo '#include <sys/syscall.h>' | "$cxx" -E -dM -x c++ - | sed -n 's/^#define SYS_\([a-z0-9_]*\) .*/\1/p'
  printf '%s\n' fopen freopen fdopen fclose fread fwrite fflush fgets fputs opendir fdopendir readdir closedir \
    scandir popen pclose system posix_spawn posix_spawnp getpwuid getpwnam getpwuid_r getpwnam_r realpath remove \
    tmpfile mkstemp mkdtemp isatty ttyname tcgetattr tcsetattr signal sigaction raise getenv setenv unsetenv \
    sysconf localtime_r
} | sed 'p; s/$/64/' | sort -u >"$work/syscalls"
lowest="${order[0]}"
for name in "${order[@]:1}"; do
  while read -r object symbol; do
    echo "kv_$name ($object) calls the system ($(c++filt "$symbol")), which only kv_$lowest does"
    failures=$((failures + 1))
  done < <(nm -g -P -A "${archive[$name]}" |
    awk -v calls="$work/syscalls" '
      BEGIN { while ((getline c < calls) > 0) call[c] = 1 }
      $3 == "U" && ($2 in call || $2 ~ /^_ZN?K?St10filesystem/) {
        member = $1; sub(/:$/, "", member); sub(/.*\[/, "", member); sub(/\]$/, "", member)
        print member, $2 }' | sort -u)
done

# The system's headers for what only the platform does, included above it.
systemHeaders='filesystem|fstream|cstdio|stdio\.h|unistd\.h|fcntl\.h|dirent\.h|poll\.h|pwd\.h|spawn\.h|csignal|signal\.h|termios\.h|n?curses(w/)?[a-z]*\.h|sys/.*'
for name in "${order[@]:1}"; do
  for file in "$src/${folder[$name]}"/*.h "$src/${folder[$name]}"/*.cpp; do
    [[ -f "$file" ]] || continue
    while IFS= read -r header; do
      echo "kv_$name (${file#"$src"/}) includes <$header>, which only kv_$lowest may"
      failures=$((failures + 1))
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file" | grep -E -x "$systemHeaders" || true)
  done
done

# Includes of a header in another layer's folder.
for name in "${order[@]}"; do
  dir="$src/${folder[$name]}"
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [[ -f "$file" ]] || continue
    while IFS= read -r header; do
      headerFolder="$(dirname "$header")"
      used="${layerOfFolder[$headerFolder]:-}"
      [[ -z "$used" ]] && continue
      may_use "$name" "$used" && continue
      echo "kv_$name (${file#"$src"/}) includes $header of kv_$used, a layer above it or beside it"
      failures=$((failures + 1))
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

if ((failures > 0)); then
  echo "$failures use(s) against the layers"
  exit 1
fi
echo "layers hold: ${order[*]}"
