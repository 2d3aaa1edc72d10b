// The whole calculation end to end: passes to convergence, repeatability, the result
// files, and the paths that abandon a calculation (faults, iteration limit, steam table).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"
#include "tests/support/GoldenPoints.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::MillEngine;
using testsupport::ReadLines;
using testsupport::SplitTabs;
using testsupport::TwoCylinderLoco;

class TCountingCursor : public ICursor {
  public:
    int Begins = 0;
    int Ends = 0;
    void BeginWait() override { ++Begins; }
    void EndWait() override { ++Ends; }
};

// Everything a calculation leaves that a user sees or a later step reads.
struct TOutcome {
    std::vector<double> Figures;
    std::vector<DegRow> Side, Back;
    std::vector<std::string> Texts;
    std::vector<std::uint8_t> Card;
    int Passes = 0;
};

TOutcome Outcome(const TPCalcUnit& c, const TDisplaySlots& slots) {
    TOutcome o;
    o.Figures = {c.Stcons,   c.Ihp,      c.Effy,      c.Teff,     c.Bpress, c.Pblast, c.BackRatio,
                 c.MepRatio, c.StmRatio, c.AdmRatio,  c.MepF,     c.MepB,   c.StmF,   c.StmB,
                 c.PrFront,  c.PrBack,   c.FilmFront, c.FilmBack, c.XadmF,  c.XadmB,  c.XcutF,
                 c.XcutB,    c.XrelF,    c.XrelB,     c.XcomF,    c.XcomB};
    o.Side.assign(c.SideTable, c.SideTable + kDegRows);
    o.Back.assign(c.BackTable, c.BackTable + kDegRows);
    for (int s = 0; s < kSlotCount; ++s) o.Texts.push_back(slots.Text(static_cast<TSlot>(s)));
    o.Card = slots.IndCard.Rgb();
    o.Passes = c.Passes;
    return o;
}

bool BitIdentical(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool BitIdentical(const std::vector<DegRow>& a, const std::vector<DegRow>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(DegRow)) == 0;
}

class CycleTest : public ::testing::Test {
  protected:
    void TearDown() override { calc.CloseResultFiles(); }

    void OpenFiles(const std::string& engineName) {
        std::string error;
        ASSERT_TRUE(calc.OpenResultFiles(dir, engineName, error)) << error;
    }
    void RunLoco(double tcover = 150) { calc.RunCalculation(TwoCylinderLoco(), 30, 25, tcover, 0.9); }
    // A point whose figures have settled when its back pressure has, at pass 2.
    void RunMill() { calc.RunCalculation(MillEngine(), kMillSpeed, kMillCutoff, 150, 0.9); }
    static constexpr double kMillSpeed = 20, kMillCutoff = 59;

    TDisplaySlots slots;
    TScriptedMessages messages;
    TCountingCursor cursor;
    TPCalcUnit calc{slots, messages, &cursor};
    testsupport::TempDir temp;
    fs::path dir = temp.Path();
};

TEST_F(CycleTest, LocomotiveConvergesAndLeavesBothSidesReadyForAFurtherPass) {
    RunLoco();
    EXPECT_GT(calc.Passes, 2);
    EXPECT_EQ(slots.Text(TSlot::Lbi), FormatInt(calc.Passes));
    EXPECT_LE(std::fabs((calc.BackRatio - calc.BackRatioPrev) / calc.BackRatio), 0.001);
    EXPECT_EQ(cursor.Begins, 1);
    EXPECT_EQ(cursor.Ends, 1);

    // BackTable holds the back side's revolution, SideTable the front side's; each side's
    // end state is the start of its next pass.
    EXPECT_EQ(calc.PrBack, calc.BackTable[360].Pr);
    EXPECT_EQ(calc.FilmBack, calc.BackTable[360].Thick);
    EXPECT_EQ(calc.PrFront, calc.SideTable[360].Pr);
    EXPECT_EQ(calc.FilmFront, calc.SideTable[360].Thick);
    EXPECT_EQ(calc.BackRatio, calc.Pblast / calc.po);

    // Plausible figures for an 18 x 26 in engine at 30 mph and 25 % cut-off.
    EXPECT_GT(calc.Ihp, 100);
    EXPECT_LT(calc.Ihp, 2000);
    EXPECT_GT(calc.Effy, 2);
    EXPECT_LT(calc.Effy, 25);
    EXPECT_GT(calc.Bpress, 0);
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "Test 2-cyl loco");
    EXPECT_EQ(slots.Text(TSlot::LblSpeed), "mph");
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), FormatDisplay(calc.Ihp));
    EXPECT_EQ(slots.Text(TSlot::R_Teff), FormatDisplay(calc.Teff));
    EXPECT_EQ(slots.Pressure.ExhRatio, calc.ExhRatio);
    EXPECT_EQ(slots.Pressure.XadmF, calc.XadmF);
    EXPECT_EQ(slots.Flow.XadmB, calc.XadmB);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(CycleTest, StationaryEngineThatConvergesAtOnceStillMakesTwoPasses) {
    RunMill();
    EXPECT_EQ(calc.Passes, 2);
    EXPECT_EQ(slots.Text(TSlot::Lbi), "2");
    EXPECT_EQ(slots.Text(TSlot::LblSpeed), "rpm");
    EXPECT_EQ(slots.Text(TSlot::R_Teff), "");
    EXPECT_GT(calc.Ihp, 10);
    EXPECT_LT(calc.Ihp, 500);
    EXPECT_EQ(calc.ExhRatio, calc.pex / calc.po);
}

