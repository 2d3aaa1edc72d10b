// The engine definition form's model driven as a user would: start-up, selection, new
// engines, save and delete, "Get  Performance", with scripted boxes in a private folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "calc/ResultsLog.h"
#include "display/NumberFormat.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"
#include "ui/forms/MainModel.h"

namespace {

namespace fs = std::filesystem;
using libtest::NameTag;
using testsupport::CaseName;
using testsupport::Lines;
using testsupport::ReadText;

constexpr const char* kNote = "Works best at screen resolution of 1024x768, or greater";
constexpr const char* kResultsHeader =
    "Cut-off\tSpeed\tSt.cons\tSt,cMod\tIHP\tBackP\tITE\tMEP\tEffy\tCover\n"
    "  %\t mph\t lb/hr\t lb/hr\t psi\t  lb\t psi\t\t%\tdeg C\n";
constexpr const char* kDetailHeader =
    "Angle Thick     DelT            Xi                Cond          v//vo          Tcov.\n";

using SlotTexts = std::vector<std::string>;

// What a selected locomotive made by Engine() shows in its 19 slots, every digit kept.
const SlotTexts kLocoSlots = {"1", "1.0625", "0.15625", "0",  "1.5", "18", "0.7", "0.1",   "1.3", "1.3",
                              "3", "200",    "300",     "18", "26",  "2",  "5",   "37.75", "0"};
const SlotTexts kZeroSlots(kDataSlotCount, "0");
const SlotTexts kEmptySlots(kDataSlotCount, "");

// A working engine: the test Pacific with its own lap, lead, wheels and exhaust pressure;
// the gap and reserved bytes carry a pattern so that their journey through CurrentEngine shows.
INDATA Engine(const std::string& name, int loco = 1) {
    INDATA e = testsupport::TestPacific(name);
    std::memset(e.Gap, 'g', sizeof e.Gap);
    std::memset(e.Reserved, 0x5A, sizeof e.Reserved);
    e.Loco = loco;
    e.Lap = 1.0625;
    e.lead = 0.15625;
    e.m = 1.3 + 0.0001;
    e.wdia = 37.75;
    e.pex = 7.5;
    return e;
}

std::vector<std::string> Names(const std::vector<INDATA>& engines) {
    std::vector<std::string> names;
    for (const INDATA& e : engines) names.push_back(RecordName(e));
    return names;
}

TShownBox Box(const std::string& text, const std::string& caption = "Message",
              TButtons buttons = TButtons::Ok) {
    return {text, caption, buttons, false};
}
TShownBox ErrorBox(const std::string& text) {
    return {text, "", TButtons::Ok, true};
}
// The delete question names the engine, and Enter answers Cancel.
TShownBox DeleteQuestion(const std::string& name) {
    return Box("Delete the engine \"" + name + "\" from the library?", "Message",
               TButtons::OkCancelDefaultCancel);
}

// Saving under the name of a stored engine asks first, naming it; Enter answers Cancel.
TShownBox ReplaceQuestion(const std::string& name) {
    return Box("Engine \"" + name + "\" is already stored. Replace it?", "Message",
               TButtons::OkCancelDefaultCancel);
}
// Saving an engine whose slot fails an input check says which, and may go on.
TShownBox SaveAnywayQuestion(const std::string& problem) {
    return Box(problem + ": save anyway?", "Message", TButtons::OkCancelDefaultCancel);
}

class MainModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests run in the build's bin folder, where the steam table is copied.
        fs::copy_file("BINPSTM.BIN", dir / "BINPSTM.BIN");
    }

    // Writes the engine file (when given) and runs the creation handler; the start-up
    // note is taken off the list of boxes. The cover temperature is given, as every
    // reading of the slots needs it.
    void Start(const std::vector<INDATA>& engines = {}) {
        if (!engines.empty())
            libtest::WriteEngines(DataFile(), engines);
        form = std::make_unique<TMainFormModel>(slots, messages, nullptr, dir.Path());
        form->FormCreate();
        form->CalcUnit->SteamTableBesideExe = false;
        ASSERT_EQ(TakeShown(), std::vector<TShownBox>{Box(kNote)});
        form->Ed_Tcover.Text = "100";
    }

    void Select(const std::string& name) {
        form->CbEngineText = name;
        form->Dispatch(&TMainFormModel::CbEngineClick);
    }
    void TypeNew(const std::string& text) {
        form->Dispatch([&] { form->SetEnterNewText(text); });
    }
    void Save() { form->Dispatch(&TMainFormModel::BtnSaveClick); }
    void Delete(TModalResult answer) {
        messages.Answers.push_back(answer);
        form->Dispatch(&TMainFormModel::BtnDeleteClick);
    }
    void Perform(const std::string& speed, const std::string& cutoff, const std::string& tcover) {
        form->EdSpeed.Text = speed;
        form->EdCutoff.Text = cutoff;
        form->Ed_Tcover.Text = tcover;
        form->Dispatch(&TMainFormModel::BtnPerformClick);
    }

    void FillSlots(const SlotTexts& texts) {
        for (int i = 0; i < kDataSlotCount; ++i) form->DataSlots[i].Text = texts[i];
    }
    SlotTexts Slots() const {
        SlotTexts texts;
        for (const TEditBox& box : form->DataSlots) texts.push_back(box.Text);
        return texts;
    }
    bool Enabled(TDataSlot s) { return form->Slot(s).Enabled; }

    std::vector<TShownBox> TakeShown() {
        std::vector<TShownBox> shown = std::move(messages.Shown);
        messages.Shown.clear();
        return shown;
    }

    fs::path DataFile() const { return dir / "eng_cyl.dat"; }
    std::vector<INDATA> FileEngines() const { return libtest::ReadEngines(DataFile()); }
    // The file's engine as the one record of that name.
    INDATA FileEngine(const std::string& name) const {
        for (const INDATA& e : FileEngines())
            if (RecordName(e) == name)
                return e;
        ADD_FAILURE() << "no engine " << name << " in the file";
        return {};
    }
    std::string Results() const { return ReadText(dir / "Results.txt"); }
    std::string Detail() const { return ReadText(dir / "detail.txt"); }

    libtest::TempDir dir;
    TDisplaySlots slots;
    TScriptedMessages messages;
    std::unique_ptr<TMainFormModel> form;
};

