// The engine store on a damaged file, one whose length is no whole number of records: the
// load says so and names the bytes left over, and the first rewrite keeps the file whole
// beside it under a name no earlier copy has, so that nothing it held is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

using namespace libtest;

namespace {

enum class Op { Save, Delete, Rewrite };

struct DamagedCase {
    std::string name;
    std::size_t length;
    int earlierCopies;  // eng_cyl.dat.damaged, .damaged.1, ... there before
    Op op;
    std::string kept;  // the name of the copy; empty for a whole file, which is not copied
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// Whole records A, B, C, ... as far as they fit, then a tail of 'Z'.
std::vector<char> FileOfLength(std::size_t length) {
    const std::vector<INDATA> engines = MakeEngines({{"A", 1}, {"B", 2}, {"C", 3}});
    std::vector<char> bytes(length, 'Z');
    const auto* records = reinterpret_cast<const char*>(engines.data());
    std::copy(records, records + length / sizeof(INDATA) * sizeof(INDATA), bytes.begin());
    return bytes;
}

class DamagedLibrary : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLibrary, IsToldAndKeptBesideBeforeTheFirstRewrite) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    const std::vector<char> original = FileOfLength(c.length);
    WriteBytes(path, original);
    std::vector<std::vector<char>> earlier;
    for (int k = 0; k < c.earlierCopies; ++k) {
        earlier.push_back(std::vector<char>(7 + k, static_cast<char>('0' + k)));
        WriteBytes(path.string() + ".damaged" + (k == 0 ? "" : "." + std::to_string(k)), earlier.back());
    }
    const std::size_t whole = c.length / sizeof(INDATA);
    const std::size_t leftOver = c.length % sizeof(INDATA);

    TScriptedMessages messages;
    TShed shed(path.string(), messages);
    ASSERT_EQ(shed.ReadAll(), static_cast<int>(whole));
    EXPECT_EQ(shed.LeftOverBytes(), leftOver);
    if (c.kept.empty()) {
        EXPECT_TRUE(messages.Shown.empty());
    } else {
        ASSERT_EQ(messages.Shown.size(), 1u);
        const TShownBox& warning = messages.Shown[0];
        EXPECT_EQ(warning.Caption, "Warning");
        EXPECT_NE(warning.Text.find(std::to_string(c.length) + " bytes"), std::string::npos) << warning.Text;
        EXPECT_NE(warning.Text.find("the " + std::to_string(leftOver) + " bytes left over"), std::string::npos)
            << warning.Text;
        EXPECT_NE(warning.Text.find("kept as \"" + (dir / c.kept).string() + "\""), std::string::npos)
            << warning.Text;
    }
    messages.Shown.clear();

    switch (c.op) {
        case Op::Save:
            shed.SaveEngine(MakeEngine("X", 9));
            break;
        case Op::Delete:
            shed.DeleteEngine(MakeEngine("A", 0));
            break;
        case Op::Rewrite:
            EXPECT_TRUE(shed.RewriteWith({MakeEngine("Y", 8)}));
            break;
    }

    EXPECT_EQ(fs::file_size(path) % sizeof(INDATA), 0u);
    for (int k = 0; k < c.earlierCopies; ++k)
        EXPECT_EQ(ReadBytes(path.string() + ".damaged" + (k == 0 ? "" : "." + std::to_string(k))), earlier[k])
            << "earlier copy " << k;
    const TShownBox keptBox{"The damaged engine file \"" + path.string() + "\" was kept as \"" +
                                (dir / c.kept).string() + "\" before it was rewritten.",
                            "Message", TButtons::Ok, false};
    const bool told = std::find(messages.Shown.begin(), messages.Shown.end(), keptBox) != messages.Shown.end();
    if (c.kept.empty()) {
        EXPECT_FALSE(fs::exists(path.string() + ".damaged" + (c.earlierCopies == 0 ? "" : "." + std::to_string(c.earlierCopies))));
        EXPECT_FALSE(told);
    } else {
        EXPECT_EQ(ReadBytes(dir / c.kept), original);
        EXPECT_TRUE(told);
    }

    // The rewritten file is whole: it loads without a word, and a second rewrite keeps no copy.
    messages.Shown.clear();
    shed.ReadAll();
    EXPECT_EQ(shed.LeftOverBytes(), 0u);
    shed.DeleteEngine(MakeEngine("Q", 0));
    EXPECT_TRUE(messages.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DamagedLibrary,
    ::testing::Values(DamagedCase{"HalfARecordBehindOne", 350, 0, Op::Save, "eng_cyl.dat.damaged"},
                      DamagedCase{"LessThanOneRecord", 199, 0, Op::Save, "eng_cyl.dat.damaged"},
                      DamagedCase{"OneByteBehindTwo", 401, 0, Op::Delete, "eng_cyl.dat.damaged"},
                      DamagedCase{"ImportRewrite", 450, 0, Op::Rewrite, "eng_cyl.dat.damaged"},
                      DamagedCase{"AnEarlierCopyStays", 350, 1, Op::Save, "eng_cyl.dat.damaged.1"},
                      DamagedCase{"TwoEarlierCopiesStay", 599, 2, Op::Delete, "eng_cyl.dat.damaged.2"},
                      DamagedCase{"EmptyIsWhole", 0, 0, Op::Save, ""},
                      DamagedCase{"TwoRecordsAreWhole", 400, 1, Op::Delete, ""}),
    testsupport::CaseName());

}  // namespace
