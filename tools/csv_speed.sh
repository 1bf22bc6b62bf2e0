#!/usr/bin/env bash
# Times CSV export and import of 65535 cards of varied random text as whole
# processes (hyperfine, medians of the runs) beside cp of the card file and
# sqlite3 doing the same with a table of the same cards:
#   tools/csv_speed.sh [BUILD_DIR] [RUNS]
# Needs hyperfine, sqlite3 and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kelvane="$(cd "${1:-$here/build}" && pwd)/kelvane"
runs="${2:-11}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$here/tools/random_cards.py" 65535 1 cards.vqd
"$kelvane" --export-csv cards.vqd -o cards.csv
rm -f back.vqd
"$kelvane" --import-csv cards.csv back.vqd >/dev/null
cmp cards.vqd back.vqd || { echo "the round trip changed the cards"; exit 1; }
columns='Title,Subject,Description,"Desc [2]","Cat/Neg #",Value,SubTopic,Date,Equipment,"Film/Proc",Printing,Flagged,Stamp'
sqlite3 cards.db "create table cards(Title text, Subject text, Description text, \"Desc [2]\" text,
  \"Cat/Neg #\" text, Value real, SubTopic text, Date text, Equipment text, \"Film/Proc\" text,
  Printing text, Flagged integer, Stamp text);"
sqlite3 cards.db ".import --csv --skip 1 cards.csv cards"

median() { python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"]*1000))' "$@"; }

hyperfine -N -w 3 -r "$runs" --export-json export.json --output=pipe \
  "cp cards.vqd copy.vqd" \
  "$kelvane --export-csv cards.vqd -o out.csv" \
  "sqlite3 -csv cards.db 'select $columns from cards'" >/dev/null
hyperfine -N -w 1 -r "$runs" --export-json import.json \
  --prepare "rm -f fresh.vqd fresh.db" \
  "$kelvane --import-csv cards.csv fresh.vqd" \
  "sqlite3 fresh.db '.import --csv cards.csv cards'" >/dev/null

cp_ms=$(median export.json 0); export_ms=$(median export.json 1); sqlite_export_ms=$(median export.json 2)
import_ms=$(median import.json 0); sqlite_import_ms=$(median import.json 1)
echo "65535 cards, medians of $runs runs (ms):"
echo "  cp of the card file      $cp_ms"
echo "  kelvane --export-csv     $export_ms   ($(python3 -c "print('%.2f' % ($export_ms/$cp_ms))") x cp)"
echo "  sqlite3 -csv select      $sqlite_export_ms"
echo "  kelvane --import-csv     $import_ms"
echo "  sqlite3 .import          $sqlite_import_ms"