// Record fields are read through double{...}: the doubles of the packed record are not
// 8-byte aligned, and a reference to one is not allowed.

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

// ---- what a reading of the slots keeps and changes ----

// m is stored as entered plus 0.0001 and shown as entered, so that it stays put through
// any number of selections and saves.
class CompressionIndexTest : public MainModelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CompressionIndexTest, StaysEnteredValuePlusOffsetThroughRounds) {
    const std::string entered = GetParam();
    Start();
    TypeNew("M");
    FillSlots(kLocoSlots);
    form->Slot(TDataSlot::Ed_m).Text = entered;
    Save();
    const INDATA first = FileEngine("M");
    EXPECT_EQ(double{first.m}, std::stod(entered) + 0.0001);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Select("M");
        EXPECT_EQ(form->Slot(TDataSlot::Ed_m).Text, entered);
        Save();
        EXPECT_TRUE(libtest::SameBytes(FileEngine("M"), first));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, CompressionIndexTest,
                         ::testing::Values("1.3", "1.25", "0.9999", "2", "1.0001"));

TEST_F(MainModelTest, Loco2IsReadAsLocomotive) {
    Start({Engine("S", 0), Engine("T", 2)});
    Select("S");
    Select("T");
    form->Slot(TDataSlot::Ed_Db).Text = "4.5";
    form->Slot(TDataSlot::Ed_wdia).Text = "40";
    form->Slot(TDataSlot::Ed_pex).Text = "99";
    form->Ed_Cb.Text = "0.8";
    Save();

    const INDATA saved = FileEngine("T");
    EXPECT_EQ(saved.Loco, 2);
    EXPECT_EQ(double{saved.Db}, 4.5);
    EXPECT_EQ(double{saved.wdia}, 40);
    EXPECT_EQ(double{saved.pex}, 7.5);
    EXPECT_EQ(form->Cb, 0.0);  // a save reads the engine, not the blast coefficient
    Select("T");
    Perform("30", "25", "100");
    EXPECT_EQ(form->Cb, 0.8);
    EXPECT_EQ(slots.Text(TSlot::LblSpeed), "mph");
}

// A new engine of the other kind keeps what the engine selected before held in the
// fields of its own kind, and that engine's gap and reserved bytes.
struct KindCase {
    std::string name;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
    int earlierLoco;
    int newLoco;
    double db, wdia, pex;
};

class KindFieldsTest : public MainModelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindFieldsTest, OtherKindsFieldsComeFromEarlierEngine) {
    const KindCase& c = GetParam();
    Start({Engine("Earlier", c.earlierLoco)});
    Select("Earlier");
    TypeNew("New");
    SlotTexts texts = kZeroSlots;
    texts[0] = std::to_string(c.newLoco);
    texts[static_cast<int>(TDataSlot::Ed_pex)] = c.newLoco == 0 ? "3" : "0";
    FillSlots(texts);
    Save();

    const INDATA saved = FileEngine("New");
    EXPECT_EQ(saved.Loco, c.newLoco);
    EXPECT_EQ(double{saved.Db}, c.db);
    EXPECT_EQ(double{saved.wdia}, c.wdia);
    EXPECT_EQ(double{saved.pex}, c.pex);
    EXPECT_EQ(std::string(saved.Gap, sizeof saved.Gap), "gg");
    EXPECT_EQ(std::string(saved.Reserved, sizeof saved.Reserved), std::string(24, '\x5A'));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindFieldsTest,
                         ::testing::Values(KindCase{"LocomotiveAfterStationary", 0, 1, 0, 0, 7.5},
                                           KindCase{"StationaryAfterLocomotive", 1, 0, 5, 37.75, 3}),
                         CaseName());

