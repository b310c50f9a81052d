#!/usr/bin/python3
# Reads `tablepen --json` output with Python's json module and checks every
# object against the table's `tablepen --csv`, field by field by type.
#   check_json.py TABLE.ndjson TABLE.csv TYPES (as compare_rows.py takes them)
# Prints what differs; exit 1 then.
import csv
import json
import re
import sys


def main():
    json_path, csv_path = sys.argv[1], sys.argv[2]
    types = re.sub(r'\d', '', sys.argv[3])
    with open(csv_path, newline='', encoding='utf-8') as f:
        table = list(csv.reader(f))
    header, expected = table[0], table[1:]
    with open(json_path, encoding='utf-8') as f:
        objects = [json.loads(line) for line in f]
    problems = []
    if len(objects) != len(expected):
        problems.append('%d objects, expected %d' % (len(objects), len(expected)))
    for want, obj in zip(expected, objects):
        if list(obj.keys()) != header:
            problems.append('keys %r, expected %r' % (list(obj.keys()), header))
            continue
        if obj['_recno'] != int(want[0]) or obj['_deleted'] != (want[1] == '*'):
            problems.append('row %s: _recno or _deleted' % want[0])
        for t, name, w in zip(types, header[2:], want[2:]):
            v = obj[name]
            if t in 'NF':
                try:
                    n = float(w)
                except ValueError:
                    n = None
                ok = (v is None and w == '') or (n is not None and isinstance(v, (int, float))
                                                 and float(v) == n) or (n is None and v == w)
            elif t == 'D':
                ok = v == w or (v is None and (w == '' or '-' not in w))
            elif t == 'L':
                ok = {'T': True, 'F': False, '?': None}[w] is v
            else:
                ok = v == w
            if not ok:
                problems.append('row %s field %s: %r, expected %r' % (want[0], name, v, w))
    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


main()
