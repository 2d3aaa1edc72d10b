// Engine names with accents through every command that takes or prints one: typed in the
// terminal's UTF-8 they find and store the record's Latin-1, come back as typed in text,
// CSV and JSON, and a character Latin-1 lacks is refused by name, the library untouched.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace {

using testsupport::Cli;
using testsupport::CliRun;

// One test name in two encodings: typed is the UTF-8 given on the command line and expected back
// in output, stored is the Latin-1 byte string the record holds. For Acute, typed ends in the two
// bytes C3 A9 and stored ends in the single byte E9.
struct NameCase {
    std::string name;
    std::string typed;   // UTF-8
    std::string stored;  // Latin-1
};

// A command on the engine NAME of a library that also holds "Other", and where its output
// shows the name.
struct CommandCase {
    std::string name;
    std::vector<std::string> args;  // NAME stands for the name typed
    // Takes the command's standard output and cuts the name out of that command's own format, so
    // the test can compare it with the typed form.
    std::function<std::string(const std::string& out)> shown;
};

// Parses the whole output and reads the string at the pointer. Output that is not JSON, a missing
// pointer or a non-string value throws, and gtest reports that as a failure of the case.
std::string Json(const std::string& out, const nlohmann::json::json_pointer& at) {
    return nlohmann::json::parse(out).at(at).get<std::string>();
}

// The line of text output that holds the name, from `prefix` and the blanks behind it on,
// without them.
std::string LineAfter(const std::string& out, const std::string& prefix) {
    // Only the first line holding the prefix counts. With the line "Engine      GWR Castle 4-6-0"
    // and the prefix "Engine", the result is "GWR Castle 4-6-0".
    for (const std::string& line : testsupport::Lines(out))
        if (const std::size_t at = line.find(prefix); at != std::string::npos)
            return line.substr(line.find_first_not_of(' ', at + prefix.size()));
    // No name equals this text, so the comparison fails and prints the prefix that was not found.
    return "no line with '" + prefix + "'";
}

// A name in a CSV line: the first cell, quoted or not.
std::string FirstCell(const std::string& line) {
    // A quoted cell is cut at the quote-comma that closes it, so a comma inside the name does not
    // split it, and the opening quote is then dropped. For example, "A, B",30 gives A, B and
    // Other,30 gives Other. A line with no separator is returned whole.
    std::string cell = line.substr(0, line.find(line.front() == '"' ? "\"," : ","));
    return cell.front() == '"' ? cell.substr(1) : cell;
}