TEST_F(MainModelTest, BlastCoefficientStaysWithFormNotEngine) {
    Start({Engine("A"), Engine("S", 0)});
    form->Ed_Cb.Text = "0.85";
    Select("A");
    Select("S");
    TypeNew("L");
    FillSlots(kLocoSlots);
    Save();
    Select("L");
    Perform("30", "25", "100");
    Delete(TModalResult::Ok);

    EXPECT_EQ(form->Ed_Cb.Text, "0.85");
    EXPECT_EQ(form->Cb, 0.85);
    EXPECT_EQ(FileEngine("A").Db, Engine("A").Db);
}

// A slot that does not convert stops the reading there; the fields before it keep what
// was read. The order of reading: Name, Loco, Lap..n, m, c_s..stroke, Nc, (EnteredTcover),
// Db, (Cb), wdia; a save leaves out the two operating inputs in brackets.
struct ConversionCase {
    std::string name;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(TMainFormModel&)> spoil;
    std::string message;
    int fieldsRead;  // numeric fields assigned before the failing one
    std::function<TEditBox*(TMainFormModel&)> failedBox;
};

class ConversionErrorTest : public MainModelTest, public ::testing::WithParamInterface<ConversionCase> {
  protected:
    // The cover temperature and the blast coefficient are operating inputs: saving never reads them.
    static constexpr double kNotRead = -1;
};

TEST_P(ConversionErrorTest, EarlierAssignmentsStay) {
    const ConversionCase& c = GetParam();
    Start();
    TypeNew("E");
    FillSlots(kLocoSlots);
    form->Ed_Cb.Text = "0.8";
    c.spoil(*form);
    Save();

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{ErrorBox(c.message)});
    EXPECT_EQ(fs::file_size(DataFile()), 0u);
    EXPECT_EQ(RecordName(form->CurrentEngine), "E");
    const INDATA& e = form->CurrentEngine;
    // Each field copied out of the packed record, then what its slot holds.
    const std::vector<std::pair<double, double>> readAndExpected = {{double(e.Loco), 1},
                                                                    {double{e.Lap}, 1.0625},
                                                                    {double{e.lead}, 0.15625},
                                                                    {double{e.Lex}, 0},
                                                                    {double{e.pw}, 1.5},
                                                                    {double{e.perim}, 18},
                                                                    {double{e.Cd}, 0.7},
                                                                    {double{e.xicv}, 0.1},
                                                                    {double{e.n}, 1.3},
                                                                    {double{e.m}, 1.3 + 0.0001},
                                                                    {double{e.c_s}, 3},
                                                                    {double{e.po}, 200},
                                                                    {double{e.suptemp}, 300},
                                                                    {double{e.Dp}, 18},
                                                                    {double{e.stroke}, 26},
                                                                    {double(e.Nc), 2},
                                                                    {form->EnteredTcover, kNotRead},
                                                                    {double{e.Db}, 5},
                                                                    {form->Cb, kNotRead},
                                                                    {double{e.wdia}, 37.75}};
    for (int i = 0; i < static_cast<int>(readAndExpected.size()); ++i) {
        SCOPED_TRACE(i);
        const double expected = readAndExpected[i].second;
        EXPECT_EQ(readAndExpected[i].first, i < c.fieldsRead && expected != kNotRead ? expected : 0.0);
    }
    // The box that failed takes the focus.
    EXPECT_EQ(form->FocusBox, c.failedBox(*form));
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ConversionErrorTest,
    ::testing::Values(ConversionCase{"Loco",
                                     [](TMainFormModel& f) { f.Slot(TDataSlot::EdLoco).Text = "1.5"; },
                                     "'1.5' is not a valid integer value", 0,
                                     [](TMainFormModel& f) { return &f.Slot(TDataSlot::EdLoco); }},
                      ConversionCase{"Cs", [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_c_s).Text = "abc"; },
                                     "'abc' is not a valid floating point value", 10,
                                     [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_c_s); }},
                      ConversionCase{"Nc", [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_Nc).Text = ""; },
                                     "'' is not a valid integer value", 15,
                                     [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_Nc); }},
                      ConversionCase{"Wdia",
                                     [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_wdia).Text = "1e"; },
                                     "'1e' is not a valid floating point value", 19,
                                     [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_wdia); }}),
    CaseName());

// ---- "Get  Performance" ----

// A refused input changes nothing on the display: after a good point, each input that is
// missing, does not convert or fails a check leaves the heading, the figures, the card and
// the plot data exactly as that point left them, and nothing is calculated or written.
struct RefusedCase {
    std::string name;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    std::string speed, cutoff, tcover;
    std::function<void(TMainFormModel&)> spoil;
    TShownBox box;
};

// Everything the display shows, to compare before and after.
struct TDisplayState {
    std::vector<std::string> texts;
    std::vector<std::uint8_t> card;
    int showRequests = 0;
    std::vector<double> plots;
    std::vector<std::string> warnings;
    bool operator==(const TDisplayState&) const = default;
};

