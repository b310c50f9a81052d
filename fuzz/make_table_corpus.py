#!/usr/bin/env python3
"""Writes the seed inputs of table_fuzz into fuzz/corpus/table/.

Each input: 2 bytes (little-endian) table length, the .DBF bytes, the .DBT bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def table(fields, records, memo):
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = bytearray(header_length)
    out[0] = 0x83 if memo else 0x03
    out[1:4] = bytes([99, 12, 31])
    struct.pack_into('<IHH', out, 4, len(records), header_length, record_length)
    for i, (name, kind, length, decimals) in enumerate(fields):
        d = 32 + 32 * i
        out[d:d + len(name)] = name.encode()
        out[d + 11] = ord(kind)
        out[d + 16] = length
        out[d + 17] = decimals
    out[header_length - 1] = 0x0D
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


def seed(name, dbf, dbt=b''):
    with open(os.path.join(HERE, 'corpus', 'table', name), 'wb') as f:
        f.write(struct.pack('<H', len(dbf)) + dbf + dbt)


fields = [('NAME', 'C', 8, 0), ('QTY', 'N', 6, 2), ('BORN', 'D', 8, 0), ('OK', 'L', 1, 0),
          ('NOTE', 'M', 10, 0)]
seed('memo', table(fields, [b' Ada      12.5019900105T         1',
                            b'*Bob      -1.00        F         2',
                            b' Cy        0.0020240229?          '], True),
     memo([b'one\r\ntwo', b'soft\x8d\nwrap ' * 60]))
seed('plain', table(fields[:4], [b' A         1.0019991231T', b' B'], False))
seed('odd', table([('X', 'F', 5, 2), ('Y', 'C', 3, 0)], [b' 1.25abc'], False))
