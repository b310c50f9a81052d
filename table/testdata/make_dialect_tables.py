#!/usr/bin/python3
# Writes tables with python3-dbf in each of its dialects, with memos, every
# field type it writes and (Visual FoxPro) null values, into the current
# directory: DB3.DBF, CLP.DBF (with .DBT), FP.DBF, VFP.DBF (with .FPT).
# The last record of each is marked deleted, for a pack to remove. The
# fields of dBase III's types come first (text, memo, number, date,
# logical), so that the record form reaches each with the entry before.
#   make_dialect_tables.py
import datetime
import decimal

import dbf

MEMO = 'first line\r\nsecond line with more words'
LONG_MEMO = ' '.join('word%d' % i for i in range(300))

TABLES = {
    'db3': ('NAME C(12); QTY N(8,2); BORN D; OK L; NOTES M',
            [('Ada', 12.5, datetime.date(1990, 1, 5), True, MEMO),
             ('Bob', -3, None, False, LONG_MEMO),
             ('', None, None, None, ''),
             ('Gone', 1, datetime.date(2000, 2, 29), True, 'deleted memo')]),
    'clp': ('NAME C(300); QTY N(10,3); BORN D; OK L; NOTES M',
            [('Ada ' + 'x' * 290, 1.125, datetime.date(1999, 12, 31), True, MEMO),
             ('Bob', -0.5, None, None, LONG_MEMO),
             ('Gone', 2, None, False, 'deleted memo')]),
    'fp': ('NAME C(12); QTY N(8,2); RATE F(12,4); BORN D; OK L; NOTES M; PIC P; GEN G',
           [('Ada', 12.5, 3.1416, datetime.date(1990, 1, 5), True, MEMO, b'\x89PNG\x00\x1a',
             b'ole object'),
            ('Bob', -3, -0.5, None, False, LONG_MEMO, b'', b''),
            ('Gone', 1, 0, None, None, 'deleted memo', b'x', b'y')]),
    'vfp': ('NAME C(12) NULL; QTY N(8,2) NULL; RATE F(12,4); BORN D NULL; OK L NULL; '
            'NOTES M NULL; NUM I NULL; DBL B NULL; CASH Y NULL; WHEN T NULL; PIC P; GEN G',
            [('Ada', 12.5, 3.1416, datetime.date(1990, 1, 5), True, MEMO, -7, 0.1,
              decimal.Decimal('12.3456'), datetime.datetime(2024, 2, 29, 13, 45, 7),
              b'\x89PNG\x00\x1a', b'ole object'),
             (None, None, 0, None, None, None, None, None, None, None, b'', b''),
             ('Bob', -3, -0.5, datetime.date(1970, 1, 1), False, LONG_MEMO, 2147483646,
              -1e300, decimal.Decimal('-92233720368.5477'),
              datetime.datetime(1999, 12, 31, 23, 59, 59), b'', b''),
             ('Gone', 1, 0, None, None, 'deleted memo', 1, 1.0, decimal.Decimal('1'), None, b'x',
              b'y')]),
}

for kind, (spec, rows) in TABLES.items():
    fields = [f.strip() for f in spec.split(';')]
    names = [f.split()[0] for f in fields]
    first = [names.index(n) for n in ('NAME', 'NOTES', 'QTY', 'BORN', 'OK')]
    order = first + [i for i in range(len(fields)) if i not in first]
    spec = '; '.join(fields[i] for i in order)
    table = dbf.Table(kind.upper() + '.DBF', spec, dbf_type=kind, codepage='cp437')
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(tuple(row[i] for i in order))
    dbf.delete(table[-1])
    table.close()
