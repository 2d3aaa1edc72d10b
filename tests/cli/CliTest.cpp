// steamcard-cli run in-process on an engine file written by the test: the engine list,
// the figures for people, the display texts and JSON, the result files, the card image,
// the exit codes and the error objects.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultFields.h"
#include "cli/Cli.h"
#include "display/NumberFormat.h"
#include "library/Record.h"
#include "tests/support/CliRun.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tests/support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::MillEngine;
using testsupport::TwoCylinderLoco;

// Takes the record by value and zeroes its Lap, so the caller's record is left as it was. A
// calculation on the returned copy fails with the division-by-zero error that the error cases
// expect for "Broken".
INDATA Spoilt(INDATA e) {
    e.Lap = 0;  // the valve gear divides by the steam lap
    return e;
}

// Counts the lines std::getline yields, so a last line without a newline still counts. A file that
// cannot be opened gives 0, because the loop never runs.
std::size_t CountLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

// Each test gets its own temporary folder holding the seven-record engine file written in SetUp.
// It runs the command line in-process, and its checks read out and err after each Run as the
// output of that run.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two records named "Dup": the one nearest the start of the file is sound.
        const INDATA records[] = {TwoCylinderLoco("Test 2-cyl loco"),
                                  MillEngine("Mill engine"),
                                  TwoCylinderLoco("Dup"),
                                  MillEngine("alpha"),
                                  MillEngine("Caf\xe9 engine"),
                                  Spoilt(TwoCylinderLoco("Dup")),
                                  Spoilt(TwoCylinderLoco("Broken"))};
        // The records go out as raw INDATA bytes, back to back, in the order listed. File order is
        // what decides which "Dup" a lookup finds, while listing sorts the names. A fatal ASSERT
        // here ends SetUp, and googletest then skips the test body.
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // fwrite returns the number of whole records written. A short count fails the setup
        // instead of leaving a truncated engine file for the tests to read.
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }
    // Returns the exit code the tests compare against 0 (success), 1 (lookup or calculation
    // failure) or 2 (bad arguments).
    int Run(std::vector<std::string> args) { return testsupport::RunCliCapturing(std::move(args), out, err); }
    // The arguments with a leading "DIR" of each replaced by the test's folder.
    std::vector<std::string> InDir(std::vector<std::string> args) const {
        // Only a leading "DIR" is replaced: "DIR" becomes the folder and "DIR/none" becomes the
        // folder followed by "/none". The vector is taken by value, so the case data stays
        // unchanged for the other runs.
        for (std::string& a : args)
            if (a.rfind("DIR", 0) == 0)
                a = dir.string() + a.substr(3);
        return args;
    }
    // Speed 30, cut-off 25 % and cover temperature 150 match the in-process RunCalculation(...,
    // 30, 25, 150, 0.9) calls below. Here 0.9 is the cb that the JSON inputs report when no --cb
    // is given.
    std::vector<std::string> RunArgs(const std::string& engine) {
        return {"run", "--engine", engine, "--speed", "30",        "--cutoff",
                "25",  "--tcover", "150",  "--dir",   dir.string()};
    }

    // Declared before dir so that it is constructed first: dir's initializer reads its path, and
    // members are initialized in declaration order.
    testsupport::TempDir temp;
    fs::path dir = temp.Path();
    std::string out, err;
};

// In the selector's byte order of the stored Latin-1, each name shown in the terminal's UTF-8.
TEST_F(CliTest, ListsTheEnginesInTheSelectorsOrder) {
    // Byte order puts "alpha" last, because a small letter sorts after every capital. Both "Dup"
    // records are listed, the spoilt one included, since listing does not calculate.
    ASSERT_EQ(Run({"list", "--dir", dir.string()}), 0) << err;
    const std::vector<std::string> expected = {"Broken",      "Caf\u00e9 engine", "Dup",  "Dup",
                                               "Mill engine", "Test 2-cyl loco",  "alpha"};
    EXPECT_EQ(Lines(out), expected);
    // A plain listing writes nothing to standard error.
    EXPECT_EQ(err, "");
}

