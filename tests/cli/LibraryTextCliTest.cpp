// steamcard-cli export, import and show: the round trip through a text file gives back the
// engine file byte for byte, a bad file changes nothing, and show prints one engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Cli;
using testsupport::CliRun;

std::vector<INDATA> Library() {
    return {testsupport::TwoCylinderLoco("Loco"), testsupport::MillEngine("Mill \xE9"),
            testsupport::TwoCylinderLoco("Loco")};
}

struct RoundTripCase {
    std::string name;
    std::string fileName;
    std::vector<std::string> formatArgs;
};

class ExportImport : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ExportImport, ReplaceIntoAnEmptyFolderGivesBackTheFile) {
    const RoundTripCase& c = GetParam();
    testsupport::TempDir from, to;
    libtest::WriteEngines(from / "eng_cyl.dat", Library());
    const std::string text = (from / c.fileName).string();

    std::vector<std::string> exportArgs{"export", "--dir", from.Path().string(), "-o", text};
    exportArgs.insert(exportArgs.end(), c.formatArgs.begin(), c.formatArgs.end());
    const CliRun exported = Cli(exportArgs);
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "");

    std::vector<std::string> importArgs{"import", text, "--dir", to.Path().string(), "--replace"};
    importArgs.insert(importArgs.end(), c.formatArgs.begin(), c.formatArgs.end());
    const CliRun imported = Cli(importArgs);
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(libtest::ReadBytes(to / "eng_cyl.dat"), libtest::ReadBytes(from / "eng_cyl.dat"));
}

INSTANTIATE_TEST_SUITE_P(Cli, ExportImport,
                         ::testing::Values(RoundTripCase{"CsvByDefault", "library.csv", {}},
                                           RoundTripCase{"JsonByItsExtension", "library.json", {}},
                                           RoundTripCase{
                                               "JsonByFormat", "library.txt", {"--format", "json"}}),
                         testsupport::CaseName());

TEST(ExportCli, WritesTheCsvOnStandardOutput) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    const CliRun run = Cli({"export", "--dir", dir.Path().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = testsupport::Lines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 24), "name,loco,lap_in,lead_in");
    EXPECT_EQ(lines[2].substr(0, 12), "\"Mill \xC3\xA9\",0,");
}

// Adding replaces the engine of that name in its place and appends the others; a file with
// one bad value writes nothing and names the line and the field.
TEST(ImportCli, AddsInPlaceAndRefusesABadFileWhole) {
    testsupport::TempDir dir;
    const fs::path library = dir / "eng_cyl.dat";
    libtest::WriteEngines(library, Library());
    const std::string header =
        "name,loco,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,stroke_in,"
        "nc,"
        "db_in,wdia_in,pex_psig\n";
    const fs::path good = dir / "good.csv";
    const std::vector<char> goodText = [&] {
        const std::string text =
            header + "Mill \xC3\xA9,0,9,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,1,0,0,2\n" +
            "New,1,8,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n";
        return std::vector<char>(text.begin(), text.end());
    }();
    libtest::WriteBytes(good, goodText);
    const CliRun added = Cli({"import", good.string(), "--dir", dir.Path().string()});
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(
        libtest::NameTags(libtest::ReadEngines(library)),
        (std::vector<libtest::NameTag>{{"Loco", 1.125}, {"Mill \xE9", 9}, {"Loco", 1.125}, {"New", 8}}));

    const std::vector<char> before = libtest::ReadBytes(library);
    const fs::path bad = dir / "bad.csv";
    const std::string badText = header +
                                "Fine,1,8,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n" +
                                "Bad,1,abc,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,two,5,68,0\n";
    libtest::WriteBytes(bad, std::vector<char>(badText.begin(), badText.end()));
    const CliRun refused = Cli({"import", bad.string(), "--dir", dir.Path().string(), "--replace"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, bad.string() + ": line 3, lap_in: 'abc' is not a number\n" + bad.string() +
                               ": line 3, nc: 'two' is not a whole number\n"
                               "steamcard-cli: nothing was imported: 2 problem(s) in '" +
                               bad.string() + "'\n");
    EXPECT_EQ(libtest::ReadBytes(library), before);
}

TEST(ShowCli, PrintsCaptionsValuesAndUnitsOrJson) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", Library());
    const CliRun shown = Cli({"show", "--dir", dir.Path().string(), "--engine", "Mill \xE9"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const std::vector<std::string> lines = testsupport::Lines(shown.out);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0].substr(0, 11), "Engine name");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 7), "Mill \xC3\xA9");
    EXPECT_EQ(lines[12].substr(0, 20), "Steam chest pressure");
    EXPECT_EQ(lines[12].substr(lines[12].size() - 8), "120 psig");

    const CliRun json = Cli({"show", "--dir", dir.Path().string(), "--engine", "Loco", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.out.substr(0, 44), "{\"name\":\"Loco\",\"loco\":1,\"lap_in\":1.125,\"lead");

    const CliRun missing = Cli({"show", "--dir", dir.Path().string(), "--engine", "Nobody"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
}

}  // namespace
