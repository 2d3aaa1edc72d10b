#!/usr/bin/python3
"""Second, independent calculation of the indicated performance, checked digit for digit
against steamcard-cli.

Usage (from the repository root, standard library only):

    /usr/bin/python3 tools/crosscheck.py build/<dir>/bin/steamcard-cli [--jobs N] [--quick]

Build the program first, e.g.
    cmake -S . -B build/h-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTEAMCARD_WITH_QT=OFF
    cmake --build build/h-check --target steamcard-cli

It takes the engines of data/sample_eng_cyl.dat and a few variants of them, runs a table
of operating points (locomotives and the stationary mill engine) through its own
calculation and through `steamcard-cli run ... --json`, and compares every figure of
"results" for exact equality of the doubles. Prints one row per case (the first differing
field with both values and the number of matching significant digits) and exits 1 if any
case differs. A developer tool, not part of the test command; about ten seconds to a
minute, by machine (pure Python, one worker per --jobs).
"""

import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from multiprocessing import Pool

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGINE_FILE = os.path.join(ROOT, "data", "sample_eng_cyl.dat")
STEAM_FILE = os.path.join(ROOT, "data", "BINPSTM.BIN")
RECORD = struct.Struct("<30s2si14di3d24s")

PI = 3.14159  # the calculation's pi, everywhere
STEP = PI / 180  # one crank degree, added up degree by degree
INV_PI = 0.318310155


class IterationLimit(Exception):
    pass


def read_engines():
    data = open(ENGINE_FILE, "rb").read()
    fields = ("Loco", "Lap", "lead", "Lex", "pw", "perim", "Cd", "xicv", "n", "m", "c_s", "po",
              "suptemp", "Dp", "stroke", "Nc", "Db", "wdia", "pex")
    engines = []
    for off in range(0, len(data) - len(data) % RECORD.size, RECORD.size):
        values = RECORD.unpack_from(data, off)
        record = dict(zip(fields, values[2:-1]))
        record["Name"] = values[0].split(b"\0")[0].decode("latin-1")
        engines.append(record)
    return engines


def read_steam_table():
    data = open(STEAM_FILE, "rb").read()
    rows = [list(struct.unpack_from("<7d", data, 56 * r)) for r in range(375)]
    return rows


def steam_lookup_by_pressure(table, x):
    """The 7 interpolated columns and the fractional row index, or None outside the table."""
    if not x > 0:
        x = 0.0007
    i = 374
    for r in range(374):
        if not table[r][6] < x:
            i = r
            break
    if i >= 1:
        t = (x - table[i - 1][6]) / (table[i][6] - table[i - 1][6]) + (i - 1)
    elif x == table[0][6]:
        t = 0.0
    else:
        return None
    if t >= 374 or t < 0:
        return None
    k = int(t)
    f = t - k
    row = [table[k][c] + f * (table[k + 1][c] - table[k][c]) for c in range(7)]
    return row + [t]


