// The saturated-steam table: the shipped file against IAPWS-IF97, the two lookups at
// the table's edges, and where and how the file is found and read.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/StmData.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

// The shipped steam table is read from the data folder of the source tree. STEAMCARD_SOURCE_DIR
// comes from the build, so these tests do not depend on the working folder.
const fs::path kDataDir = fs::path(STEAMCARD_SOURCE_DIR) / "data";
// Column 6 of each row holds the saturation pressure in MPa. The damage messages below name the
// other columns: 1 is vg, 2 is hf and 3 is hg.
constexpr int kP = 6;  // pressure column

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Copies each recorded box as a (text, caption) pair, in the order the boxes were shown. A
// comparison with Boxes therefore checks the count, the order and both strings; the result is
// empty when nothing was shown.
Boxes shownBoxes(const TScriptedMessages& messages) {
    Boxes boxes;
    for (const TShownBox& box : messages.Shown) boxes.emplace_back(box.Text, box.Caption);
    return boxes;
}

// Half a unit in the fifth significant digit of `expected`.
double fiveDigits(double expected) {
    // Example: for 419.099, log10 is 2.62 and its floor is 2, so the tolerance is 0.5 × 10^(2−4) =
    // 0.005. For 0.101418, the floor is −1, giving 5e-6. fabs lets negative values use the same
    // rule.
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 4);
}

// ---- The shipped table against published IAPWS-IF97 saturation values ----

struct SaturationCase {
    const char* name;
    // The whole-degree temperature, which is also the table row: row 100 holds 100 deg C.
    int tempC;
    double psatMpa, hf, hg;
};

class ShippedTable : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(ShippedTable, MatchesIf97ToFiveDigits) {
    const SaturationCase& c = GetParam();
    TScriptedMessages messages;
    // The final false limits the search to kDataDir, so a copy placed elsewhere cannot stand in
    // for the shipped file.
    TStmData steam(messages, kDataDir, false);
    const double* row = steam.Table[c.tempC];
    EXPECT_NEAR(row[6], c.psatMpa, fiveDigits(c.psatMpa));
    EXPECT_NEAR(row[2], c.hf, fiveDigits(c.hf));
    EXPECT_NEAR(row[3], c.hg, fiveDigits(c.hg));

    // The lookup by pressure finds the saturation temperature again.
    SteamProps props{};
    // Mode 1 looks up by pressure. A return of 0 means the pressure is inside the table, and
    // element 7 of the result holds the interpolated temperature index.
    ASSERT_EQ(steam.Lookup(props, 1, c.psatMpa), 0);
    EXPECT_NEAR(props[7], c.tempC, 0.001);
}