TEST_F(CycleTest, SameInputsGiveBitIdenticalResultsWhateverRanBetween) {
    RunLoco();
    const TOutcome first = Outcome(calc, slots);
    RunMill();
    slots.IndCard.Resize(kCardWidth, kCardHeight);  // as after the display form's "Clear"
    RunLoco();
    const TOutcome again = Outcome(calc, slots);

    EXPECT_TRUE(BitIdentical(first.Figures, again.Figures));
    EXPECT_TRUE(BitIdentical(first.Side, again.Side));
    EXPECT_TRUE(BitIdentical(first.Back, again.Back));
    EXPECT_EQ(first.Passes, again.Passes);
    EXPECT_EQ(first.Card, again.Card);
    // Every text the mill engine's calculation wrote is written again.
    EXPECT_EQ(first.Texts, again.Texts);
}

TEST_F(CycleTest, ThreeCalculationsAppendOneResultLineAnd360DetailLinesEach) {
    OpenFiles("Test 2-cyl loco");
    const double covers[] = {140, 150, 160};
    for (double cover : covers) RunLoco(cover);

    // Read while the files are still open: each calculation's lines are flushed.
    const auto results = ReadLines(dir / "Results.txt");
    const auto detail = ReadLines(dir / "detail.txt");
    ASSERT_EQ(results.size(), 3u + 3u);
    ASSERT_EQ(detail.size(), 2u + 1080u);
    EXPECT_EQ(results[0], "Engine: Test 2-cyl loco");
    EXPECT_EQ(detail[0], "Engine: Test 2-cyl loco");
    const char* coverTexts[] = {" 140", " 150", " 160"};
    for (int k = 0; k < 3; ++k) {
        const auto fields = SplitTabs(results[3 + k]);
        ASSERT_EQ(fields.size(), 10u);
        EXPECT_EQ(fields[0], "25.0");
        EXPECT_EQ(fields[1], "30.0");
        EXPECT_EQ(fields[9], coverTexts[k]);
        const std::string& first = detail[2 + 360 * k];
        const std::string& last = detail[2 + 360 * k + 359];
        EXPECT_EQ(first.substr(0, 2), "0,");
        EXPECT_EQ(last.substr(0, 4), "359,");
        EXPECT_EQ(last.substr(last.size() - 10), std::to_string(static_cast<int>(covers[k])) + ".000000");
    }
    // The last calculation's back side is the one in the detail file.
    char expected[128];
    const DegRow& row = calc.BackTable[200];
    std::snprintf(expected, sizeof expected, "200,%10f,%10f,%10f,%10f,%10f,%10f", row.Thick, row.DelT, row.Xi,
                  row.Cond, row.Pr, 160.0);
    EXPECT_EQ(detail[2 + 720 + 200], expected);
}

struct FaultCase {
    const char* name;
    void (*spoil)(INDATA&);
    const char* message;
};

class CycleFaultTest : public CycleTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CycleFaultTest, FaultAbandonsTheCalculationShowingAndWritingNothing) {
    OpenFiles("Test 2-cyl loco");
    RunLoco();
    const TOutcome before = Outcome(calc, slots);
    const auto pressure = slots.Pressure.PFront;
    const double admissionBack = slots.Pressure.XadmB;

