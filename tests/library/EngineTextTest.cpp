// The engine library as CSV and JSON: export then import gives back every byte, every bad
// value is reported with its line (or engine) and field, and importing merges in place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/EngineText.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

using namespace libtest;

namespace {

// Engines that test the writing: quotes, commas, a line break and Latin-1 in names, a name
// of 29 characters, a duplicate, and reals that need all 17 digits, the extremes, -0.
std::vector<INDATA> AwkwardEngines() {
    std::vector<INDATA> engines = MakeEngines({{"Plain", 1},
                                               {"Comma, \"quoted\"", 0.1},
                                               {"Caf\xE9 \xC6thelred", 1.3001},
                                               {"Line\nbreak", -0.0},
                                               {"Twenty-nine characters long!!", 1e-300},
                                               {"Plain", 2}});
    engines[1].Loco = 0;
    engines[1].Nc = -7;
    engines[2].m = 1.3 + 0.0001;  // as the form stores 1.3
    engines[2].lead = std::numeric_limits<double>::max();
    engines[3].pex = std::numeric_limits<double>::denorm_min();
    engines[4].Dp = 2.0 / 3.0;
    engines[5].Loco = std::numeric_limits<std::int32_t>::min();
    return engines;
}

std::vector<INDATA> SampleEngines() {
    return ReadEngines(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat");
}

struct FormatCase {
    std::string name;
    TTextFormat format;
    TUnitSystem units = TUnitSystem::Imperial;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class RoundTrip : public ::testing::TestWithParam<FormatCase> {};

// Records written by the program (unused bytes zero) come back byte for byte, and so does
// the whole file after an import that replaces the library of an empty folder; in metric
// units too, the extremes among them (the largest double is no double in mm).
TEST_P(RoundTrip, GivesBackEveryByte) {
    for (const std::vector<INDATA>& engines : {AwkwardEngines(), SampleEngines()}) {
        ASSERT_FALSE(engines.empty());
        const std::string text = ExportEngines(engines, GetParam().format, GetParam().units);
        const TImportedEngines back = ParseEngines(text, GetParam().format);
        EXPECT_EQ(back.Problems, std::vector<std::string>{}) << text;
        ASSERT_EQ(back.Engines.size(), engines.size()) << text;
        for (std::size_t i = 0; i < engines.size(); ++i)
            EXPECT_TRUE(SameBytes(back.Engines[i], engines[i])) << RecordName(engines[i]) << "\n" << text;

        TempDir dir;
        const fs::path file = dir / "eng_cyl.dat";
        TScriptedMessages messages;
        TShed shed(file.string(), messages);
        shed.ReadAll();
        ASSERT_TRUE(ImportIntoLibrary(shed, back.Engines, true));
        std::vector<char> expected(engines.size() * sizeof(INDATA));
        std::memcpy(expected.data(), engines.data(), expected.size());
        EXPECT_EQ(ReadBytes(file), expected);
        EXPECT_TRUE(messages.Shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Text, RoundTrip,
                         ::testing::Values(FormatCase{"Csv", TTextFormat::Csv},
                                           FormatCase{"Json", TTextFormat::Json},
                                           FormatCase{"MetricCsv", TTextFormat::Csv, TUnitSystem::Metric},
                                           FormatCase{"MetricJson", TTextFormat::Json, TUnitSystem::Metric}),
                         testsupport::CaseName());

TEST(CsvExport, HeaderOfFieldsWithUnitsAndOneQuotedNameALine) {
    INDATA engine = MakeEngine("Caf\xE9", 1.0625);
    engine.m = 1.3001;
    engine.po = 225;
    EXPECT_EQ(ExportEngines({engine}, TTextFormat::Csv),
              "name,loco,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,"
              "stroke_in,nc,db_in,wdia_in,pex_psig\r\n"
              "\"Caf\xC3\xA9\",1,1.0625,0,0,0,0,0,0,0,1.3001,0,225,0,0,0,2,0,0,0\r\n");
}

// Metric keys name their units; a length of few digits in inches has few in mm.
TEST(CsvExport, MetricHeaderAndValues) {
    INDATA engine = MakeEngine("A", 0.875);
    engine.Dp = 18;
    engine.po = 225;
    engine.suptemp = 350;
    engine.m = 1.3001;
    EXPECT_EQ(ExportEngines({engine}, TTextFormat::Csv, TUnitSystem::Metric),
              "name,loco,lap_mm,lead_mm,lex_mm,pw_mm,perim_mm,cd,xicv,n,m,c_s,po_bar_g,suptemp_degc,dp_mm,"
              "stroke_mm,nc,db_mm,wdia_mm,pex_bar_g\r\n"
              "\"A\",1,22.225,0,0,0,0,0,0,0,1.3001,0,15.513203909628812,350,457.2,0,2,0,0,0\r\n");
}

TEST(JsonExport, OneEngineALineWithTheSameKeys) {
    EXPECT_EQ(ExportEngines({MakeEngine("A", 0.5)}, TTextFormat::Json),
              "{\"engines\": [\n  {\"name\":\"A\",\"loco\":1,\"lap_in\":0.5,\"lead_in\":0.0,\"lex_in\":0.0,"
              "\"pw_in\":0.0,\"perim_in\":0.0,\"cd\":0.0,\"xicv\":0.0,\"n\":0.0,\"m\":0.0,\"c_s\":0.0,"
              "\"po_psig\":0.0,\"suptemp_degc\":0.0,\"dp_in\":0.0,\"stroke_in\":0.0,\"nc\":2,\"db_in\":0.0,"
              "\"wdia_in\":0.0,\"pex_psig\":0.0}\n]}\n");
}

// ---- checking ----

const std::string kHeader =
    "name,loco,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,stroke_in,nc,"
    "db_in,wdia_in,pex_psig\n";
const std::string kGoodRow = "Good,1,1.5,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n";

struct BadCase {
    std::string name;
    TTextFormat format;
    std::string text;
    std::vector<std::string> problems;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadText : public ::testing::TestWithParam<BadCase> {};

// Every problem is reported with its place and field, and no engine comes out of a text
// that has any.
TEST_P(BadText, IsReportedAndYieldsNoEngine) {
    const TImportedEngines result = ParseEngines(GetParam().text, GetParam().format);
    EXPECT_EQ(result.Problems, GetParam().problems);
    EXPECT_TRUE(result.Engines.empty());
}

std::string JsonEngine(const std::string& name, const std::string& lap, const std::string& loco = "1") {
    return "{\"name\": \"" + name + "\", \"loco\": " + loco + ", \"lap_in\": " + lap +
           ", \"lead_in\": 0, \"lex_in\": 0, \"pw_in\": 0, \"perim_in\": 0, \"cd\": 0, \"xicv\": 0, \"n\": "
           "0, "
           "\"m\": 0, \"c_s\": 0, \"po_psig\": 0, \"suptemp_degc\": 0, \"dp_in\": 0, \"stroke_in\": 0, "
           "\"nc\": 2, "
           "\"db_in\": 0, \"wdia_in\": 0, \"pex_psig\": 0}";
}

INSTANTIATE_TEST_SUITE_P(
    Text, BadText,
    ::testing::Values(
        BadCase{"NotANumber",
                TTextFormat::Csv,
                kHeader + kGoodRow + kGoodRow +
                    "Bad,1,abc,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n",
                {"line 4, lap_in: 'abc' is not a number"}},
        BadCase{
            "EveryProblemOfEveryRow",
            TTextFormat::Csv,
            kHeader + ",1.5,1,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,99999999999,5,68,0\n" +
                kGoodRow + "Inf,1,inf,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,1e999,0x1\n",
            {"line 2, name: is empty", "line 2, loco: '1.5' is not a whole number",
             "line 2, nc: '99999999999' is out of range", "line 4, lap_in: 'inf' is not a finite number",
             "line 4, wdia_in: '1e999' is not a finite number", "line 4, pex_psig: '0x1' is not a number"}},
        BadCase{
            "NamesThatDoNotFit",
            TTextFormat::Csv,
            kHeader +
                "Thirty characters, one too many,1,1.5,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,"
                "68,0\n" +
                "\"\xCE\xA9mega\",1,1.5,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n",
            {"line 2: 21 fields, 20 expected",
             "line 3, name: '\xCE\xA9mega' holds '\xCE\xA9' (U+03A9), which an engine name cannot hold (Latin-1 only)"}},
        BadCase{"LineOfARowAfterANameOverTwoLines",
                TTextFormat::Csv,
                kHeader + "\"Two\nlines\",1,1.5,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n" +
                    "Short,1,2\n",
                {"line 4: 3 fields, 20 expected"}},
        BadCase{"LongName",
                TTextFormat::Csv,
                kHeader + "Thirty characters are too "
                          "long,1,1.5,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n",
                {"line 2, name: 'Thirty characters are too long' has 30 characters, at most 29 fit"}},
        BadCase{"HeaderWithoutAFieldAndWithAStranger",
                TTextFormat::Csv,
                "name,loco,lap,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,"
                "stroke_in,"
                "nc,db_in,wdia_in,pex_psig\n",
                {"line 1: 'lap' is not a field of an engine", "line 1: no column 'lap_in'"}},
        BadCase{"QuoteNotClosed",
                TTextFormat::Csv,
                kHeader + kGoodRow + "\"Open,1\n",
                {"line 3: a quoted field is not closed"}},
        BadCase{"Empty", TTextFormat::Csv, "", {"line 1: no header line"}},
        BadCase{"JsonBadValues",
                TTextFormat::Json,
                "{\"engines\": [" + JsonEngine("A", "1") + ", " + JsonEngine("B", "\"abc\"", "1.5") + "]}",
                {"engine 2, loco: 1.5 is not a whole number", "engine 2, lap_in: \"abc\" is not a number"}},
        BadCase{"JsonNotJson", TTextFormat::Json, "{\"engines\": [", {"the text is not JSON"}},
        BadCase{"FieldInBothUnits",
                TTextFormat::Csv,
                "name,loco,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,"
                "stroke_in,nc,db_in,wdia_in,pex_psig,lap_mm\n",
                {"line 1: 'lap_mm' is given twice (as 'lap_in')"}},
        BadCase{"MetricValueNamedByItsKey",
                TTextFormat::Csv,
                "name,loco,lap_mm,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,"
                "stroke_in,nc,db_in,wdia_in,pex_psig\n"
                "Bad,1,abc,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,200,300,18,26,2,5,68,0\n",
                {"line 2, lap_mm: 'abc' is not a number"}},
        BadCase{"JsonFieldInBothUnits",
                TTextFormat::Json,
                "{\"engines\": [" + JsonEngine("A", "1").insert(1, "\"lap_mm\": 25.4, ") + "]}",
                {"engine 1, lap_mm: is given twice (as 'lap_in')"}},
        BadCase{"JsonWithoutEngines", TTextFormat::Json, "[]", {"no list \"engines\""}}),
    testsupport::CaseName());

// CRLF or LF line ends, a byte-order mark, columns in another order and blanks around
// numbers are all read; the name keeps its blanks.
TEST(CsvImport, ReadsWhatSpreadsheetsWrite) {
    const std::string text =
        "\xEF\xBB\xBF"
        "loco,name,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,stroke_in,"
        "nc,"
        "db_in,wdia_in,pex_psig\r\n"
        "1, Spaced ,  1.5 ,0.1,0,1.5,18,0.7,0.1,1.3,1.3001,3,+200,300,18,26,2,5,68,0\r\n";
    const TImportedEngines result = ParseEngines(text, TTextFormat::Csv);
    ASSERT_EQ(result.Problems, std::vector<std::string>{});
    ASSERT_EQ(result.Engines.size(), 1u);
    EXPECT_EQ(RecordName(result.Engines[0]), " Spaced ");
    EXPECT_EQ(double{result.Engines[0].Lap}, 1.5);
    EXPECT_EQ(double{result.Engines[0].po}, 200);
    EXPECT_EQ(result.Engines[0].Loco, 1);
}

// Each field is read in the units its key names, metric and imperial mixed in one text;
// a metric value converts with the exact factor.
TEST(Import, ReadsMetricKeysIntoTheRecordsUnits) {
    const std::string csv =
        "name,loco,lap_mm,lead_in,lex_mm,pw_in,perim_in,cd,xicv,n,m,c_s,po_bar_g,suptemp_degc,dp_mm,stroke_"
        "in,"
        "nc,db_in,wdia_mm,pex_psig\n"
        "Metric,1,22.225,0.25,0,1.5,18,0.7,0.1,1.3,1.3001,3,15,350,457.2,26,2,5,1879.6,0\n";
    for (const TImportedEngines& result :
         {ParseEngines(csv, TTextFormat::Csv),
          ParseEngines(
              "{\"engines\": [{\"name\": \"Metric\", \"loco\": 1, \"lap_mm\": 22.225, \"lead_in\": "
              "0.25, \"lex_mm\": 0, \"pw_in\": 1.5, \"perim_in\": 18, \"cd\": 0.7, \"xicv\": 0.1, \"n\": "
              "1.3, \"m\": 1.3001, \"c_s\": 3, \"po_bar_g\": 15, \"suptemp_degc\": 350, \"dp_mm\": 457.2, "
              "\"stroke_in\": 26, \"nc\": 2, \"db_in\": 5, \"wdia_mm\": 1879.6, \"pex_psig\": 0}]}",
              TTextFormat::Json)}) {
        ASSERT_EQ(result.Problems, std::vector<std::string>{});
        ASSERT_EQ(result.Engines.size(), 1u);
        const INDATA& e = result.Engines[0];
        EXPECT_EQ(double{e.Lap}, 0.875);
        EXPECT_EQ(double{e.lead}, 0.25);
        EXPECT_EQ(double{e.Dp}, 18);
        EXPECT_EQ(double{e.wdia}, 74);
        EXPECT_EQ(double{e.suptemp}, 350);
        EXPECT_NEAR(double{e.po}, 217.557, 0.001);  // 15 bar
        EXPECT_EQ(e.Nc, 2);
    }
}

// ---- adding to a library ----

TEST(MergeEngines, ReplacesTheSelectedRecordInPlaceAndAddsNewNamesAtTheEnd) {
    const std::vector<INDATA> library = MakeEngines({{"A", 1}, {"B", 2}, {"A", 3}});
    const std::vector<INDATA> merged =
        MergeEngines(library, MakeEngines({{"A", 4}, {"C", 5}, {"B", 6}, {"C", 7}}));
    EXPECT_EQ(NameTags(merged), (std::vector<NameTag>{{"A", 4}, {"B", 6}, {"A", 3}, {"C", 7}}));
}

TEST(ImportIntoLibrary, AddsThroughTheStoreAndReloads) {
    TempDir dir;
    const fs::path file = dir / "eng_cyl.dat";
    WriteEngines(file, MakeEngines({{"A", 1}, {"B", 2}}));
    TScriptedMessages messages;
    TShed shed(file.string(), messages);
    ASSERT_EQ(shed.ReadAll(), 2);
    ASSERT_TRUE(ImportIntoLibrary(shed, MakeEngines({{"B", 9}, {"C", 3}}), false));
    EXPECT_TRUE(shed.Engines().empty());
    EXPECT_EQ(NameTags(ReadEngines(file)), (std::vector<NameTag>{{"A", 1}, {"B", 9}, {"C", 3}}));
    EXPECT_TRUE(messages.Shown.empty());
}

}  // namespace
