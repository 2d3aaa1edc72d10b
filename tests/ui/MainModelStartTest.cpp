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