TDisplayState DisplayState(const TDisplaySlots& slots, const TMainFormModel& form) {
    TDisplayState state;
    for (int i = 0; i < kSlotCount; ++i) state.texts.push_back(slots.Text(static_cast<TSlot>(i)));
    state.card = slots.IndCard.Rgb();
    state.showRequests = slots.ShowRequests();
    const auto add = [&state](const auto& values) {
        state.plots.insert(state.plots.end(), values.begin(), values.end());
    };
    add(slots.Pressure.PFront);
    add(slots.Pressure.XBack);
    add(slots.Flow.FlowFront);
    add(slots.Film.ThickBack);
    state.plots.push_back(slots.Pressure.XadmF);
    state.warnings = form.Warnings;
    return state;
}

class RefusedInputTest : public MainModelTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInputTest, ChangesNothingOnTheDisplay) {
    const RefusedCase& c = GetParam();
    INDATA wet = Engine("A");
    wet.suptemp = 150;  // below saturation: the good point leaves a warning on the display
    Start({wet, Engine("B")});
    Select("A");
    Perform("30", "25", "100");
    ASSERT_TRUE(TakeShown().empty());
    ASSERT_EQ(slots.Text(TSlot::EdSpeed), "30");
    ASSERT_FALSE(slots.Text(TSlot::R_Ihp).empty());
    ASSERT_FALSE(form->Warnings.empty());
    const TDisplayState before = DisplayState(slots, *form);
    // The other engine in the slots: a refused calculation must not show its name either.
    Select("B");
    TakeShown();
    int ended = 0;
    form->OnCalculationEnded = [&](bool) { ++ended; };
    c.spoil(*form);
    Perform(c.speed, c.cutoff, c.tcover);

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{c.box});
    EXPECT_TRUE(DisplayState(slots, *form) == before);
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "A");
    EXPECT_EQ(slots.Text(TSlot::EdSpeed), "30");
    EXPECT_EQ(slots.Text(TSlot::EdCutoff), "25");
    EXPECT_EQ(slots.Text(TSlot::Ed_Tcover), "100");
    EXPECT_EQ(ended, 0);
    form->BtnExitClick();
    EXPECT_EQ(Lines(Results()).size(), 3u);  // B's headers only
    EXPECT_EQ(Lines(ReadText(dir / "results-log.csv")).size(), 2u);
}

const auto kNoChange = [](TMainFormModel&) {};
const TShownBox kSetAll = Box("Set Speed. Cut-off and Cover Temperature", "Note !");
const TShownBox kCutoffRange = Box("Cut-off % must be greater than 0 and less than 100");

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedInputTest,
    ::testing::Values(
        RefusedCase{"NoCover", "45", "30", "", kNoChange, kSetAll},
        RefusedCase{"OnlySpeed", "1234", "", "", kNoChange, kSetAll},
        RefusedCase{"SpeedText", "abc", "30", "150", kNoChange,
                    ErrorBox("'abc' is not a valid floating point value")},
        RefusedCase{"CutoffText", "45", "abc", "150", kNoChange,
                    ErrorBox("'abc' is not a valid floating point value")},
        RefusedCase{"CoverText", "45", "30", "hot", kNoChange,
                    ErrorBox("'hot' is not a valid floating point value")},
        RefusedCase{"SlotText", "45", "30", "150",
                    [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_Dp).Text = "abc"; },
                    ErrorBox("'abc' is not a valid floating point value")},
        RefusedCase{"BlastText", "45", "30", "150", [](TMainFormModel& f) { f.Ed_Cb.Text = "x"; },
                    ErrorBox("'x' is not a valid floating point value")},
        RefusedCase{"NoName", "45", "30", "150", [](TMainFormModel& f) { f.EdName.Text.clear(); },
                    Box("Engine name required")},
        RefusedCase{"SpeedZero", "0", "30", "150", kNoChange, Box("Speed must be greater than 0")},
        RefusedCase{"CutoffZero", "45", "0", "150", kNoChange, kCutoffRange},
        RefusedCase{"CutoffHundred", "45", "100", "150", kNoChange, kCutoffRange},
        RefusedCase{"CoverBelowAbsoluteZero", "45", "30", "-300", kNoChange,
                    Box("Cover Temperature (deg.C) must be greater than -273.15")},
        RefusedCase{"WheelZero", "45", "30", "150",
                    [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_wdia).Text = "0"; },
                    Box("Wheel dia. (in) must be greater than 0")}),
    CaseName());

// An operating input that does not convert stops "Get  Performance" there: the inputs
// before it stay read, nothing after it is, and nothing is calculated.
struct PerformConversionCase {
    std::string name;
    friend void PrintTo(const PerformConversionCase& c, std::ostream* os) { *os << c.name; }
    std::string speed, cutoff, tcover;
    std::string message;
    double enteredSpeed, enteredCutoff;
};

class PerformConversionTest : public MainModelTest,
                              public ::testing::WithParamInterface<PerformConversionCase> {};

