// Every command-line example of README.md and docs/*.md, run as a reader would run it from
// the top of the source tree: `work` is a fresh folder with the steam table and the sample
// library, the commands of one block run in order in it, and what the block shows of their
// output is what the program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/DocExamples.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

using testsupport::DocExample;
using testsupport::MissingShownLine;
using testsupport::ParseDocExamples;

std::vector<DocExample> AllExamples() {
    std::vector<std::string> files{"README.md"};
    for (const auto& entry : fs::directory_iterator(fs::path(STEAMCARD_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md")
            files.push_back("docs/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<DocExample> all;
    for (const std::string& file : files) {
        std::vector<DocExample> examples = testsupport::ReadDocExamples(STEAMCARD_SOURCE_DIR, file);
        all.insert(all.end(), examples.begin(), examples.end());
    }
    return all;
}

std::string ExampleName(const ::testing::TestParamInfo<DocExample>& info) {
    std::string name = info.param.file + "_line_" + std::to_string(info.param.line);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The process's current folder for one scope, as it was afterwards.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const fs::path& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(m_old); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

  private:
    fs::path m_old;
};

// An example that shows the program's own refusal ("steamcard-cli: ...") shows a failure.
bool ShowsRefusal(const testsupport::DocCommand& command) {
    return std::any_of(command.shown.begin(), command.shown.end(),
                       [](const std::string& line) { return testsupport::StartsWith(line, "steamcard-cli: "); });
}

[[maybe_unused]] bool Plots(const DocExample& example) {
    return std::any_of(example.commands.begin(), example.commands.end(), [](const testsupport::DocCommand& c) {
        return std::find(c.args.begin(), c.args.end(), "--plot") != c.args.end();
    });
}

// An optimiser's example of the default 200 candidates (hundreds of cycle calculations)
// takes about 20 s under AddressSanitizer, ten times any other example; the release build
// runs it.
[[maybe_unused]] bool SlowUnderSanitizers(const DocExample& example) {
    return std::any_of(example.commands.begin(), example.commands.end(), [](const testsupport::DocCommand& c) {
        return !c.args.empty() && c.args.front() == "optimise" &&
               std::find(c.args.begin(), c.args.end(), "--max-evals") == c.args.end();
    });
}

class DocExamples : public ::testing::TestWithParam<DocExample> {};

TEST_P(DocExamples, RunsAndPrintsWhatItShows) {
    const DocExample& example = GetParam();
    for (const std::string& line : example.unrunnable)
        ADD_FAILURE() << line << "\n  an example is written as " << testsupport::kDocProgram << " ... to be run";
#ifndef STEAMCARD_TEST_PLOT
    if (Plots(example))
        GTEST_SKIP() << example.file << ":" << example.line << " draws a chart, and this build has no chart plugin";
#endif
#ifdef __SANITIZE_ADDRESS__
    if (SlowUnderSanitizers(example))
        GTEST_SKIP() << example.file << ":" << example.line
                     << " runs a full optimisation, too slow under the sanitizers; the release build runs it";
#endif
    testsupport::TempDir root;
    const fs::path work = root / "work";
    fs::create_directories(work);
    const fs::path data = fs::path(STEAMCARD_SOURCE_DIR) / "data";
    fs::copy_file(data / "BINPSTM.BIN", work / "BINPSTM.BIN");
    fs::copy_file(data / "sample_eng_cyl.dat", work / "eng_cyl.dat");
    ScopedCurrentFolder here(root.Path());
    // A Debian terminal's locale; the unit system only as the example sets it.
    testsupport::ScopedVariable locale("LC_ALL", "C.UTF-8");
    testsupport::ScopedVariable units("STEAMCARD_UNITS", std::nullopt);

    for (const testsupport::DocCommand& command : example.commands) {
        std::vector<std::unique_ptr<testsupport::ScopedVariable>> env;
        for (const auto& [name, value] : command.env)
            env.push_back(std::make_unique<testsupport::ScopedVariable>(name.c_str(), value));
        const testsupport::CliRun run = testsupport::Cli(command.args);
        const std::string where = example.file + ":" + std::to_string(command.line);
        if (ShowsRefusal(command))
            EXPECT_NE(run.code, 0) << where << " shows a refusal, and the command succeeded\n" << run.out;
        else
            EXPECT_EQ(run.code, 0) << where << "\n" << run.err;
        const std::optional<std::string> missing = MissingShownLine(command.shown, run.out, run.err);
        EXPECT_FALSE(missing) << where << ": the document shows\n  " << missing.value_or("")
                              << "\nwhich the program does not print:\n"
                              << run.out << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocExamples, ::testing::ValuesIn(AllExamples()), ExampleName);

// The reading of a block, on a document that uses every form an example takes.
TEST(DocExampleReading, FindsCommandsTheirVariablesAndTheOutputShown) {
    const std::string doc =
        "Text that names build/release/bin/steamcard-cli run is no example.\n"
        "\n"
        "    build/release/bin/steamcard-cli sweep --dir work -e \"LMS Black Five 4-6-0\" \\\n"
        "        -s 10:20:10 -c 25\n"
        "\n"
        "    speed mph cut-off %\n"
        "    ...\n"
        "\n"
        "Another paragraph.\n"
        "\n"
        "    export STEAMCARD_UNITS=metric\n"
        "    $ LC_ALL=C build/release/bin/steamcard-cli list -d work\n"
        "    $ build/release/bin/steamcard-cli derive -n 'a b'\n"
        "    steamcard-cli: refused\n"
        "\n"
        "A third.\n"
        "\n"
        "    steamcard-cli list\n"
        "\n"
        "    cmake --preset release\n";
    const std::vector<DocExample> examples = ParseDocExamples("x.md", doc);
    ASSERT_EQ(examples.size(), 3u);

    ASSERT_EQ(examples[0].commands.size(), 1u);
    const auto& sweep = examples[0].commands[0];
    EXPECT_EQ(examples[0].line, 3);
    EXPECT_EQ(sweep.args, (std::vector<std::string>{"sweep", "--dir", "work", "-e", "LMS Black Five 4-6-0", "-s",
                                                    "10:20:10", "-c", "25"}));
    EXPECT_EQ(sweep.shown, (std::vector<std::string>{"speed mph cut-off %", "..."}));
    EXPECT_TRUE(sweep.env.empty());

    ASSERT_EQ(examples[1].commands.size(), 2u);
    const auto& list = examples[1].commands[0];
    EXPECT_EQ(list.args, (std::vector<std::string>{"list", "-d", "work"}));
    using Env = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(list.env, (Env{{"STEAMCARD_UNITS", "metric"}, {"LC_ALL", "C"}}));
    EXPECT_TRUE(list.shown.empty());
    const auto& derive = examples[1].commands[1];
    EXPECT_EQ(derive.args, (std::vector<std::string>{"derive", "-n", "a b"}));
    EXPECT_EQ(derive.env, (Env{{"STEAMCARD_UNITS", "metric"}}));
    EXPECT_EQ(derive.shown, (std::vector<std::string>{"steamcard-cli: refused"}));

    EXPECT_TRUE(examples[2].commands.empty());
    EXPECT_EQ(examples[2].unrunnable, (std::vector<std::string>{"x.md:18: steamcard-cli list"}));
}

// What a block shows against what a program printed.
struct ShownCase {
    const char* name;
    std::vector<std::string> shown;
    std::string out, err;
    bool found;
};

class ShownOutput : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownOutput, IsFoundOnlyWhenPrinted) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(!MissingShownLine(c.shown, c.out, c.err), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownOutput,
    ::testing::Values(
        ShownCase{"LinesInOrderWithGaps", {"a 1", "...", "c 3"}, "a 1\nb 2\nc 3   \n", "", true},
        ShownCase{"ADigitOff", {"a 1", "c 4"}, "a 1\nb 2\nc 3\n", "", false},
        ShownCase{"OutOfOrder", {"c 3", "a 1"}, "a 1\nb 2\nc 3\n", "", false},
        ShownCase{"ElidedWithinALine", {"x,...,z"}, "x,y,y,z\r\n", "", true},
        ShownCase{"ElisionKeepsTheEnds", {"x,...,z"}, "x,y,zz\n", "", false},
        ShownCase{"MessageOnStandardError", {"table", "note"}, "table\n", "note\n", true},
        ShownCase{"JsonWrapped", {"{\"a\": 1, ...,", " \"c\": [3]}"}, "{\"a\":1,\"b\":2,\"c\":[3]}\n", "", true},
        ShownCase{"JsonAValueOff", {"{\"a\": 1, ...,", " \"c\": [4]}"}, "{\"a\":1,\"b\":2,\"c\":[3]}\n", "", false}),
    testsupport::CaseName());

}  // namespace
