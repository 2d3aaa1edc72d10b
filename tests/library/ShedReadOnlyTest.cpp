// A library that can be read but not written: loaded read-only without the question, found
// and selected from, while save and delete say it is read-only and leave it as it was. The
// checks run in a child process that drops root, so they also hold when the suite runs as root.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"
#include "tests/support/Unprivileged.h"

using namespace libtest;

namespace {

enum class Op { Save, Delete, Rewrite };

struct ReadOnlyCase {
    std::string name;
    fs::perms folderMode;  // the file itself is always r--r--r--
    Op op;
    // The end of the box's text after "is read-only (reason): ".
    std::string notDone;
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

class ReadOnlyLibrary : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyLibrary, IsReadAndNeverWritten) {
    const ReadOnlyCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    WriteEngines(path, MakeEngines({{"A", 1}, {"B", 2}, {"C", 3}}));
    const std::vector<char> before = ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(dir.Path(), c.folderMode, fs::perm_options::replace);

    EXPECT_UNPRIVILEGED(dir.Path(), [&] {
        TScriptedMessages messages;
        TShed shed(path.string(), messages);
        EXPECT_TRUE(messages.Shown.empty()) << "no question for a file that can be read";
        std::vector<std::string> names;
        EXPECT_EQ(shed.ReadAll([&names](const std::string& name) { names.push_back(name); }), 3);
        EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_TRUE(shed.ReadOnly());
        EXPECT_EQ(shed.ReadOnlyReason(), std::strerror(EACCES));
        INDATA found{};
        shed.FindEngine("B", found);
        EXPECT_EQ(double{found.Lap}, 2);

        switch (c.op) {
            case Op::Save:
                shed.SaveEngine(MakeEngine("X", 9));
                break;
            case Op::Delete:
                shed.DeleteEngine(MakeEngine("B", 0));
                break;
            case Op::Rewrite:
                EXPECT_FALSE(shed.RewriteWith({MakeEngine("X", 9)}));
                break;
        }

        const std::string text = "The engine file \"" + path.string() + "\" is read-only (" +
                                 std::strerror(EACCES) + "): " + c.notDone + ".";
        EXPECT_EQ(messages.Shown, (std::vector<TShownBox>{{text, "Message", TButtons::Ok, false}}));
        EXPECT_EQ(ReadBytes(path), before);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{path});
        // The list is empty as after any save or delete, and the reload shows the file again.
        EXPECT_TRUE(shed.Engines().empty());
        EXPECT_EQ(shed.ReadAll(), 3);
    });
}

const fs::perms kWritableFolder = fs::perms::all;
const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Library, ReadOnlyLibrary,
    ::testing::Values(
        ReadOnlyCase{"SaveInWritableFolder", kWritableFolder, Op::Save, "the engine \"X\" was not saved"},
        ReadOnlyCase{"DeleteInWritableFolder", kWritableFolder, Op::Delete, "no engine was deleted"},
        ReadOnlyCase{"RewriteInWritableFolder", kWritableFolder, Op::Rewrite, "nothing was written"},
        ReadOnlyCase{"SaveInReadOnlyFolder", kReadOnlyFolder, Op::Save, "the engine \"X\" was not saved"},
        ReadOnlyCase{"DeleteInReadOnlyFolder", kReadOnlyFolder, Op::Delete, "no engine was deleted"}),
    testsupport::CaseName());

// A library that cannot even be read is no read-only library: the question comes as before.
TEST(ReadOnlyLibraryNot, AFolderInPlaceOfTheFileIsNotReadOnly) {
    TempDir dir;
    fs::create_directory(dir / "eng_cyl.dat");
    TScriptedMessages messages;
    messages.Answers = {TModalResult::Cancel};
    TShed shed((dir / "eng_cyl.dat").string(), messages);
    EXPECT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(shed.ReadAll(), 0);
    EXPECT_FALSE(shed.ReadOnly());
}

}  // namespace