TEST_F(CliTest, DisplayPrintsTheTextsTheDisplayFormWouldShow) {
    // The lambda is invoked at once to build the argument list, so it can be used inside
    // ASSERT_EQ.
    ASSERT_EQ(Run([&] {
                  auto args = RunArgs("Test 2-cyl loco");
                  args.push_back("--display");
                  return args;
              }()),
              0)
        << err;

    // The same calculation in-process, as the engine definition form starts it.
    TDisplaySlots slots;
    // The expected texts come from the same calculation run directly into fresh display slots. The
    // test therefore follows the calculation instead of holding fixed figures.
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(TwoCylinderLoco("Test 2-cyl loco"), 30, 25, 150, 0.9);
    // Nineteen slots in the order the command prints them, the same count the JSON's display
    // object is checked for below.
    const TSlot printed[] = {TSlot::LbEngName, TSlot::LblSpeed, TSlot::LbBackCo, TSlot::Lbi,
                             TSlot::R_Stcons,  TSlot::LbStmV,   TSlot::R_Ihp,    TSlot::R_Effy,
                             TSlot::R_Bpress,  TSlot::R_Mep,    TSlot::R_Teff,   TSlot::R_MepF,
                             TSlot::R_MepB,    TSlot::R_StmF,   TSlot::R_StmB,   TSlot::LbHo,
                             TSlot::EdSonic,   TSlot::EdCrit,   TSlot::EdCret};
    std::vector<std::string> expected;
    // Each expected line is the slot's name, a colon and a blank, then the slot's text, e.g.
    // "LblSpeed: mph".
    for (TSlot s : printed) expected.push_back(std::string(SlotName(s)) + ": " + slots.Text(s));
    EXPECT_EQ(Lines(out), expected);
    EXPECT_EQ(Lines(out)[1], "LblSpeed: mph");
    // --display alone writes no result files; Results.txt appears only with --results.
    EXPECT_FALSE(fs::exists(dir / "Results.txt"));
}

// The mill engine at 400 rev/min and 90 %: its figures settle while its water film is
// still building up, which the JSON's one warning tells.
TEST_F(CliTest, JsonCarriesInputsTextsRawFiguresAndUnits) {
    ASSERT_EQ(Run({"run", "--engine", "Caf\xe9 engine", "--speed", "400", "--cutoff", "90", "--tcover", "150",
                   "--dir", dir.string(), "--json"}),
              0)
        << err;
    EXPECT_NE(out.find("\"Caf\\u00e9 engine\""), std::string::npos) << out;
    ASSERT_EQ(Lines(out).size(), 1u) << "one object on one line";
    const nlohmann::json json = nlohmann::json::parse(out);
    const nlohmann::json& display = json.at("display");
    const nlohmann::json& results = json.at("results");
    EXPECT_EQ(display.at("LbEngName"), "Caf\u00e9 engine");
    EXPECT_EQ(display.at("LblSpeed"), "rpm");
    // 19 display texts and 30 raw figures; a field added to either side changes these counts.
    EXPECT_EQ(display.size(), 19u);
    EXPECT_EQ(results.size(), 30u);
    // The echoed inputs hold cb 0.9 although no --cb was given, and the speed unit follows the
    // engine kind: rpm for this stationary engine.
    EXPECT_EQ(json.at("inputs"), nlohmann::json::parse(R"({"engine": "Caf\u00e9 engine", "speed": 400,
        "speed_unit": "rpm", "cutoff_percent": 90, "tcover_degc": 150, "cb": 0.9})"));

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(MillEngine("Caf\xe9 engine"), 400, 90, 150, 0.9);
    EXPECT_EQ(results.at("passes"), calc.Passes);
    // The pass count must come out as a JSON integer, not as a floating point figure.
    EXPECT_TRUE(results.at("passes").is_number_integer());
    ASSERT_EQ(json.at("warnings").size(), 1u);
    // value_or("") makes a missing warning compare as an empty text, so the test fails with a
    // readable difference instead of throwing.
    EXPECT_EQ(json.at("warnings")[0].get<std::string>(), ConvergenceWarning(calc).value_or(""));
    // With calc.Passes at 12, for example, the warning must begin "The water film was still
    // building up when the passes stopped (12 passes)".
    const std::string stopped = "(" + std::to_string(calc.Passes) + " passes)";
    EXPECT_EQ(json.at("warnings")[0].get<std::string>().rfind(
                  "The water film was still building up when the passes stopped " + stopped, 0),
              0u);
    // Every figure carries every bit, under its own unit.
    const nlohmann::json& units = json.at("units");
    // Exact equality, not a tolerance: every double must survive the JSON text and parse back to
    // the same bits.
    for (const TResultField& field : ResultFields()) {
        const std::string key(field.Name);
        ASSERT_TRUE(results.contains(key)) << key;
        EXPECT_EQ(results.at(key).get<double>(), field.Value(calc)) << key;
        EXPECT_EQ(units.at(key), std::string(field.Unit)) << key;
    }
    EXPECT_EQ(results.at("indicated_power_hp").get<double>(), calc.Ihp);
    EXPECT_EQ(units.at("steam_consumption_lb_per_h"), "lb/h");
    EXPECT_EQ(units.at("half_travel_m"), "m");
    EXPECT_EQ(units.at("advance_rad"), "rad");
    // This engine admits more steam by 359 deg than by 180: no modified consumption.
    ASSERT_GE(calc.AdmRatio, 1);
    EXPECT_TRUE(json.at("derived").at("modified_steam_consumption_lb_per_h").is_null());
    // The derived MEP must equal what AverageMepPsi gives for the same calculation.
    EXPECT_EQ(json.at("derived").at("mep_psi").get<double>(), AverageMepPsi(calc));
    EXPECT_EQ(units.at("steam_rate_lb_per_ihp_h"), "lb/(hp h)");
}