class Calc:
    """The calculation state of one operating point, fresh (all zero) for every case."""

    def __init__(self, record, speed, cutoff_pct, tcover, cb, table):
        self.derivative_count = 0
        self.InletSonic = 0
        self.ExhaustSonic = 0
        self.Mph = 0.0
        self.Rpm = 0.0
        self.Omega = 0.0
        self.Teff = 0.0
        # Steps 1 and 3 of the driver: operating point, engine conversion, steam chest.
        self.Speed = speed
        self.Cutoff = cutoff_pct * 0.01
        self.Tcover = tcover
        self.convert_engine(record, cb)
        self.steam_chest_state(table)

    # --- set-up -------------------------------------------------------------------------
    def convert_engine(self, r, cb):
        self.Loco = r["Loco"]
        self.Nc = r["Nc"]
        self.Lap = r["Lap"] / 39.37
        self.lead = r["lead"] / 39.37
        self.Lex = r["Lex"] / 39.37
        self.pw = r["pw"] / 39.37
        self.perim = r["perim"] / 39.37
        self.Cd = r["Cd"]
        self.xicv = r["xicv"]
        self.n = r["n"]
        self.m = r["m"]
        self.c_s = r["c_s"]
        self.po = (r["po"] + 14.7) / 145
        self.suptemp = r["suptemp"]
        self.Dp = r["Dp"] / 39.37
        self.stroke = r["stroke"] / 39.37
        self.DbEff = math.sqrt(cb) * (r["Db"] / 39.37)
        self.wdia = r["wdia"] / 39.37
        self.pex = (r["pex"] + 14.7) / 145
        if self.Loco != 0:
            self.Mph = self.Speed
        else:
            self.Rpm = self.Speed

    def steam_chest_state(self, table):
        chest = steam_lookup_by_pressure(table, self.po)
        if chest is None:
            chest = [0.0] * 8
        self.Tsat = chest[7]
        p = self.po
        T = self.suptemp
        d = T - self.Tsat
        hg = chest[3]
        a0 = 0.0263 - 0.001521 * p + 0.009464 * (p * p)
        a1 = 2.111 + 0.46 * p - 0.0205 * (p * p)
        a2 = (1.112 + 1.589 * p + 0.134 * (p * p)) * 0.001
        a3 = (3.503 + 1.878 * p + 0.757 * (p * p)) * 1e-6
        self.Hs = hg + a0 + a1 * d - a2 * (d * d) + a3 * ((d * d) * d)
        b0 = 4.521 - 0.2493 * p + 0.02143 * (p * p)
        b1 = (1.2175 + 1.38 * p) * 0.001
        b2 = (3.183 + 3.543 * p) * 1e-6
        self.vs = (b0 + b1 * d - b2 * (d * d)) * 0.0001 * (T + 273.15) / p
        self.hf = chest[2]

    # --- valve gear and piston ----------------------------------------------------------
    def piston_motion(self, theta, back):
        s = math.sin(theta)
        c = math.cos(theta)
        R = math.sqrt(self.c_s * self.c_s - (s * s) / 4)
        if back:
            return 0.5 - self.c_s + R - 0.5 * c, 0.5 * s - (s * c) / (4 * R)
        return self.c_s + 0.5 - R - 0.5 * c, 0.5 * s + (s * c) / (4 * R)

    def front_piston_offset(self, a, theta):
        return self.piston_motion(theta, False)[0] - a

    def cutoff_angle(self, a):
        x1, x2 = 0.0, PI
        f1 = self.front_piston_offset(a, x1)
        if f1 < 0:
            start, width = x1, x2 - x1
        else:
            start, width = x2, x1 - x2
        k = 1
        while k < 40:
            width = width * 0.5
            mid = start + width
            fm = self.front_piston_offset(a, mid)
            if fm <= 0:
                start = mid
            if abs(width) < 1e-6 or fm == 0:
                return start
            k += 1
        return start

    def set_up_valve_gear(self):
        self.ThetaCut = self.cutoff_angle(self.Cutoff)
        self.Advance = math.atan2(math.sin(self.ThetaCut),
                                  1 / (1 + self.lead / self.Lap) - math.cos(self.ThetaCut))
        self.ValveTravel = (self.Lap + self.lead) / math.sin(self.Advance)

    def valve_events(self, back):
        vt = self.ValveTravel
        angles = (math.asin(self.Lap / vt) - self.Advance,
                  PI - math.asin(self.Lap / vt) - self.Advance,
                  PI - math.asin(-self.Lex / vt) - self.Advance,
                  math.asin(-self.Lex / vt) - self.Advance)
        return [self.piston_motion(a, back)[0] for a in angles]

    # --- port and blast-pipe flow ---------------------------------------------------------
    def inlet_flow(self, y):
        k = self.n
        rc = math.pow(2 / (k + 1), k / (k - 1))
        if y >= rc:
            r = y
            self.InletSonic = 0
        else:
            r = rc
            self.InletSonic = 1
        g = (2 / (k - 1)) * (math.pow(r, 2 / k) - math.pow(r, (k + 1) / k))
        s = -1.0 if g < 0 else 1.0
        return s * math.sqrt(abs(g)) / y

    def exhaust_flow(self, y):
        k = self.m
        rc = math.pow(2 / (k + 1), k / (k - 1))
        ratio = self.BackRatio / y
        if ratio >= rc:
            r = ratio
            self.ExhaustSonic = 0
        else:
            r = rc
            self.ExhaustSonic = 1
        g = 2 * k / (self.n * (k - 1)) * (math.pow(r, 2 / k) - math.pow(r, (k + 1) / k))
        s = -1.0 if g < 0 else 1.0
        return s * math.sqrt(abs(g)) * math.pow(y, (self.n - 1) / (2 * self.n))

    def blast_pipe(self):
        po = self.po
        if self.Loco == 0 and self.DbEff == 0:
            # a stationary engine without an orifice exhausts straight into its exhaust pressure
            P = self.ExhRatio * po
            self.BackRatio = P / po
            return P
        W = po * self.MepRatio * 1000 * self.vs / self.StmRatio
        He = self.Hs - W
        Ar = 4 * self.Cd * self.perim * self.Lap * float(self.Nc) / (PI * (self.DbEff * self.DbEff))
        c0 = math.sqrt(1300000 * po * self.vs)
        G = c0 * self.StmRatio / self.vs / self.FlowCoef * Ar
        PV = (0.2976 * He - 550.6 - 1.062e-05 * (He * He)) * 1000
        pa = self.ExhRatio * po * 1000000
        X = 0.11538461538461539 * (G * G) * PV / (pa * pa)
        P = math.pow(math.sqrt(X + 0.25) + 0.5, 4.333333333333334) * self.ExhRatio * po
        if P / (self.ExhRatio * po) >= 1.832:
            P = math.sqrt(PV) * 1.5 * G * 1e-6
        self.BackRatio = P / po
        return P

    # --- stroke model -------------------------------------------------------------------
    def derivatives(self, theta, y):
        self.derivative_count += 1
        back = self.BackSide != 0
        x, v = self.piston_motion(theta, back)
        # port openings
        lap = self.Lap
        vv = (self.ValveTravel / lap) * math.sin(theta + self.Advance)
        full = self.pw / lap
        ai = vv - 1
        if ai > full:
            ai = full
        ae = -vv - self.Lex / lap
        if ae > full:
            ae = full
        y1, y4 = y[0], y[3]
        V = self.xicv + x
        L = self.CondRate / (y4 + 1e-6) if y4 >= 0 else 0.0
        K = self.FlowCoef * INV_PI
        if ae > 0:
            Qe = self.exhaust_flow(y1) * K * ae
            dy1 = -(Qe + v + L) * self.m * y1 / V
            dy3 = 0.0
        elif ai > 0:
            Qi = self.inlet_flow(y1) * K * ai
            dy1 = (Qi - v - L) * self.n * y1 / V
            dy3 = Qi * y1
        else:
            dy1 = -(v + L) * self.n * y1 / V
            dy3 = 0.0
        dy2 = y1 * v
        if y4 >= 0 or self.DelT > 0:
            dy4 = (0.68 / self.Latent * 0.001) * self.DelT / self.Omega / (y4 + 1e-6)
        else:
            dy4 = 0.0
        return [dy1, dy2, dy3, dy4]

    # --- integrator ---------------------------------------------------------------------
    def rk4(self, y, dydx, x, h):
        D = self.derivatives
        hh = h * 0.5
        h6 = h / 6
        xh = x + hh
        yt = [y[i] + hh * dydx[i] for i in range(4)]
        dyt = D(xh, yt)
        yt = [y[i] + hh * dyt[i] for i in range(4)]
        dym = D(xh, yt)
        yt = [y[i] + h * dym[i] for i in range(4)]
        dym = [dym[i] + dyt[i] for i in range(4)]
        dyt = D(x + h, yt)
        return [y[i] + h6 * (dydx[i] + dyt[i] + 2 * dym[i]) for i in range(4)]

    def quality_step(self, y, dydx, x, htry, eps, yscal):
        xsav = x
        ysav = list(y)
        dysav = list(dydx)
        h = htry
        while True:
            hh = h / 2
            ytemp = self.rk4(ysav, dysav, xsav, hh)
            x = xsav + hh
            dydx = self.derivatives(x, ytemp)
            y = self.rk4(ytemp, dydx, x, hh)
            x = xsav + h
            ytemp = self.rk4(ysav, dysav, xsav, h)
            errmax = 0.0
            for i in range(4):
                ytemp[i] = y[i] - ytemp[i]
                e = abs(ytemp[i] / yscal[i])
                if errmax < e:
                    errmax = e
            errmax = errmax / eps
            if errmax <= 1:
                hdid = h
                if errmax > 0.0006:
                    hnext = 0.9 * h * math.exp(-0.2 * math.log(errmax))
                else:
                    hnext = 4 * h
                break
            h = 0.9 * h * math.exp(-0.25 * math.log(errmax))
        y = [y[i] + 0.06666666 * ytemp[i] for i in range(4)]
        return y, x, hdid, hnext

    def integrate_interval(self, ystart, x1, x2, eps, h1):
        x = x1
        h = abs(h1) if x2 > x1 else -abs(h1)
        y = list(ystart)
        for _ in range(10000):
            dydx = self.derivatives(x, y)
            yscal = [abs(y[i]) + abs(dydx[i] * h) + 1e-30 for i in range(4)]
            if (x + h - x2) * (x + h - x1) > 0:
                h = x2 - x
            y, x, hdid, hnext = self.quality_step(y, dydx, x, h, eps, yscal)
            if (x - x2) * (x2 - x1) >= 0:
                return y
            h = hnext
        return list(ystart)

    def simulate_side(self, pr_start, film_start):
        A = 4 * self.perim * self.Cd * self.Lap / (PI * (self.Dp * self.Dp))
        c0 = math.sqrt(1.3 * self.po * 1000000 * self.vs)
        if self.Loco != 0:
            U = c0 / (self.stroke * self.Mph / self.wdia * 0.285)
            self.ExhRatio = 0.1013 / self.po
            self.Omega = 0.894 * self.Mph / self.wdia
        else:
            U = c0 / (self.stroke * self.Rpm * 0.03333333333333333)
            self.ExhRatio = self.pex / self.po
            self.Omega = self.Rpm * 2 * PI / 60
        self.Latent = (self.Hs - self.hf) * 1000
        self.FlowCoef = A * U
        self.CondCoef = (((self.Cutoff + self.xicv) * 4 * self.stroke / self.Dp + 2) * (0.68 / self.Latent)
                         * self.vs / self.stroke / self.Omega)
        y = [pr_start, 0.0, 1.0, film_start]
        theta = 0.0
        rows = [None] * 361
        rows[0] = (0.0, pr_start, 0.0, 0.0)
        back = self.BackSide != 0
        for deg in range(1, 361):
            p = y[0] * self.po * 10
            Ts = 104.87 * math.pow(0.94911, 1 / p) * math.pow(p, 0.23647)
            self.DelT = Ts - self.Tcover
            self.CondRate = self.CondCoef * self.DelT / math.pow(y[0], 1 / self.n)
            if y[3] < 0:
                self.CondRate = 0.0
            y = self.integrate_interval(y, theta, theta + STEP, 1e-7, 0.01)
            xi = self.piston_motion(theta + STEP, back)[0]
            rows[deg] = (xi, y[0], y[2] - 1, y[3])
            theta = theta + STEP
        self.SideTable = rows
        return y[0], y[3], y[1], y[2] - 1

    # --- cycle --------------------------------------------------------------------------
    def run(self):
        self.set_up_valve_gear()
        self.BackSide = 1
        pr_front = pr_back = 1.0
        film_front = film_back = 0.0
        self.BackRatio = 0.1
        k = 0
        while True:
            k += 1
            prev = self.BackRatio
            self.BackSide = 1
            pr_back, film_back, self.MepB, self.StmB = self.simulate_side(pr_back, film_back)
            self.XadmB, self.XcutB, self.XrelB, self.XcomB = self.valve_events(True)
            self.BackSide = 0
            pr_front, film_front, self.MepF, self.StmF = self.simulate_side(pr_front, film_front)
            self.XadmF, self.XcutF, self.XrelF, self.XcomF = self.valve_events(False)
            rows = self.SideTable
            self.AdmRatio = rows[359][2] / rows[180][2]
            self.MepRatio = (self.MepF + self.MepB) * 0.5
            self.StmRatio = (self.StmF + self.StmB) * 0.5
            self.Effy = self.po * self.MepRatio / self.StmRatio * 1000 * self.vs / (self.Hs - 40) * 100
            self.Pblast = self.blast_pipe()
            if k > 100:
                raise IterationLimit("Iteration limit exceeded ")
            change = abs((self.BackRatio - prev) / self.BackRatio)
            if not (change > 0.001 or k < 2):
                break
        self.Passes = k
        self.Bpress = (self.Pblast - 0.1013) * 145
        nc = float(self.Nc)
        Dp, stroke = self.Dp, self.stroke
        if self.Loco != 0:
            self.Stcons = 805.09 * self.Mph * nc * Dp * Dp * stroke * self.StmRatio / self.vs / self.wdia * 2.204
            self.Teff = 112334.4 * self.MepRatio * self.po * stroke * Dp * Dp * nc / self.wdia
            self.Ihp = 299.56 * self.MepRatio * self.po * stroke * Dp * Dp * nc / self.wdia * self.Mph
        else:
            self.Stcons = 207.7 * self.Rpm * Dp * Dp * stroke * self.StmRatio / self.vs * nc
            self.Ihp = 35.088 * self.po * self.MepRatio * Dp * Dp * stroke * self.Rpm * nc

    # The figures of "results": the published name of each, and the field that holds it here.
    RESULTS = (("steam_consumption_lb_per_h", "Stcons"), ("indicated_power_hp", "Ihp"),
               ("efficiency_percent", "Effy"), ("blast_pressure_psig", "Bpress"),
               ("blast_pressure_mpa_abs", "Pblast"), ("back_pressure_ratio", "BackRatio"),
               ("mep_ratio", "MepRatio"), ("steam_ratio", "StmRatio"), ("mep_front_ratio", "MepF"),
               ("mep_back_ratio", "MepB"), ("steam_front_ratio", "StmF"), ("steam_back_ratio", "StmB"),
               ("admission_ratio", "AdmRatio"), ("tractive_effort_lb", "Teff"), ("tsat_degc", "Tsat"),
               ("hs_kj_per_kg", "Hs"), ("vs_m3_per_kg", "vs"), ("hf_kj_per_kg", "hf"),
               ("theta_cut_rad", "ThetaCut"), ("advance_rad", "Advance"), ("half_travel_m", "ValveTravel"),
               ("admission_front_fraction", "XadmF"), ("admission_back_fraction", "XadmB"),
               ("cutoff_front_fraction", "XcutF"), ("cutoff_back_fraction", "XcutB"),
               ("release_front_fraction", "XrelF"), ("release_back_fraction", "XrelB"),
               ("compression_front_fraction", "XcomF"), ("compression_back_fraction", "XcomB"),
               ("passes", "Passes"))

    def results(self):
        return {published: getattr(self, field) for published, field in self.RESULTS}


