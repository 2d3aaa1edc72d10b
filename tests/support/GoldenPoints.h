// A grid of operating points of the sample and reference engines, and the text that pins
// everything one calculation of a point leaves behind: figures as hex floats, display
// texts, result-file lines, hashes of the per-degree tables, the plot data and the card,
// and for a failing point the fault and where it happened. The golden test compares this
// text with tests/data/golden_points.txt; make_golden_points writes that file.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/PCalcUnit.h"
#include "library/Record.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TextLines.h"

namespace testsupport {

struct GoldenPoint {
    std::string name;  // letters, digits and '_': also the name of the test instance
    INDATA Engine;
    double Speed, CutoffPercent, Tcover, Cb;
    int MaxPasses = 100;
};

// A failing case names its point rather than dumping its bytes.
inline void PrintTo(const GoldenPoint& point, std::ostream* os) {
    *os << point.name;
}

// The records of an engine library file, in file order.
inline std::vector<INDATA> ReadEngineRecords(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<INDATA> records(bytes.size() / sizeof(INDATA));
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(INDATA));
    return records;
}

inline INDATA SampleEngine(const std::filesystem::path& sourceDir, const std::string& name) {
    for (const INDATA& e : ReadEngineRecords(sourceDir / "data" / "sample_eng_cyl.dat")) {
        if (RecordName(e) == name)
            return e;
    }
    throw std::runtime_error("sample engine not found: " + name);
}

template <class Spoil>
INDATA Spoilt(INDATA engine, Spoil spoil) {
    spoil(engine);
    return engine;
}

