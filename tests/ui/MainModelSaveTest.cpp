// Saving and deleting engines: the questions asked, and the engine file rewritten only
// when every one was answered with OK.
#include "tests/ui/MainModelFixture.h"

namespace {

// ---- save and delete ----

TEST_F(MainModelTest, SavingNewEngineLeavesFormReset) {
    Start({Engine("A")});
    TypeNew("X");
    FillSlots(kLocoSlots);
    Save();

    EXPECT_EQ(TakeShown(), (std::vector<TShownBox>{Box("X", "Saving "), Box("Records stored")}));
    EXPECT_EQ(Names(FileEngines()), (std::vector<std::string>{"X", "A"}));
    EXPECT_EQ(form->CbEngineItems, (std::vector<std::string>{"A", "X"}));
    EXPECT_EQ(form->Ed_EnterNew, "");
    EXPECT_EQ(form->CbEngineText, "");
    EXPECT_EQ(form->EdName.Text, "");
    EXPECT_EQ(Slots(), kZeroSlots);
    // Entered right after start: nothing of another record rides along.
    const INDATA saved = FileEngine("X");
    EXPECT_EQ(std::string(saved.Gap, sizeof saved.Gap), std::string(2, '\0'));
    EXPECT_EQ(std::string(saved.Reserved, sizeof saved.Reserved), std::string(24, '\0'));
    EXPECT_EQ(double{saved.wdia}, 37.75);
}

TEST_F(MainModelTest, SavingSelectedEngineLeavesSlotsAsTheyWere) {
    Start({Engine("A"), Engine("B")});
    Select("B");
    form->Slot(TDataSlot::Ed_Lap).Text = "1.125";
    const SlotTexts before = Slots();
    Save();

    EXPECT_EQ(Slots(), before);
    EXPECT_EQ(form->EdName.Text, "B");
    EXPECT_EQ(form->CbEngineText, "");
    EXPECT_EQ(form->CbEngineItems, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(double{FileEngine("B").Lap}, 1.125);
}

TEST_F(MainModelTest, SavingWithoutNameAsksForOneAndChangesNothing) {
    Start({Engine("A")});
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());
    FillSlots(kLocoSlots);
    Save();

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Engine name required")});
    EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
    EXPECT_EQ(form->CbEngineItems, std::vector<std::string>{"A"});
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, INDATA{}));
}

// Deleting the selected engine asks first: OK removes it from the file and the selector
// and clears the form, keeping the engine for a calculation; Cancel changes nothing.
struct DeleteCase {
    std::string name;
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
    TModalResult answer;
    std::vector<std::string> remaining;  // in the file and the selector
    std::string selected;
    std::string shownName;
    SlotTexts slots;
};

class DeleteTest : public MainModelTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksAndDeletesOnlyAfterConfirmation) {
    const DeleteCase& c = GetParam();
    Start({Engine("A"), Engine("B")});
    Select("B");
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());
    Delete(c.answer);

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{DeleteQuestion("B")});
    EXPECT_EQ(Names(FileEngines()), c.remaining);
    if (c.answer == TModalResult::Cancel) {
        EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
    }
    EXPECT_EQ(form->CbEngineItems, c.remaining);
    EXPECT_EQ(form->CbEngineText, c.selected);
    EXPECT_EQ(form->EdName.Text, c.shownName);
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(RecordName(form->CurrentEngine), "B");
    EXPECT_TRUE(form->BtnPerformEnabled);
    EXPECT_NE(form->CalcUnit->ResultsFile, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    ::testing::Values(DeleteCase{"Confirmed", TModalResult::Ok, {"A"}, "", "", kEmptySlots},
                      DeleteCase{"Cancelled", TModalResult::Cancel, {"A", "B"}, "B", "B", kLocoSlots}),
    CaseName());

// Saving over a stored engine, or an engine the calculation would refuse: the questions in
// order, and the file rewritten only when every one was answered with OK.
struct SaveQuestionCase {
    std::string name;
    friend void PrintTo(const SaveQuestionCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(TMainFormModel&)> enter;  // on the library [A, B] with nothing selected
    std::vector<TModalResult> answers;
    std::vector<TShownBox> questions;
    bool saved;
    std::function<TEditBox*(TMainFormModel&)> focus;  // after a Cancel of the check's question
};

class SaveQuestionTest : public MainModelTest, public ::testing::WithParamInterface<SaveQuestionCase> {};

TEST_P(SaveQuestionTest, AsksBeforeOverwritingOrStoringARefusedEngine) {
    const SaveQuestionCase& c = GetParam();
    Start({Engine("A"), Engine("B")});
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());
    c.enter(*form);
    const SlotTexts slotsBefore = Slots();
    const std::string nameBefore = form->EdName.Text;
    const std::string selectedBefore = form->CbEngineText;
    messages.Answers.assign(c.answers.begin(), c.answers.end());
    Save();