# --- the table of cases -------------------------------------------------------------------
# Variants of the sample engines, written beside them into the engine file of the run:
# (name, sample engine, changed fields). They reach the paths the samples do not: a choked
# blast, a stationary engine with a blast orifice, both ports open at once.
VARIANTS = [
    ("Black Five small orifice", "LMS Black Five 4-6-0", {"Db": 3.0}),
    ("Mill engine with orifice", "Mill engine 14x28 slide valve", {"Db": 1.5}),
    ("Castle negative exhaust lap", "GWR Castle 4-6-0", {"Lex": -1.75}),
]


def engine_records():
    """The sample engines followed by the variants, by name."""
    engines = read_engines()
    by_name = {e["Name"]: e for e in engines}
    for name, base, changes in VARIANTS:
        record = dict(by_name[base])
        record.update(changes)
        record["Name"] = name
        engines.append(record)
    return engines


def write_engine_file(path):
    fields = ("Loco", "Lap", "lead", "Lex", "pw", "perim", "Cd", "xicv", "n", "m", "c_s", "po",
              "suptemp", "Dp", "stroke", "Nc", "Db", "wdia", "pex")
    with open(path, "wb") as out:
        for e in engine_records():
            out.write(RECORD.pack(e["Name"].encode("latin-1"), b"\0\0", *[e[f] for f in fields], bytes(24)))