// Both lists give one duty point: speed 30, cut-off 25 and -t 150. kPoint spells speed and cut-off
// the way run takes them; kMapPoint spells them the way the commands taking lists do.
const std::vector<std::string> kPoint = {"-s", "30", "-c", "25", "-t", "150"};
const std::vector<std::string> kMapPoint = {"--speeds", "30", "--cutoffs", "25", "-t", "150"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<CommandCase>& Commands() {
    using P = nlohmann::json::json_pointer;
    static const std::vector<CommandCase> commands = {
        {"Run", With({"run", "-e", "NAME"}, kPoint),
         [](const std::string& out) { return LineAfter(out, "Engine"); }},
        {"RunJson", With({"run", "-e", "NAME", "--json"}, kPoint),
         [](const std::string& out) { return Json(out, P("/inputs/engine")); }},
        {"Show",
         {"show", "-e", "NAME"},
         [](const std::string& out) { return LineAfter(out, "Engine name"); }},
        {"ShowJson",
         {"show", "-e", "NAME", "--json"},
         [](const std::string& out) { return Json(out, P("/name")); }},
        {"Events",
         {"events", "-e", "NAME", "-c", "25"},
         [](const std::string& out) {
             // Events prints "Valve events of NAME at ...", so the name runs up to " at ".
             const std::string line = LineAfter(out, "Valve events of ");
             return line.substr(0, line.find(" at "));
         }},
        {"EventsJson",
         {"events", "-e", "NAME", "-c", "25", "--json"},
         [](const std::string& out) { return Json(out, P("/engine")); }},
        {"SweepJson", With({"sweep", "-e", "NAME", "--json", "-j", "1"}, kMapPoint),
         [](const std::string& out) { return Json(out, P("/engine")); }},
        {"SweepCsv", With({"sweep", "-e", "NAME", "--csv", "-", "-j", "1"}, kMapPoint),
         [](const std::string& out) { return FirstCell(testsupport::Lines(out).at(1)); }},
        {"StudyJson",
         With({"study", "-e", "NAME", "--vary", "lap_in=1.5,1.75", "--json", "-j", "1"}, kMapPoint),
         [](const std::string& out) { return Json(out, P("/engine")); }},
        {"EnvelopeJson",
         {"envelope", "-e", "NAME", "--steam", "20000", "--speeds", "30", "-t", "150", "--json", "-j", "1"},
         [](const std::string& out) { return Json(out, P("/engine")); }},
        {"OptimiseJson",
         {"optimise", "-e", "NAME", "--bounds", "lap_in=1.0:2.0", "--duty", "30:25:1", "--objective",
          "steam-rate", "-t", "150", "--max-evals", "3", "--json", "-j", "1"},
         [](const std::string& out) { return Json(out, P("/engine")); }},
        {"CompareJson", With({"compare", "-e", "Other", "-e", "NAME", "--json", "-j", "1"}, kMapPoint),
         [](const std::string& out) { return Json(out, P("/engines/1/engine")); }},
        {"DeriveJson",
         {"derive", "-e", "NAME", "--set", "lap_in=1.5", "-n", "NAME", "--replace", "--json"},
         [](const std::string& out) { return Json(out, P("/engine/name")); }},
        {"List",
         {"list"},
         [](const std::string& out) {
             // list prints one name per line. With exactly two lines, the one that is not Other is
             // returned; otherwise the whole output is returned, so the comparison fails and shows
             // it.
             const std::vector<std::string> lines = testsupport::Lines(out);
             return lines.size() == 2 ? lines[lines[0] == "Other" ? 1 : 0] : out;
         }},
        {"ExportCsv",
         {"export", "-f", "csv"},
         [](const std::string& out) { return FirstCell(testsupport::Lines(out).at(2)); }},
        {"ExportJson",
         {"export", "-f", "json"},
         [](const std::string& out) { return Json(out, P("/engines/1/name")); }},
    };
    return commands;
}

// Puts --dir and the directory right after the command word, then copies the rest, replacing each
// argument equal to NAME. For example, {show, -e, NAME} becomes {show, --dir, DIR, -e, typed}.
// args must not be empty.
std::vector<std::string> Filled(const std::vector<std::string>& args, const std::string& name,
                                const std::string& dir) {
    std::vector<std::string> filled{args.front(), "--dir", dir};
    for (std::size_t i = 1; i < args.size(); ++i) filled.push_back(args[i] == "NAME" ? name : args[i]);
    return filled;
}

// The C locale's ASCII is read as UTF-8; the test runs the same in both.
class NamesOnTheCommandLine
    : public ::testing::TestWithParam<std::tuple<std::string, NameCase, CommandCase>> {};

TEST_P(NamesOnTheCommandLine, FindTheStoredNameAndShowItAsTyped) {
    const auto& [locale, name, command] = GetParam();
    testsupport::ScopedVariable all("LC_ALL", locale);
    testsupport::TempDir dir;
    // Other is written first and the test name second, as Latin-1 bytes, so record index 1 is the
    // one every command addresses.
    libtest::WriteEngines(dir / "eng_cyl.dat",
                          {testsupport::TwoCylinderLoco("Other"), testsupport::TwoCylinderLoco(name.stored)});
    const CliRun run = Cli(Filled(command.args, name.typed, dir.Path().string()));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(command.shown(run.out), name.typed) << run.out;
    // Reading the library back checks that the command left two records and that the second one
    // still holds the Latin-1 bytes, including derive's replaced record.
    const std::vector<INDATA> library = libtest::ReadEngines(dir / "eng_cyl.dat");
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(RecordName(library[1]), name.stored);
}

// 2 locales by 4 names by 16 commands give 128 cases. The SharpS stored text is split into two
// literals because a hex escape takes every hex digit after it, and e is one, so \xDFenbahn would
// be read as a single longer escape.
INSTANTIATE_TEST_SUITE_P(
    Cli, NamesOnTheCommandLine,
    ::testing::Combine(::testing::Values("C.UTF-8", "C"),
                       ::testing::Values(NameCase{"Plain", "GWR Castle 4-6-0", "GWR Castle 4-6-0"},
                                         NameCase{"Acute", "Locomotive \u00e9", "Locomotive \xE9"},
                                         NameCase{"SharpS", "Stra\u00dfenbahn",
                                                  "Stra\xDF"
                                                  "enbahn"},
                                         NameCase{"Capitals", "\u00c9TOILE DU NORD", "\xC9TOILE DU NORD"}),
                       ::testing::ValuesIn(Commands())),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so C.UTF-8 becomes Utf8_,
        // giving names such as C_Acute_ShowJson.
        const std::string& locale = std::get<0>(param.param);
        return (locale == "C" ? std::string("C_") : std::string("Utf8_")) + std::get<1>(param.param).name +
               "_" + std::get<2>(param.param).name;
    });

