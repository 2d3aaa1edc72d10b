#!/usr/bin/env python3
"""Writes lib_duplicates.dat: three engine records [A, B, A] laid out field by field with
struct, independently of the C++ record, so the tests check the layout against it."""
import struct

# Name, gap, Loco, Lap lead Lex pw perim Cd xicv n m c_s po suptemp Dp stroke, Nc, Db wdia pex, reserved
LAYOUT = "<30s2si14di3d24s"
assert struct.calcsize(LAYOUT) == 200


def record(name, tail, gap, loco, lap, nc, pex, reserved):
    field = name + b"\0" + tail
    field = field + b"\0" * (30 - len(field))
    doubles = [lap, 0.0625, 0.125, 1.25, 30.5, 0.8, 0.09, 1.2, 1.3001, 6.5, 180.0, 250.0, 17.5, 26.0]
    return struct.pack(LAYOUT, field, gap, loco, *doubles, nc, 4.75, 68.0, pex, reserved)


data = (record(b"A", b"junk", b"\xab\xcd", 1, 1.0, 2, -7.5, bytes(range(1, 25)))
        + record(b"B", b"", b"\x00\x00", 0, 2.0, 1, 3.0, b"\x00" * 24)
        + record(b"A", b"zz", b"\x11\x22", 2, 3.0, 4, 12.25, bytes(range(100, 124))))
with open("lib_duplicates.dat", "wb") as f:
    f.write(data)
