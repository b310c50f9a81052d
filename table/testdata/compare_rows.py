#!/usr/bin/python3
# Compares the rows a database returned for a table loaded from
# `tablepen --sql` with the table's `tablepen --csv`, field by field by
# type (numbers as numbers, booleans and NULLs as each database shows them).
#   compare_rows.py [--rounded] TABLE.csv ROWS TYPES
# ROWS: fields separated by 1Fh, rows by 1Eh, NULL shown as 15h. TYPES: one
# letter a field (C, N, D, L, M, ...), N followed by its decimal count; with
# --rounded a number is expected rounded to that count, as a database with
# NUMERIC(p,s) columns stores it. Prints what differs; exit 1 then.
import decimal
import re
import csv
import sys

NULL = '\x15'
TRUTH = {'1': True, 't': True, '0': False, 'f': False}


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def main():
    args = sys.argv[1:]
    rounded = args[0] == '--rounded'
    if rounded:
        args = args[1:]
    csv_path, rows_path = args[0], args[1]
    fields = re.findall(r'([A-Z])(\d*)', args[2])
    types = [t for t, _ in fields]
    scales = [int(s) if s else 0 for _, s in fields]
    with open(csv_path, newline='', encoding='utf-8') as f:
        expected = list(csv.reader(f))[1:]
    with open(rows_path, encoding='utf-8', newline='') as f:
        data = f.read().rstrip('\n')
    got = [r.split('\x1f') for r in data.split('\x1e') if r != '']
    problems = []
    if len(got) != len(expected):
        problems.append('%d rows, expected %d' % (len(got), len(expected)))
    for want, row in zip(expected, got):
        if len(row) != len(want):
            problems.append('row %s: %d values, expected %d' % (want[0], len(row), len(want)))
            continue
        if int(row[0]) != int(want[0]) or TRUTH[row[1]] != (want[1] == '*'):
            problems.append('row %s: _recno or _deleted %r' % (want[0], row[:2]))
        for t, scale, w, v in zip(types, scales, want[2:], row[2:]):
            if t in 'NF':
                n = number(w)
                if rounded and n is not None:
                    n = float(decimal.Decimal(w).quantize(decimal.Decimal(1).scaleb(-scale),
                                                          rounding=decimal.ROUND_HALF_UP))
                ok = (v == NULL and n is None) or (v != NULL and number(v) == n)
            elif t == 'D':
                ok = v == w or (v == NULL and (w == '' or '-' not in w))
            elif t == 'L':
                ok = {'T': True, 'F': False, '?': None}[w] == (None if v == NULL else TRUTH[v])
            else:
                ok = v == w
            if not ok:
                problems.append('row %s: %r, expected %r' % (want[0], v, w))
    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


main()
