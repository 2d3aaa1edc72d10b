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

#include "calc/FpFault.h"
#include "calc/StmData.h"
#include "library/Errors.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = fs::path(STEAMCARD_SOURCE_DIR) / "data";
constexpr int kP = 6;  // pressure column

using Boxes = std::vector<std::pair<std::string, std::string>>;

Boxes shownBoxes(const TScriptedMessages& messages) {
    Boxes boxes;
    for (const TShownBox& box : messages.Shown) boxes.emplace_back(box.Text, box.Caption);
    return boxes;
}

// Half a unit in the fifth significant digit of `expected`.
double fiveDigits(double expected) {
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 4);
}

// ---- The shipped table against published IAPWS-IF97 saturation values ----

struct SaturationCase {
    const char* name;
    int tempC;
    double psatMpa, hf, hg;
};

class ShippedTable : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(ShippedTable, MatchesIf97ToFiveDigits) {
    const SaturationCase& c = GetParam();
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    const double* row = steam.Table[c.tempC];
    EXPECT_NEAR(row[6], c.psatMpa, fiveDigits(c.psatMpa));
    EXPECT_NEAR(row[2], c.hf, fiveDigits(c.hf));
    EXPECT_NEAR(row[3], c.hg, fiveDigits(c.hg));

    // The lookup by pressure finds the saturation temperature again.
    SteamProps props{};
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
    EXPECT_EQ(fs::file_size(kDataDir / "BINPSTM.BIN"), 21000u);
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    for (int r = 1; r < kSteamRows; ++r) EXPECT_GT(steam.Table[r][kP], steam.Table[r - 1][kP]) << "row " << r;
    EXPECT_NEAR(steam.Table[0][kP], 0.000611213, 1e-9);   // saturation pressure at 0 deg C
    EXPECT_NEAR(steam.Table[374][kP], 22.064, 1e-9);      // critical pressure
    EXPECT_NEAR(steam.Table[374][1], 1.0 / 322.0, 1e-9);  // critical density 322 kg/m3
}

// ---- Lookups at the edges of the table ----

struct LookupCase {
    const char* name;
    std::int32_t byPressure;
    double (*input)(const TStmData&);
    int rc;            // 0 inside, 1 outside
    double t, tTol;    // expected index, when inside
    int rowLo;         // result mixes rows rowLo and rowLo + 1 ...
    double frac;       // ... in this proportion
    double rowRelTol;  // 0: exactly
    Boxes boxes;
};

double pressureOf(const TStmData& s, int r) {
    return s.Table[r][kP];
}