TEST_P(PerformConversionTest, EarlierInputsStayRead) {
    const PerformConversionCase& c = GetParam();
    Start({Engine("A")});
    Select("A");
    Perform(c.speed, c.cutoff, c.tcover);

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{ErrorBox(c.message)});
    EXPECT_EQ(form->EnteredSpeed, c.enteredSpeed);
    EXPECT_EQ(form->EnteredCutoff, c.enteredCutoff);
    EXPECT_EQ(form->EnteredTcover, 0);
    EXPECT_EQ(slots.ShowRequests(), 0);
    EXPECT_EQ(Results(), std::string("Engine: A\n") + kResultsHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PerformConversionTest,
    ::testing::Values(PerformConversionCase{"Speed", "30 mph", "25", "100",
                                            "'30 mph' is not a valid floating point value", 0, 0},
                      PerformConversionCase{"Cutoff", "30", "2x", "100",
                                            "'2x' is not a valid floating point value", 30, 0},
                      PerformConversionCase{"Cover", "30", "25", "hot",
                                            "'hot' is not a valid floating point value", 30, 25}),
    CaseName());

// ---- calculations through the form ----

TEST_F(MainModelTest, PerformCalculatesSelectedEngineAtEnteredPoint) {
    Start({Engine("A")});
    Select("A");
    Perform("30", "25", "100");

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(slots.Text(TSlot::EdSpeed), "30");
    EXPECT_EQ(slots.Text(TSlot::EdCutoff), "25");
    EXPECT_EQ(slots.Text(TSlot::Ed_Tcover), "100");
    EXPECT_EQ(form->EnteredSpeed, 30);
    EXPECT_EQ(form->EnteredCutoff, 25);
    EXPECT_EQ(form->EnteredTcover, 100);
    EXPECT_EQ(form->Cb, 0.9);
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "A");
    EXPECT_EQ(slots.ShowRequests(), 1);
    form->BtnExitClick();
    const std::vector<std::string> results = Lines(Results());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3].rfind("25.0\t30.0\t", 0), 0u) << results[3];
    EXPECT_EQ(results[3].substr(results[3].size() - 5), "\t 100") << results[3];
    EXPECT_EQ(Lines(Detail()).size(), 2u + 360u);
}

// A stationary engine is calculated in a fresh session too: the blast coefficient is
// never read for it (it is still 0), so its exhaust goes straight into its exhaust
// pressure instead of ending in a division by zero.
TEST_F(MainModelTest, StationaryEngineCalculatesBeforeAnyLocomotive) {
    Start({Engine("S", 0)});
    Select("S");
    Perform("120", "25", "150");

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(form->Cb, 0);
    EXPECT_EQ(slots.Text(TSlot::LblSpeed), "rpm");
    EXPECT_EQ(slots.Text(TSlot::R_Teff), "");
    EXPECT_EQ(slots.Text(TSlot::EdSonic), "Sub-sonic Blast");
    // The exhaust pressure of 7.5 psig, gauged against the calculation's 0.1013 MPa atmosphere.
    EXPECT_EQ(slots.Text(TSlot::R_Bpress), FormatDisplay(((7.5 + 14.7) / 145 - 0.1013) * 145));
    EXPECT_FALSE(slots.Text(TSlot::R_Stcons).empty());
}

// After a delete, or a save of a new engine, the slots hold no engine: "Get  Performance"
// asks for one instead of calculating the record last read.
TEST_F(MainModelTest, EmptyFormCalculatesNothing) {
    struct EmptyCase {
        const char* name;
        std::function<void()> empty;
    };
    const EmptyCase cases[] = {
        {"AfterDelete", [this] { Delete(TModalResult::Ok); }},
        {"AfterSavingNew",
         [this] {
             TypeNew("N");
             FillSlots(kLocoSlots);
             Save();
         }},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({Engine("A")});
        Select("A");
        Perform("30", "25", "100");
        c.empty();
        TakeShown();
        ASSERT_EQ(form->EdName.Text, "");

        Perform("30", "25", "150");
        EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Engine name required")});
        EXPECT_EQ(form->FocusBox, &form->EdName);
        form->BtnExitClick();
        EXPECT_EQ(Lines(Results()).size(), 4u);  // the headers and the first calculation only
    }
}

TEST_F(MainModelTest, NewUnsavedEngineIsCalculatedUnderEarlierSelection) {
    Start({Engine("A")});
    Select("A");
    TypeNew("N");
    FillSlots(kLocoSlots);
    Perform("30", "25", "100");

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "N");
    form->BtnExitClick();
    const std::vector<std::string> results = Lines(Results());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], "Engine: A");
}

// The slots keep every digit of the engine's dimensions: selecting, calculating and
// saving give back the stored record byte for byte.
TEST_F(MainModelTest, SelectCalculateSaveKeepsEveryByte) {
    const INDATA stored = Engine("R");
    Start({stored});
    Select("R");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Lap).Text, "1.0625");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_lead).Text, "0.15625");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_wdia).Text, "37.75");
    Perform("30", "25", "100");
    messages.Answers.push_back(TModalResult::Ok);
    Save();

    EXPECT_EQ(TakeShown(),
              (std::vector<TShownBox>{ReplaceQuestion("R"), Box("R", "Saving "), Box("Records stored")}));
    const std::vector<INDATA> file = FileEngines();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_TRUE(libtest::SameBytes(file[0], stored));
}