    std::vector<TShownBox> expected = c.questions;
    if (c.saved) {
        expected.push_back(Box(nameBefore, "Saving "));
        expected.push_back(Box("Records stored"));
    }
    EXPECT_EQ(TakeShown(), expected);
    EXPECT_TRUE(messages.Answers.empty()) << "a question was not asked";
    if (c.saved) {
        EXPECT_TRUE(libtest::SameBytes(FileEngine(nameBefore), form->CurrentEngine));
        EXPECT_EQ(FileEngines().size(), nameBefore == "X" ? 3u : 2u);
        return;
    }
    EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
    EXPECT_EQ(Slots(), slotsBefore);
    EXPECT_EQ(form->EdName.Text, nameBefore);
    EXPECT_EQ(form->CbEngineText, selectedBefore);
    EXPECT_EQ(form->CbEngineItems, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(form->FocusBox, c.focus ? c.focus(*form) : nullptr);
}

const auto kNewZeroEngineA = [](TMainFormModel& f) { f.SetEnterNewText("A"); };
const auto kSelectedB = [](TMainFormModel& f) {
    f.CbEngineText = "B";
    f.CbEngineClick();
    f.Slot(TDataSlot::Ed_Lap).Text = "1.125";
};
const auto kNewXWithIndexOne = [](TMainFormModel& f) {
    f.SetEnterNewText("X");
    for (int i = 0; i < kDataSlotCount; ++i) f.DataSlots[i].Text = kLocoSlots[i];
    f.Slot(TDataSlot::Ed_n).Text = "1";
};
// The zero engine's first refused slot: a lead of 0 is not above minus a lap of 0.
const std::string kZeroLead = "Lead (in) must be greater than minus the steam lap (-0)";
const std::string kIndexOne = "Expansion index must be greater than 1";
const auto kLeadBox = [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_lead); };
const auto kIndexBox = [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_n); };

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveQuestionTest,
    ::testing::Values(SaveQuestionCase{"NewZeroEngineNamedLikeAStoredOneCancelled",
                                       kNewZeroEngineA,
                                       {TModalResult::Cancel},
                                       {ReplaceQuestion("A")},
                                       false,
                                       nullptr},
                      SaveQuestionCase{"NewZeroEngineReplacingButNotRefused",
                                       kNewZeroEngineA,
                                       {TModalResult::Ok, TModalResult::Cancel},
                                       {ReplaceQuestion("A"), SaveAnywayQuestion(kZeroLead)},
                                       false,
                                       kLeadBox},
                      SaveQuestionCase{"NewZeroEngineSavedAnyway",
                                       kNewZeroEngineA,
                                       {TModalResult::Ok, TModalResult::Ok},
                                       {ReplaceQuestion("A"), SaveAnywayQuestion(kZeroLead)},
                                       true,
                                       nullptr},
                      SaveQuestionCase{"SelectedEngineChangedCancelled",
                                       kSelectedB,
                                       {TModalResult::Cancel},
                                       {ReplaceQuestion("B")},
                                       false,
                                       nullptr},
                      SaveQuestionCase{"SelectedEngineChangedReplaced",
                                       kSelectedB,
                                       {TModalResult::Ok},
                                       {ReplaceQuestion("B")},
                                       true,
                                       nullptr},
                      SaveQuestionCase{"NewEngineRefusedCancelled",
                                       kNewXWithIndexOne,
                                       {TModalResult::Cancel},
                                       {SaveAnywayQuestion(kIndexOne)},
                                       false,
                                       kIndexBox},
                      SaveQuestionCase{"NewEngineRefusedSavedAnyway",
                                       kNewXWithIndexOne,
                                       {TModalResult::Ok},
                                       {SaveAnywayQuestion(kIndexOne)},
                                       true,
                                       nullptr}),
    CaseName());

// Sequences of the form's actions on the file [A1, B2, C3] and the file they leave.
class StoreSequenceTest;
struct StoreCase {
    std::string name;
    friend void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(StoreSequenceTest&)> actions;
    std::vector<NameTag> expected;
};

