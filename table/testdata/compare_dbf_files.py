#!/usr/bin/python3
# Checks that a table changed only where a write may change it, and that
# every memo still reads the same.
#   compare_dbf_files.py OLD.DBF NEW.DBF MODE [ARGS]
# MODE:
#   edit RECORD FIELD...  only those fields of that record (and its
#                       _NullFlags bytes; a memo may read differently)
#   append N            N records added after the old ones
#   pack                records marked deleted removed, the rest in order;
#                       memo block numbers may change, memo texts may not
# The header may differ in its date and record count (bytes 1 to 7) only;
# every other header byte (reserved bytes, field flags, autoincrement
# counters, the backlink) stays. Memos are compared as dbfread reads them.
# OLD's memo file is OLD's name with the memo extension; NEW's likewise.
# Prints what differs; exit 1 then.
import struct
import sys

import dbfread

COUNT_AND_DATE = range(1, 8)


def layout(data):
    header_length, record_length = struct.unpack_from('<HH', data, 8)
    count = struct.unpack_from('<I', data, 4)[0]
    records = [data[header_length + i * record_length:header_length + (i + 1) * record_length]
               for i in range(count)]
    return header_length, record_length, records


def fields_of(path):
    table = dbfread.DBF(path, load=False)
    offsets = {}
    at = 1
    for field in table.fields:
        offsets[field.name] = (at, field.length, field.type)
        at += field.length
    return offsets


def memos(path):
    table = dbfread.DBF(path, load=True, encoding='cp437', ignore_missing_memofile=False)
    return [dict(r) for r in table.records]


def main():
    old_path, new_path, mode = sys.argv[1:4]
    args = sys.argv[4:]
    old = open(old_path, 'rb').read()
    new = open(new_path, 'rb').read()
    problems = []
    old_header_length, record_length, old_records = layout(old)
    new_header_length, new_record_length, new_records = layout(new)
    if (old_header_length, record_length) != (new_header_length, new_record_length):
        problems.append('header or record length changed')
    for i in range(old_header_length):
        if i not in COUNT_AND_DATE and old[i] != new[i]:
            problems.append('header byte %d: %02Xh became %02Xh' % (i, old[i], new[i]))
    fields = fields_of(old_path)
    # B is a memo in dBase IV, a double in Visual FoxPro (30h-32h).
    memo_types = 'MGP' if 0x30 <= old[0] <= 0x32 else 'MGPB'
    memo_fields = {name for name, (_, _, kind) in fields.items() if kind in memo_types}
    if mode == 'edit':
        record, edited = int(args[0]), args[1:]
        allowed = set()
        for field in edited:
            start, length, _ = fields[field]
            allowed |= set(range(start, start + length))
        if '_NULLFLAGS' in fields:
            null_start, null_length, _ = fields['_NULLFLAGS']
            allowed |= set(range(null_start, null_start + null_length))
        if len(new_records) != len(old_records):
            problems.append('record count changed')
        for n, (a, b) in enumerate(zip(old_records, new_records), 1):
            for k in range(record_length):
                if a[k] != b[k] and not (n == record and k in allowed):
                    problems.append('record %d byte %d changed' % (n, k))
        if old_records and old_records[record - 1] == new_records[record - 1]:
            problems.append('record %d was not changed' % record)
        old_memos, new_memos = memos(old_path), memos(new_path)
        for n, (a, b) in enumerate(zip(old_memos, new_memos), 1):
            for name in memo_fields:
                if a.get(name) != b.get(name) and not (n == record and name in edited):
                    problems.append('memo %s of record %d changed' % (name, n))
    elif mode == 'append':
        added = int(args[0])
        if len(new_records) != len(old_records) + added:
            problems.append('%d records, not %d' % (len(new_records), len(old_records) + added))
        for n, (a, b) in enumerate(zip(old_records, new_records), 1):
            if a != b:
                problems.append('record %d changed' % n)
    elif mode == 'pack':
        kept = [r for r in old_records if r[0:1] != b'*']
        if len(new_records) != len(kept):
            problems.append('%d records kept, not %d' % (len(new_records), len(kept)))
        for n, (a, b) in enumerate(zip(kept, new_records), 1):
            for name, (start, length, _) in fields.items():
                if name in memo_fields:
                    continue
                if a[start:start + length] != b[start:start + length]:
                    problems.append('kept record %d field %s changed' % (n, name))
        if memos(old_path) != memos(new_path):
            problems.append('the memos read differently')
    else:
        problems.append('unknown mode ' + mode)
    for problem in problems:
        print('%s: %s' % (new_path, problem))
    sys.exit(1 if problems else 0)


main()