// IAPWS-IF97 (region 4 with regions 1 and 2), as tabulated in the IF97 steam tables.
INSTANTIATE_TEST_SUITE_P(Steam, ShippedTable,
                         ::testing::Values(SaturationCase{"At100C", 100, 0.101418, 419.099, 2675.57},
                                           SaturationCase{"At180C", 180, 1.00263, 763.188, 2777.22},
                                           SaturationCase{"At300C", 300, 8.58771, 1344.77, 2749.57}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ShippedTableShape, PressureRisesToTheCriticalPointAndZeroDegreesIsRowZero) {
    // 21000 bytes is 375 rows of seven 8-byte doubles; the TwoRowsLong case below is this plus 112
    // bytes.
    EXPECT_EQ(fs::file_size(kDataDir / "BINPSTM.BIN"), 21000u);
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    // Pressure must rise strictly from each row to the next. A dip or a flat step is a damage case
    // further down.
    for (int r = 1; r < kSteamRows; ++r) EXPECT_GT(steam.Table[r][kP], steam.Table[r - 1][kP]) << "row " << r;
    EXPECT_NEAR(steam.Table[0][kP], 0.000611213, 1e-9);   // saturation pressure at 0 deg C
    EXPECT_NEAR(steam.Table[374][kP], 22.064, 1e-9);      // critical pressure
    // Column 1 is the specific volume, so the critical density of 322 kg/m3 appears as its
    // reciprocal.
    EXPECT_NEAR(steam.Table[374][1], 1.0 / 322.0, 1e-9);  // critical density 322 kg/m3
}

// ---- Lookups at the edges of the table ----

struct LookupCase {
    const char* name;
    // 1 looks up by pressure; 0 looks up by temperature index, which is the row number in deg C.
    std::int32_t byPressure;
    // A function of the loaded table, so a case can name a pressure by its row before any table
    // exists.
    double (*input)(const TStmData&);
    int rc;            // 0 inside, 1 outside
    double t, tTol;    // expected index, when inside
    int rowLo;         // result mixes rows rowLo and rowLo + 1 ...
    double frac;       // ... in this proportion
    // With zero the check is exact equality; otherwise it is relative to each expected value.
    double rowRelTol;  // 0: exactly
    Boxes boxes;
};

double pressureOf(const TStmData& s, int r) {
    return s.Table[r][kP];
}

const Boxes kNoBox{};
const Boxes kOutOfRange{{"Out of range of Steam Tables", "Try Again?"}};
const Boxes kNegative{{"Pressure cannot be negative", "Message"}};

// Worked case: the pressure midway between rows 100 and 101 must give index 100.5 and an even mix
// of those rows. The edges are asymmetric: row 0's own pressure is inside, but row 374's pressure,
// or an index of 374, is outside, while 373.999 is inside. A pressure of zero or below is read as
// 0.0007 MPa, and a negative one first shows its box.
const LookupCase kLookupCases[] = {
    {"PressureOfRow150", 1, [](const TStmData& s) { return pressureOf(s, 150); }, 0, 150, 0, 150, 0, 0,
     kNoBox},
    {"PressureOfRow1", 1, [](const TStmData& s) { return pressureOf(s, 1); }, 0, 1, 0, 1, 0, 0, kNoBox},
    {"PressureOfRow373", 1, [](const TStmData& s) { return pressureOf(s, 373); }, 0, 373, 0, 373, 0, 0,
     kNoBox},
    {"MidwayRows100And101", 1,
     [](const TStmData& s) { return (pressureOf(s, 100) + pressureOf(s, 101)) / 2; }, 0, 100.5, 1e-9, 100,
     0.5, 1e-9, kNoBox},
    {"BetweenRows373And374", 1,
     [](const TStmData& s) { return (pressureOf(s, 373) + pressureOf(s, 374)) / 2; }, 0, 373.5, 1e-9, 373,
     0.5, 1e-9, kNoBox},
    {"PressureOfRow0", 1, [](const TStmData& s) { return pressureOf(s, 0); }, 0, 0, 0, 0, 0, 0, kNoBox},
    {"BetweenZeroAndRow0", 1, [](const TStmData& s) { return pressureOf(s, 0) * 0.99; }, 1, 0, 0, 0, 0, 0,
     kOutOfRange},
    // 0.0007 MPa lies between rows 1 and 2: saturation at about 1.88 deg C.
    {"ZeroPressureTakenAs0_0007", 1, [](const TStmData&) { return 0.0; }, 0, 1.88, 0.005, 1, 0.88, 0.01,
     kNoBox},
    {"NegativePressureWarnsThenTakes0_0007", 1, [](const TStmData&) { return -0.5; }, 0, 1.88, 0.005, 1, 0.88,
     0.01, kNegative},
    {"PressureOfRow374", 1, [](const TStmData& s) { return pressureOf(s, 374); }, 1, 0, 0, 0, 0, 0,
     kOutOfRange},
    {"AboveRow374", 1, [](const TStmData&) { return 30.0; }, 1, 0, 0, 0, 0, 0, kOutOfRange},
    {"Index0", 0, [](const TStmData&) { return 0.0; }, 0, 0, 0, 0, 0, 0, kNoBox},
    {"Index180_25", 0, [](const TStmData&) { return 180.25; }, 0, 180.25, 0, 180, 0.25, 1e-12, kNoBox},
    {"Index373_999", 0, [](const TStmData&) { return 373.999; }, 0, 373.999, 0, 373, 0.999, 1e-9, kNoBox},
    {"Index374", 0, [](const TStmData&) { return 374.0; }, 1, 0, 0, 0, 0, 0, kOutOfRange},
    {"IndexNegative", 0, [](const TStmData&) { return -0.001; }, 1, 0, 0, 0, 0, 0, kOutOfRange},
};

class SteamLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SteamLookup, GivesTheRowOrEightZeros) {
    const LookupCase& c = GetParam();
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    SteamProps props;
    // fill sets every element of props, including the index in element 7, so a zero after an
    // out-of-range lookup can only have come from the lookup.
    props.fill(7.0);  // a stale result that an out-of-range lookup must wipe