def cases(quick):
    """(engine, speed, cut-off %, cover temperature C, Cb)"""
    locos = ["LMS Black Five 4-6-0", "GWR Castle 4-6-0", "LNER A4 4-6-2"]
    mill = "Mill engine 14x28 slide valve"
    table = [
        (locos[0], 15, 75, 100, 0.9), (locos[0], 45, 25, 150, 0.9), (locos[0], 75, 15, 200, 0.9),
        (locos[0], 45, 45, 100, 0.9),
        (locos[1], 15, 45, 150, 0.9), (locos[1], 45, 15, 100, 0.9), (locos[1], 75, 25, 200, 0.9),
        (locos[1], 30, 75, 150, 0.9),
        (locos[2], 15, 25, 200, 0.9), (locos[2], 45, 75, 100, 0.9), (locos[2], 75, 45, 150, 0.9),
        (locos[2], 60, 15, 150, 0.9),
        (mill, 60, 15, 100, 0.9), (mill, 60, 25, 150, 0.9), (mill, 60, 45, 200, 0.9), (mill, 60, 75, 150, 0.9),
        (mill, 120, 15, 150, 0.9), (mill, 120, 25, 200, 0.9), (mill, 120, 45, 100, 0.9),
        (mill, 120, 75, 200, 0.9),
        # a cover hotter than the steam: the film evaporates and stops below zero
        (locos[2], 45, 25, 250, 0.9), (mill, 60, 25, 250, 0.9),
        (locos[0], 45, 25, 150, 0.6),
        ("Black Five small orifice", 60, 45, 150, 0.9),
        ("Mill engine with orifice", 120, 45, 150, 0.9),
        ("Castle negative exhaust lap", 45, 25, 150, 0.9),
    ]
    return table[::4] if quick else table


