// steamcard-cli derive: a variant holds its base's bytes but for the name and the fields
// set, is stored where a saved engine goes, and every refusal leaves the library's bytes as
// they were and names what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "library/EngineFields.h"
#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::Cli;
using testsupport::CliRun;

// Two engines of one name, told apart by their steam lap: the selector picks the first.
std::vector<INDATA> Library() {
    INDATA later = testsupport::TwoCylinderLoco("Loco");
    later.Lap = 1.5;
    INDATA mill = testsupport::MillEngine("Mill \xE9");
    // Bytes the program never sets ride along into a variant unchanged.
    std::memset(mill.Reserved, 'r', sizeof mill.Reserved);
    return {testsupport::TwoCylinderLoco("Loco"), mill, later};
}

INDATA Named(INDATA engine, const char* latin1) {
    std::memset(engine.Name, 0, sizeof engine.Name);
    SetRecordName(engine, latin1);
    return engine;
}

struct StoredCase {
    std::string name;
    std::vector<std::string> args;  // after "derive --dir DIR"
    // The library expected afterwards, from the library before.
    std::function<std::vector<INDATA>(std::vector<INDATA>)> expected;
};

class DeriveStores : public ::testing::TestWithParam<StoredCase> {};

TEST_P(DeriveStores, TheVariantDiffersFromItsBaseOnlyWhereItWasToldTo) {
    const StoredCase& c = GetParam();
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    std::vector<std::string> args{"derive", "--dir", dir.Path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("stored in"), std::string::npos) << run.err;

    const std::vector<INDATA> stored = libtest::ReadEngines(dir / "eng_cyl.dat");
    const std::vector<INDATA> expected = c.expected(Library());
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_TRUE(libtest::SameBytes(stored[i], expected[i]))
            << "record " << i << ": " << RecordName(stored[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, DeriveStores,
    ::testing::Values(StoredCase{"OneRealAddedAtTheEnd",
                                 {"-e", "Loco", "--set", "lap_in=1.25", "-n", "Loco long lap"},
                                 [](std::vector<INDATA> library) {
                                     INDATA variant = Named(library[0], "Loco long lap");
                                     variant.Lap = 1.25;
                                     library.push_back(variant);
                                     return library;
                                 }},
                      StoredCase{"AListAndARepeatedSetWithAnInteger",
                                 {"-e", "Mill \xC3\xA9", "--set", "pex_psig=-3.5,nc=2", "--set", "db_in=4",
                                  "-n", "Mill \xC3\xA9 twin"},
                                 [](std::vector<INDATA> library) {
                                     INDATA variant = Named(library[1], "Mill \xE9 twin");
                                     variant.pex = -3.5;
                                     variant.Nc = 2;
                                     variant.Db = 4;
                                     library.push_back(variant);
                                     return library;
                                 }},
                      StoredCase{"ReplaceTakesThePlaceOfTheFirstOfThatName",
                                 {"-e", "Mill \xC3\xA9", "--set", "lead_in=0.125", "-n", "Loco", "--replace"},
                                 [](std::vector<INDATA> library) {
                                     INDATA variant = Named(library[1], "Loco");
                                     variant.lead = 0.125;
                                     library[0] = variant;
                                     return library;
                                 }}),
    testsupport::CaseName());

// A field set by its metric key is read in that key's unit, as an import reads it: the
// variant is the same record, byte for byte, as the one set in inches and psig.
struct UnitsCase {
    std::string name;
    std::string imperial;  // --set of the imperial keys
    std::string metric;    // the same values by the metric keys
    double INDATA::*member;
    double stored;  // the value the record holds of the first key
};

class DeriveInEitherUnits : public ::testing::TestWithParam<UnitsCase> {};

INDATA DerivedBy(const std::string& settings) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    const CliRun run = Cli({"derive", "--dir", dir.Path().string(), "-e", "Loco", "--set", settings, "-n", "V"});
    EXPECT_EQ(run.code, 0) << settings << ": " << run.err;
    const std::vector<INDATA> stored = libtest::ReadEngines(dir / "eng_cyl.dat");
    return stored.size() == Library().size() + 1 ? stored.back() : INDATA{};
}

TEST_P(DeriveInEitherUnits, StoresTheSameRecord) {
    const UnitsCase& c = GetParam();
    const INDATA imperial = DerivedBy(c.imperial);
    const INDATA metric = DerivedBy(c.metric);
    EXPECT_TRUE(libtest::SameBytes(imperial, metric)) << c.imperial << " against " << c.metric;
    EXPECT_EQ(RealField(metric, c.member), c.stored);
    EXPECT_NE(RealField(Library()[0], c.member), c.stored);  // the setting changed something
}

INSTANTIATE_TEST_SUITE_P(
    Cli, DeriveInEitherUnits,
    ::testing::Values(UnitsCase{"SteamLap", "lap_in=1.75", "lap_mm=44.45", &INDATA::Lap, 1.75},
                      UnitsCase{"LeadAndWheel", "lead_in=0.125,wdia_in=80.5", "lead_mm=3.175,wdia_mm=2044.7",
                                &INDATA::wdia, 80.5},
                      // The digits export writes for 215 psig.
                      UnitsCase{"ChestPressure", "po_psig=215", "po_bar_g=14.823728180311976", &INDATA::po, 215},
                      UnitsCase{"MixedWithAKeyOfBoth", "dp_in=18.5,cd=0.75", "dp_mm=469.9,cd=0.75", &INDATA::Dp,
                                18.5}),
    testsupport::CaseName());

struct RefusalCase {
    std::string name;
    std::vector<std::string> args;  // after "derive --dir DIR"
    int exit;
    std::string message;     // part of the message on the error stream
    std::string field = {};  // of a failed input check, under --json
};

class DeriveRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DeriveRefuses, NamesTheProblemAndLeavesTheLibraryAsItWas) {
    const RefusalCase& c = GetParam();
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    const std::vector<char> before = libtest::ReadBytes(dir / "eng_cyl.dat");
    std::vector<std::string> args{"derive", "--dir", dir.Path().string(), "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);

    EXPECT_EQ(run.code, c.exit);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(libtest::ReadBytes(dir / "eng_cyl.dat"), before);
    const nlohmann::json error = nlohmann::json::parse(run.out);
    EXPECT_EQ(error.at("exit"), c.exit);
    EXPECT_EQ(error.value("field", ""), c.field);
}

const std::string kLongName(30, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cli, DeriveRefuses,
    ::testing::Values(
        RefusalCase{"EveryBadSettingAtOnce",
                    {"-e", "Loco", "--set", "lap=1,nc=2.5,lap_in=abc,db_in", "-n", "V"},
                    2,
                    "--set: 'lap' is not a field of an engine; nc: '2.5' is not a whole number; lap_in: "
                    "'abc' is not a number; 'db_in': no '=VALUE'"},
        RefusalCase{"AKeyGivenTwice",
                    {"-e", "Loco", "--set", "lap_in=1", "--set", "lap_in=2", "-n", "V"},
                    2,
                    "lap_in: given twice"},
        RefusalCase{"AFieldInBothSystems",
                    {"-e", "Loco", "--set", "lap_in=1,lap_mm=25.4", "-n", "V"},
                    2,
                    "lap_mm: given twice"},
        RefusalCase{"AMetricValueThatIsNoNumber",
                    {"-e", "Loco", "--set", "stroke_mm=long", "-n", "V"},
                    2,
                    "stroke_mm: 'long' is not a number"},
        RefusalCase{"ANumberTooLarge",
                    {"-e", "Loco", "--set", "dp_in=1e999", "-n", "V"},
                    2,
                    "dp_in: '1e999' is not a finite number"},
        RefusalCase{
            "ANameTooLong", {"-e", "Loco", "--set", "lap_in=1", "-n", kLongName}, 2, "at most 29 fit"},
        RefusalCase{"NoSettings", {"-e", "Loco", "-n", "V"}, 2, "--set is required"},
        RefusalCase{"ANameAlreadyStored",
                    {"-e", "Loco", "--set", "lap_in=1", "-n", "Mill \xC3\xA9"},
                    1,
                    "Engine 'Mill \xC3\xA9' is already stored"},
        RefusalCase{"NoSuchBase",
                    {"-e", "loco", "--set", "lap_in=1", "-n", "V"},
                    1,
                    "Engine not found: 'loco'; did you mean 'Loco'?"},
        RefusalCase{"AVariantTheCalculationRefuses",
                    {"-e", "Loco", "--set", "c_s=0.5", "-n", "V"},
                    1,
                    "Con.rod / stroke must be greater than 0.5: the variant was not stored",
                    "c_s"}),
    testsupport::CaseName());

// A library cut short in a record is told once on the error stream, and the variant's
// rewrite keeps the file as it was beside it.
TEST(DeriveCli, OnADamagedLibraryKeepsTheOriginalBytesBeside) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    std::vector<char> bytes = libtest::ReadBytes(dir / "eng_cyl.dat");
    bytes.resize(350);
    libtest::WriteBytes(dir / "eng_cyl.dat", bytes);
    const CliRun run =
        Cli({"derive", "--dir", dir.Path().string(), "-e", "Loco", "--set", "lap_in=1.25", "-n", "Loco long lap"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string kept = (dir / "eng_cyl.dat.damaged").string();
    const std::string warning = "warning: The engine file \"" + (dir / "eng_cyl.dat").string() + "\" is damaged";
    ASSERT_NE(run.err.find(warning), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(warning, run.err.find(warning) + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the 150 bytes left over"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kept as \"" + kept + "\""), std::string::npos) << run.err;
    EXPECT_EQ(libtest::ReadBytes(kept), bytes);
    const std::vector<INDATA> stored = libtest::ReadEngines(dir / "eng_cyl.dat");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(RecordName(stored[1]), "Loco long lap");
}

// --json prints what was stored: the base's name and the variant as export writes it.
TEST(DeriveCli, JsonTellsTheBaseAndTheStoredEngine) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    const CliRun run = Cli(
        {"derive", "--dir", dir.Path().string(), "-e", "Loco", "--set", "wdia_in=80.5", "-n", "V", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json stored = nlohmann::json::parse(run.out);
    EXPECT_EQ(stored.at("base"), "Loco");
    EXPECT_EQ(stored.at("engine").at("name"), "V");
    EXPECT_EQ(stored.at("engine").at("wdia_in"), 80.5);
    EXPECT_EQ(stored.at("engine").at("lap_in"), 1.125);  // the first "Loco", not the later one
}

}  // namespace
