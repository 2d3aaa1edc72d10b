// The form's model at start-up and at exit: the engine file created or read, the
// selector filled, the result files closed.
#include "tests/ui/MainModelFixture.h"

namespace {

// ---- start-up ----

TEST_F(MainModelTest, FirstStartCreatesEmptyFileWithoutQuestion) {
    form = std::make_unique<TMainFormModel>(slots, messages, nullptr, dir.Path());
    form->FormCreate();

    EXPECT_EQ(messages.Shown, std::vector<TShownBox>{Box(kNote)});
    ASSERT_TRUE(fs::exists(DataFile()));
    EXPECT_EQ(fs::file_size(DataFile()), 0u);
    EXPECT_TRUE(form->CbEngineItems.empty());
    EXPECT_EQ(form->CbEngineText, "");
    EXPECT_FALSE(form->BtnPerformEnabled);
    EXPECT_EQ(form->Ed_Cb.Text, "0.9");
    EXPECT_EQ(form->LblSpeed, "");
    EXPECT_EQ(Slots(), kEmptySlots);
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, INDATA{}));
    ASSERT_NE(form->CalcUnit, nullptr);
    EXPECT_EQ(form->CalcUnit->ResultsFile, nullptr);
    EXPECT_FALSE(fs::exists(dir / "Results.txt"));
}

TEST_F(MainModelTest, SelectorHoldsStoredNamesInByteOrderWithDuplicates) {
    Start({Engine("b"), Engine("A"), Engine("\xE9t\xE9"), Engine("a"), Engine("A"), Engine("B")});
    EXPECT_EQ(form->CbEngineItems, (std::vector<std::string>{"A", "A", "B", "a", "b", "\xE9t\xE9"}));
    EXPECT_FALSE(form->BtnPerformEnabled);
}

// A damaged library is told at start-up, before the note; the first save keeps the file as
// it was beside it, and the selector, reloaded from the whole file, holds what was saved.
TEST_F(MainModelTest, DamagedLibraryIsToldAtStartAndKeptBesideByTheFirstSave) {
    const INDATA stored = Engine("A");
    std::vector<char> bytes(350, 'Z');
    std::memcpy(bytes.data(), &stored, sizeof stored);
    libtest::WriteBytes(DataFile(), bytes);
    form = std::make_unique<TMainFormModel>(slots, messages, nullptr, dir.Path());
    form->FormCreate();
    const std::vector<TShownBox> shown = TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Caption, "Warning");
    EXPECT_NE(shown[0].Text.find("the 150 bytes left over"), std::string::npos) << shown[0].Text;
    EXPECT_NE(shown[0].Text.find((dir / "eng_cyl.dat.damaged").string()), std::string::npos) << shown[0].Text;
    EXPECT_EQ(shown[1], Box(kNote));
    EXPECT_EQ(form->CbEngineItems, std::vector<std::string>{"A"});

    form->Ed_Tcover.Text = "100";
    Select("A");
    form->EdName.Text = "B";
    Save();
    EXPECT_EQ(libtest::ReadBytes(dir / "eng_cyl.dat.damaged"), bytes);
    EXPECT_EQ(fs::file_size(DataFile()), 2 * sizeof(INDATA));
    EXPECT_EQ(form->CbEngineItems, (std::vector<std::string>{"A", "B"}));
    const std::vector<TShownBox> saved = TakeShown();
    EXPECT_NE(std::find(saved.begin(), saved.end(),
                        Box("The damaged engine file \"" + DataFile().string() + "\" was kept as \"" +
                            (dir / "eng_cyl.dat.damaged").string() + "\" before it was rewritten.")),
              saved.end());
}

TEST_F(MainModelTest, ExitClosesResultFiles) {
    Start({Engine("A")});
    form->BtnExitClick();  // before any selection there is nothing to close
    Select("A");
    ASSERT_NE(form->CalcUnit->ResultsFile, nullptr);
    form->BtnExitClick();
    EXPECT_EQ(form->CalcUnit->ResultsFile, nullptr);
    EXPECT_EQ(form->CalcUnit->DetailFile, nullptr);
    EXPECT_EQ(Results(), std::string("Engine: A\n") + kResultsHeader);
}

}  // namespace
