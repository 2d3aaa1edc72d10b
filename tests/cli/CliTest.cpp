// steamcard-cli run in-process on an engine file written by the test: the engine list,
// the printed texts and JSON, the result files, the card image and the exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/PCalcUnit.h"
#include "cli/Cli.h"
#include "library/Record.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::MillEngine;
using testsupport::TwoCylinderLoco;

INDATA Spoilt(INDATA e) {
    e.Lap = 0;  // the valve gear divides by the steam lap
    return e;
}

// A minimal JSON reader: objects, strings (\u00XX kept as one byte), numbers.
struct TJson {
    std::string Text;
    double Number = 0;
    bool IsObject = false;
    std::vector<std::pair<std::string, TJson>> Members;

    const TJson* Find(const std::string& key) const {
        for (const auto& [k, v] : Members)
            if (k == key)
                return &v;
        return nullptr;
    }
};

class TJsonReader {
  public:
    explicit TJsonReader(const std::string& text) : m_s(text) {}
    bool Parse(TJson& value) {
        if (!ParseValue(value))
            return false;
        Blanks();
        return m_i == m_s.size();
    }

  private:
    void Blanks() {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i]))) ++m_i;
    }
    bool Eat(char ch) {
        Blanks();
        if (m_i >= m_s.size() || m_s[m_i] != ch)
            return false;
        ++m_i;
        return true;
    }
    bool ParseString(std::string& out) {
        if (!Eat('"'))
            return false;
        while (m_i < m_s.size() && m_s[m_i] != '"') {
            char ch = m_s[m_i++];
            if (static_cast<unsigned char>(ch) < 0x20)
                return false;
            if (ch == '\\') {
                if (m_i >= m_s.size())
                    return false;
                const char esc = m_s[m_i++];
                if (esc == 'u') {
                    if (m_i + 4 > m_s.size())
                        return false;
                    const long code = std::strtol(m_s.substr(m_i, 4).c_str(), nullptr, 16);
                    m_i += 4;
                    if (code > 0xFF)
                        return false;
                    ch = static_cast<char>(code);
                } else if (esc == '"' || esc == '\\' || esc == '/') {
                    ch = esc;
                } else {
                    return false;
                }
            }
            out += ch;
        }
        return Eat('"');
    }
    bool ParseValue(TJson& value) {
        Blanks();
        if (m_i >= m_s.size())
            return false;
        if (m_s[m_i] == '{') {
            ++m_i;
            value.IsObject = true;
            if (Eat('}'))
                return true;
            do {
                std::string key;
                TJson member;
                if (!ParseString(key) || !Eat(':') || !ParseValue(member))
                    return false;
                value.Members.emplace_back(std::move(key), std::move(member));
            } while (Eat(','));
            return Eat('}');
        }
        if (m_s[m_i] == '"')
            return ParseString(value.Text);
        const char* start = m_s.c_str() + m_i;
        char* end = nullptr;
        value.Number = std::strtod(start, &end);
        if (end == start)
            return false;
        m_i += static_cast<std::size_t>(end - start);
        return true;
    }

    const std::string& m_s;
    std::size_t m_i = 0;
};