// Cut-off strictly between 0 and 100 % and speeds above 0 throughout: the grid pins the
// calculation, not the checks of the inputs before it. Points are chosen to stay cheap
// in the sanitizer build (no long cut-off at a crawl).
inline std::vector<GoldenPoint> GoldenGrid(const std::filesystem::path& sourceDir) {
    const INDATA black5 = SampleEngine(sourceDir, "LMS Black Five 4-6-0");
    const INDATA castle = SampleEngine(sourceDir, "GWR Castle 4-6-0");
    const INDATA a4 = SampleEngine(sourceDir, "LNER A4 4-6-2");
    const INDATA mill = SampleEngine(sourceDir, "Mill engine 14x28 slide valve");
    const INDATA loco = TwoCylinderLoco();
    const INDATA pacific = TestPacific();
    const INDATA testMill = MillEngine();
    // clang-format off
    return {
        // The typical point and its neighbours on the reference locomotive.
        {"Loco2_45mph_25pc_150C", loco, 45, 25, 150, 0.9},
        {"Loco2_30mph_25pc_150C", loco, 30, 25, 150, 0.9},
        {"Loco2_60mph_15pc_150C", loco, 60, 15, 150, 0.9},
        {"Loco2_75mph_10pc_180C", loco, 75, 10, 180, 0.9},
        {"Loco2_20mph_40pc_120C", loco, 20, 40, 120, 0.9},
        {"Loco2_45mph_25pc_100C", loco, 45, 25, 100, 0.9},
        {"Loco2_45mph_25pc_250C", loco, 45, 25, 250, 0.9},
        {"Loco2_45mph_25pc_150C_Cb1", loco, 45, 25, 150, 1.0},
        {"Loco2_45mph_25pc_150C_Cb07", loco, 45, 25, 150, 0.7},
        {"Loco2_50mph_3pc_150C", loco, 50, 3, 150, 0.9},
        {"Loco2_35mph_65pc_150C", loco, 35, 65, 150, 0.9},
        {"Loco2_12p5mph_33p3pc_140C", loco, 12.5, 33.3, 140.5, 0.85},
        // The reference Pacific of the side benchmark.
        {"Pacific_45mph_25pc_150C", pacific, 45, 25, 150, 0.81},
        {"Pacific_70mph_12pc_170C", pacific, 70, 12, 170, 0.81},
        {"Pacific_25mph_45pc_130C", pacific, 25, 45, 130, 0.81},
        // The sample locomotives.
        {"Black5_45mph_25pc_150C", black5, 45, 25, 150, 0.9},
        {"Black5_60mph_15pc_150C", black5, 60, 15, 150, 0.9},
        {"Black5_25mph_45pc_130C", black5, 25, 45, 130, 0.9},
        {"Black5_80mph_10pc_200C", black5, 80, 10, 200, 1.0},
        {"Castle_45mph_25pc_150C", castle, 45, 25, 150, 0.9},
        {"Castle_70mph_15pc_160C", castle, 70, 15, 160, 0.9},
        {"Castle_30mph_35pc_140C", castle, 30, 35, 140, 0.8},
        {"A4_45mph_25pc_150C", a4, 45, 25, 150, 0.9},
        {"A4_90mph_12pc_180C", a4, 90, 12, 180, 0.9},
        {"A4_35mph_40pc_150C", a4, 35, 40, 150, 0.95},
        // Stationary engines, with and without a blast orifice.
        {"SampleMill_80rpm_30pc_150C", mill, 80, 30, 150, 0.9},
        {"SampleMill_120rpm_15pc_120C", mill, 120, 15, 120, 0.9},
        {"SampleMill_60rpm_50pc_150C", mill, 60, 50, 150, 0.9},
        {"TestMill_120rpm_30pc_150C", testMill, 120, 30, 150, 0.9},
        {"TestMill_200rpm_20pc_170C", testMill, 200, 20, 170, 0.9},
        {"TestMill_90rpm_45pc_130C", testMill, 90, 45, 130, 1.0},
        {"TestMillNoOrifice_120rpm_30pc_150C", Spoilt(testMill, [](INDATA& e) { e.Db = 0; }), 120, 30, 150, 0.9},
        // Engines off the beaten track: a cold cover, a wet chest, an early exhaust.
        {"Loco2_Saturated_45mph_25pc_150C", Spoilt(loco, [](INDATA& e) { e.suptemp = 150; }), 45, 25, 150, 0.9},
        {"Loco2_CoverAboveSteam_45mph_25pc", loco, 45, 25, 400, 0.9},
        {"Loco2_NegativeExhaustLap_45mph_25pc", Spoilt(loco, [](INDATA& e) { e.Lex = -0.125; }), 45, 25, 150, 0.9},
        {"Loco2_ThreeCylinders_45mph_25pc", Spoilt(loco, [](INDATA& e) { e.Nc = 3; }), 45, 25, 150, 0.9},
        {"Loco2_EqualIndices_45mph_25pc", Spoilt(loco, [](INDATA& e) { e.m = 1.3; }), 45, 25, 150, 0.9},
        {"Loco2_LowIndices_45mph_25pc", Spoilt(loco, [](INDATA& e) { e.n = 1.1; e.m = 1.1501; }), 45, 25, 150, 0.9},
        // Genuine faults, each at its own point of the calculation.
        {"Fault_ZeroPistonDiameter", Spoilt(loco, [](INDATA& e) { e.Dp = 0; }), 45, 25, 150, 0.9},
        {"Fault_RodShorterThanHalfStroke", Spoilt(loco, [](INDATA& e) { e.c_s = 0.4; }), 45, 25, 150, 0.9},
        {"Fault_ZeroSteamLap", Spoilt(loco, [](INDATA& e) { e.Lap = 0; }), 45, 25, 150, 0.9},
        {"Fault_NoBlastOrifice", Spoilt(loco, [](INDATA& e) { e.Db = 0; }), 45, 25, 150, 0.9},
        {"Fault_ExpansionIndexOne", Spoilt(loco, [](INDATA& e) { e.n = 1; }), 45, 25, 150, 0.9},
        {"Fault_CompressionIndexOne", Spoilt(loco, [](INDATA& e) { e.m = 1; }), 45, 25, 150, 0.9},
        {"Fault_MillZeroPistonDiameter", Spoilt(testMill, [](INDATA& e) { e.Dp = 0; }), 120, 30, 150, 0.9},
        {"Fault_SampleMillRodShort", Spoilt(mill, [](INDATA& e) { e.c_s = 0.45; }), 80, 30, 150, 0.9},
        // The iteration limit, reached in the first, second and third pass.
        {"Limit_Loco2_NoPassAllowed", loco, 45, 25, 150, 0.9, 0},
        {"Limit_Loco2_OnePass", loco, 45, 25, 150, 0.9, 1},
        {"Limit_Black5_TwoPasses", black5, 45, 25, 150, 0.9, 2},
        {"Limit_SampleMill_OnePass", mill, 80, 30, 150, 0.9, 1},
    };
    // clang-format on
}