    INDATA engine = TwoCylinderLoco();
    GetParam().spoil(engine);
    try {
        calc.RunCalculation(engine, 30, 25, 150, 0.9);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }

    EXPECT_EQ(cursor.Begins, 2);
    EXPECT_EQ(cursor.Ends, 2);
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 4u);
    EXPECT_EQ(ReadLines(dir / "detail.txt").size(), 362u);
    const TOutcome after = Outcome(calc, slots);
    for (TSlot s : {TSlot::LbBackCo, TSlot::Lbi, TSlot::R_Stcons, TSlot::R_Ihp, TSlot::R_Effy,
                    TSlot::R_Bpress, TSlot::R_Mep, TSlot::R_Teff, TSlot::LbHo}) {
        const int i = static_cast<int>(s);
        EXPECT_EQ(after.Texts[i], before.Texts[i]) << SlotName(s);
    }
    EXPECT_EQ(after.Card, before.Card);
    EXPECT_EQ(slots.Pressure.PFront, pressure);
    EXPECT_EQ(slots.Pressure.XadmB, admissionBack);

    // The object goes on: the next calculation gives what it gave before.
    RunLoco();
    EXPECT_TRUE(BitIdentical(Outcome(calc, slots).Figures, before.Figures));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, CycleFaultTest,
    ::testing::Values(
        FaultCase{"ZeroSteamLapInValveGear", [](INDATA& e) { e.Lap = 0; }, "Floating point division by zero"},
        FaultCase{"ZeroWheelInStrokeModel", [](INDATA& e) { e.wdia = 0; }, "Floating point division by zero"},
        FaultCase{"NoBlastOrificeInBlastPipe", [](INDATA& e) { e.Db = 0; },
                  "Floating point division by zero"},
        FaultCase{"RodShorterThanHalfStroke", [](INDATA& e) { e.c_s = 0.4; },
                  "Invalid floating point operation"},
        // Figures of a damaged engine file that are not finite numbers raise no flag of
        // their own as they are carried along.
        FaultCase{"InfiniteRodRatio", [](INDATA& e) { e.c_s = -INFINITY; },
                  "Invalid floating point operation"},
        FaultCase{"InfiniteLead", [](INDATA& e) { e.lead = INFINITY; }, "Invalid floating point operation"},
        FaultCase{"NotANumberWheel", [](INDATA& e) { e.wdia = std::nan(""); },
                  "Invalid floating point operation"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// A calculation abandoned on the way (a pass beyond the limit, no steam table) publishes
// nothing and writes no result line; once the cause is gone the same object calculates as a
// fresh one does.
struct AbandonCase {
    const char* name;
    std::function<void(TPCalcUnit&, const fs::path& dir)> spoil;
    std::function<void(TPCalcUnit&)> mend;
    const std::type_info* kind;
    const char* message;
    int passes;  // computed and counted before the calculation stopped
    const char* shownPasses;
};

class AbandonTest : public CycleTest, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonTest, AbandonsTheCalculationAndTheObjectGoesOn) {
    const AbandonCase& c = GetParam();
    OpenFiles("Test 2-cyl loco");
    c.spoil(calc, dir);
    try {
        RunLoco();
        FAIL() << "not abandoned";
    } catch (const CalculationAbandoned& e) {
        EXPECT_EQ(typeid(e), *c.kind);
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(calc.Passes, c.passes);
    EXPECT_EQ(slots.Text(TSlot::Lbi), c.shownPasses);
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), "");
    EXPECT_EQ(cursor.Begins, 1);
    EXPECT_EQ(cursor.Ends, 1);
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 3u);
    EXPECT_EQ(ReadLines(dir / "detail.txt").size(), 2u);

    c.mend(calc);
    RunLoco();
    TDisplaySlots freshSlots;
    TPCalcUnit fresh(freshSlots, messages);
    fresh.RunCalculation(TwoCylinderLoco(), 30, 25, 150, 0.9);
    EXPECT_TRUE(BitIdentical(Outcome(calc, slots).Figures, Outcome(fresh, freshSlots).Figures));
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AbandonTest,
    ::testing::Values(
        // The pass beyond the limit is computed in full and counted.
        AbandonCase{"PassBeyondTheLimit", [](TPCalcUnit& calc, const fs::path&) { calc.MaxPasses = 1; },
                    [](TPCalcUnit& calc) { calc.MaxPasses = 100; }, &typeid(IterationLimitError),
                    "Iteration limit exceeded ", 2, "2"},
        AbandonCase{"MissingSteamTable",
                    [](TPCalcUnit& calc, const fs::path& dir) {
                        calc.SteamTableDir = dir;  // no "BINPSTM.BIN" there
                        calc.SteamTableBesideExe = false;
                    },
                    [](TPCalcUnit& calc) {
                        calc.SteamTableDir = ".";
                        calc.SteamTableBesideExe = true;
                    },
                    &typeid(SteamFileError), "Failed to open steam file, 'binpstm.bin'", 0, ""}),
    [](const ::testing::TestParamInfo<AbandonCase>& param) { return std::string(param.param.name); });

