#!/usr/bin/env bash
# Tables of every dialect written by independent tools, read and written by
# tablepen as a person runs it, and read back by independent readers:
#  - python3-dbf writes dBase III, Clipper, FoxPro and Visual FoxPro tables
#    with memos, every field type it writes and null values; GDAL's ogr2ogr
#    writes a shapefile table with integer, real, string and date fields;
#  - `tablepen --csv` of each reads as dbfread reads it;
#  - a record appended with --append-csv, a field and a memo edited in the
#    record form, and --pack each change only what they should (the date,
#    the count, the edited bytes, the records added or removed), and
#    dbfread and python3-dbf read every other field and memo unchanged.
# Skipped (77) when python3-dbf or dbfread is missing; the shapefile part
# when ogr2ogr is.
set -euo pipefail

build=${RADIO_BINARY_DIR:?RADIO_BINARY_DIR names the build directory}
source=${RADIO_SOURCE_DIR:?RADIO_SOURCE_DIR names the source directory}
tablepen=$build/tablepen
data=$source/table/testdata
python=/usr/bin/python3
[ -x "$python" ] || python=python3
if ! "$python" -c 'import dbf, dbfread' 2>/dev/null; then
  echo "SKIP: no python3 with the dbf and dbfread modules"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/radio_dialect_interop.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# python3-dbf reads the table whole (every field of every record, memos
# included) without an error. It tells a Clipper table from a dBase III one
# only when told.
dbf_reads() {
  "$python" -c "
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp437', dbf_type='clp' if sys.argv[1] == 'CLP.DBF' else None)
t.open()
for r in t:
    for name in t.field_names:
        r[name]
t.close()" "$1"
}

"$python" "$data/make_dialect_tables.py"
tables=(DB3 CLP FP VFP)

if command -v ogr2ogr >/dev/null; then
  printf 'ID,HEIGHT,NAME,SEEN\n1,1.5,Ada,1990-01-05\n-42,-0.25,Bob Smith,2024-02-29\n7,,,\n' >places.csv
  printf '"Integer","Real","String","Date"\n' >places.csvt
  ogr2ogr -f "ESRI Shapefile" shape places.csv >/dev/null
  cp shape/places.dbf SHAPE.DBF
  tables+=(SHAPE)
else
  echo "ogr2ogr is missing: the shapefile table is not checked"
fi

memo_of() {
  case "$1" in
    FP | VFP) echo "$1.FPT" ;;
    SHAPE) echo "" ;;
    *) echo "$1.DBT" ;;
  esac
}

for t in "${tables[@]}"; do
  # Reading: --csv against dbfread.
  status=0
  "$tablepen" --csv "$t.DBF" >"$t.csv" 2>"$t.err" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$t: --csv ended with $status: $(cat "$t.err")"
    continue
  fi
  "$python" "$data/compare_with_dbfread.py" "$t.DBF" "$t.csv" || fail "$t: --csv differs from dbfread"

  memo=$(memo_of "$t")
  mkdir -p "old-$t"
  cp "$t.DBF" ${memo:+"$memo"} "old-$t/"

  # The record form: one field of each of dBase III's types in record 1
  # edited as a person types them (a text replaced, a word put before the
  # memo's text, a number, a date, a logical), F10 writing the record.
  case "$t" in
    SHAPE)
      keys='\n\n5\n2.5\nZed\n03/01/90'
      edited=(ID HEIGHT NAME SEEN)
      expected="{'ID': 5, 'HEIGHT': 2.5, 'NAME': 'Zed', 'SEEN': datetime.date(1990, 3, 1)}"
      ;;
    *)
      keys='\n\nZed\nYadded <C-End>\n7.25\n03/01/90F'
      edited=(NAME NOTES QTY BORN OK)
      expected="{'NAME': 'Zed', 'QTY': 7.25, 'BORN': datetime.date(1990, 3, 1), 'OK': False,
                 'NOTES': 'added first line\\r\\nsecond line with more words'}"
      ;;
  esac
  printf "$keys<F10><Esc><End>\\n" >edit.keys
  status=0
  "$tablepen" --keys edit.keys --dump edit.dump "$t.DBF" || status=$?
  [ "$status" -eq 0 ] || fail "$t: the record form ended with $status"
  "$python" "$data/compare_dbf_files.py" "old-$t/$t.DBF" "$t.DBF" edit 1 "${edited[@]}" ||
    fail "$t: the form's edit changed more than its fields"
  "$python" -c "
import datetime, dbfread, sys
r = dbfread.DBF(sys.argv[1], load=True, encoding='cp437').records[0]
expected = $expected
wrong = {k: r[k] for k, v in expected.items() if r[k] != v}
print(wrong) if wrong else None
sys.exit(1 if wrong else 0)" "$t.DBF" || fail "$t: the edits do not read back"
  if [ "$t" != SHAPE ]; then
    dbf_reads "$t.DBF" || fail "$t: python3-dbf cannot read the table after the edit"
  fi
  cp "$t.DBF" ${memo:+"$memo"} "old-$t/"

  # Append: one record naming the first text field only; the others stay
  # blank in their type's way.
  first=$("$python" -c "
import dbfread, sys
print([f.name for f in dbfread.DBF(sys.argv[1]).fields if f.type == 'C'][0])" "$t.DBF")
  # python3-dbf cannot read GDAL's empty dates: it checks only what it reads.
  dbf_checks=true
  dbf_reads "$t.DBF" 2>/dev/null || dbf_checks=false
  printf '%s\r\nNew\r\n' "$first" >row.csv
  if "$tablepen" --quiet --append-csv "$t.DBF" row.csv 2>"$t.err"; then
    "$python" "$data/compare_dbf_files.py" "old-$t/$t.DBF" "$t.DBF" append 1 ||
      fail "$t: --append-csv changed more than it added"
    ! $dbf_checks || dbf_reads "$t.DBF" || fail "$t: python3-dbf cannot read the table after --append-csv"
    "$python" -c "
import dbfread, sys
r = dbfread.DBF(sys.argv[1], load=True, encoding='cp437').records[-1]
name = sys.argv[2]
sys.exit(0 if r[name] == 'New' else 1)" "$t.DBF" "$first" || fail "$t: the appended record does not read back"
  else
    fail "$t: --append-csv ended with $?: $(cat "$t.err")"
  fi
  cp "$t.DBF" ${memo:+"$memo"} "old-$t/"

  # Pack: the deleted record goes, every other field and memo stays.
  if "$tablepen" --quiet --pack "$t.DBF" >/dev/null 2>"$t.err"; then
    "$python" "$data/compare_dbf_files.py" "old-$t/$t.DBF" "$t.DBF" pack ||
      fail "$t: --pack changed more than the deleted records"
    ! $dbf_checks || dbf_reads "$t.DBF" || fail "$t: python3-dbf cannot read the table after --pack"
    if [ -n "$memo" ]; then
      "$python" -c "
import sys
a, b = open(sys.argv[1], 'rb').read(512), open(sys.argv[2], 'rb').read(512)
sys.exit(0 if a[4:] == b[4:] else 1)" "old-$t/$memo" "$memo" || fail "$t: --pack changed the memo header"
    fi
  else
    fail "$t: --pack ended with $?: $(cat "$t.err")"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every dialect reads, appends and packs as the independent readers expect"
