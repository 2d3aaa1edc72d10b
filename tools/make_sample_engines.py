#!/usr/bin/python3
"""Writes data/sample_eng_cyl.dat, a small engine library for first runs.

Each engine is one 200-byte record of "eng_cyl.dat" (library/Record.h): a 30-byte
name with NUL, a 2-byte gap, Loco, fourteen doubles from Lap to stroke, Nc, then Db,
wdia and pex, and 24 reserved bytes, little-endian and without padding.

Where the figures come from
---------------------------
Cylinders (number, bore x stroke), boiler pressure and driving-wheel diameter are the
classes' published principal dimensions, as given in the standard class tables:

  LMS Stanier Class 5 4-6-0 ("Black Five"): 2 cyl 18 1/2 x 28 in, 225 psi, 6 ft 0 in wheels.
  GWR 'Castle' class 4-6-0:                 4 cyl 16 x 26 in, 225 psi, 6 ft 8 1/2 in wheels.
  LNER Gresley A4 4-6-2:                     3 cyl 18 1/2 x 26 in, 250 psi, 6 ft 8 in wheels.

Steam laps are the figures commonly quoted for these classes' long-lap piston valves
(1 1/2 in for the Stanier Class 5, 1 5/8 in for the GWR and Gresley engines), and the
piston-valve diameters (10 in, 8 in, 9 in) set the port perimeters. Everything else is
a typical assumption for engines of that kind and is marked "typical" below: lead,
exhaust lap, port width, the bridge factor of the port perimeter (0.8 of the valve's
circumference), discharge coefficients, clearance volume, expansion and compression
indices, connecting rod / stroke, the steam-chest pressure (boiler pressure less a
small regulator drop), steam temperature and blast orifice diameter.

The mill engine is not one particular engine: it has the proportions of a typical
single-cylinder, non-condensing slide-valve mill engine of about 1900 (14 x 28 in,
100 psi saturated steam, exhausting at 2 psig); all its
figures are typical.

Run: /usr/bin/python3 tools/make_sample_engines.py   (from the repository root)
"""

import math
import os
import struct

RECORD = struct.Struct("<30s2si14di3d24s")
assert RECORD.size == 200

FIELDS = ("Lap", "lead", "Lex", "pw", "perim", "Cd", "xicv", "n", "m", "c_s",
          "po", "suptemp", "Dp", "stroke")


def piston_valve_perimeter(valve_dia_in, bridge_factor=0.8):
    """Effective port perimeter of a piston valve: its circumference less the bridges."""
    return round(math.pi * valve_dia_in * bridge_factor, 2)


ENGINES = [
    dict(Name="LMS Black Five 4-6-0", Loco=1,
         Lap=1.5,                              # published
         lead=0.25,                            # typical
         Lex=0.0,                              # typical: line-and-line exhaust
         pw=2.0,                               # typical
         perim=piston_valve_perimeter(10.0),   # 10 in piston valves
         Cd=0.8, xicv=0.09, n=1.3, m=1.3,      # typical
         c_s=4.3,                              # typical
         po=215.0,                             # 225 psi boiler, typical regulator drop
         suptemp=320.0,                        # typical superheat
         Dp=18.5, stroke=28.0, Nc=2,           # published
         Db=5.125,                             # typical
         wdia=72.0,                            # published
         pex=0.0),
    dict(Name="GWR Castle 4-6-0", Loco=1,
         Lap=1.625,                            # published
         lead=0.125, Lex=0.0, pw=1.75,         # typical
         perim=piston_valve_perimeter(8.0),    # 8 in piston valves
         Cd=0.8, xicv=0.08, n=1.3, m=1.3,      # typical
         c_s=4.0,                              # typical
         po=215.0,                             # 225 psi boiler, typical regulator drop
         suptemp=290.0,                        # typical (low-degree superheat)
         Dp=16.0, stroke=26.0, Nc=4,           # published
         Db=5.5,                               # typical
         wdia=80.5,                            # published
         pex=0.0),
    dict(Name="LNER A4 4-6-2", Loco=1,
         Lap=1.625,                            # published
         lead=0.25, Lex=0.0, pw=1.75,          # typical
         perim=piston_valve_perimeter(9.0),    # 9 in piston valves
         Cd=0.8, xicv=0.09, n=1.3, m=1.3,      # typical
         c_s=4.2,                              # typical
         po=240.0,                             # 250 psi boiler, typical regulator drop
         suptemp=360.0,                        # typical
         Dp=18.5, stroke=26.0, Nc=3,           # published
         Db=6.5,                               # typical: single-orifice equivalent of a double chimney
         wdia=80.0,                            # published
         pex=0.0),
    dict(Name="Mill engine 14x28 slide valve", Loco=0,
         Lap=1.0, lead=0.125, Lex=0.0, pw=1.25,
         perim=11.0,                           # port length across the cylinder
         Cd=0.8, xicv=0.07, n=1.05, m=1.2, c_s=2.5,
         po=100.0, suptemp=171.0,              # just dry saturated at 100 psig
         Dp=14.0, stroke=28.0, Nc=1,
         Db=0.0,                               # no blast orifice: it exhausts straight
                                               # into its exhaust pressure
         wdia=0.0,
         pex=2.0),                             # non-condensing
]


def pack(engine):
    name = engine["Name"].encode("latin-1")
    assert len(name) <= 29, engine["Name"]
    values = [engine[f] for f in FIELDS]
    values[FIELDS.index("m")] += 0.0001  # the record keeps m as entered + 0.0001
    return RECORD.pack(name, b"\0\0", engine["Loco"], *values, engine["Nc"],
                       engine["Db"], engine["wdia"], engine["pex"], bytes(24))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "data", "sample_eng_cyl.dat")
    with open(path, "wb") as out:
        for engine in ENGINES:
            out.write(pack(engine))
    print(f"{path}: {len(ENGINES)} engines")


if __name__ == "__main__":
    main()