TEST_F(CycleTest, EveryCalculationStartsFromTheSameValues) {
    RunLoco();
    // Stop after the first pass of a second calculation to see where it started.
    calc.MaxPasses = 0;
    EXPECT_THROW(RunMill(), IterationLimitError);
    EXPECT_EQ(slots.Text(TSlot::Lbi), "1");
    EXPECT_EQ(calc.BackRatioPrev, 0.1);
    EXPECT_EQ(calc.BackTable[0].Pr, 1.0);
    EXPECT_EQ(calc.SideTable[0].Pr, 1.0);
    for (int i = 0; i < 360; ++i) ASSERT_EQ(calc.SideTable[i].Cond, 0.0) << i;
}

// A steam table whose saturated-liquid enthalpy is not a finite number (a damaged file)
// abandons the calculation, as a missing table does, instead of showing that figure.
TEST_F(CycleTest, NonFiniteSteamTableValueAbandonsTheCalculation) {
    OpenFiles("Test 2-cyl loco");
    RunLoco();
    const std::string shownHf = slots.Text(TSlot::LbHo);
    std::vector<char> bytes(21000);
    {
        std::FILE* in = std::fopen((fs::path(STEAMCARD_SOURCE_DIR) / "data" / "BINPSTM.BIN").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
        std::fclose(in);
    }
    // The row above the chest's saturation temperature: the interpolation gives hf = inf
    // without any invalid operation on the way.
    const double inf = INFINITY;
    const int row = static_cast<int>(calc.Tsat) + 1;
    std::memcpy(bytes.data() + row * 56 + 2 * 8, &inf, sizeof inf);
    std::FILE* out = std::fopen((dir / "BINPSTM.BIN").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    calc.SteamTableDir = dir;

    try {
        RunLoco();
        FAIL() << "no fault";
    } catch (const SteamFileError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "BINPSTM.BIN").string() + " is damaged: row " +
                                             std::to_string(row) + " (" + std::to_string(row) +
                                             " deg C), column 2 (hf, kJ/kg) is not a finite number");
    }
    EXPECT_EQ(slots.Text(TSlot::LbHo), shownHf);
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 4u);
}

TEST_F(CycleTest, ElementZeroOfEveryPlotArrayStaysZero) {
    RunLoco();
    RunMill();
    const std::array<const std::array<double, kPlotPoints>*, 12> arrays = {
        &slots.Pressure.XBack, &slots.Pressure.PBack, &slots.Pressure.XFront, &slots.Pressure.PFront,
        &slots.Flow.XBack,     &slots.Flow.FlowBack,  &slots.Flow.XFront,     &slots.Flow.FlowFront,
        &slots.Film.XBack,     &slots.Film.ThickBack, &slots.Film.XFront,     &slots.Film.ThickFront};
    for (const auto* a : arrays) {
        EXPECT_EQ((*a)[0], 0.0);
        EXPECT_NE((*a)[200], 0.0);
    }
    // The plot data hold the latest calculation only.
    EXPECT_EQ(slots.Pressure.PFront[100], calc.SideTable[100].Pr);
    EXPECT_EQ(slots.Film.ThickBack[100], 1000 * calc.BackTable[100].Thick);
}

// ---- a second pass that lands near the first by chance ----

// A calculation run on until nothing it carries from pass to pass moves any more.
struct TReference {
    double Ihp = 0, Stcons = 0;
    int Passes = 0;
};