TEST_F(MainModelTest, LocaleSeparatorBothWays) {
    slots.DecimalSeparator = ',';
    const INDATA stored = Engine("A");
    Start({stored});
    Select("A");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Lap).Text, "1,0625");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_m).Text, "1,3");
    // The default blast coefficient is shown in the same notation, so it reads back.
    EXPECT_EQ(form->Ed_Cb.Text, "0,9");
    Perform("30,5", "25", "100");
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(form->EnteredSpeed, 30.5);
    EXPECT_EQ(slots.Text(TSlot::EdSpeed), "30,5");
    Save();
    EXPECT_TRUE(libtest::SameBytes(FileEngine("A"), stored));
}

// A calculation that fails is abandoned at the handler boundary with its message; no
// result line is written and the window still hears of the change. Nothing of the
// calculation before stays under the new heading: the figures are emptied, the card and
// the plot data cleared, and the listeners told that the calculation was abandoned.
struct AbandonCase {
    std::string name;
    friend void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(TMainFormModel&, const fs::path&)> spoil;
    std::string message;
    bool errorBox;
    bool withDetails;  // a line below the message says where and why it stopped
};

class AbandonedCalculationTest : public MainModelTest, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonedCalculationTest, ShownAndNothingEarlierStays) {
    Start({Engine("A")});
    Select("A");
    Perform("30", "25", "100");
    ASSERT_TRUE(messages.Shown.empty());
    ASSERT_FALSE(slots.Text(TSlot::R_Ihp).empty());
    int changes = 0;
    std::vector<bool> ended;
    form->OnChanged = [&] { ++changes; };
    form->OnCalculationEnded = [&](bool finished) { ended.push_back(finished); };
    GetParam().spoil(*form, dir.Path());
    Perform("40", "30", "110");

    const std::vector<TShownBox> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].IsError, GetParam().errorBox);
    EXPECT_EQ(shown[0].Text.substr(0, GetParam().message.size()), GetParam().message);
    EXPECT_EQ(shown[0].Text.find("\nDetails: pass ") != std::string::npos, GetParam().withDetails)
        << shown[0].Text;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ended, std::vector<bool>{false});
    // The heading names the calculation that failed; no figure stands under it.
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "A");
    EXPECT_EQ(slots.Text(TSlot::EdSpeed), "40");
    EXPECT_EQ(slots.Text(TSlot::EdCutoff), "30");
    for (const TSlot slot : {TSlot::R_Stcons, TSlot::R_Ihp, TSlot::R_Effy, TSlot::R_Bpress, TSlot::R_Mep,
                             TSlot::R_Teff, TSlot::R_MepF, TSlot::R_StmB, TSlot::LbHo, TSlot::EdSonic}) {
        EXPECT_EQ(slots.Text(slot), "") << SlotName(slot);
    }
    for (int y = 2; y < slots.IndCard.Height() - 2; ++y) {
        for (int x = 2; x < slots.IndCard.Width() - 2; ++x)
            ASSERT_EQ(slots.IndCard.Pixel(x, y), clWhite) << x << "," << y;
    }
    EXPECT_EQ(slots.Pressure.PFront[100], 0.0);
    EXPECT_EQ(slots.Film.ThickBack[100], 0.0);
    form->BtnExitClick();
    EXPECT_EQ(Lines(Results()).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AbandonedCalculationTest,
    ::testing::Values(
        AbandonCase{"IterationLimit", [](TMainFormModel& f, const fs::path&) { f.CalcUnit->MaxPasses = 0; },
                    "Iteration limit exceeded ", false, true},
        AbandonCase{"SteamTableMissing",
                    [](TMainFormModel&, const fs::path& d) { fs::remove(d / "BINPSTM.BIN"); },
                    "Failed to open steam file, 'binpstm.bin'", false, false},
        AbandonCase{"NoClearance",
                    [](TMainFormModel& f, const fs::path&) { f.Slot(TDataSlot::Ed_xicv).Text = "0"; },
                    "Floating point division by zero", true, true}),
    CaseName());

