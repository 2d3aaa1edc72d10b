// The engine store when its file cannot be opened or rewritten: the question at start,
// and saves and deletes that fail while the old file stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/Unprivileged.h"

using namespace libtest;

namespace {

const TShownBox kQuestion{"Open new file?", "Failed to find data file", TButtons::OkCancel, false};

void MakeReadOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// ---- opening at start ----

struct OpenCase {
    const char* label;
    // The failure comes from permission bits, which root ignores: the check then runs in a
    // child that owns the folder but is not root.
    bool needsPermissions;
    // Prepares the folder and returns the data file's path.
    std::function<fs::path(const TempDir&)> prepare;
    TModalResult answer;
    std::vector<TShownBox> expectedBoxes;
    bool fileExistsAfter;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.label;
}

class OpenDataFile : public ::testing::TestWithParam<OpenCase> {};

// The question comes only when the file can neither be opened nor created; whatever the
// answer, a store without a readable file loads nothing and finds nothing.
TEST_P(OpenDataFile, AsksOnlyWhenFileCannotBeOpened) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const fs::path path = c.prepare(dir);
    const auto check = [&] {
        TScriptedMessages messages;
        messages.Answers = {c.answer};

        TShed shed(path.string(), messages);

        EXPECT_EQ(messages.Shown, c.expectedBoxes);
        EXPECT_EQ(fs::is_regular_file(path), c.fileExistsAfter);
        if (c.fileExistsAfter) {
            EXPECT_EQ(fs::file_size(path), 0u);
        }
        EXPECT_EQ(shed.ReadAll(), 0);
        EXPECT_TRUE(shed.Engines().empty());
    };
    if (c.needsPermissions) {
        testsupport::GiveToUnprivileged(dir.Path());
        EXPECT_UNPRIVILEGED(dir.Path(), check);
    } else {
        check();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Library, OpenDataFile,
    ::testing::Values(OpenCase{"MissingFileIsCreatedWithoutQuestion",
                               false,
                               [](const TempDir& d) { return d / "eng_cyl.dat"; },
                               TModalResult::Ok,
                               {},
                               true},
                      OpenCase{"ParentIsRegularFileCancel",
                               false,
                               [](const TempDir& d) {
                                   WriteBytes(d / "folder", {'x'});
                                   return d / "folder" / "eng_cyl.dat";
                               },
                               TModalResult::Cancel,
                               {kQuestion},
                               false},
                      OpenCase{"ParentIsRegularFileOk",
                               false,
                               [](const TempDir& d) {
                                   WriteBytes(d / "folder", {'x'});
                                   return d / "folder" / "eng_cyl.dat";
                               },
                               TModalResult::Ok,
                               {kQuestion},
                               false},
                      OpenCase{"PathIsFolder",
                               false,
                               [](const TempDir& d) {
                                   fs::create_directory(d / "eng_cyl.dat");
                                   return d / "eng_cyl.dat";
                               },
                               TModalResult::Ok,
                               {kQuestion},
                               false},
                      OpenCase{"ReadOnlyFolderCancel",
                               true,
                               [](const TempDir& d) {
                                   fs::create_directory(d / "ro");
                                   MakeReadOnly(d / "ro");
                                   return d / "ro" / "eng_cyl.dat";
                               },
                               TModalResult::Cancel,
                               {kQuestion},
                               false},
                      // "a+b" needs to read; on OK "wb" creates the file afresh, as the user agreed.
                      OpenCase{"WriteOnlyFileOkIsTruncated",
                               true,
                               [](const TempDir& d) {
                                   WriteEngines(d / "eng_cyl.dat", MakeEngines({{"A", 1}}));
                                   fs::permissions(d / "eng_cyl.dat", fs::perms::owner_write,
                                                   fs::perm_options::replace);
                                   return d / "eng_cyl.dat";
                               },
                               TModalResult::Ok,
                               {kQuestion},
                               true}),
    [](const ::testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.label); });

// ---- rewrites that fail ----

using testsupport::FileSizeLimit;

enum class Op { Save, Delete };

struct MendCase {
    const char* label;
    Op op;
    bool needsPermissions;  // as in OpenCase
    int expectedErrno;
    // Breaks the rewrite; the returned object mends it again when destroyed.
    std::function<std::shared_ptr<void>(const fs::path& dir, const fs::path& file)> breakRewrite;
};

