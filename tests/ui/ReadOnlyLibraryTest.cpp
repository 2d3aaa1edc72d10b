// The engine definition form on a library it may read but not write: no question at start,
// selecting and calculating work, save and delete say the library is read-only and leave
// the file and the selector as they were. Runs unprivileged, so also as root.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EngineFiles.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TextLines.h"
#include "tests/support/Unprivileged.h"
#include "ui/forms/MainModel.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadOnlyLibraryForm, SelectsAndCalculatesButNeverWrites) {
    testsupport::TempDir dir;
    const fs::path file = dir / "eng_cyl.dat";
    libtest::WriteEngines(file, {testsupport::TestPacific("A"), testsupport::MillEngine("B")});
    const std::vector<char> before = libtest::ReadBytes(file);
    // The tests run in the build's bin folder, where the steam table is copied.
    fs::copy_file("BINPSTM.BIN", dir / "BINPSTM.BIN");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // The folder stays writable for the result files.
    fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::replace);

    EXPECT_UNPRIVILEGED(dir.Path(), [&] {
        TDisplaySlots slots;
        TScriptedMessages messages;
        TMainFormModel form(slots, messages, nullptr, dir.Path());
        form.FormCreate();
        form.CalcUnit->SteamTableBesideExe = false;
        ASSERT_EQ(messages.Shown.size(), 1u) << "only the note on the screen resolution";
        const std::vector<std::string> items{"A", "B"};
        EXPECT_EQ(form.CbEngineItems, items);

        form.CbEngineText = "A";
        form.Dispatch(&TMainFormModel::CbEngineClick);
        form.EdSpeed.Text = "30";
        form.EdCutoff.Text = "25";
        form.Ed_Tcover.Text = "100";
        form.Dispatch(&TMainFormModel::BtnPerformClick);
        EXPECT_EQ(messages.Shown.size(), 1u);
        EXPECT_FALSE(slots.Text(TSlot::R_Ihp).empty());
        EXPECT_EQ(testsupport::ReadLines(dir / "Results.txt").size(), 4u);

        const std::string readOnly =
            "The engine file \"" + file.string() + "\" is read-only (" + std::strerror(EACCES) + "): ";
        messages.Shown.clear();
        form.Dispatch(&TMainFormModel::BtnSaveClick);
        EXPECT_EQ(messages.Shown, (std::vector<TShownBox>{{readOnly + "the engine \"A\" was not saved.",
                                                           "Message", TButtons::Ok, false}}));
        EXPECT_EQ(form.CbEngineItems, items);

        messages.Shown.clear();
        form.CbEngineText = "B";
        form.Dispatch(&TMainFormModel::CbEngineClick);
        form.Dispatch(&TMainFormModel::BtnDeleteClick);
        EXPECT_EQ(
            messages.Shown,
            (std::vector<TShownBox>{{"Delete the engine \"B\" from the library?", "Message",
                                     TButtons::OkCancelDefaultCancel, false},
                                    {readOnly + "no engine was deleted.", "Message", TButtons::Ok, false}}));
        EXPECT_EQ(form.CbEngineItems, items);
        EXPECT_EQ(libtest::ReadBytes(file), before);
        form.BtnExitClick();
    });
}

}  // namespace