def run_ours(case):
    name, speed, cutoff, tcover, cb = case
    engines = {e["Name"]: e for e in engine_records()}
    start = time.time()
    calc = Calc(engines[name], float(speed), float(cutoff), float(tcover), float(cb), read_steam_table())
    try:
        calc.run()
    except (ArithmeticError, ValueError, IterationLimit) as e:
        return "%s: %s" % (type(e).__name__, e), calc.derivative_count, time.time() - start
    return calc.results(), calc.derivative_count, time.time() - start


def run_cli(cli, folder, case):
    name, speed, cutoff, tcover, cb = case
    cmd = [cli, "run", "--dir", folder, "--engine", name, "--speed", str(speed), "--cutoff", str(cutoff),
           "--tcover", str(tcover), "--cb", str(cb), "--json"]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        return None, proc.stderr.strip()
    return json.loads(proc.stdout)["results"], ""


def matching_digits(a, b):
    if a == b:
        return 17
    sa, sb = "%.16e" % a, "%.16e" % b
    if sa[0] == "-" and sb[0] != "-" or sb[0] == "-" and sa[0] != "-" or sa[-4:] != sb[-4:]:
        return 0
    da = sa.lstrip("-").split("e")[0].replace(".", "")
    db = sb.lstrip("-").split("e")[0].replace(".", "")
    n = 0
    while n < len(da) and da[n] == db[n]:
        n += 1
    return n


