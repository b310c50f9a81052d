#!/usr/bin/env bash
# Times the work a user might give tablepen's batch options or a library
# instead, as whole processes on one generated table, in one run:
#
#   build   a table of N records (C20, C10, N10.2, D8, L1) from a CSV file
#   csv     export the table to CSV
#   read    read every record (tablepen: --json to /dev/null)
#   pack    pack it after every tenth record was marked deleted (XBase.pm,
#           which has no pack, copies the live records to a new table)
#
# with tablepen, python3-dbf, dbfread (it cannot write: csv and read only)
# and XBase.pm (libdbd-xbase-perl), and prints each one's seconds and its
# ratio to tablepen's as a Markdown table for bench/README.md.
#
#   bench/peers.sh [N] [TABLEPEN]    (N defaults to 1000000; TABLEPEN to
#                                     build-rel/tablepen, else build/tablepen)
set -euo pipefail
cd "$(dirname "$0")/.."
records="${1:-1000000}"
tablepen="${2:-}"
if [ -z "$tablepen" ]; then
  tablepen=build-rel/tablepen
  [ -x "$tablepen" ] || tablepen=build/tablepen
fi
tablepen="$(realpath "$tablepen")"
# The distribution's python3, where its dbf and dbfread modules are.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d "${TMPDIR:-/tmp}/peers-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$python" - "$records" >rows.csv <<'PY'
import sys
n = int(sys.argv[1])
w = sys.stdout.write
w('NAME,CITY,AMOUNT,BORN,OK\n')
for i in range(n):
    w('Name %d,City %d,%.2f,%04d-%02d-%02d,%s\n' % ((i * 7919) % n, i % 997, (i % 200000) / 100.0 - 1000,
                                                  1900 + i % 120, 1 + i % 12, 1 + i % 28, 'TF'[i % 2]))
PY

declare -A seconds
# time NAME WORK COMMAND...: the command's wall-clock seconds into seconds[NAME,WORK].
run() {
  local name=$1 work=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  seconds[$name,$work]=$(echo "$end - $start" | bc)
}
# Marks every tenth record of TABLE.DBF deleted, in place.
mark_tenth() {
  "$python" - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], 'r+b') as f:
    head = f.read(12)
    count, header, length = struct.unpack('<IHH', head[4:12])
    for i in range(9, count, 10):
        f.seek(header + i * length)
        f.write(b'*')
PY
}

# tablepen
run tablepen build sh -c "'$tablepen' --create OURS 'NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, OK L' && '$tablepen' --append-csv OURS rows.csv --quiet"
run tablepen csv "$tablepen" --csv OURS --quiet
run tablepen read "$tablepen" --json OURS --quiet
mark_tenth OURS.DBF
run tablepen pack "$tablepen" --pack OURS --quiet

# python3-dbf
cat >py_build.py <<'PY'
import csv, datetime, dbf
t = dbf.Table('PYDBF.DBF', 'NAME C(20); CITY C(10); AMOUNT N(10,2); BORN D; OK L', dbf_type='db3')
t.open(mode=dbf.READ_WRITE)
with open('rows.csv', newline='') as f:
    for r in csv.DictReader(f):
        y, m, d = map(int, r['BORN'].split('-'))
        t.append((r['NAME'], r['CITY'], float(r['AMOUNT']), datetime.date(y, m, d), r['OK'] == 'T'))
t.close()
PY
cat >py_csv.py <<'PY'
import csv, sys, dbf
t = dbf.Table('PYDBF.DBF')
t.open()
w = csv.writer(sys.stdout)
for r in t:
    w.writerow([str(v).rstrip() if not isinstance(v, str) else v.rstrip() for v in r])
PY
cat >py_read.py <<'PY'
import dbf
t = dbf.Table('PYDBF.DBF')
t.open()
n = sum(1 for r in t for v in r)
PY
cat >py_pack.py <<'PY'
import dbf
t = dbf.Table('PYDBF.DBF')
t.open(mode=dbf.READ_WRITE)
t.pack()
t.close()
PY
run python3-dbf build "$python" py_build.py
run python3-dbf csv "$python" py_csv.py
run python3-dbf read "$python" py_read.py
mark_tenth PYDBF.DBF
# python3-dbf's pack grows with the square of the records (17 s for 20,000):
# beyond 100,000 it is left out.
if [ "$records" -le 100000 ]; then run python3-dbf pack "$python" py_pack.py; fi

# dbfread (reads only): on tablepen's table before its pack.
"$tablepen" --create READ 'NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, OK L' >/dev/null
"$tablepen" --append-csv READ rows.csv --quiet >/dev/null
cat >dr_csv.py <<'PY'
import csv, sys, dbfread
w = csv.writer(sys.stdout)
for r in dbfread.DBF('READ.DBF', encoding='cp437'):
    w.writerow(r.values())
PY
cat >dr_read.py <<'PY'
import dbfread
n = sum(1 for r in dbfread.DBF('READ.DBF', encoding='cp437') for v in r.values())
PY
run dbfread csv "$python" dr_csv.py
run dbfread read "$python" dr_read.py

# XBase.pm
cat >xb_build.pl <<'PL'
use XBase;
my $t = XBase->create(name => 'XB', field_names => [qw(NAME CITY AMOUNT BORN OK)],
  field_types => [qw(C C N D L)], field_lengths => [20, 10, 10, 8, 1],
  field_decimals => [0, 0, 2, 0, 0]) or die XBase->errstr;
open(my $in, '<', 'rows.csv') or die; <$in>;
my $n = 0;
while (<$in>) {
  chomp; my @v = split /,/;
  $v[3] =~ s/-//g;
  $t->set_record($n++, @v);
}
$t->close;
PL
cat >xb_csv.pl <<'PL'
use XBase;
my $t = XBase->new('XB.dbf') or die XBase->errstr;
my $c = $t->prepare_select;
while (my @r = $c->fetch) { print join(',', @r), "\n"; }
PL
cat >xb_read.pl <<'PL'
use XBase;
my $t = XBase->new('XB.dbf') or die XBase->errstr;
my $c = $t->prepare_select; my $n = 0;
while (my @r = $c->fetch) { $n += @r; }
PL
# XBase.pm has no pack: its users copy the live records into a new table.
cat >xb_pack.pl <<'PL'
use XBase;
my $t = XBase->new('XB.dbf') or die XBase->errstr;
my $new = $t->create(name => 'XBPACKED') or die XBase->errstr;
my $n = 0;
for my $i (0 .. $t->last_record) {
  my ($deleted, @r) = $t->get_record($i);
  $new->set_record($n++, @r) unless $deleted;
}
$new->close; $t->close;
PL
run XBase.pm build perl xb_build.pl
run XBase.pm csv perl xb_csv.pl
run XBase.pm read perl xb_read.pl
mark_tenth XB.dbf
run XBase.pm pack perl xb_pack.pl

echo "| $records records | build | csv | read | pack |"
echo "|---|---|---|---|---|"
for name in tablepen python3-dbf dbfread XBase.pm; do
  line="| $name"
  for work in build csv read pack; do
    s=${seconds[$name,$work]:-}
    if [ -z "$s" ]; then
      line+=" | -"
    elif [ "$name" = tablepen ]; then
      line+=" | $(printf '%.2f s' "$s")"
    else
      line+=" | $(printf '%.2f s (%.0fx)' "$s" "$(echo "$s / ${seconds[tablepen,$work]}" | bc -l)")"
    fi
  done
  echo "$line |"
done
