#!/usr/bin/env bash
# Holds the program's libraries to their layers: fails, naming both libraries,
# when a library uses a symbol that a library not below it defines, or when a
# layer's source includes a header of a layer not below it (which catches
# inline functions and constants, which leave no symbol behind).
#
#   check_layers.sh MANIFEST SRC_DIR
#
# MANIFEST has one line per layer, lowest first, as the build writes it:
#   NAME FOLDER ARCHIVE [LAYER THAT NAME USES ...]
# with FOLDER relative to SRC_DIR. A layer may use the layers it names and
# everything they may use.
set -euo pipefail
manifest="$1"
src="$2"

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
