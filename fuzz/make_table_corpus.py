#!/usr/bin/env python3
"""Writes the seed inputs of table_fuzz into fuzz/corpus/table/ and of
memo_fuzz into fuzz/corpus/memo/.

A table input: 2 bytes (little-endian) table length, the .DBF bytes, the
memo file's bytes (.DBT or .FPT, whichever the table asks for).
A memo input: 1 byte naming the kind (1 dBase III, 2 dBase IV, 3 FoxPro),
then the memo file's bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def table(fields, records, memo, version=None, flags=0, backlink=False, language_driver=0):
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1 + (263 if backlink else 0)
    out = bytearray(header_length)
    out[0] = version if version is not None else (0x83 if memo else 0x03)
    out[28] = flags
    out[29] = language_driver
    out[1:4] = bytes([99, 12, 31])
    struct.pack_into('<IHH', out, 4, len(records), header_length, record_length)
    offset = 1
    for i, field in enumerate(fields):
        name, kind, length, decimals = field[:4]
        d = 32 + 32 * i
        out[d:d + len(name)] = name.encode()
        out[d + 11] = ord(kind)
        if version is not None:
            struct.pack_into('<I', out, d + 12, offset)  # FoxPro: the field's offset
        out[d + 16] = length
        out[d + 17] = decimals
        if len(field) > 4:
            out[d + 18] = field[4]  # Visual FoxPro field flags
        offset += length
    out[32 + 32 * len(fields)] = 0x0D
    for r in records:
        out += r.ljust(record_length, b' ')
    out.append(0x1A)
    return bytes(out)


def memo(texts):
    out = bytearray(512)
    for t in texts:
        data = t + b'\x1a\x1a'
        out += data.ljust((len(data) + 511) // 512 * 512, b'\0')
    struct.pack_into('<I', out, 0, len(out) // 512)
    return bytes(out)


def dbase4_memo(texts, block_size=512):
    out = bytearray(max(512, block_size))
    struct.pack_into('<H', out, 20, block_size)
    for t in texts:
        data = b'\xff\xff\x08\x00' + struct.pack('<I', len(t) + 8) + t
        out += data.ljust((len(data) + block_size - 1) // block_size * block_size, b'\0')
    struct.pack_into('<I', out, 0, len(out) // block_size)
    return bytes(out)


def foxpro_memo(memos, block_size=64):
    """memos: (type, bytes) pairs; type 1 text, 0 picture, 2 object."""
    first = (512 + block_size - 1) // block_size
    out = bytearray(first * block_size)
    struct.pack_into('>H', out, 6, block_size)
    for kind, data in memos:
        data = struct.pack('>II', kind, len(data)) + data
        out += data.ljust((len(data) + block_size - 1) // block_size * block_size, b'\0')
    struct.pack_into('>I', out, 0, len(out) // block_size)
    return bytes(out)


def seed(name, dbf, dbt=b''):
    with open(os.path.join(HERE, 'corpus', 'table', name), 'wb') as f:
        f.write(struct.pack('<H', len(dbf)) + dbf + dbt)


def memo_seed(name, kind, data):
    os.makedirs(os.path.join(HERE, 'corpus', 'memo'), exist_ok=True)
    with open(os.path.join(HERE, 'corpus', 'memo', name), 'wb') as f:
        f.write(bytes([kind]) + data)


fields = [('NAME', 'C', 8, 0), ('QTY', 'N', 6, 2), ('BORN', 'D', 8, 0), ('OK', 'L', 1, 0),
          ('NOTE', 'M', 10, 0)]
seed('memo', table(fields, [b' Ada      12.5019900105T         1',
                            b'*Bob      -1.00        F         2',
                            b' Cy        0.0020240229?          '], True),
     memo([b'one\r\ntwo', b'soft\x8d\nwrap ' * 60]))
seed('plain', table(fields[:4], [b' A         1.0019991231T', b' B'], False))
seed('odd', table([('X', 'F', 5, 2), ('Y', 'C', 3, 0)], [b' 1.25abc'], False))
# Memos in code pages of several bytes a character: UTF-8 (byte 29 = F0h) with
# wide characters, bytes that are no UTF-8, the 8Dh of a soft line end and
# of a character (\u010d); cp932 (13h) with an 8Dh trail byte before a line feed.
utf8_text = ('Caf\u00e9 \u6771\u4eac \u010d\n' * 8 + '\u20ac' * 90).encode() + b'\xff\xe2\x82 x\x8d\ny'
seed('utf8_memo', table(fields, [b' Ada      12.5019900105T         1'], True, language_driver=0xF0),
     memo([utf8_text, ('\u6771\u4eac' * 50).encode()]))
seed('cp932_memo', table(fields, [b' Ada      12.5019900105T         1'], True, language_driver=0x13),
     memo(['\u30ed\n\u6771\u4eac\u306e memo '.encode('cp932') * 9 + b'\x93\x8d\na']))

# The other dialects, each with the memo file it asks for.
seed('dbase4', table(fields, [b' Ada      12.5019900105T         1',
                              b' Bob      -1.00        F         2'], True, version=0x8B),
     dbase4_memo([b'dBase IV text\r\nline two', b'x' * 700]))
seed('foxpro2', table(fields, [b' Ada      12.5019900105T         8',
                               b' Bob      -1.00        F         9'], True, version=0xF5),
     foxpro_memo([(1, b'FoxPro text'), (1, b'second\r\nmemo')]))
vfp_fields = [('NAME', 'C', 8, 0), ('NUM', 'I', 4, 0), ('PRICE', 'Y', 8, 4), ('WHEN', 'T', 8, 0),
              ('RATE', 'B', 8, 2), ('NOTE', 'M', 4, 0), ('PIC', 'G', 4, 0, 0x04),
              ('MAYBE', 'N', 5, 1, 0x02), ('_NullFlags', '0', 1, 0, 0x05)]
vfp_record = (b' Ada     ' + struct.pack('<i', -7) + struct.pack('<q', 123456) +
              struct.pack('<ii', 2451545, 3600000) + struct.pack('<d', 2.5) +
              struct.pack('<I', 8) + struct.pack('<I', 9) + b'  1.5' + b'\x00')
vfp_null = (b' Bob     ' + bytes(4 + 8 + 8 + 8) + bytes(8) + b'     ' + b'\x01')
seed('visual_foxpro', table(vfp_fields, [vfp_record, vfp_null], True, version=0x30, flags=0x02,
                            backlink=True),
     foxpro_memo([(1, b'VFP text memo'), (0, b'\x89PNG\x00\x1a\xff')]))

memo_seed('dbase3', 1, memo([b'one\r\ntwo', b'three']))
memo_seed('dbase4', 2, dbase4_memo([b'four', b'y' * 600]))
memo_seed('dbase4_1024', 2, dbase4_memo([b'big blocks'], 1024))
memo_seed('foxpro', 3, foxpro_memo([(1, b'text'), (0, b'\x00\x01binary'), (2, b'ole')]))
memo_seed('foxpro_1', 3, foxpro_memo([(1, b'tiny blocks')], 1))