// Every finished calculation adds a row to the results log in the working folder, under
// one header; a refused or abandoned one adds none.
TEST_F(MainModelTest, ResultsLogKeepsEveryCalculation) {
    Start({Engine("A"), Engine("B")});
    Select("A");
    Perform("30", "25", "100");
    Select("B");  // the result files start afresh; the log does not
    Perform("40", "30", "100");
    Perform("40", "0", "100");
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Cut-off % must be greater than 0 and less than 100")});
    const std::vector<std::string> log = Lines(ReadText(dir / "results-log.csv"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], ResultsLogHeader());
    EXPECT_NE(log[1].find(",A,locomotive,30,25,100,0.9,"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find(",B,locomotive,40,30,100,0.9,"), std::string::npos) << log[2];
}

TEST_F(MainModelTest, FinishedCalculationTellsTheListeners) {
    Start({Engine("A")});
    Select("A");
    std::vector<bool> ended;
    form->OnCalculationEnded = [&](bool finished) { ended.push_back(finished); };
    Perform("45", "25", "150");
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_TRUE(form->Warnings.empty());
}

// An input the model cannot mean is named before anything is calculated or written; the
// focus goes to its box.
struct CheckCase {
    std::string name;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
    std::string speed, cutoff, tcover;
    std::function<void(TMainFormModel&)> spoil;
    std::string message;
    std::function<TEditBox*(TMainFormModel&)> box;
};

class InputCheckTest : public MainModelTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(InputCheckTest, NamesTheBoxAndCalculatesNothing) {
    const CheckCase& c = GetParam();
    Start({Engine("A")});
    Select("A");
    c.spoil(*form);
    int ended = 0;
    form->OnCalculationEnded = [&](bool) { ++ended; };
    Perform(c.speed, c.cutoff, c.tcover);

    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box(c.message)});
    EXPECT_EQ(form->FocusBox, c.box(*form));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), "");
    EXPECT_EQ(slots.Text(TSlot::Lbi), "");
    form->BtnExitClick();
    EXPECT_EQ(Lines(Results()).size(), 3u);
    EXPECT_EQ(Lines(ReadText(dir / "detail.txt")).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, InputCheckTest,
    ::testing::Values(CheckCase{"CutoffZero", "45", "0", "150", kNoChange,
                                "Cut-off % must be greater than 0 and less than 100",
                                [](TMainFormModel& f) { return &f.EdCutoff; }},
                      CheckCase{"CutoffHundred", "45", "100", "150", kNoChange,
                                "Cut-off % must be greater than 0 and less than 100",
                                [](TMainFormModel& f) { return &f.EdCutoff; }},
                      CheckCase{"CutoffShorterThanTheValveGear", "45", "7.4", "150", kNoChange,
                                "Cut-off % must be at least 7.5 for this valve gear (steam lap 1.0625 in, "
                                "lead 0.15625 in)",
                                [](TMainFormModel& f) { return &f.EdCutoff; }},
                      CheckCase{"SpeedNegative", "-45", "25", "150", kNoChange,
                                "Speed must be greater than 0", [](TMainFormModel& f) { return &f.EdSpeed; }},
                      CheckCase{"CoverBelowAbsoluteZero", "45", "25", "-300", kNoChange,
                                "Cover Temperature (deg.C) must be greater than -273.15",
                                [](TMainFormModel& f) { return &f.Ed_Tcover; }},
                      CheckCase{"WheelZero", "45", "25", "150",
                                [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_wdia).Text = "0"; },
                                "Wheel dia. (in) must be greater than 0",
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_wdia); }},
                      CheckCase{"BlastCoefficientZero", "45", "25", "150",
                                [](TMainFormModel& f) { f.Ed_Cb.Text = "0"; },
                                "Blast Disch. coeff. must be greater than 0 and at most 1",
                                [](TMainFormModel& f) { return &f.Ed_Cb; }},
                      CheckCase{"NoCylinders", "45", "25", "150",
                                [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_Nc).Text = "0"; },
                                "No. of cylinders must be 1 or more",
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_Nc); }}),
    CaseName());

// A conversion error of an operating input marks that box for the focus too.
TEST_F(MainModelTest, OperatingInputThatDoesNotConvertTakesTheFocus) {
    Start({Engine("A")});
    Select("A");
    Perform("45", "2,5", "150");
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{ErrorBox("'2,5' is not a valid floating point value")});
    EXPECT_EQ(form->FocusBox, &form->EdCutoff);
    form->Ed_Cb.Text = "x";
    Perform("45", "25", "150");
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{ErrorBox("'x' is not a valid floating point value")});
    EXPECT_EQ(form->FocusBox, &form->Ed_Cb);
}

// Values the model accepts on purpose are calculated, with a warning for the display form.
TEST_F(MainModelTest, WetSteamIsCalculatedWithAWarning) {
    INDATA wet = Engine("W");
    wet.suptemp = 150;  // below saturation at 200 psig
    Start({wet, Engine("A")});
    Select("W");
    Perform("45", "25", "150");
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_FALSE(slots.Text(TSlot::R_Ihp).empty());
    ASSERT_EQ(form->Warnings.size(), 1u);
    EXPECT_NE(form->Warnings[0].find("is below saturation"), std::string::npos);
    Select("A");
    Perform("45", "25", "150");
    EXPECT_TRUE(form->Warnings.empty());
}

