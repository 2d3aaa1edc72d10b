#!/usr/bin/python3
"""Writes data/BINPSTM.BIN, the saturated water and steam table, from IAPWS-IF97.

375 rows for 0 .. 374 deg C, each 7 little-endian doubles:
vf, vg (m3/kg), hf, hg (kJ/kg), sf, sg (kJ/(kg K)), saturation pressure (MPa abs).
Needs Debian's python3-iapws; run it with /usr/bin/python3.
"""

import os
import struct
import sys

from iapws import iapws97
from iapws.iapws97 import IAPWS97

ROWS = 375
COLS = 7
KELVIN = 273.15

# IAPWS-IF97 verification values of the saturation-pressure equation (T in K, p in MPa):
# a wrong or patched iapws must not slip into the table unnoticed.
PSAT_CHECKS = ((300.0, 0.353658941e-2), (500.0, 0.263889776e1), (600.0, 0.123443146e2))


def saturated_row(t_c):
    """The saturated state at t_c deg C. IF97's saturation line starts at 273.15 K, so 0 deg C is valid."""
    liquid = IAPWS97(T=t_c + KELVIN, x=0)
    vapour = IAPWS97(T=t_c + KELVIN, x=1)
    return [liquid.v, vapour.v, liquid.h, vapour.h, liquid.s, vapour.s, liquid.P]


def critical_row():
    """374 deg C lies above the critical temperature: the critical point stands in for it,
    which keeps the pressure column rising to the last row."""
    crit = iapws97._Region3(iapws97.rhoc, iapws97.Tc)
    return [crit["v"], crit["v"], crit["h"], crit["h"], crit["s"], crit["s"], iapws97.Pc]


def build_rows():
    rows = [saturated_row(float(t)) for t in range(ROWS - 1)]
    rows.append(critical_row())
    return rows


def check(rows, data):
    for t_k, p_mpa in PSAT_CHECKS:
        got = iapws97._PSat_T(t_k)
        if abs(got - p_mpa) > 1e-8 * p_mpa:
            sys.exit(f"IF97 saturation pressure at {t_k} K is {got}, expected {p_mpa}")
    for r in range(1, ROWS):
        if not rows[r][6] > rows[r - 1][6]:
            sys.exit(f"saturation pressure does not increase at row {r}: {rows[r - 1][6]} -> {rows[r][6]}")
    if len(data) != ROWS * COLS * 8:
        sys.exit(f"table is {len(data)} bytes, expected {ROWS * COLS * 8}")


def main():
    rows = build_rows()
    data = b"".join(struct.pack("<7d", *row) for row in rows)
    check(rows, data)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "BINPSTM.BIN")
    with open(out, "wb") as f:
        f.write(data)
    print(f"wrote {os.path.normpath(out)}: {ROWS} rows, {len(data)} bytes")


if __name__ == "__main__":
    main()
