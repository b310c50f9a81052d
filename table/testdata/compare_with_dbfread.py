#!/usr/bin/python3
# Compares `tablepen --csv TABLE` with what dbfread reads from TABLE, record
# by record and field by field by type: numbers as numbers, dates and times
# as values, texts and memos as texts (line ends as line feeds), binary
# memos as the hex of their bytes. System fields (_NullFlags) are not
# compared.
#   compare_with_dbfread.py TABLE.DBF TABLE.csv
# Prints what differs; exit 1 then.
import csv
import datetime
import decimal
import sys

import dbfread


def text(value):
    return value.replace('\r\n', '\n').replace('\r', '\n')


def same(kind, value, cell):
    """Whether the CSV cell says what dbfread's value is."""
    try:
        return same_value(kind, value, cell)
    except (ValueError, decimal.InvalidOperation):
        return False  # the cell is no value of the type


def same_value(kind, value, cell):
    if value is None:
        # What dbfread reads as None: blanks, and (from GDAL) a number of
        # asterisks or a date of zeros, which the CSV gives as stored.
        return cell in ('', '?') or set(cell) == {'*'} or cell == '00000000'
    if isinstance(value, bytes):
        if kind in ('M',):
            value = value.decode('cp437')
        else:
            return cell.lower() == value.hex()
    if isinstance(value, bool):
        return cell == ('T' if value else 'F')
    if isinstance(value, datetime.datetime):
        return cell != '' and datetime.datetime.fromisoformat(cell) == value
    if isinstance(value, datetime.date):
        return cell == value.isoformat()
    if isinstance(value, decimal.Decimal):
        return cell != '' and decimal.Decimal(cell) == value
    if isinstance(value, (int, float)):
        return cell != '' and float(cell) == float(value)
    if isinstance(value, str):
        return text(cell).rstrip() == text(value).rstrip()
    return False


def main():
    table_path, csv_path = sys.argv[1:3]
    table = dbfread.DBF(table_path, load=True, encoding='cp437', raw=False,
                        ignore_missing_memofile=False)
    kinds = {field.name: field.type for field in table.fields}
    with open(csv_path, newline='', encoding='utf-8') as f:
        rows = list(csv.DictReader(f))
    live = [row for row in rows if row['_deleted'] != '*']
    deleted = [row for row in rows if row['_deleted'] == '*']
    problems = []
    for name, ours, theirs in (('live', live, table.records), ('deleted', deleted, table.deleted)):
        if len(ours) != len(theirs):
            problems.append('%s records: %d in the CSV, %d by dbfread' % (name, len(ours),
                                                                          len(theirs)))
            continue
        for row, record in zip(ours, theirs):
            for field, value in record.items():
                if field.startswith('_'):
                    continue  # a system field (_NullFlags): its bits show as empty cells
                if field not in row:
                    problems.append('field %s missing from the CSV' % field)
                    continue
                if not same(kinds[field], value, row[field]):
                    problems.append('record %s %s (%s): CSV %r, dbfread %r' %
                                    (row['_recno'], field, kinds[field], row[field], value))
    for problem in problems:
        print('%s: %s' % (table_path, problem))
    sys.exit(1 if problems else 0)


main()