std::size_t CountLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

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
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "steamcard-cli");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::ostringstream o, e;
        const int code = RunCli(static_cast<int>(args.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    std::vector<std::string> RunArgs(const std::string& engine) {
        return {"run", "--engine", engine, "--speed", "30",        "--cutoff",
                "25",  "--tcover", "150",  "--dir",   dir.string()};
    }

    testsupport::TempDir temp;
    fs::path dir = temp.Path();
    std::string out, err;
};

TEST_F(CliTest, ListsTheEnginesInTheSelectorsOrder) {
    ASSERT_EQ(Run({"list", "--dir", dir.string()}), 0) << err;
    const std::vector<std::string> expected = {"Broken",      "Caf\xe9 engine",  "Dup",  "Dup",
                                               "Mill engine", "Test 2-cyl loco", "alpha"};
    EXPECT_EQ(Lines(out), expected);
    EXPECT_EQ(err, "");
}

TEST_F(CliTest, RunPrintsTheTextsTheDisplayFormWouldShow) {
    ASSERT_EQ(Run(RunArgs("Test 2-cyl loco")), 0) << err;

    // The same calculation in-process, as the engine definition form starts it.
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(TwoCylinderLoco("Test 2-cyl loco"), 30, 25, 150, 0.9);
    const TSlot printed[] = {TSlot::LbEngName, TSlot::LblSpeed, TSlot::LbBackCo, TSlot::Lbi,
                             TSlot::R_Stcons,  TSlot::LbStmV,   TSlot::R_Ihp,    TSlot::R_Effy,
                             TSlot::R_Bpress,  TSlot::R_Mep,    TSlot::R_Teff,   TSlot::R_MepF,
                             TSlot::R_MepB,    TSlot::R_StmF,   TSlot::R_StmB,   TSlot::LbHo,
                             TSlot::EdSonic,   TSlot::EdCrit,   TSlot::EdCret};
    std::vector<std::string> expected;
    for (TSlot s : printed) expected.push_back(std::string(SlotName(s)) + ": " + slots.Text(s));
    EXPECT_EQ(Lines(out), expected);
    EXPECT_EQ(Lines(out)[1], "LblSpeed: mph");
    EXPECT_FALSE(fs::exists(dir / "Results.txt"));
}

TEST_F(CliTest, JsonCarriesTextsAndRawFigures) {
    ASSERT_EQ(Run({"run", "--engine", "Caf\xe9 engine", "--speed", "120", "--cutoff", "30", "--tcover", "150",
                   "--dir", dir.string(), "--json"}),
              0)
        << err;
    EXPECT_NE(out.find("\"Caf\\u00e9 engine\""), std::string::npos) << out;
    TJson json;
    ASSERT_TRUE(TJsonReader(out).Parse(json)) << out;
    const TJson* display = json.Find("display");
    const TJson* results = json.Find("results");
    ASSERT_TRUE(display && display->IsObject && results && results->IsObject);
    ASSERT_TRUE(display->Find("LbEngName") && display->Find("LblSpeed") && display->Find("R_Teff"));
    EXPECT_EQ(display->Find("LbEngName")->Text, "Caf\xe9 engine");
    EXPECT_EQ(display->Find("LblSpeed")->Text, "rpm");
    EXPECT_EQ(display->Members.size(), 19u);
    ASSERT_TRUE(results->Find("passes") && results->Find("Ihp") && results->Find("XcomB"));
    EXPECT_EQ(results->Find("passes")->Number, 2);
    EXPECT_EQ(results->Members.size(), 30u);

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(MillEngine("Caf\xe9 engine"), 120, 30, 150, 0.9);
    EXPECT_EQ(results->Find("Ihp")->Number, calc.Ihp);  // 17 digits carry every bit
    EXPECT_EQ(results->Find("Stcons")->Number, calc.Stcons);
}

TEST_F(CliTest, ResultFilesAsASelectionFollowedByOneCalculation) {
    ASSERT_EQ(Run([&] {
                  auto args = RunArgs("Test 2-cyl loco");
                  args.push_back("--results");
                  return args;
              }()),
              0)
        << err;
    EXPECT_EQ(CountLines(dir / "Results.txt"), 3u + 1u);
    EXPECT_EQ(CountLines(dir / "detail.txt"), 2u + 360u);
    std::ifstream results(dir / "Results.txt");
    std::string first;
    std::getline(results, first);
    EXPECT_EQ(first, "Engine: Test 2-cyl loco");
}

TEST_F(CliTest, CardIsWrittenAsPng) {
    const fs::path png = dir / "card.png";
    ASSERT_EQ(Run([&] {
                  auto args = RunArgs("Dup");  // the sound record, nearest the start of the file
                  args.insert(args.end(), {"--card", png.string()});
                  return args;
              }()),
              0)
        << err;
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    int code;
    const char* errContains;
};

class CliExitTest : public CliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliExitTest, ExitCodeAndMessage) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a.rfind("DIR", 0) == 0)
            a = dir.string() + a.substr(3);
    if (GetParam().code == 0) {
        EXPECT_EQ(Run(args), 0) << err;
    } else {
        EXPECT_EQ(Run(args), GetParam().code) << out;
        EXPECT_EQ(out, "");
    }
    EXPECT_NE(err.find(GetParam().errContains), std::string::npos) << err;
}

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
                               "usage:"},
                      ExitCase{"UnknownOption", {"list", "--json"}, 2, "usage:"},
                      ExitCase{"OptionWithoutValue", {"list", "--dir"}, 2, "usage:"},
                      ExitCase{"NoCommand", {}, 2, "usage:"}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

// A longer name is taken, as from the engine selector's box, up to its 29th character.
TEST_F(CliTest, EngineNameIsTakenUpTo29Characters) {
    const std::string stored = "Twenty-nine characters long..";
    ASSERT_EQ(stored.size(), 29u);
    const INDATA record = TwoCylinderLoco(stored);
    std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(&record, sizeof record, 1, file), 1u);
    std::fclose(file);

    ASSERT_EQ(Run(RunArgs(stored + " and more")), 0) << err;
    EXPECT_EQ(Lines(out)[0], "LbEngName: " + stored);
    EXPECT_EQ(err, "");
}

// An engine file that cannot be read brings the store's question "Open new file?": the
// command line declines it, so the file is never truncated.
TEST_F(CliTest, AnUnreadableEngineFileIsNeverTruncated) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not apply to root";
    const fs::path file = dir / "eng_cyl.dat";
    const std::uintmax_t size = fs::file_size(file);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::replace);
    for (const auto& args : {std::vector<std::string>{"list", "--dir", dir.string()}, RunArgs("Dup")}) {
        Run(args);
        EXPECT_NE(err.find("Open new file?"), std::string::npos) << err;
        EXPECT_EQ(fs::file_size(file), size) << args[0];
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

TEST_F(CliTest, HelpDescribesEveryCommandAndOption) {
    ASSERT_EQ(Run({"--help"}), 0);
    for (const char* word : {"list", "run", "--dir", "--engine", "--speed", "--cutoff", "--tcover", "--cb",
                             "--json", "--card", "--results", "--help"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
}

}  // namespace
