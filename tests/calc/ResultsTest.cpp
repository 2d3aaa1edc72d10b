// Results of a converged cycle from hand-set state: the figures, the display texts, the
// lines of "Results.txt" and "detail.txt", the valve events and the result files' opening.
#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadLines;
using testsupport::ReadText;
using testsupport::SplitTabs;

// Each test gets its own calculation unit, display slots, scripted message sink and temporary
// folder. Once opened, the result files live in that folder as Results.txt and detail.txt.
class ResultsTest : public ::testing::Test {
  protected:
    // ClearFpFlags runs before anything else, so the ArithmeticFault checks below see only what
    // this test's own arithmetic raises.
    void SetUp() override { ClearFpFlags(); }
    // Files are closed here because members are destroyed in reverse order. temp, declared after
    // calc, is destroyed before calc, so a close left to calc's destruction would come only after
    // temp is gone.
    void TearDown() override { calc.CloseResultFiles(); }

    // The worked example: a locomotive at 30 mph and 25 % cut-off.
    void SetExampleLocomotive() {
        // A non-zero Loco makes this a locomotive, so the speed goes to Mph and a tractive effort
        // is worked out (a stationary engine leaves Teff alone, as tested below).
        calc.Loco = 1;
        calc.po = 1.5;
        calc.vs = 0.15;
        calc.Hs = 2900;
        // Front and back MEP ratios of 0.35 at a po of 1.5 give the published MEP 0.35 × 145 × 1.5
        // = 76.125, which displays as "76.1".
        calc.MepF = calc.MepB = 0.35;
        calc.StmF = calc.StmB = 0.30;
        calc.Nc = 2;
        calc.Dp = 0.45;
        calc.stroke = 0.66;
        calc.wdia = 1.9;
        calc.Mph = 30;
        calc.Speed = 30;
        calc.CutoffPercent = 25;
        calc.Cutoff = 0.25;
        calc.Pblast = 0.124142;
        calc.Tcover = 100;
        // Only these two admission entries are set. The tests expect AdmRatio to come out as the
        // value at 359 over the 1.0 admitted by 180, here 0.95.
        calc.SideTable[180].Adm = 1.0;
        calc.SideTable[359].Adm = 0.95;
    }
    // Runs PerPassResults and then FinalResults, the order every test here uses before Publish.
    void Compute() {
        calc.PerPassResults();
        calc.FinalResults();
    }
    // An ASSERT inside a helper leaves only the helper, so a failed open lets the calling test run
    // on; the error text is printed with the failure.
    void OpenFiles() {
        std::string error;
        ASSERT_TRUE(calc.OpenResultFiles(dir, "Example", error)) << error;
    }

    // slots and messages are declared before calc because calc is built from them and hands the
    // same objects back. dir is declared after temp so that temp exists when dir is initialised
    // from it.
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc{slots, messages};
    testsupport::TempDir temp;
    fs::path dir = temp.Path();
};

// Display texts keep three significant figures and drop trailing zeros. So 14977.96 shows as
// "1.5E4", 8296.93 as "8.3E3", 663.758 as "664" and the back steam ratio 0.30 as "0.3".
TEST_F(ResultsTest, LocomotiveFiguresAndTheirDisplay) {
    SetExampleLocomotive();
    Compute();
    EXPECT_NEAR(calc.AdmRatio, 0.95, 1e-15);
    EXPECT_NEAR(calc.Effy, 9.1783, 5e-5);
    EXPECT_NEAR(calc.Stcons, 14977.96, 0.005);
    EXPECT_NEAR(calc.Teff, 8296.93, 0.005);
    EXPECT_NEAR(calc.Ihp, 663.758, 0.0005);
    EXPECT_NEAR(calc.Bpress, 3.3121, 5e-5);

    // Publish is what fills the slots; the figures checked above are set by Compute alone.
    calc.Publish();
    EXPECT_EQ(slots.Text(TSlot::R_Stcons), "1.5E4");
    EXPECT_EQ(slots.Text(TSlot::LbStmV), "1.58E4");
    EXPECT_EQ(slots.Text(TSlot::R_Effy), "9.18");
    EXPECT_EQ(slots.Text(TSlot::R_Teff), "8.3E3");
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), "664");
    EXPECT_EQ(slots.Text(TSlot::R_Mep), "76.1");
    EXPECT_EQ(slots.Text(TSlot::R_MepF), "0.35");
    EXPECT_EQ(slots.Text(TSlot::R_StmB), "0.3");
}

