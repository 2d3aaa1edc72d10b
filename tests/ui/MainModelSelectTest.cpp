// Selecting an engine in the selector and typing a new one: the slots shown, the
// enabling rules, the result files started afresh.
#include "tests/ui/MainModelFixture.h"

namespace {

// ---- selection ----

TEST_F(MainModelTest, SelectionShowsEveryDigitAndCopiesWholeRecord) {
    const INDATA stored = Engine("A");
    Start({Engine("B"), stored});
    Select("A");

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, stored));
    EXPECT_EQ(form->EdName.Text, "A");
    EXPECT_EQ(Slots(), kLocoSlots);
    EXPECT_TRUE(form->BtnPerformEnabled);
}

TEST_F(MainModelTest, SelectingAgainRestartsResultFilesWithHeaders) {
    Start({Engine("A"), Engine("B")});
    Select("A");
    std::fputs("an earlier line\n", form->CalcUnit->ResultsFile);
    std::fputs("an earlier line\n", form->CalcUnit->DetailFile);
    std::fflush(form->CalcUnit->ResultsFile);
    std::fflush(form->CalcUnit->DetailFile);

    Select("A");
    EXPECT_EQ(Results(), std::string("Engine: A\n") + kResultsHeader);
    EXPECT_EQ(Detail(), std::string("Engine: A\n") + kDetailHeader);

    Select("B");
    EXPECT_EQ(Results(), std::string("Engine: B\n") + kResultsHeader);
    EXPECT_EQ(Detail(), std::string("Engine: B\n") + kDetailHeader);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(MainModelTest, EmptySelectorTextSelectsNothing) {
    Start({Engine("A")});
    Select("");
    EXPECT_FALSE(form->BtnPerformEnabled);
    EXPECT_EQ(Slots(), kEmptySlots);
    EXPECT_FALSE(fs::exists(dir / "Results.txt"));
}

TEST_F(MainModelTest, UnknownNameShowsCurrentEngineAgain) {
    Start({Engine("A")});
    Select("A");
    Select("Nobody");
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Engine not found")});
    EXPECT_EQ(form->EdName.Text, "A");
    EXPECT_EQ(Slots(), kLocoSlots);
    EXPECT_EQ(Results(), std::string("Engine: A\n") + kResultsHeader);
}

TEST_F(MainModelTest, ResultFileThatCannotBeOpenedIsReportedOnce) {
    fs::create_directory(dir / "Results.txt");  // a folder cannot be opened as a file
    Start({Engine("A")});
    Select("A");

    const std::vector<TShownBox> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Message");
    EXPECT_NE(shown[0].Text.find("Results.txt"), std::string::npos) << shown[0].Text;
    EXPECT_NE(shown[0].Text.find(std::strerror(EISDIR)), std::string::npos) << shown[0].Text;
    EXPECT_TRUE(form->BtnPerformEnabled);
    EXPECT_EQ(form->CalcUnit->ResultsFile, nullptr);
    EXPECT_EQ(form->CalcUnit->DetailFile, nullptr);
    // The other file is not started either, and a calculation writes to neither.
    Perform("30", "25", "100");
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_FALSE(slots.Text(TSlot::R_Ihp).empty());
    EXPECT_FALSE(fs::exists(dir / "detail.txt"));
}

// A result file that fills up during a calculation: the results are shown, then one box
// names the file and the reason; the next calculation still writes the other file.
TEST_F(MainModelTest, ResultFileThatCannotBeWrittenIsToldAfterTheCalculation) {
    Start({Engine("A")});
    Select("A");
    {
        const testsupport::FileSizeLimit full(4000);
        Perform("30", "25", "100");
        Perform("40", "25", "100");
    }
    const std::string text = "Failed to write '" + (dir / "detail.txt").string() +
                             "': " + std::strerror(EFBIG) +
                             ". It receives nothing more until the next selection of an engine.";
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>(2, Box(text)));
    EXPECT_FALSE(slots.Text(TSlot::R_Ihp).empty());
    EXPECT_EQ(Lines(Results()).size(), 3u + 2u);
}

// How a selection sets the enabling of the kind-specific slots and the speed unit.
struct EnablingCase {
    std::string name;
    friend void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.name; }
    int earlierLoco;  // the kind of an engine selected before, or -1 for none
    int loco;
    bool dbWdiaEnabled;
    bool pexEnabled;
    std::string db, wdia, pex;  // the slots' texts
    std::string speedUnit;
};