TReference SettledReference(const INDATA& engine, double speed, double cutoff, double tcover, double cb) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SettleTolerance = 1e-10;
    calc.MaxPasses = 1000;
    calc.RunCalculation(engine, speed, cutoff, tcover, cb);
    return {calc.Ihp, calc.Stcons, calc.Passes};
}

struct EarlyStopCase {
    const char* name;
    INDATA engine;
    double speed, cutoff, tcover, cb;
};

std::vector<EarlyStopCase> EarlyStopCases() {
    const fs::path source = STEAMCARD_SOURCE_DIR;
    const INDATA black5 = testsupport::SampleEngine(source, "LMS Black Five 4-6-0");
    return {
        // Pass 2 lands within 0.1 % of pass 1 and stopped there with 1,965 hp, between
        // 2,179 hp at 48 % and 2,217 hp at 50 %.
        {"BlackFive_100mph_49pc", black5, 100, 49, 180, 0.9},
        {"Pacific_70mph_12pc", testsupport::TestPacific(), 70, 12, 170, 0.81},
    };
}

class EarlyStopTest : public ::testing::TestWithParam<EarlyStopCase> {};

TEST_P(EarlyStopTest, ThirdPassThatDisagreesStandsAndThePassesGoOnToTheCycle) {
    const EarlyStopCase& c = GetParam();
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(c.engine, c.speed, c.cutoff, c.tcover, c.cb);
    EXPECT_GT(calc.Passes, 3);
    EXPECT_EQ(slots.Text(TSlot::Lbi), FormatInt(calc.Passes));
    EXPECT_FALSE(calc.History.Check.has_value());

    // Stopped at pass 2 these were 10 % (Black Five) and 27 % (Pacific's steam) from the
    // cycle; the passes that follow stop within a few per cent of it, as the back-pressure
    // rule does elsewhere.
    const TReference settled = SettledReference(c.engine, c.speed, c.cutoff, c.tcover, c.cb);
    EXPECT_NEAR(calc.Ihp, settled.Ihp, 0.03 * settled.Ihp);
    EXPECT_NEAR(calc.Stcons, settled.Stcons, 0.03 * settled.Stcons);
}

INSTANTIATE_TEST_SUITE_P(Points, EarlyStopTest, ::testing::ValuesIn(EarlyStopCases()),
                         [](const ::testing::TestParamInfo<EarlyStopCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CycleTest, ThirdPassThatAgreesIsTakenBackLeavingPassTwoBitForBit) {
    OpenFiles("Mill engine");
    RunMill();
    ASSERT_EQ(calc.Passes, 2);
    ASSERT_TRUE(calc.History.Check.has_value());
    const TOutcome checked = Outcome(calc, slots);

    // The same calculation stopped at pass 2 without the check: a tolerance no change exceeds.
    TDisplaySlots plainSlots;
    TPCalcUnit plain(plainSlots, messages);
    plain.SettleTolerance = 1e300;
    const testsupport::TempDir plainDir;
    std::string error;
    ASSERT_TRUE(plain.OpenResultFiles(plainDir.Path(), "Mill engine", error)) << error;
    plain.RunCalculation(MillEngine(), kMillSpeed, kMillCutoff, 150, 0.9);
    plain.CloseResultFiles();
    ASSERT_EQ(plain.Passes, 2);
    const TOutcome unchecked = Outcome(plain, plainSlots);

    EXPECT_TRUE(BitIdentical(checked.Figures, unchecked.Figures));
    EXPECT_TRUE(BitIdentical(checked.Side, unchecked.Side));
    EXPECT_TRUE(BitIdentical(checked.Back, unchecked.Back));
    EXPECT_EQ(checked.Texts, unchecked.Texts);
    EXPECT_EQ(checked.Card, unchecked.Card);
    calc.CloseResultFiles();
    for (const char* file : {"Results.txt", "detail.txt"}) {
        const std::vector<std::string> lines = ReadLines(dir / file);
        EXPECT_GT(lines.size(), 2u) << file;
        EXPECT_EQ(lines, ReadLines(plainDir.Path() / file)) << file;
    }
}

TEST_F(CycleTest, CheckPassTakenBackDoesNotCountAgainstThePassLimit) {
    calc.MaxPasses = 2;
    RunMill();
    EXPECT_EQ(calc.Passes, 2);
    EXPECT_EQ(slots.Text(TSlot::Lbi), "2");
}

}  // namespace