// The same calculation shows Effy as "9,18" under a comma separator. Field 5 of the first result
// line, the back pressure, still reads "3.31".
TEST_F(ResultsTest, DisplayUsesTheLocaleSeparatorAndFilesThePoint) {
    SetExampleLocomotive();
    slots.DecimalSeparator = ',';
    OpenFiles();
    Compute();
    calc.Publish();
    EXPECT_EQ(slots.Text(TSlot::R_Effy), "9,18");
    EXPECT_EQ(SplitTabs(ReadLines(dir / "Results.txt")[3])[5], "3.31");
}

// Results.txt holds three header lines and then one tab-separated line per Publish, so lines[3] is
// this calculation. Its fields are cut-off, speed, consumption, modified consumption 14977.96 /
// 0.95 ≈ 15766, IHP, back pressure, tractive effort, MEP, efficiency and cover temperature, some
// padded to a width.
TEST_F(ResultsTest, ResultsLineOfTheWorkedExample) {
    SetExampleLocomotive();
    OpenFiles();
    Compute();
    calc.Publish();
    const auto lines = ReadLines(dir / "Results.txt");
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> expected = {"25.0", "30.0",  "14978", "15766", " 664",
                                               "3.31", " 8297", "76.1",  " 9.2",  " 100"};
    EXPECT_EQ(SplitTabs(lines[3]), expected);
}

// A stationary engine leaves Teff as it was, 8296.93 from the earlier locomotive. That stale value
// reaches neither output: the slot is empty and the tractive-effort column holds "    0".
TEST_F(ResultsTest, StationaryEngineShowsNoTractiveEffort) {
    SetExampleLocomotive();
    calc.Teff = 8296.93;  // left by an earlier locomotive
    calc.Loco = 0;
    calc.Rpm = 200;
    calc.Speed = 200;
    OpenFiles();
    Compute();
    EXPECT_NEAR(calc.Stcons, 22207.28, 0.005);
    EXPECT_NEAR(calc.Ihp, 984.797, 0.0005);
    EXPECT_EQ(calc.Teff, 8296.93);

    calc.Publish();
    EXPECT_EQ(slots.Text(TSlot::R_Teff), "");
    const auto fields = SplitTabs(ReadLines(dir / "Results.txt")[3]);
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[1], "200.0");
    EXPECT_EQ(fields[6], "    0");
}

// admitted359 is the admission at 359 degrees. lbStmV and modifiedColumn are the expected display
// text and Results.txt field 3.
struct AdmissionCase {
    const char* name;
    double admitted359;  // with 1.0 admitted by 180 deg
    const char* lbStmV;
    const char* modifiedColumn;
};

class ModifiedConsumptionTest : public ResultsTest, public ::testing::WithParamInterface<AdmissionCase> {};

// The modified consumption appears only while AdmRatio is below 1. At 0.95 it is 14977.96 / 0.95 ≈
// 15766; at exactly 1.0 or above, the slot is empty and the file column holds "    0".
TEST_P(ModifiedConsumptionTest, ShownOnlyWhenSteamReturnsToTheChest) {
    SetExampleLocomotive();
    calc.SideTable[359].Adm = GetParam().admitted359;
    OpenFiles();
    Compute();
    calc.Publish();
    EXPECT_EQ(slots.Text(TSlot::LbStmV), GetParam().lbStmV);
    EXPECT_EQ(SplitTabs(ReadLines(dir / "Results.txt")[3])[3], GetParam().modifiedColumn);
}

INSTANTIATE_TEST_SUITE_P(AdmRatio, ModifiedConsumptionTest,
                         ::testing::Values(AdmissionCase{"Below1", 0.95, "1.58E4", "15766"},
                                           AdmissionCase{"Exactly1", 1.0, "", "    0"},
                                           AdmissionCase{"Above1", 1.2, "", "    0"}),
                         testsupport::CaseName());

// With AdmRatio zeroed after Compute, Publish throws before touching any output. The slot keeps
// "old", Results.txt keeps its three header lines and detail.txt its two.
TEST_F(ResultsTest, ZeroAdmittedSteamFaultsBeforeAnythingIsShownOrWritten) {
    SetExampleLocomotive();
    OpenFiles();
    Compute();
    calc.AdmRatio = 0;  // a figure Publish divides by
    slots.SetText(TSlot::R_Stcons, "old");
    EXPECT_THROW(calc.Publish(), ArithmeticFault);
    EXPECT_EQ(slots.Text(TSlot::R_Stcons), "old");
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 3u);
    EXPECT_EQ(ReadLines(dir / "detail.txt").size(), 2u);
}