std::shared_ptr<void> DiskFull(const fs::path&, const fs::path&) {
    return std::make_shared<FileSizeLimit>(300);
}
std::shared_ptr<void> ReadOnlyFolder(const fs::path& dir, const fs::path&) {
    MakeReadOnly(dir);
    return std::shared_ptr<void>(
        nullptr, [dir](void*) { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add); });
}

void PrintTo(const MendCase& c, std::ostream* os) {
    *os << c.label;
}

class FailedRewrite : public ::testing::TestWithParam<MendCase> {};

// The old file stays byte for byte, no temporary file is left, the user is told which
// file and why, "Records stored" is not claimed, and once the cause is gone the same
// operation succeeds.
TEST_P(FailedRewrite, KeepsOldFileAndReportsWhy) {
    const MendCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    WriteEngines(path, MakeEngines({{"A", 1}, {"B", 2}, {"C", 3}}));
    const std::vector<char> before = ReadBytes(path);
    const auto check = [&] {
        TScriptedMessages messages;
        TShed shed(path.string(), messages);
        ASSERT_EQ(shed.ReadAll(), 3);
        const INDATA engine = MakeEngine(c.op == Op::Save ? "X" : "B", 9);
        const auto run = [&] {
            if (c.op == Op::Save) {
                shed.SaveEngine(engine);
            } else {
                shed.DeleteEngine(engine);
            }
        };

        {
            const std::shared_ptr<void> broken = c.breakRewrite(dir.Path(), path);
            run();
        }

        EXPECT_EQ(ReadBytes(path), before);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{path});
        EXPECT_TRUE(shed.Engines().empty());
        const std::size_t failureBox = c.op == Op::Save ? 1 : 0;
        ASSERT_EQ(messages.Shown.size(), failureBox + 1);
        if (c.op == Op::Save) {
            EXPECT_EQ(messages.Shown[0], (TShownBox{"X", "Saving ", TButtons::Ok, false}));
        }
        const TShownBox& box = messages.Shown[failureBox];
        EXPECT_EQ(box.Caption, "Message");
        EXPECT_NE(box.Text.find(path.string()), std::string::npos) << box.Text;
        EXPECT_NE(box.Text.find(std::strerror(c.expectedErrno)), std::string::npos) << box.Text;

        messages.Shown.clear();
        ASSERT_EQ(shed.ReadAll(), 3);
        run();
        EXPECT_EQ(fs::file_size(path), (c.op == Op::Save ? 4 : 2) * sizeof(INDATA));
        EXPECT_EQ(messages.Shown.size(), c.op == Op::Save ? 2u : 0u);
    };
    if (c.needsPermissions) {
        testsupport::GiveToUnprivileged(dir.Path());
        EXPECT_UNPRIVILEGED(dir.Path(), check);
    } else {
        check();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Library, FailedRewrite,
    ::testing::Values(MendCase{"SaveOnFullDisk", Op::Save, false, EFBIG, DiskFull},
                      MendCase{"DeleteOnFullDisk", Op::Delete, false, EFBIG, DiskFull},
                      MendCase{"SaveInReadOnlyFolder", Op::Save, true, EACCES, ReadOnlyFolder},
                      MendCase{"DeleteInReadOnlyFolder", Op::Delete, true, EACCES, ReadOnlyFolder}),
    [](const ::testing::TestParamInfo<MendCase>& param) { return std::string(param.param.label); });

// A folder standing where the data file should be is never replaced by a save.
TEST(FailedRewrite, SaveOverFolderReportsAndGoesOn) {
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    fs::create_directory(path);
    TScriptedMessages messages;
    TShed shed(path.string(), messages);
    messages.Shown.clear();

    shed.SaveEngine(MakeEngine("X", 1));

    EXPECT_TRUE(fs::is_directory(path));
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Caption, "Saving ");
    EXPECT_EQ(messages.Shown[1].Caption, "Message");
    EXPECT_NE(messages.Shown[1].Text.find(std::strerror(EISDIR)), std::string::npos)
        << messages.Shown[1].Text;
    EXPECT_EQ(shed.ReadAll(), 0);
}

// A rewrite keeps the permissions the user gave the file.
TEST(Rewrite, KeepsFilePermissions) {
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    WriteEngines(path, MakeEngines({{"A", 1}}));
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode, fs::perm_options::replace);
    TScriptedMessages messages;
    TShed shed(path.string(), messages);
    ASSERT_EQ(shed.ReadAll(), 1);
    shed.SaveEngine(MakeEngine("B", 2));
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(fs::file_size(path), 400u);
}

}  // namespace
