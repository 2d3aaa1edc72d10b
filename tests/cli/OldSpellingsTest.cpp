// The option spellings of 1.2.0 that were renamed so that each option means one thing
// in every command: still read, with the same outcome as the new spelling, and a note on
// standard error of what replaces them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace {

// The only record SetUp stores; every command names it.
constexpr const char* kLoco = "Test 2-cyl loco";

struct SpellingCase {
    std::string name;
    std::vector<std::string> now, before;  // the same request, spelt both ways
    std::vector<std::string> notes;        // what standard error says of the old spelling
    // Lets gtest print a case by its name instead of dumping its bytes.
    friend void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }
};

class OldSpelling : public ::testing::TestWithParam<SpellingCase> {
  protected:
    // Writes one raw INDATA record in binary, so the library file is exactly sizeof(INDATA) bytes.
    // A failed open or write stops the test before any command runs.
    void SetUp() override {
        const INDATA record = testsupport::TwoCylinderLoco(kLoco);
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(&record, sizeof(INDATA), 1, file), 1u);
        std::fclose(file);
    }

    // Every call gets the same directory and one thread, so the two spellings' outputs can be
    // compared byte for byte.
    testsupport::CliRun Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--dir", dir.Path().string(), "-j", "1"});
        return testsupport::Cli(args);
    }

    testsupport::TempDir dir;
};

// The new spelling must succeed with no note. The old spelling must give the same exit code and
// identical standard output, and its standard error must hold each listed note.
TEST_P(OldSpelling, IsReadAsTheNewOneAndSaysWhatReplacesIt) {
    const SpellingCase& c = GetParam();
    const testsupport::CliRun now = Run(c.now), before = Run(c.before);
    ASSERT_EQ(now.code, 0) << now.err;
    EXPECT_EQ(before.code, now.code) << before.err;
    EXPECT_EQ(before.out, now.out);
    EXPECT_EQ(now.err.find("note:"), std::string::npos) << now.err;
    for (const std::string& note : c.notes) EXPECT_NE(before.err.find(note), std::string::npos) << before.err;
}

// The optimise options both spellings share, appended after the bounds.
const std::vector<std::string> kOptimise = {"-e", kLoco, "--duty",      "40:25", "--objective", "steam-rate",
                                            "-t", "150", "--max-evals", "4",     "--json"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// In OptimiseBothSpellings the two spellings name different keys, so this is two bounds rather
// than one option given twice, and it is read like OptimiseVaryTwice.
INSTANTIATE_TEST_SUITE_P(
    Cli, OldSpelling,
    ::testing::Values(
        SpellingCase{
            "SweepShortLists",
            {"sweep", "-e", kLoco, "--speeds", "20,40", "--cutoffs", "25", "-t", "150", "--csv", "-"},
            {"sweep", "-e", kLoco, "-s", "20,40", "-c", "25", "-t", "150", "--csv", "-"},
            {"note: -s is now --speeds", "note: -c is now --cutoffs"}},
        SpellingCase{"EnvelopeShortSpeeds",
                     {"envelope", "-e", kLoco, "--steam", "20000", "--speeds", "30", "-t", "150", "--json"},
                     {"envelope", "-e", kLoco, "--steam", "20000", "-s", "30", "-t", "150", "--json"},
                     {"note: -s is now --speeds"}},
        SpellingCase{"OptimiseVaryTwice",
                     With({"optimise", "--bounds", "lap_in=1:1.25", "--bounds", "lead_in=0:0.25"}, kOptimise),
                     With({"optimise", "--vary", "lap_in=1:1.25", "--vary", "lead_in=0:0.25"}, kOptimise),
                     {"note: --vary is now --bounds"}},
        SpellingCase{"OptimiseBothSpellings",
                     With({"optimise", "--bounds", "lap_in=1:1.25", "--bounds", "lead_in=0:0.25"}, kOptimise),
                     With({"optimise", "--bounds", "lap_in=1:1.25", "--vary", "lead_in=0:0.25"}, kOptimise),
                     {"note: --vary is now --bounds"}}),
    testsupport::CaseName{});

// A list given both ways is one option given twice, refused as before.
TEST_F(OldSpelling, BothSpellingsOfOneListAreRefused) {
    // --speeds and -s are one option, so 20 and 40 clash. The refusal exits with 2, names --speeds
    // and prints nothing on standard output.
    const testsupport::CliRun run =
        Run({"sweep", "-e", kLoco, "--speeds", "20", "-s", "40", "--cutoffs", "25", "-t", "150"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("--speeds"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