class SelectionEnablingTest : public MainModelTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(SelectionEnablingTest, FollowsOnlyLocoOneOrZero) {
    const EnablingCase& c = GetParam();
    Start({Engine("Earlier", c.earlierLoco), Engine("E", c.loco)});
    if (c.earlierLoco >= 0)
        Select("Earlier");
    Select("E");

    EXPECT_EQ(Enabled(TDataSlot::Ed_Db), c.dbWdiaEnabled);
    EXPECT_EQ(Enabled(TDataSlot::Ed_wdia), c.dbWdiaEnabled);
    EXPECT_EQ(Enabled(TDataSlot::Ed_pex), c.pexEnabled);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Db).Text, c.db);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_wdia).Text, c.wdia);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_pex).Text, c.pex);
    EXPECT_EQ(form->LblSpeed, c.speedUnit);
    EXPECT_TRUE(form->BtnPerformEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectionEnablingTest,
    ::testing::Values(EnablingCase{"Locomotive", -1, 1, true, false, "5", "37.75", "0", "mph"},
                      EnablingCase{"Stationary", -1, 0, false, true, "0", "0", "7.5", "rpm"},
                      EnablingCase{"StationaryAfterLocomotive", 1, 0, false, true, "0", "0", "7.5", "rpm"},
                      EnablingCase{"LocomotiveAfterStationary", 0, 1, true, false, "5", "37.75", "0", "mph"},
                      EnablingCase{"Loco2First", -1, 2, true, true, "5", "37.75", "7.5", ""},
                      EnablingCase{"Loco2AfterStationary", 0, 2, false, true, "5", "37.75", "7.5", "rpm"},
                      EnablingCase{"Loco2AfterLocomotive", 1, 2, true, false, "5", "37.75", "7.5", "mph"}),
    CaseName());

// ---- a new engine typed in ----

TEST_F(MainModelTest, TypingNewEngineZeroesSlotsAndCopiesName) {
    const INDATA stored = Engine("A");
    Start({stored});
    Select("A");
    TypeNew("New");

    EXPECT_EQ(form->CbEngineText, "");
    EXPECT_EQ(form->EdName.Text, "New");
    EXPECT_EQ(Slots(), kZeroSlots);
    EXPECT_EQ(form->CbEngineItems, std::vector<std::string>{"A"});
    EXPECT_FALSE(Enabled(TDataSlot::Ed_pex));
    EXPECT_EQ(form->LblSpeed, "mph");
    EXPECT_TRUE(form->BtnPerformEnabled);
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, stored));

    form->Slot(TDataSlot::Ed_Lap).Text = "2";
    TypeNew("");
    EXPECT_EQ(form->EdName.Text, "");
    EXPECT_EQ(Slots(), kZeroSlots);

    TypeNew(std::string(35, 'x'));
    EXPECT_EQ(form->EdName.Text, std::string(29, 'x'));
}

// Typing a 1 or a 0 into the Loco slot applies the enabling rules of a selection at once, so
// a new locomotive can be entered after a stationary engine in one pass.
struct LocoTypingCase {
    std::string name;
    friend void PrintTo(const LocoTypingCase& c, std::ostream* os) { *os << c.name; }
    int selectedLoco;
    std::string typed;
    bool dbAndWheelEnabled, pexEnabled;
    std::string speedUnit;
};

class LocoTypingTest : public MainModelTest, public ::testing::WithParamInterface<LocoTypingCase> {};

TEST_P(LocoTypingTest, EnablingFollowsWhatIsTyped) {
    const LocoTypingCase& c = GetParam();
    Start({Engine("Earlier", c.selectedLoco)});
    Select("Earlier");
    TypeNew("New");
    form->Slot(TDataSlot::EdLoco).Text = c.typed;
    form->Dispatch(&TMainFormModel::EdLocoChange);

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Db).Enabled, c.dbAndWheelEnabled);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_wdia).Enabled, c.dbAndWheelEnabled);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_pex).Enabled, c.pexEnabled);
    EXPECT_EQ(form->LblSpeed, c.speedUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, LocoTypingTest,
    ::testing::Values(LocoTypingCase{"OneAfterStationary", 0, "1", true, false, "mph"},
                      LocoTypingCase{"ZeroAfterLocomotive", 1, "0", false, true, "rpm"},
                      LocoTypingCase{"TwoLeavesStationaryRules", 0, "2", false, true, "rpm"},
                      LocoTypingCase{"HalfTypedLeavesLocoRules", 1, "-", true, false, "mph"}),
    CaseName());

}  // namespace