// A name with a character Latin-1 lacks is a bad argument wherever it is given, and the
// message names the character; nothing is written.
struct RefusedCase {
    std::string name;
    std::string typed;
    // The exact text the message must hold for the character: the glyph in quotes, then its code
    // point.
    std::string character;  // "'\u20ac' (U+20AC)"
};

struct RefusingCommand {
    std::string name;
    std::vector<std::string> args;  // NAME stands for the name typed
};

class NamesRefused : public ::testing::TestWithParam<std::tuple<RefusedCase, RefusingCommand>> {};

TEST_P(NamesRefused, NameTheCharacterAndLeaveTheLibrary) {
    const auto& [name, command] = GetParam();
    // Only the UTF-8 locale is used, where the typed bytes read as the characters the message
    // names.
    testsupport::ScopedVariable all("LC_ALL", "C.UTF-8");
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", {testsupport::TwoCylinderLoco("Other")});
    // The library's bytes before the command are compared afterwards, to show the file was left
    // byte for byte as it was.
    const std::vector<char> before = libtest::ReadBytes(dir / "eng_cyl.dat");
    const CliRun run = Cli(Filled(command.args, name.typed, dir.Path().string()));
    EXPECT_EQ(run.code, 2);
    // For LStroke the expected message names Ł, the name's first character outside Latin-1; ó lies
    // inside Latin-1, while ź does not.
    EXPECT_NE(run.err.find("'" + name.typed + "' holds " + name.character +
                           ", which an engine name cannot hold (Latin-1 only)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(libtest::ReadBytes(dir / "eng_cyl.dat"), before);
}

// 2 names by 5 commands give 10 cases. Run, Show and CompareSecond give the name as an engine to
// find. DeriveNewName and OptimiseSave read the existing Other and give the name only for the new
// record, so there the refusal comes from the new name.
INSTANTIATE_TEST_SUITE_P(
    Cli, NamesRefused,
    ::testing::Combine(
        ::testing::Values(RefusedCase{"Euro", "Mill \u20ac", "'\u20ac' (U+20AC)"},
                          RefusedCase{"LStroke", "\u0141\u00f3d\u017a", "'\u0141' (U+0141)"}),
        ::testing::Values(
            RefusingCommand{"Run", With({"run", "-e", "NAME"}, kPoint)},
            RefusingCommand{"Show", {"show", "-e", "NAME"}},
            RefusingCommand{"CompareSecond", With({"compare", "-e", "Other", "-e", "NAME"}, kMapPoint)},
            RefusingCommand{"DeriveNewName", {"derive", "-e", "Other", "--set", "lap_in=1.5", "-n", "NAME"}},
            RefusingCommand{"OptimiseSave",
                            {"optimise", "-e", "Other", "--bounds", "lap_in=1.0:2.0", "--duty", "30:25:1",
                             "--objective", "steam-rate", "-t", "150", "--save", "NAME"}})),
    [](const auto& param) { return std::get<0>(param.param).name + "_" + std::get<1>(param.param).name; });

}  // namespace