    // The input is evaluated only after the table has loaded, since most cases read their pressure
    // from it.
    const int rc = steam.Lookup(props, c.byPressure, c.input(steam));

    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(shownBoxes(messages), c.boxes);
    if (c.rc != 0) {
        // Every element is wiped, not just the table columns, whenever the lookup reports out of
        // range.
        for (double v : props) EXPECT_EQ(v, 0.0);
        return;
    }
    EXPECT_NEAR(props[7], c.t, c.tTol);
    for (int col = 0; col < kSteamCols; ++col) {
        const double lo = steam.Table[c.rowLo][col];
        // Linear interpolation between rows rowLo and rowLo + 1. A fraction of zero compares
        // against the row itself, so an exact hit must reproduce the stored value bit for bit.
        const double expected = c.frac == 0 ? lo : lo + c.frac * (steam.Table[c.rowLo + 1][col] - lo);
        if (c.rowRelTol == 0) {
            EXPECT_EQ(props[col], expected) << "column " << col;
        } else {
            // The absolute floor of 1e-15 keeps the tolerance above zero when an interpolated
            // value is itself zero.
            EXPECT_NEAR(props[col], expected, c.rowRelTol * std::fabs(expected) + 1e-15) << "column " << col;
        }
        // The lookup also leaves its result in the public Row member, which must agree column for
        // column with props.
        EXPECT_EQ(steam.Row[col], props[col]) << "column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Steam, SteamLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The calculation asks before it looks up: the answer is the lookup's own, and asking shows
// nothing.
TEST(SteamCovers, AnswersAsTheLookupByPressureFinds) {
    TScriptedMessages messages;
    const TStmData steam(messages, kDataDir, false);
    for (const LookupCase& c : kLookupCases) {
        // Covers takes only a pressure, so the index-mode cases have no counterpart here.
        if (c.byPressure == 0)
            continue;
        EXPECT_EQ(steam.Covers(c.input(steam)), c.rc == 0) << c.name;
    }
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(steam.LowestPressure(), steam.Table[0][kP]);
    EXPECT_EQ(steam.HighestPressure(), steam.Table[kSteamRows - 1][kP]);
    // A NaN pressure is an arithmetic fault even when only asking, not a false answer.
    EXPECT_THROW(steam.Covers(std::nan("")), ArithmeticFault);
}

// A box may run the platform's own arithmetic; the calculation must not see its flags.
class FlagRaisingMessages : public TScriptedMessages {
  public:
    // Raises divide-by-zero, overflow and invalid before recording the box, standing in for a
    // dialog that does its own floating-point arithmetic.
    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override {
        std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        return TScriptedMessages::Show(text, caption, buttons);
    }
};

TEST(SteamLookupBoxes, LeaveTheFloatingPointFlagsAlone) {
    FlagRaisingMessages messages;
    TStmData steam(messages, kDataDir, false);
    SteamProps props{};
    // Clearing first means only flags raised during the two lookups, including those from the
    // boxes, can fail the check.
    ClearFpFlags();
    steam.Lookup(props, 1, -1.0);
    // Index 400 is past row 374, so this lookup shows the out-of-range box; with the negative
    // pressure above, that makes two boxes.
    steam.Lookup(props, 0, 400.0);
    EXPECT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(SteamLookupNaN, IsAnInvalidOperationInEitherMode) {
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    SteamProps props{};
    // Both modes must reject NaN with a fault before any box is shown.
    for (std::int32_t mode : {0, 1}) {
        EXPECT_THROW(steam.Lookup(props, mode, std::nan("")), ArithmeticFault) << "mode " << mode;
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// ---- Finding and reading the file ----

class SteamFile : public ::testing::Test {
  protected:
    // Loads the shipped table once for each test, as the byte-for-byte reference for copies
    // written to the temporary folder.
    void SetUp() override {
        TScriptedMessages messages;
        TStmData reference(messages, kDataDir, false);
        std::memcpy(m_reference, reference.Table, sizeof m_reference);
    }

    // Writes the first count bytes of the shipped file under the given name, so a test controls
    // both the spelling of the name and the length.
    void writeBytes(const std::string& name, std::size_t count) {
        std::ifstream in(kDataDir / "BINPSTM.BIN", std::ios::binary);
        std::vector<char> bytes(count);
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        std::ofstream(m_dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(count));
    }

    testsupport::TempDir m_temp;
    // Initialised from m_temp, which works only because m_temp is declared first and so is
    // constructed first.
    fs::path m_dir = m_temp.Path();
    double m_reference[kSteamRows][kSteamCols];
};

TEST_F(SteamFile, IsFoundUnderACaseVariantOfItsName) {
    for (const char* name : {"binpstm.bin", "BinPstm.Bin"}) {
        writeBytes(name, 21000);
        TScriptedMessages messages;
        TStmData steam(messages, m_dir, false);
        EXPECT_EQ(std::memcmp(steam.Table, m_reference, sizeof m_reference), 0) << name;
        // Removing each copy leaves the next spelling as the only file in the folder.
        fs::remove(m_dir / name);
    }
}

TEST_F(SteamFile, MissingEverywhereIsASteamFileErrorWithoutABox) {
    // An empty path from FindFile means not found. The constructor's error below names the file in
    // lower case but reports the upper-case name in its details, with the single folder searched.
    EXPECT_TRUE(TStmData::FindFile(m_dir, false).empty());
    TScriptedMessages messages;
    try {
        TStmData steam(messages, m_dir, false);
        FAIL() << "no error for a missing steam table";
    } catch (const SteamFileError& e) {
        EXPECT_STREQ(e.what(), "Failed to open steam file, 'binpstm.bin'");
        EXPECT_EQ(e.Details(), "Looked for BINPSTM.BIN in: " + m_dir.string());
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// The places told when the table is missing: the folder given, then beside the program,
// then the installation's share folder.
TEST_F(SteamFile, IsLookedForInTheFolderThenBesideTheProgramThenItsShareFolder) {
    // /proc/self/exe is the Linux link to the running program, so this test assumes Linux.
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::vector<fs::path> folders = TStmData::SearchFolders(m_dir);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], m_dir);
    EXPECT_EQ(fs::weakly_canonical(folders[1]), fs::weakly_canonical(exeDir));
    EXPECT_EQ(fs::weakly_canonical(folders[2]), fs::weakly_canonical(exeDir / ".." / "share" / "steamcard"));
    // Passing false drops the two fallback folders and keeps only the folder given.
    EXPECT_EQ(TStmData::SearchFolders(m_dir, false), std::vector<fs::path>{m_dir});
}

// A folder given relative to the working folder is told as the folder it is.
TEST_F(SteamFile, AMissingTableNamesARelativeFolderAsAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    fs::create_directory("sub");
    const fs::path sub = fs::current_path() / "sub";
    TScriptedMessages messages;
    std::string details;
    try {
        // If nothing is thrown, details stays empty and the final check fails.
        TStmData steam(messages, "sub", false);
    } catch (const SteamFileError& e) {
        details = e.Details();
    }
    // The working folder is restored before checking, so a failure cannot leave later tests
    // running in the temporary folder.
    fs::current_path(before);
    EXPECT_EQ(details, "Looked for BINPSTM.BIN in: " + sub.string());
}

TEST_F(SteamFile, AFolderWithoutItFallsBackToTheCopyBesideTheProgram) {
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    // This precondition is asserted because the fallback can only be shown if the build has copied
    // the file beside the test program.
    ASSERT_TRUE(fs::exists(exeDir / "BINPSTM.BIN")) << "the build copies the table beside the test program";
    EXPECT_EQ(TStmData::FindFile(m_dir), exeDir / "BINPSTM.BIN");
    TScriptedMessages messages;
    // Without the false argument the fallback folders are searched too, so the empty temporary
    // folder does not stop the load.
    TStmData steam(messages, m_dir);
    EXPECT_EQ(std::memcmp(steam.Table, m_reference, sizeof m_reference), 0);
}

// A damaged table abandons the calculation with a message naming the file and the defect,
// as a missing one does, instead of faulting or giving a wrong saturation temperature.
struct DamageCase {
    std::string name;
    // Either truncates the shipped bytes or pads them with zero bytes up to this count; the table
    // data never goes past 21000.
    std::size_t bytes;  // of the shipped table, then one more of 0x00 when above 21000
    // Spoils one value; none when null.
    void (*spoil)(double (&table)[kSteamRows][kSteamCols]);
    std::string defect;
    // Lets the test framework print the case by name instead of dumping the struct's bytes.
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// Reuses SteamFile's temporary folder and reference table, and adds a damage case as the
// parameter.
class DamagedSteamFile : public SteamFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSteamFile, IsASteamFileErrorNamingTheDefect) {
    const DamageCase& c = GetParam();
    double table[kSteamRows][kSteamCols];
    std::memcpy(table, m_reference, sizeof table);
    if (c.spoil != nullptr)
        c.spoil(table);
    // Takes exactly 21000 bytes of the spoiled table, however large the array is.
    std::vector<char> bytes(reinterpret_cast<const char*>(table),
                            reinterpret_cast<const char*>(table) + 21000);
    // resize truncates for the short cases and appends zero bytes for the long ones.
    bytes.resize(c.bytes, '\0');
    std::ofstream(m_dir / "BINPSTM.BIN", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    TScriptedMessages messages;
    try {
        TStmData steam(messages, m_dir, false);
        FAIL() << "no error for a damaged table";
    } catch (const SteamFileError& e) {
        // The message is the full path followed by the defect, so a caller can show where the bad
        // file is.
        EXPECT_EQ(std::string(e.what()), (m_dir / "BINPSTM.BIN").string() + " is damaged: " + c.defect);
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// The NaN case expects the not-finite message rather than a pressure-order message, so a
// non-finite value is reported as that defect. Reversing the pressure column makes row 0 the
// highest, so the first failure is at row 1.
INSTANTIATE_TEST_SUITE_P(
    Steam, DamagedSteamFile,
    ::testing::Values(DamageCase{"Empty", 0, nullptr, "0 bytes, 21000 expected"},
                      DamageCase{"Truncated", 2999, nullptr, "2999 bytes, 21000 expected"},
                      DamageCase{"OneByteShort", 20999, nullptr, "20999 bytes, 21000 expected"},
                      DamageCase{"OneByteLong", 21001, nullptr, "21001 bytes, 21000 expected"},
                      DamageCase{"TwoRowsLong", 21112, nullptr, "21112 bytes, 21000 expected"},
                      DamageCase{"NaNPressure", 21000, [](auto& rows) { rows[150][kP] = std::nan(""); },
                                 "row 150 (150 deg C), column 6 (pressure, MPa) is not a finite number"},
                      DamageCase{"InfiniteVapourEnthalpy", 21000, [](auto& rows) { rows[200][3] = INFINITY; },
                                 "row 200 (200 deg C), column 3 (hg, kJ/kg) is not a finite number"},
                      DamageCase{"ZeroPressureAtZeroDegrees", 21000, [](auto& rows) { rows[0][kP] = 0; },
                                 "row 0 (0 deg C), column 6 (pressure, MPa) is not positive"},
                      DamageCase{"NegativeVolume", 21000, [](auto& rows) { rows[10][1] = -rows[10][1]; },
                                 "row 10 (10 deg C), column 1 (vg, m3/kg) is not positive"},
                      DamageCase{"NegativeLiquidEnthalpyAboveTheTriplePoint", 21000,
                                 [](auto& rows) { rows[1][2] = -1; },
                                 "row 1 (1 deg C), column 2 (hf, kJ/kg) is not positive"},
                      DamageCase{"DippingPressure", 21000, [](auto& rows) { rows[101][kP] = rows[99][kP]; },
                                 "the pressure of row 101 is not above that of row 100"},
                      DamageCase{"FlatPressure", 21000, [](auto& rows) { rows[300][kP] = rows[299][kP]; },
                                 "the pressure of row 300 is not above that of row 299"},
                      DamageCase{"ReversedPressureColumn", 21000,
                                 [](auto& rows) {
                                     // Swaps pairs from both ends; with an odd number of rows the
                                     // middle row stays where it is.
                                     for (int r = 0; r < kSteamRows / 2; ++r)
                                         std::swap(rows[r][kP], rows[kSteamRows - 1 - r][kP]);
                                 },
                                 "the pressure of row 1 is not above that of row 0"}),
    testsupport::CaseName());

// The shipped table's liquid enthalpy and entropy are slightly negative at 0 deg C, just
// below the triple point: a sound table, read as it is.
TEST_F(SteamFile, NegativeLiquidValuesAtZeroDegreesAreSound) {
    // Columns 2 and 4 are below zero at 0 deg C in the shipped table. The NegativeLiquidEnthalpy
    // case shows the positivity rule for hf rejects a negative at row 1 but not at row 0.
    ASSERT_LT(m_reference[0][2], 0);
    ASSERT_LT(m_reference[0][4], 0);
    writeBytes("BINPSTM.BIN", 21000);
    TScriptedMessages messages;
    TStmData steam(messages, m_dir, false);
    EXPECT_EQ(std::memcmp(steam.Table, m_reference, sizeof m_reference), 0);
}

}  // namespace