// Figures no engine can deliver are kept on the display form, with a warning under the
// card after those of the inputs; the results log leaves out the steam rate and
// efficiency that mean nothing. An ordinary calculation afterwards has no warning.
TEST_F(MainModelTest, FiguresNoEngineCanDeliverAreShownWithTheirWarning) {
    INDATA wetMill = testsupport::MillEngine("M");
    wetMill.suptemp = 150;  // below saturation at 120 psig
    Start({wetMill, Engine("A")});
    Select("M");
    Perform("800", "30", "100");
    EXPECT_TRUE(messages.Shown.empty());
    const TPCalcUnit& calc = *form->CalcUnit;
    ASSERT_LT(calc.Ihp, 0);
    ASSERT_GT(calc.Stcons, 0);
    // The passes of this mill engine leave the figures far from converged as well: that
    // warning comes last.
    ASSERT_EQ(form->Warnings.size(), 3u);
    EXPECT_NE(form->Warnings[0].find("is below saturation"), std::string::npos);
    EXPECT_EQ(form->Warnings[1],
              "Indicated horsepower is " + FormatReadable(calc.Ihp) +
                  " hp: the cylinders absorb power instead of delivering it, so the steam rate and "
                  "efficiency are not meaningful");
    EXPECT_EQ(form->Warnings[2], ConvergenceWarning(calc).value_or(""));
    // The display form keeps its own texts of the figures.
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), FormatDisplay(calc.Ihp));
    EXPECT_EQ(slots.Text(TSlot::R_Effy), FormatDisplay(calc.Effy));

    Select("A");
    Perform("45", "25", "150");
    EXPECT_TRUE(form->Warnings.empty());

    const std::vector<std::string> log = Lines(ReadText(dir / "results-log.csv"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], ResultsLogHeader());
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : log) {
        std::vector<std::string> fields;
        std::stringstream in(line + ',');
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        rows.push_back(fields);
    }
    int checked = 0;
    for (std::size_t i = 0; i < rows[0].size(); ++i) {
        const std::string& column = rows[0][i];
        if (column != "Effy (%)" && column.rfind("SteamRate (", 0) != 0)
            continue;
        ++checked;
        EXPECT_EQ(rows[1][i], "") << column;  // the mill that absorbs power
        EXPECT_NE(rows[2][i], "") << column;  // the ordinary locomotive
    }
    EXPECT_EQ(checked, 2);
}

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

namespace {

// Tools > Valve events reads the slots and the cut-off as "Get  Performance" does and
// hands on the valve gear of what the form holds, or names the box at fault.
struct EventsCase {
    std::string name;
    friend void PrintTo(const EventsCase& c, std::ostream* os) { *os << c.name; }
    std::string cutoff;
    std::function<void(TMainFormModel&)> spoil;
    TShownBox box;  // the one box shown
    std::function<TEditBox*(TMainFormModel&)> focus;
};

class ValveEventsModelTest : public MainModelTest, public ::testing::WithParamInterface<EventsCase> {};

TEST_P(ValveEventsModelTest, NamesTheBoxAndShowsNoEvents) {
    const EventsCase& c = GetParam();
    Start({Engine("A")});
    Select("A");
    c.spoil(*form);
    int shown = 0;
    form->OnValveEvents = [&](const TValveGearFigures&) { ++shown; };
    form->EdCutoff.Text = c.cutoff;
    form->Dispatch(&TMainFormModel::ValveEventsClick);
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{c.box});
    EXPECT_EQ(form->FocusBox, c.focus(*form));
    EXPECT_EQ(shown, 0);
}

const auto kCutoffBox = [](TMainFormModel& f) { return &f.EdCutoff; };

INSTANTIATE_TEST_SUITE_P(
    Checks, ValveEventsModelTest,
    ::testing::Values(EventsCase{"CutoffHundred", "100", kNoChange,
                                 Box("Cut-off % must be greater than 0 and less than 100"), kCutoffBox},
                      EventsCase{"CutoffEmpty", "", kNoChange, Box("Set Cut-off", "Note !"), kCutoffBox},
                      EventsCase{"CutoffNotANumber", "2x", kNoChange,
                                 ErrorBox("'2x' is not a valid floating point value"), kCutoffBox},
                      EventsCase{"ShortRod", "25",
                                 [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_c_s).Text = "0.4"; },
                                 Box("Con.rod / stroke must be greater than 0.5"),
                                 [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_c_s); }},
                      EventsCase{"NoName", "25", [](TMainFormModel& f) { f.EdName.Text.clear(); },
                                 Box("Engine name required"), [](TMainFormModel& f) { return &f.EdName; }}),
    CaseName());

// The slots as typed, not the record last selected, and no figure of a calculation touched.
TEST_F(MainModelTest, ValveEventsAreThoseOfTheSlotsAtTheCutoffEntered) {
    Start({Engine("A")});
    Select("A");
    form->Slot(TDataSlot::Ed_lead).Text = "0.25";
    form->EdCutoff.Text = "40";
    std::vector<TValveGearFigures> shown;
    form->OnValveEvents = [&](const TValveGearFigures& f) { shown.push_back(f); };
    form->Dispatch(&TMainFormModel::ValveEventsClick);
    EXPECT_TRUE(TakeShown().empty());
    ASSERT_EQ(shown.size(), 1u);
    INDATA typed = Engine("A");
    typed.lead = 0.25;
    const TValveGearFigures expected = WorkOutValveEvents(typed, 40);
    EXPECT_EQ(shown[0].Front, expected.Front);
    EXPECT_EQ(shown[0].Back, expected.Back);
    EXPECT_EQ(shown[0].LeadIn, 0.25);
    EXPECT_EQ(shown[0].Engine, "A");
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), "");
    EXPECT_EQ(slots.Text(TSlot::EdCutoff), "");
}

}  // namespace