TEST_F(ResultsTest, DetailLineOfOneDegree) {
    SetExampleLocomotive();
    calc.BackTable[90] = DegRow{0.5833, 0.45, 0.0, 0.000002, 0.0, 15.5};
    OpenFiles();
    Compute();
    calc.Publish();
    const auto lines = ReadLines(dir / "detail.txt");
    ASSERT_EQ(lines.size(), 2u + 360u);
    EXPECT_EQ(lines[2 + 90], "90,  0.000002, 15.500000,  0.583300,  0.000000,  0.450000,100.000000");
}

// Publishing twice and then selecting again truncates both files. Only the new engine's headers
// and one calculation remain: 4 lines in Results.txt, and 2 + 360 in detail.txt, one detail line
// per degree.
TEST_F(ResultsTest, SelectingAgainStartsBothFilesAfreshWithTheirHeaders) {
    SetExampleLocomotive();
    OpenFiles();
    Compute();
    calc.Publish();
    calc.Publish();
    std::string error;
    ASSERT_TRUE(calc.OpenResultFiles(dir, "Second engine", error)) << error;
    calc.Publish();

    const std::vector<std::string> results = ReadLines(dir / "Results.txt");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], "Engine: Second engine");
    EXPECT_EQ(results[1], "Cut-off\tSpeed\tSt.cons\tSt,cMod\tIHP\tBackP\tITE\tMEP\tEffy\tCover");
    EXPECT_EQ(results[2], "  %\t mph\t lb/hr\t lb/hr\t psi\t  lb\t psi\t\t%\tdeg C");
    const std::vector<std::string> detail = ReadLines(dir / "detail.txt");
    ASSERT_EQ(detail.size(), 2u + 360u);
    EXPECT_EQ(detail[0], "Engine: Second engine");
    EXPECT_EQ(detail[1],
              "Angle Thick     DelT            Xi                Cond          v//vo          Tcov.");
}

// ---- a result file that cannot be opened or written ----

// One of the two files cannot be opened (a folder stands in its place): neither is emptied
// or created, the user hears which file and why, and no calculation writes to either until
// a selection opens both.
struct UnopenableCase {
    // name is printed for the case through PrintTo; blocked is the file replaced by a folder,
    // other the file that must be left as it was.
    std::string name;
    const char* blocked;  // the file that is a folder
    const char* other;
    bool otherExists;  // with lines of an earlier selection
    friend void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }
};

class UnopenableResultFile : public ResultsTest, public ::testing::WithParamInterface<UnopenableCase> {};