// The value and unit printed after a caption, blanks around them dropped.
std::string Figure(const std::vector<std::string>& lines, const std::string& caption) {
    for (const std::string& line : lines)
        if (line.rfind(caption + "  ", 0) == 0) {
            const std::size_t first = line.find_first_not_of(' ', caption.size());
            return line.substr(first);
        }
    return "(no line '" + caption + "')";
}

// name is only the test-name suffix; speedUnit and tractiveEffort are what the output must show
// for that engine.
struct PeopleCase {
    const char* name;
    const char* engine;
    const char* speedUnit;
    bool tractiveEffort;
};

class CliPeopleTest : public CliTest, public ::testing::WithParamInterface<PeopleCase> {};

// By default every figure is one line: caption, 4 significant digits grouped by
// thousands and never in E notation, unit; a stationary engine has no tractive effort.
TEST_P(CliPeopleTest, PrintsCaptionFigureAndUnit) {
    const PeopleCase& c = GetParam();
    ASSERT_EQ(Run(RunArgs(c.engine)), 0) << err;
    const std::vector<std::string> lines = Lines(out);

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    // The record is built by the same builder the fixture used under that name, so the in-process
    // figures match the stored engine.
    calc.RunCalculation(
        std::string(c.engine) == "Mill engine" ? MillEngine(c.engine) : TwoCylinderLoco(c.engine), 30, 25,
        150, 0.9);
    EXPECT_EQ(Figure(lines, "Engine"), c.engine);
    EXPECT_EQ(Figure(lines, "Speed"), std::string("30 ") + c.speedUnit);
    EXPECT_EQ(Figure(lines, "Steam consumption"), FormatReadable(calc.Stcons) + " lb/h");
    EXPECT_EQ(Figure(lines, "Indicated horsepower"), FormatReadable(calc.Ihp) + " hp");
    // Each expected figure goes through FormatReadable, the same formatting the people-readable
    // output uses.
    EXPECT_EQ(Figure(lines, "Average MEP"), FormatReadable(calc.MepRatio * 145 * calc.po) + " psi");
    EXPECT_EQ(Figure(lines, "Steam rate"), FormatReadable(calc.Stcons / calc.Ihp) + " lb/(hp h)");
    EXPECT_EQ(Figure(lines, "Cut-off, front"), FormatReadable(100 * calc.XcutF) + " % of stroke");
    EXPECT_EQ(Figure(lines, "Passes"), std::to_string(calc.Passes));
    // The lowercase "tractive effort" is searched anywhere in the output, so any line carrying it
    // counts. The mill engine must have none.
    const bool hasTractiveEffort = out.find("tractive effort") != std::string::npos;
    EXPECT_EQ(hasTractiveEffort, c.tractiveEffort);
    if (c.tractiveEffort) {
        EXPECT_EQ(Figure(lines, "Indicated tractive effort"), FormatReadable(calc.Teff) + " lb");
    }
    // The first check catches "E+" anywhere. The loop also catches a digit followed by 'E',
    // starting at index 1 so a caption such as "Engine" at the start of a line is not flagged.
    EXPECT_EQ(out.find("E+"), std::string::npos);
    for (const std::string& line : lines) {
        // No figure in E notation: a digit is never followed by 'E' and a digit or sign.
        for (std::size_t i = 1; i + 1 < line.size(); ++i)
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(line[i - 1])) && line[i] == 'E') << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CliPeopleTest,
                         ::testing::Values(PeopleCase{"Locomotive", "Test 2-cyl loco", "mph", true},
                                           PeopleCase{"Stationary", "Mill engine", "rpm", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Short options, --opt=value and --opt value are the same arguments.
TEST_F(CliTest, ShortAndJoinedOptionsMeanTheSame) {
    // The long, separate spelling gives the reference output, which each other spelling must match
    // byte for byte.
    ASSERT_EQ(Run(RunArgs("Test 2-cyl loco")), 0) << err;
    const std::string expected = out;
    ASSERT_FALSE(expected.empty());
    // The third spelling reorders the options, glues the value to a short option ("-c25") and
    // gives --cb=0.9 explicitly, the same as the default.
    const std::vector<std::vector<std::string>> spellings = {
        {"run", "-e", "Test 2-cyl loco", "-s", "30", "-c", "25", "-t", "150", "-d", dir.string()},
        {"run", "--engine=Test 2-cyl loco", "--speed=30", "--cutoff=25", "--tcover=150",
         "--dir=" + dir.string()},
        {"run", "-d", dir.string(), "--tcover", "150", "-c25", "--speed=30", "-e", "Test 2-cyl loco",
         "--cb=0.9"},
    };
    for (const auto& args : spellings) {
        // args[1] tells the spellings apart in a failure message: "-e", "--engine=..." or "-d".
        ASSERT_EQ(Run(args), 0) << args[1] << ": " << err;
        EXPECT_EQ(out, expected) << args[1];
    }
}

TEST_F(CliTest, VersionNamesTheProgram) {
    ASSERT_EQ(Run({"--version"}), 0);
    ASSERT_EQ(Lines(out).size(), 1u);
    const std::string version = Lines(out)[0];
    EXPECT_EQ(version.rfind("steamcard-cli ", 0), 0u) << version;
    // sscanf must convert all three numbers after the program name; the -1 starting values matter
    // only when it does not.
    int major = -1, minor = -1, patch = -1;
    EXPECT_EQ(std::sscanf(version.c_str(), "steamcard-cli %d.%d.%d", &major, &minor, &patch), 3) << version;
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;  // each run with --json; "DIR" stands for the test's folder
    int code;
    const char* message;
};

class CliJsonErrorTest : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

// Under --json every failure is one object on standard output, and its message is on
// standard error as well; nothing is calculated or written after a bad argument.
TEST_P(CliJsonErrorTest, ErrorIsOneObject) {
    // --results is appended so that, for an argument error, the check at the end shows no result
    // file is written even when one was asked for.
    std::vector<std::string> args = InDir(GetParam().args);
    args.insert(args.end(), {"--json", "--results"});
    EXPECT_EQ(Run(args), GetParam().code) << out;
    ASSERT_EQ(Lines(out).size(), 1u) << out;
    nlohmann::json json = nlohmann::json::parse(out);
    // An abandoned calculation also says where it stopped.
    if (json.contains("details")) {
        EXPECT_EQ(json["details"].get<std::string>().rfind("Details: ", 0), 0u) << out;
        EXPECT_NE(err.find(json["details"].get<std::string>()), std::string::npos) << err;
        json.erase("details");
    }
    EXPECT_EQ(json, (nlohmann::json{{"error", GetParam().message}, {"exit", GetParam().code}})) << out;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    // Only argument errors are checked for an absent Results.txt. Lookup and calculation failures
    // exit with 1 and are not checked here.
    if (GetParam().code == 2) {
        EXPECT_FALSE(fs::exists(dir / "Results.txt"));
    }
}

// "Broken" is a spoilt record, so its failure is the calculation's division error. "3O" carries a
// letter in place of a digit, and "card.svg" fails the .png name check.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliJsonErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownEngine",
                  {"run", "-e", "Nobody", "-s", "30", "-c", "25", "-t", "150", "-d", "DIR"},
                  1,
                  "Engine not found: 'Nobody'"},
        ErrorCase{"ArithmeticFault",
                  {"run", "-e", "Broken", "-s", "30", "-c", "25", "-t", "150", "-d", "DIR"},
                  1,
                  "Floating point division by zero"},
        ErrorCase{"BadNumber",
                  {"run", "-e", "Dup", "-s", "3O", "-c", "25", "-t", "150", "-d", "DIR"},
                  2,
                  "--speed: '3O' is not a valid floating point value"},
        ErrorCase{"MissingOption",
                  {"run", "-e", "Dup", "-s", "30", "-c", "25", "-d", "DIR"},
                  2,
                  "--tcover is required"},
        ErrorCase{
            "CardNotPng",
            {"run", "-e", "Dup", "-s", "30", "-c", "25", "-t", "150", "-d", "DIR", "--card", "card.svg"},
            2,
            "--card: 'card.svg' is not a .png file name: the card is written as PNG only"},
        ErrorCase{"JsonWithDisplay",
                  {"run", "-e", "Dup", "-s", "30", "-c", "25", "-t", "150", "-d", "DIR", "--display"},
                  2,
                  "--json excludes --display"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

// The first line of Results.txt must name the engine of the one calculation run.
TEST_F(CliTest, ResultFilesAsASelectionFollowedByOneCalculation) {
    ASSERT_EQ(Run([&] {
                  auto args = RunArgs("Test 2-cyl loco");
                  args.push_back("--results");
                  return args;
              }()),
              0)
        << err;
    // The expected counts are fixed for this engine and the standard arguments; any extra or
    // missing line changes them.
    EXPECT_EQ(CountLines(dir / "Results.txt"), 3u + 1u);
    EXPECT_EQ(CountLines(dir / "detail.txt"), 2u + 360u);
    std::ifstream results(dir / "Results.txt");
    std::string first;
    std::getline(results, first);
    EXPECT_EQ(first, "Engine: Test 2-cyl loco");
}

// The card file decodes to the very pixels of the card the display form shows.
TEST_F(CliTest, CardIsWrittenAsPng) {
    const fs::path png = dir / "card.png";
    ASSERT_EQ(Run([&] {
                  auto args = RunArgs("Dup");  // the sound record, nearest the start of the file
                  args.insert(args.end(), {"--card", png.string()});
                  return args;
              }()),
              0)
        << err;
    // With libpng's simplified API, the struct must start zeroed with its version set. begin_read
    // fills in width and height, and setting format to PNG_FORMAT_RGB asks finish_read for packed
    // 8-bit RGB. PNG_IMAGE_SIZE sizes the buffer from width, height and that format, and row
    // stride 0 means rows with no padding.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(TwoCylinderLoco("Dup"), 30, 25, 150, 0.9);
    // Size and every pixel are compared with the card the same calculation draws in-process.
    EXPECT_EQ(image.width, static_cast<png_uint_32>(kCardWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(kCardHeight));
    EXPECT_EQ(pixels, slots.IndCard.Rgb());
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    int code;
    const char* errContains;
};

class CliExitTest : public CliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliExitTest, ExitCodeAndMessage) {
    std::vector<std::string> args = InDir(GetParam().args);
    // On success only standard error is checked. For "Help" the expected text is "", which find
    // matches at position 0, so that check always passes. On failure nothing may reach standard
    // output without --json.
    if (GetParam().code == 0) {
        EXPECT_EQ(Run(args), 0) << err;
    } else {
        EXPECT_EQ(Run(args), GetParam().code) << out;
        EXPECT_EQ(out, "");
    }
    EXPECT_NE(err.find(GetParam().errContains), std::string::npos) << err;
}

// Argument errors exit with 2 before any calculation. A missing engine, a missing engine file
// ("DIR/none" is a folder that does not exist) and a calculation fault exit with 1. "25,5" fails
// because only a point separates decimals, and list rejects --json as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExitTest,
    ::testing::Values(ExitCase{"Help", {"--help"}, 0, ""},
                      ExitCase{"UnknownEngine",
                               {"run", "--engine", "Nobody", "--speed", "30", "--cutoff", "25", "--tcover",
                                "150", "--dir", "DIR"},
                               1,
                               "Engine not found"},
                      ExitCase{"ArithmeticFault",
                               {"run", "--engine", "Broken", "--speed", "30", "--cutoff", "25", "--tcover",
                                "150", "--dir", "DIR"},
                               1,
                               "Floating point division by zero"},
                      ExitCase{"NoEngineFile",
                               {"run", "--engine", "Dup", "--speed", "30", "--cutoff", "25", "--tcover",
                                "150", "--dir", "DIR/none"},
                               1,
                               "not found"},
                      ExitCase{"BadNumber",
                               {"run", "--engine", "Dup", "--speed", "3O", "--cutoff", "25", "--tcover",
                                "150", "--dir", "DIR"},
                               2,
                               "'3O' is not a valid floating point value"},
                      ExitCase{"CommaIsNotTheSeparator",
                               {"run", "--engine", "Dup", "--speed", "30", "--cutoff", "25,5", "--tcover",
                                "150", "--dir", "DIR"},
                               2,
                               "'25,5' is not a valid floating point value"},
                      ExitCase{"MissingCoverTemperature",
                               {"run", "--engine", "Dup", "--speed", "30", "--cutoff", "25", "--dir", "DIR"},
                               2,
                               "--tcover is required"},
                      ExitCase{"CardNotPng",
                               {"run", "-e", "Dup", "-s", "30", "-c", "25", "-t", "150", "-d", "DIR",
                                "--card", "DIR/card.jpg"},
                               2,
                               "card.jpg' is not a .png file name"},
                      ExitCase{"UnknownOption", {"list", "--json"}, 2, "--json"},
                      ExitCase{"OptionWithoutValue", {"list", "--dir"}, 2, "--dir"},
                      ExitCase{"UnknownCommand", {"draw"}, 2, "not expected: draw"},
                      ExitCase{"NoCommand", {}, 2, "a command is required: list, run"}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

// An unknown name is named in the message with the stored names that hold it without
// regard to case, in the selector's order, each once; in the JSON as on standard error.
struct NotFoundCase {
    std::string name;
    std::string asked;
    std::string message;
    // Prints only the case name, so googletest's messages show it instead of a byte dump of the
    // texts.
    friend void PrintTo(const NotFoundCase& c, std::ostream* os) { *os << c.name; }
};

class EngineNotFound : public CliTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(EngineNotFound, NamesTheEngineAndTheStoredNamesLikeIt) {
    const NotFoundCase& c = GetParam();
    // sweep takes lists through --speeds and --cutoffs in place of -s and -c; the not-found
    // message must be the same for both commands.
    for (const std::string command : {"run", "sweep"}) {
        SCOPED_TRACE(command);
        const bool map = command == "sweep";
        std::vector<std::string> args = {
            command, "-e", c.asked,     map ? "--speeds" : "-s", "30", map ? "--cutoffs" : "-c", "25", "-t",
            "150",   "-d", dir.string()};
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(out, "");
        // Without --json the message is exactly one line on standard error, prefixed with the
        // program name.
        EXPECT_EQ(err, "steamcard-cli: " + c.message + "\n");
        args.push_back("--json");
        EXPECT_EQ(Run(args), 1);
        // The same message comes back as the JSON error. Even a name asked in Latin-1 bytes is
        // echoed there in UTF-8.
        EXPECT_EQ(nlohmann::json::parse(out), (nlohmann::json{{"error", c.message}, {"exit", 1}}));
    }
}

// "dUP" matches both stored "Dup" records but is offered once. "l" is held by three names, which
// are joined with commas and a final "or". "Broken", "Café engine" and "Dup" hold no l.
INSTANTIATE_TEST_SUITE_P(
    Names, EngineNotFound,
    ::testing::Values(
        NotFoundCase{"NoneLikeIt", "Nobody", "Engine not found: 'Nobody'"},
        // Stored twice, offered once.
        NotFoundCase{"OtherCapitals", "dUP", "Engine not found: 'dUP'; did you mean 'Dup'?"},
        NotFoundCase{"PartOfSeveral", "ENGINE",
                     "Engine not found: 'ENGINE'; did you mean 'Caf\u00e9 engine' or 'Mill engine'?"},
        NotFoundCase{"PartOfThree", "l",
                     "Engine not found: 'l'; did you mean 'Mill engine', 'Test 2-cyl loco' or 'alpha'?"},
        // Typed in UTF-8, the capital of a Latin-1 letter stored small.
        NotFoundCase{"AccentedCapital", "CAF\u00c9",
                     "Engine not found: 'CAF\u00c9'; did you mean 'Caf\u00e9 engine'?"},
        NotFoundCase{"Latin1AsStored", "caf\xe9",
                     "Engine not found: 'caf\u00e9'; did you mean 'Caf\u00e9 engine'?"}),
    [](const ::testing::TestParamInfo<NotFoundCase>& param) { return param.param.name; });

// A longer name is taken, as from the engine selector's box, up to its 29th character.
TEST_F(CliTest, EngineNameIsTakenUpTo29Characters) {
    // The record is appended after the fixture's seven. The name asked for is the stored name
    // followed by " and more", which matches only if the lookup stops after 29 characters.
    const std::string stored = "Twenty-nine characters long..";
    ASSERT_EQ(stored.size(), 29u);
    const INDATA record = TwoCylinderLoco(stored);
    std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(&record, sizeof record, 1, file), 1u);
    std::fclose(file);

    auto args = RunArgs(stored + " and more");
    args.push_back("--display");
    ASSERT_EQ(Run(args), 0) << err;
    // The display shows the name as stored, without the extra characters.
    EXPECT_EQ(Lines(out)[0], "LbEngName: " + stored);
    EXPECT_EQ(err, "");
}

// A tiny cut-off (reached without lead) is echoed as a plain figure, never as "1E-9 %",
// and the sweep's table keeps it apart from the next column.
TEST_F(CliTest, TinyCutoffIsEchoedAsAPlainFigure) {
    // The record with lead 0 is appended under its own name so that the tiny cut-off can be
    // reached.
    INDATA record = TwoCylinderLoco("No lead");
    record.lead = 0;
    std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(&record, sizeof record, 1, file), 1u);
    std::fclose(file);

    ASSERT_EQ(Run({"events", "-e", "No lead", "-c", "1e-9", "-d", dir.string()}), 0) << err;
    EXPECT_EQ(Lines(out)[0], "Valve events of No lead at 0.000000001 % cut-off");

    ASSERT_EQ(Run({"sweep", "-e", "No lead", "--speeds", "30", "--cutoffs", "1e-9,25", "-t", "150", "-d",
                   dir.string()}),
              0)
        << err;
    const std::vector<std::string> rows = Lines(out);
    ASSERT_EQ(rows.size(), 3u) << out;
    // Columns are ten characters wide. "30" and eight blanks, then "0.000000001" (11 characters)
    // and one blank give 22, so a figure wider than its column is still followed by a blank. The
    // next row gives "30" and "25", each padded to ten: 20 characters.
    EXPECT_EQ(rows[1].substr(0, 22), "30        0.000000001 ") << rows[1];
    EXPECT_EQ(rows[2].substr(0, 20), "30        25        ") << rows[2];

    ASSERT_EQ(Run({"run", "-e", "No lead", "-s", "30", "-c", "0.0000015", "-t", "150", "-d", dir.string()}),
              0)
        << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 7), "Cut-off") << lines[2];
    // The last 12 characters are a blank, "0.0000015" (9), a blank and "%".
    EXPECT_EQ(lines[2].substr(lines[2].size() - 12), " 0.0000015 %") << lines[2];
}

