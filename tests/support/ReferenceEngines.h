// Reference engines of the calculation tests and benchmarks, in the record's own units
// (inches, psig, deg C): the figures the tests' expected results were worked out for.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/Record.h"

namespace testsupport {

// The figures of an engine record, named and ordered as in the record; a figure not
// given is zero.
struct EngineFigures {
    std::int32_t Loco = 0;
    double Lap = 0, lead = 0, Lex = 0, pw = 0, perim = 0, Cd = 0, xicv = 0, n = 0, m = 0, c_s = 0, po = 0,
           suptemp = 0, Dp = 0, stroke = 0;
    std::int32_t Nc = 0;
    double Db = 0, wdia = 0, pex = 0;
};

// A record of that name and those figures; its gap and reserved bytes are zero.
inline INDATA EngineRecord(std::string_view name, const EngineFigures& f) {
    INDATA e{};
    SetRecordName(e, name);
    e.Loco = f.Loco;
    e.Lap = f.Lap;
    e.lead = f.lead;
    e.Lex = f.Lex;
    e.pw = f.pw;
    e.perim = f.perim;
    e.Cd = f.Cd;
    e.xicv = f.xicv;
    e.n = f.n;
    e.m = f.m;
    e.c_s = f.c_s;
    e.po = f.po;
    e.suptemp = f.suptemp;
    e.Dp = f.Dp;
    e.stroke = f.stroke;
    e.Nc = f.Nc;
    e.Db = f.Db;
    e.wdia = f.wdia;
    e.pex = f.pex;
    return e;
}

// The engines' figures are laid out as a table, a few to a line.
// clang-format off

// A two-cylinder express locomotive, 18 x 26 in, 6 ft 2 in wheels, 200 psig.
inline INDATA TwoCylinderLoco(std::string_view name = "Test 2-cyl loco") {
    return EngineRecord(name, {.Loco = 1, .Lap = 1.125, .lead = 0.1875, .pw = 1.75, .perim = 12, .Cd = 0.7,
                               .xicv = 0.09, .n = 1.3, .m = 1.3001, .c_s = 3.2, .po = 200, .suptemp = 330,
                               .Dp = 18, .stroke = 26, .Nc = 2, .Db = 5, .wdia = 74});
}

// A single-cylinder mill engine, 14 x 24 in, 120 psig, exhausting at 2 psig.
inline INDATA MillEngine(std::string_view name = "Mill engine") {
    return EngineRecord(name, {.Loco = 0, .Lap = 0.75, .lead = 0.0625, .pw = 1.25, .perim = 16, .Cd = 0.7,
                               .xicv = 0.07, .n = 1.3, .m = 1.3001, .c_s = 2.5, .po = 120, .suptemp = 250,
                               .Dp = 14, .stroke = 24, .Nc = 1, .Db = 4, .pex = 2});
}

// A two-cylinder Pacific, 18 x 26 in, 68 in wheels, 200 psig at 300 deg C.
inline INDATA TestPacific(std::string_view name = "Test Pacific") {
    return EngineRecord(name, {.Loco = 1, .Lap = 1.0, .lead = 0.125, .pw = 1.5, .perim = 18.0, .Cd = 0.7,
                               .xicv = 0.1, .n = 1.3, .m = 1.3001, .c_s = 3.0, .po = 200.0, .suptemp = 300.0,
                               .Dp = 18.0, .stroke = 26.0, .Nc = 2, .Db = 5.0, .wdia = 68.0});
}

// A stationary engine of four 10.5 x 29 in cylinders, 165 psig, with a long steam lap
// (1.8 in) over narrow ports (0.6 in) and a condenser at -5 psig: run fast at short
// cut-offs it pushes nearly as much steam back into the steam chest as it takes, or more.
inline INDATA LongLapCondensingEngine(std::string_view name = "Long-lap condensing") {
    return EngineRecord(name, {.Loco = 0, .Lap = 1.8, .lead = 0.0625, .pw = 0.6, .perim = 7, .Cd = 0.8,
                               .xicv = 0.07, .n = 1.3, .m = 1.3001, .c_s = 4, .po = 165, .suptemp = 340,
                               .Dp = 10.5, .stroke = 29, .Nc = 4, .pex = -5});
}

// clang-format on

}  // namespace testsupport