def main():
    argv = sys.argv[1:]
    if not argv or argv[0] in ("-h", "--help"):
        print(__doc__)
        return 2
    cli = os.path.abspath(argv[0])
    jobs = 2
    if "--jobs" in argv:
        jobs = int(argv[argv.index("--jobs") + 1])
    table = cases("--quick" in argv)
    folder = tempfile.mkdtemp(prefix="crosscheck-")
    try:
        write_engine_file(os.path.join(folder, "eng_cyl.dat"))
        shutil.copy(STEAM_FILE, os.path.join(folder, "BINPSTM.BIN"))
        print("%d cases, %d at a time" % (len(table), jobs), flush=True)
        failures = 0
        rows = []
        with Pool(jobs) as pool:
            for i, (case, (ours, count, secs)) in enumerate(zip(table, pool.imap(run_ours, table))):
                theirs, error = run_cli(cli, folder, case)
                label = "%-30s %5g %4g%% %4g C Cb %g" % case
                if isinstance(ours, str):
                    if theirs is None:
                        status = "pass (both abandoned: ours %s; cli %s)" % (ours, error)
                    else:
                        status = "DIFFERS: ours abandoned (%s), cli gave results" % ours
                elif theirs is None:
                    status = "DIFFERS: cli abandoned (%s), ours gave results" % error
                else:
                    diff = None
                    for key, value in ours.items():
                        other = theirs.get(key)
                        other = float(other) if other is not None else float("nan")
                        if key == "passes":
                            same = int(other) == value
                        else:
                            same = other == value or (math.isnan(other) and math.isnan(value))
                        if not same:
                            diff = (key, value, other)
                            break
                    missing = set(theirs) - set(ours)
                    if diff is None and not missing:
                        status = "pass (%d fields exact, %d passes)" % (len(ours), ours["passes"])
                    elif diff is None:
                        status = "fields not checked: " + ", ".join(sorted(missing))
                    else:
                        key, value, other = diff
                        status = "DIFFERS %s: ours %.17g, cli %.17g (%d digits)" % (
                            key, value, other, matching_digits(value, other))
                if not status.startswith("pass"):
                    failures += 1
                rows.append((label, status))
                print("[%2d/%d] %s  %s   (%d derivative evaluations, %.1f s)" % (
                    i + 1, len(table), label, status, count, secs), flush=True)
        print()
        print("%-54s %s" % ("case", "result"))
        for label, status in rows:
            print("%-54s %s" % (label, status))
        print("\n%d of %d cases match exactly" % (len(table) - failures, len(table)))
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
