#!/usr/bin/python3
"""Compares the calculation's superheated chest steam with IAPWS-IF97.

For chest pressures from 0 to 500 psig, prints the saturation temperature the steam table
gives and the lowest steam temperature at which the specific volume or the enthalpy of the
superheat formulas is more than TOL (default 1 %) from IAPWS-IF97, counting from the first
temperature above saturation at which both are within it. That temperature sets the
highest steam temperature the input checks accept.
Needs Debian's python3-iapws; run it with /usr/bin/python3 from the source root:
    /usr/bin/python3 tools/check_superheat.py [TOL]
"""

import os
import struct
import sys

from iapws.iapws97 import IAPWS97

ROWS = 375
COLS = 7
KELVIN = 273.15
# The calculation's conversion of a gauge pressure in psig to MPa abs.
PSI_PER_MPA = 145.0
ATMOSPHERE_PSI = 14.7


def read_table(path):
    with open(path, "rb") as f:
        values = struct.unpack("<%dd" % (ROWS * COLS), f.read())
    return [values[r * COLS:(r + 1) * COLS] for r in range(ROWS)]


def saturation(table, p):
    """The lookup by pressure: the fractional row index (deg C) and hg, as the table gives them."""
    i = 0
    while i < ROWS - 1 and table[i][6] < p:
        i += 1
    t = (p - table[i - 1][6]) / (table[i][6] - table[i - 1][6]) + (i - 1)
    k = int(t)
    f = t - k
    return t, table[k][3] + f * (table[k + 1][3] - table[k][3])


def model(table, p, t_c):
    """Specific volume (m3/kg) and enthalpy (kJ/kg) of the chest steam, as the calculation works them out."""
    tsat, hg = saturation(table, p)
    d = t_c - tsat
    a0 = 0.0263 - 0.001521 * p + 0.009464 * (p * p)
    a1 = 2.111 + 0.46 * p - 0.0205 * (p * p)
    a2 = (1.112 + 1.589 * p + 0.134 * (p * p)) * 0.001
    a3 = (3.503 + 1.878 * p + 0.757 * (p * p)) * 1e-6
    b0 = 4.521 - 0.2493 * p + 0.02143 * (p * p)
    b1 = (1.2175 + 1.38 * p) * 0.001
    b2 = (3.183 + 3.543 * p) * 1e-6
    hs = hg + a0 + a1 * d - a2 * (d * d) + a3 * ((d * d) * d)
    vs = (b0 + b1 * d - b2 * (d * d)) * 0.0001 * (t_c + KELVIN) / p
    return tsat, vs, hs


def first_departure(table, p, tol, step=0.5, highest=900.0):
    tsat, _, _ = model(table, p, 0)
    t_c = tsat + step
    within = False
    while t_c <= highest:
        _, vs, hs = model(table, p, t_c)
        steam = IAPWS97(P=p, T=t_c + KELVIN)
        close = abs(vs / steam.v - 1) <= tol and abs(hs / steam.h - 1) <= tol
        if close:
            within = True
        elif within:
            return tsat, t_c
        t_c += step
    return tsat, None


def main():
    tol = float(sys.argv[1]) if len(sys.argv) > 1 else 0.01
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = read_table(os.path.join(root, "data", "BINPSTM.BIN"))
    print("psig  tsat_degC  leaves_%g%%_at_degC" % (tol * 100))
    for psig in range(0, 501, 10):
        p = (psig + ATMOSPHERE_PSI) / PSI_PER_MPA
        tsat, departure = first_departure(table, p, tol)
        print("%4d  %9.1f  %s" % (psig, tsat, "%.1f" % departure if departure else "never within"))


if __name__ == "__main__":
    main()