// A folder under the file's name makes its open fail with EISDIR. The error names that path and
// says neither file was started afresh.
TEST_P(UnopenableResultFile, LeavesBothAsTheyWere) {
    const UnopenableCase& c = GetParam();
    fs::create_directories(dir / c.blocked);
    const std::string earlier = "Engine: Earlier\nan earlier line\n";
    if (c.otherExists) {
        std::FILE* f = std::fopen((dir / c.other).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(earlier.c_str(), f);
        std::fclose(f);
    }
    SetExampleLocomotive();
    std::string error;
    EXPECT_FALSE(calc.OpenResultFiles(dir, "Example", error));
    EXPECT_EQ(error,
              "Failed to open '" + (dir / c.blocked).string() + "': " + std::strerror(EISDIR) +
                  ". Neither result file was started afresh; nothing is written to them until the next "
                  "selection.");
    // Both pointers are null even though the other file could have opened. Its earlier text
    // survives, or it is never created.
    EXPECT_EQ(calc.ResultsFile, nullptr);
    EXPECT_EQ(calc.DetailFile, nullptr);

    // With no file open, a calculation writes nothing, shows no box and records no problem; a file
    // left unopened is not treated as a failed write.
    Compute();
    calc.Publish();
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(calc.ResultFileProblem, "");
    EXPECT_TRUE(fs::is_directory(dir / c.blocked));
    if (c.otherExists) {
        EXPECT_EQ(ReadText(dir / c.other), earlier);
    } else {
        EXPECT_FALSE(fs::exists(dir / c.other));
    }

    // Once the folder is gone the next selection starts both afresh.
    fs::remove(dir / c.blocked);
    // Once the folder is removed, selecting again opens and heads both files as usual.
    OpenFiles();
    calc.Publish();
    EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 4u);
    EXPECT_EQ(ReadLines(dir / "detail.txt").size(), 2u + 360u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnopenableResultFile,
    ::testing::Values(UnopenableCase{"ResultsBlockedDetailKept", "Results.txt", "detail.txt", true},
                      UnopenableCase{"ResultsBlockedDetailNotCreated", "Results.txt", "detail.txt", false},
                      UnopenableCase{"DetailBlockedResultsKept", "detail.txt", "Results.txt", true},
                      UnopenableCase{"DetailBlockedResultsNotCreated", "detail.txt", "Results.txt", false}),
    testsupport::CaseName());

// Writes that fail (a full disk, here a file-size limit): each calculation tells once which
// file failed and why, the other file goes on taking its lines, and the failed one takes
// nothing more until the next selection.
struct FullDiskCase {
    // limit is the size in bytes each file may reach; the three flags say where the case is
    // expected to fail.
    std::string name;
    rlim_t limit;       // bytes a file may reach
    bool openSucceeds;  // both headers fit
    bool resultsFails;  // at the first calculation
    bool detailFails;   // at the first calculation (or its header)
    friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDisk : public ResultsTest, public ::testing::WithParamInterface<FullDiskCase> {};

// Compute runs before the limit is set, so only file writes can hit it. When both files fail, the
// expected text joins the Results.txt message and the detail.txt message with a newline. Each
// Publish repeats that text in ResultFileProblem and in one message box.
TEST_P(FullDisk, TellsEachCalculationAndKeepsTheOtherFile) {
    const FullDiskCase& c = GetParam();
    SetExampleLocomotive();
    Compute();
    const std::string tooLarge = std::strerror(EFBIG);
    const auto failed = [&](const char* name) {
        return "Failed to write '" + (dir / name).string() + "': " + tooLarge +
               ". It receives nothing more until the next selection of an engine.";
    };
    std::string expected;
    if (c.resultsFails)
        expected = failed("Results.txt");
    if (c.detailFails)
        expected += (expected.empty() ? "" : "\n") + failed("detail.txt");

    std::vector<std::string> problems;
    {
        // The limit holds only within this block, around the open and the two calculations.
        const testsupport::FileSizeLimit full(c.limit);
        std::string error;
        EXPECT_EQ(calc.OpenResultFiles(dir, "Example", error), c.openSucceeds);
        EXPECT_EQ(error, c.openSucceeds ? "" : expected);
        for (int i = 0; i < 2; ++i) {
            calc.Publish();
            problems.push_back(calc.ResultFileProblem);
        }
    }
    // A failed file's pointer is null afterwards, so it takes no more lines, while the other file
    // keeps working.
    EXPECT_EQ(calc.ResultsFile == nullptr, c.resultsFails);
    EXPECT_EQ(calc.DetailFile == nullptr, c.detailFails);
    const std::vector<std::string> twice(2, expected);
    EXPECT_EQ(problems, twice);
    // The selection's failure is the caller's to show; each calculation shows its own box.
    EXPECT_EQ(messages.Shown, std::vector<TShownBox>(2, TShownBox{expected, "Message", TButtons::Ok, false}));
    if (!c.resultsFails) {
        // Three header lines plus one line for each of the two Publish calls.
        EXPECT_EQ(ReadLines(dir / "Results.txt").size(), 3u + 2u);
    }
    // After a failure the file only shrinks back at the next selection, never grows.
    if (c.detailFails) {
        // Even after two calculations the failed detail.txt stays within the limit, so nothing
        // more was appended after its first failure.
        EXPECT_LE(fs::file_size(dir / "detail.txt"), c.limit);
    }

    // Reopening outside the limit clears ResultFileProblem and starts detail.txt afresh.
    OpenFiles();
    calc.Publish();
    EXPECT_EQ(calc.ResultFileProblem, "");
    EXPECT_EQ(ReadLines(dir / "detail.txt").size(), 2u + 360u);
}

// 2000 bytes fits both headers and the result lines but not 360 detail lines. 150 fits the headers
// only. 40 fits neither header, so the open itself fails with both messages.
INSTANTIATE_TEST_SUITE_P(Files, FullDisk,
                         ::testing::Values(FullDiskCase{"DetailFull", 2000, true, false, true},
                                           FullDiskCase{"BothFull", 150, true, true, true},
                                           FullDiskCase{"HeadersDoNotFit", 40, false, true, true}),
                         testsupport::CaseName());

// A close that fails (its buffered lines cannot be written) is told, naming the file.
TEST_F(ResultsTest, CloseThatFailsIsTold) {
    // fputs leaves 4000 bytes in the stream's buffer. The close must flush them under a 1000-byte
    // limit and fails with EFBIG.
    OpenFiles();
    const std::string big(4000, 'x');
    ASSERT_GE(std::fputs(big.c_str(), calc.ResultsFile), 0);  // stays in the stream's buffer
    std::string problem;
    {
        const testsupport::FileSizeLimit full(1000);
        problem = calc.CloseResultFiles();
    }
    EXPECT_EQ(problem,
              "Failed to close '" + (dir / "Results.txt").string() + "': " + std::strerror(EFBIG) + ".");
    // Both pointers are null after CloseResultFiles, even when a close failed.
    EXPECT_EQ(calc.ResultsFile, nullptr);
    EXPECT_EQ(calc.DetailFile, nullptr);
}

// The first comma-decimal locale that can be made becomes the thread's locale through uselocale;
// the test is skipped if none is installed. The previous locale is restored right after Publish,
// before any check.
TEST_F(ResultsTest, NumbersInFilesUseThePointUnderACommaLocale) {
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE"};
    locale_t comma = static_cast<locale_t>(nullptr);
    for (const char* name : commaLocales) {
        comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (comma != static_cast<locale_t>(nullptr))
            break;
    }
    if (comma == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const locale_t previous = uselocale(comma);

    SetExampleLocomotive();
    OpenFiles();
    Compute();
    calc.Publish();
    uselocale(previous);
    freelocale(comma);

    // "25.0" keeps its point. In detail.txt the comma after 7 separates fields, and the value
    // after it still uses a point.
    EXPECT_EQ(SplitTabs(ReadLines(dir / "Results.txt")[3])[0], "25.0");
    EXPECT_EQ(ReadLines(dir / "detail.txt")[2 + 7].substr(0, 12), "7,  0.000000");
}

// Lap is one inch in metres, lead an eighth of it, Lex zero and c_s 3. SetUpValveGear prepares the
// gear for the 25 % cut-off before any event is asked for.
TEST_F(ResultsTest, ValveEventsOnBothSides) {
    // Lead one eighth of the lap, rod three strokes, 25 % cut-off, no exhaust lap.
    calc.Lap = 0.0254;
    calc.lead = calc.Lap * 0.125;
    calc.Lex = 0;
    calc.c_s = 3;
    calc.Cutoff = 0.25;
    calc.SetUpValveGear();

    const double degree = 3.14159 / 180;
    // frontX gives the piston's fraction of stroke at crank angle theta for a rod three strokes
    // long: at 0 it is 3 + 0.5 − 3 − 0.5 = 0, and at pi it is 1. backX measures the back stroke
    // from 0 to 1 the same way.
    const auto frontX = [](double theta) {
        const double s = std::sin(theta);
        return 3 + 0.5 - std::sqrt(9 - s * s / 4) - 0.5 * std::cos(theta);
    };
    const auto backX = [](double theta) {
        const double s = std::sin(theta);
        return 0.5 - 3 + std::sqrt(9 - s * s / 4) - 0.5 * std::cos(theta);
    };
    calc.BackSide = 0;
    EXPECT_NEAR(calc.PistonAtCutoff(), 0.25, 5e-6);  // the events use 3.14159 for pi
    EXPECT_NEAR(calc.PistonAtAdmission(), frontX(-12.60 * degree), 2e-4);
    EXPECT_NEAR(calc.PistonAtRelease(), frontX(111.75 * degree), 2e-4);
    EXPECT_NEAR(calc.PistonAtCompression(), frontX(-68.25 * degree), 2e-4);
    // On the back side the same gear cuts off at 0.192307 of the stroke, not 0.25, because backX
    // is not a mirror of frontX.
    calc.BackSide = 1;
    EXPECT_NEAR(calc.PistonAtCutoff(), 0.192307, 5e-6);
    EXPECT_NEAR(calc.PistonAtAdmission(), backX(-12.60 * degree), 2e-4);
    EXPECT_NEAR(calc.PistonAtRelease(), backX(111.75 * degree), 2e-4);
    EXPECT_NEAR(calc.PistonAtCompression(), backX(-68.25 * degree), 2e-4);
}

}  // namespace