inline std::string Sha256Hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

inline std::string Sha256Hex(const std::string& text) {
    return Sha256Hex(text.data(), text.size());
}

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A figure exactly (hex float) and readably (17 significant digits).
inline std::string FigureText(double x) {
    char text[96];
    std::snprintf(text, sizeof text, "%a %.17g", x, x);
    return text;
}

// Everything a calculation of the point leaves behind, one "key value" line each.
// `workDir` receives the point's "Results.txt" and "detail.txt".
inline std::vector<std::string> GoldenLines(const GoldenPoint& point, const std::filesystem::path& sourceDir,
                                            const std::filesystem::path& workDir) {
    std::vector<std::string> lines;
    const auto add = [&](const std::string& key, const std::string& value) {
        lines.push_back(key + " " + value);
    };

    char inputs[160];
    std::snprintf(inputs, sizeof inputs,
                  "engine=%s speed=%.17g cutoff=%.17g tcover=%.17g cb=%.17g maxpasses=%d",
                  RecordName(point.Engine).c_str(), point.Speed, point.CutoffPercent, point.Tcover, point.Cb,
                  point.MaxPasses);
    add("inputs", inputs);
    add("record", Sha256Hex(&point.Engine, sizeof point.Engine));

    // A fresh object and slots for every point: the card's outline takes the pen an
    // earlier drawing left.
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SteamTableDir = sourceDir / "data";
    calc.SteamTableBesideExe = false;
    calc.MaxPasses = point.MaxPasses;
    std::string error;
    if (!calc.OpenResultFiles(workDir, RecordName(point.Engine), error))
        throw std::runtime_error(error);
    std::string outcome = "ok";
    try {
        calc.RunCalculation(point.Engine, point.Speed, point.CutoffPercent, point.Tcover, point.Cb);
    } catch (const ArithmeticFault& e) {
        outcome = std::string("arithmetic fault: ") + e.what();
    } catch (const IterationLimitError& e) {
        outcome = std::string("iteration limit: ") + e.what();
    } catch (const CalculationAbandoned& e) {
        outcome = std::string("abandoned: ") + e.what();
    }
    calc.CloseResultFiles();
    add("outcome", outcome);
    // Where the calculation stood when it ended: pass, side, degree and evaluation.
    add("passes", std::to_string(calc.Passes));
    add("backside", std::to_string(calc.BackSide));
    add("deg", std::to_string(calc.Deg));
    add("derivatives", std::to_string(calc.DerivativeCalls));
    add("sonic", std::to_string(calc.InletSonic) + " " + std::to_string(calc.ExhaustSonic));

    const struct {
        const char* name;
        double value;
    } figures[] = {
        {"Stcons", calc.Stcons},
        {"Ihp", calc.Ihp},
        {"Effy", calc.Effy},
        {"Teff", calc.Teff},
        {"Bpress", calc.Bpress},
        {"Pblast", calc.Pblast},
        {"BackRatio", calc.BackRatio},
        {"BackRatioPrev", calc.BackRatioPrev},
        {"MepRatio", calc.MepRatio},
        {"StmRatio", calc.StmRatio},
        {"AdmRatio", calc.AdmRatio},
        {"MepF", calc.MepF},
        {"MepB", calc.MepB},
        {"StmF", calc.StmF},
        {"StmB", calc.StmB},
        {"PrFront", calc.PrFront},
        {"PrBack", calc.PrBack},
        {"PrEnd", calc.PrEnd},
        {"FilmFront", calc.FilmFront},
        {"FilmBack", calc.FilmBack},
        {"FilmEnd", calc.FilmEnd},
        {"XadmF", calc.XadmF},
        {"XadmB", calc.XadmB},
        {"XcutF", calc.XcutF},
        {"XcutB", calc.XcutB},
        {"XrelF", calc.XrelF},
        {"XrelB", calc.XrelB},
        {"XcomF", calc.XcomF},
        {"XcomB", calc.XcomB},
        {"ThetaCut", calc.ThetaCut},
        {"ValveTravel", calc.ValveTravel},
        {"Advance", calc.Advance},
        {"ExhRatio", calc.ExhRatio},
        {"Omega", calc.Omega},
        {"Latent", calc.Latent},
        {"FlowCoef", calc.FlowCoef},
        {"CondCoef", calc.CondCoef},
        {"CondRate", calc.CondRate},
        {"DelT", calc.DelT},
        {"Hs", calc.Hs},
        {"Tsat", calc.Tsat},
        {"vs", calc.vs},
        {"hf", calc.hf},
        {"Mph", calc.Mph},
        {"Rpm", calc.Rpm},
        {"Cutoff", calc.Cutoff},
    };
    for (const auto& f : figures) add(std::string("figure.") + f.name, FigureText(f.value));

    for (int s = 0; s < kSlotCount; ++s) {
        const TSlot slot = static_cast<TSlot>(s);
        add(std::string("slot.") + SlotName(slot), "\"" + slots.Text(slot) + "\"");
    }
    add("slot.showrequests", std::to_string(slots.ShowRequests()));
    for (const TShownBox& box : messages.Shown) add("message", box.Caption + ": " + box.Text);

    add("tables.side", Sha256Hex(calc.SideTable, sizeof calc.SideTable));
    add("tables.back", Sha256Hex(calc.BackTable, sizeof calc.BackTable));
    const auto arraysHash = [](std::initializer_list<const std::array<double, kPlotPoints>*> arrays,
                               std::initializer_list<double> scalars) {
        std::string bytes;
        for (const auto* a : arrays)
            bytes.append(reinterpret_cast<const char*>(a->data()), sizeof(double) * a->size());
        for (double x : scalars) bytes.append(reinterpret_cast<const char*>(&x), sizeof x);
        return Sha256Hex(bytes);
    };
    const TPressurePlotData& p = slots.Pressure;
    const TFlowPlotData& f = slots.Flow;
    const TFilmPlotData& film = slots.Film;
    add("plot.pressure",
        arraysHash({&p.XBack, &p.PBack, &p.XFront, &p.PFront}, {p.XadmB, p.XadmF, p.ExhRatio}));
    add("plot.flow", arraysHash({&f.XBack, &f.FlowBack, &f.XFront, &f.FlowFront}, {f.XadmB, f.XadmF}));
    add("plot.film", arraysHash({&film.XBack, &film.ThickBack, &film.XFront, &film.ThickFront}, {}));
    add("card.size", std::to_string(slots.IndCard.Width()) + "x" + std::to_string(slots.IndCard.Height()));
    const std::vector<std::uint8_t>& rgb = slots.IndCard.Rgb();
    add("card.rgb", Sha256Hex(rgb.data(), rgb.size()));

    for (const std::string& line : ReadLines(workDir / "Results.txt")) add("results.line", line);
    const std::vector<std::string> detail = ReadLines(workDir / "detail.txt");
    add("detail.lines", std::to_string(detail.size()));
    add("detail.sha256", Sha256Hex(FileText(workDir / "detail.txt")));
    // A few rows in full, so that a change shows what moved.
    for (std::size_t row : {0u, 1u, 90u, 180u, 270u, 359u}) {
        if (2 + row < detail.size())
            add("detail.row", detail[2 + row]);
    }
    return lines;
}

}  // namespace testsupport