const Boxes kNoBox{};
const Boxes kOutOfRange{{"Out of range of Steam Tables", "Try Again?"}};
const Boxes kNegative{{"Pressure cannot be negative", "Message"}};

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
    props.fill(7.0);  // a stale result that an out-of-range lookup must wipe

    const int rc = steam.Lookup(props, c.byPressure, c.input(steam));

    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(shownBoxes(messages), c.boxes);
    if (c.rc != 0) {
        for (double v : props) EXPECT_EQ(v, 0.0);
        return;
    }
    EXPECT_NEAR(props[7], c.t, c.tTol);
    for (int col = 0; col < kSteamCols; ++col) {
        const double lo = steam.Table[c.rowLo][col];
        const double expected = c.frac == 0 ? lo : lo + c.frac * (steam.Table[c.rowLo + 1][col] - lo);
        if (c.rowRelTol == 0) {
            EXPECT_EQ(props[col], expected) << "column " << col;
        } else {
            EXPECT_NEAR(props[col], expected, c.rowRelTol * std::fabs(expected) + 1e-15) << "column " << col;
        }
        EXPECT_EQ(steam.Row[col], props[col]) << "column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Steam, SteamLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A box may run the platform's own arithmetic; the calculation must not see its flags.
class FlagRaisingMessages : public TScriptedMessages {
  public:
    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override {
        std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        return TScriptedMessages::Show(text, caption, buttons);
    }
};

TEST(SteamLookupBoxes, LeaveTheFloatingPointFlagsAlone) {
    FlagRaisingMessages messages;
    TStmData steam(messages, kDataDir, false);
    SteamProps props{};
    ClearFpFlags();
    steam.Lookup(props, 1, -1.0);
    steam.Lookup(props, 0, 400.0);
    EXPECT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(SteamLookupNaN, IsAnInvalidOperationInEitherMode) {
    TScriptedMessages messages;
    TStmData steam(messages, kDataDir, false);
    SteamProps props{};
    for (std::int32_t mode : {0, 1}) {
        EXPECT_THROW(steam.Lookup(props, mode, std::nan("")), ArithmeticFault) << "mode " << mode;
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// ---- Finding and reading the file ----

class SteamFile : public ::testing::Test {
  protected:
    void SetUp() override {
        TScriptedMessages messages;
        TStmData reference(messages, kDataDir, false);
        std::memcpy(m_reference, reference.Table, sizeof m_reference);
    }

    void writeBytes(const std::string& name, std::size_t count) {
        std::ifstream in(kDataDir / "BINPSTM.BIN", std::ios::binary);
        std::vector<char> bytes(count);
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        std::ofstream(m_dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(count));
    }

    testsupport::TempDir m_temp;
    fs::path m_dir = m_temp.Path();
    double m_reference[kSteamRows][kSteamCols];
};

TEST_F(SteamFile, IsFoundUnderACaseVariantOfItsName) {
    for (const char* name : {"binpstm.bin", "BinPstm.Bin"}) {
        writeBytes(name, 21000);
        TScriptedMessages messages;
        TStmData steam(messages, m_dir, false);
        EXPECT_EQ(std::memcmp(steam.Table, m_reference, sizeof m_reference), 0) << name;
        fs::remove(m_dir / name);
    }
}

TEST_F(SteamFile, MissingEverywhereIsASteamFileErrorWithoutABox) {
    EXPECT_TRUE(TStmData::FindFile(m_dir, false).empty());
    TScriptedMessages messages;
    try {
        TStmData steam(messages, m_dir, false);
        FAIL() << "no error for a missing steam table";
    } catch (const SteamFileError& e) {
        EXPECT_STREQ(e.what(), "Failed to open steam file, 'binpstm.bin'");
    }
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SteamFile, AFolderWithoutItFallsBackToTheCopyBesideTheProgram) {
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    ASSERT_TRUE(fs::exists(exeDir / "BINPSTM.BIN")) << "the build copies the table beside the test program";
    EXPECT_EQ(TStmData::FindFile(m_dir), exeDir / "BINPSTM.BIN");
    TScriptedMessages messages;
    TStmData steam(messages, m_dir);
    EXPECT_EQ(std::memcmp(steam.Table, m_reference, sizeof m_reference), 0);
}

TEST_F(SteamFile, AShortFileLeavesTheUnreadValuesZero) {
    // Ten whole rows, three values of the eleventh and half of a fourth.
    writeBytes("BINPSTM.BIN", 10 * 56 + 3 * 8 + 4);
    TScriptedMessages messages;
    TStmData steam(messages, m_dir, false);
    for (int r = 0; r < kSteamRows; ++r) {
        for (int c = 0; c < kSteamCols; ++c) {
            const bool read = r < 10 || (r == 10 && c < 3);
            EXPECT_EQ(steam.Table[r][c], read ? m_reference[r][c] : 0.0) << "row " << r << " column " << c;
        }
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// Above the last pressure read, the search reaches the zero rows and divides by their zero
// pressure step: a division-by-zero fault, without an out-of-range box before it. Below
// it the short table serves as the whole one does.
TEST_F(SteamFile, APressureBeyondAShortFileIsADivisionByZeroWithoutABox) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{100 * 56}}) {
        writeBytes("BINPSTM.BIN", bytes);
        TScriptedMessages messages;
        TStmData steam(messages, m_dir, false);
        SteamProps props{};
        try {
            steam.Lookup(props, 1, 1.0);
            FAIL() << bytes << " bytes: no fault";
        } catch (const ArithmeticFault& e) {
            EXPECT_STREQ(e.what(), "Floating point division by zero") << bytes << " bytes";
        }
        EXPECT_TRUE(messages.Shown.empty()) << bytes << " bytes";
    }
    TScriptedMessages messages;
    TStmData steam(messages, m_dir, false);
    SteamProps props{};
    EXPECT_EQ(steam.Lookup(props, 1, m_reference[50][kP]), 0);
    EXPECT_EQ(props[7], 50.0);
}

}  // namespace