// An engine file that cannot be read brings the store's question "Open new file?": the
// command line declines it, so the file is never truncated. Root reads any file: the runs
// go to a child that owns the folder but is not root.
TEST_F(CliTest, AnUnreadableEngineFileIsNeverTruncated) {
    // The size is recorded before the runs and compared after each of them. Replacing the
    // permissions with owner_write alone takes read access away from the owner.
    const fs::path file = dir / "eng_cyl.dat";
    const std::uintmax_t size = fs::file_size(file);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::replace);
    testsupport::GiveToUnprivileged(dir);
    EXPECT_UNPRIVILEGED(dir, [&] {
        for (const auto& args : {std::vector<std::string>{"list", "--dir", dir.string()}, RunArgs("Dup")}) {
            // The exit code is not checked; the prompt on standard error and the unchanged size
            // are what must hold for both list and run.
            Run(args);
            EXPECT_NE(err.find("Open new file?"), std::string::npos) << err;
            EXPECT_EQ(fs::file_size(file), size) << args[0];
        }
    });
    // Gives the owner read and write access again once the runs are done.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

// The top-level help must name both commands and the exit codes. The run help must show each
// option that has a short form as a "-x,--name" pair.
TEST_F(CliTest, HelpDescribesEveryCommandAndOption) {
    ASSERT_EQ(Run({"--help"}), 0);
    for (const char* word : {"list", "run", "--help", "--version", "Exit codes"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
    ASSERT_EQ(Run({"run", "--help"}), 0);
    for (const char* word : {"-e,--engine", "-s,--speed", "-c,--cutoff", "-t,--tcover", "--cb", "-d,--dir",
                             "--json", "--display", "--card", "--results"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
}

}  // namespace