class StoreSequenceTest : public MainModelTest, public ::testing::WithParamInterface<StoreCase> {
  public:
    using MainModelTest::Delete;
    using MainModelTest::FillSlots;
    using MainModelTest::Save;
    using MainModelTest::Select;
    using MainModelTest::TypeNew;
    TMainFormModel& Form() { return *form; }
};

TEST_P(StoreSequenceTest, RewritesFileInStoreOrder) {
    Start(libtest::MakeEngines({{"A", 1}, {"B", 2}, {"C", 3}}));
    GetParam().actions(*this);

    EXPECT_EQ(libtest::NameTags(FileEngines()), GetParam().expected);
    std::vector<std::string> names = Names(FileEngines());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(form->CbEngineItems, names);
}

INSTANTIATE_TEST_SUITE_P(Sequences, StoreSequenceTest,
                         ::testing::Values(StoreCase{"SaveNew",
                                                     [](StoreSequenceTest& f) {
                                                         f.TypeNew("X");
                                                         f.FillSlots(kLocoSlots);
                                                         f.Form().Slot(TDataSlot::Ed_Lap).Text = "9";
                                                         f.Save();
                                                     },
                                                     {{"X", 9}, {"C", 3}, {"B", 2}, {"A", 1}}},
                                           StoreCase{"SaveChangedSelected",
                                                     [](StoreSequenceTest& f) {
                                                         f.Select("B");
                                                         f.Form().Slot(TDataSlot::Ed_Lap).Text = "8";
                                                         f.Save();
                                                     },
                                                     {{"B", 8}, {"C", 3}, {"A", 1}}},
                                           StoreCase{"SaveSelectedTwice",
                                                     [](StoreSequenceTest& f) {
                                                         f.Select("B");
                                                         f.Save();
                                                         f.Select("B");
                                                         f.Save();
                                                     },
                                                     {{"B", 2}, {"A", 1}, {"C", 3}}},
                                           StoreCase{"DeleteSelected",
                                                     [](StoreSequenceTest& f) {
                                                         f.Select("B");
                                                         f.Delete(TModalResult::Ok);
                                                     },
                                                     {{"C", 3}, {"A", 1}}},
                                           // A new engine being typed is not stored: nothing to delete,
                                           // and the file is left as it was.
                                           StoreCase{"DeleteWhileNewNameTyped",
                                                     [](StoreSequenceTest& f) {
                                                         f.Select("B");
                                                         f.TypeNew("B");
                                                         f.Delete(TModalResult::Ok);
                                                     },
                                                     {{"A", 1}, {"B", 2}, {"C", 3}}},
                                           StoreCase{"DeleteCancelled",
                                                     [](StoreSequenceTest& f) {
                                                         f.Select("B");
                                                         f.Delete(TModalResult::Cancel);
                                                     },
                                                     {{"A", 1}, {"B", 2}, {"C", 3}}}),
                         CaseName());

// Saving stores the engine: the cover temperature and the blast coefficient may be empty
// or anything, as they are not part of it.
TEST_F(MainModelTest, SavingReadsOnlyTheEnginesSlots) {
    Start();
    TypeNew("E");
    FillSlots(kLocoSlots);
    form->Ed_Tcover.Text = "";
    form->Ed_Cb.Text = "not a number";
    Save();
    EXPECT_EQ(TakeShown(), (std::vector<TShownBox>{Box("E", "Saving "), Box("Records stored")}));
    EXPECT_EQ(FileEngine("E").wdia, 37.75);
    EXPECT_EQ(form->FocusBox, nullptr);
}

TEST_F(MainModelTest, NewLocomotiveAfterStationaryIsSavedInOnePass) {
    Start({Engine("S", 0)});
    Select("S");
    TypeNew("L");
    form->Slot(TDataSlot::EdLoco).Text = "1";
    form->Dispatch(&TMainFormModel::EdLocoChange);
    SlotTexts texts = kLocoSlots;
    FillSlots(texts);
    Save();
    const INDATA saved = FileEngine("L");
    EXPECT_EQ(saved.Db, 5.0);
    EXPECT_EQ(saved.wdia, 37.75);
}

// Only a stored engine can be deleted; a name no record has is said to be unknown and the
// file is left alone.
TEST_F(MainModelTest, DeletingAnUnknownNameAsksNothingAndKeepsTheFile) {
    Start({Engine("A"), Engine("B")});
    Select("B");
    form->EdName.Text = "Nope";
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());
    Delete(TModalResult::Ok);
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Engine not found")});
    EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
    EXPECT_EQ(form->EdName.Text, "Nope");
}

}  // namespace
