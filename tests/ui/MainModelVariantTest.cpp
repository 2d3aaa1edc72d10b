// File > Save as variant...: the engine the slots hold stored under a new name, carrying
// what the slots do not show from the shown engine's record, and selected; the questions of
// a save asked, and a Cancel or a bad slot leaving the file and the shown engine alone.
#include "tests/ui/MainModelFixture.h"

namespace {

struct VariantCase {
    std::string name;
    std::string variantName;
    std::string lapText;  // typed into the steam lap's slot after selecting "A"
    std::string rodText;  // typed into the con.rod / stroke slot
    std::vector<TModalResult> answers;
    std::vector<TShownBox> shown;
    // The file afterwards, from the one before; null when it must keep its bytes.
    std::function<std::vector<INDATA>(std::vector<INDATA>)> stored;
    TDataSlot focus = TDataSlot::Count;  // the box focused afterwards; Count for none
};

INDATA Variant(INDATA engine, const char* name, double lap, double rod) {
    std::memset(engine.Name, 0, sizeof engine.Name);
    SetRecordName(engine, name);
    engine.Lap = lap;
    engine.c_s = rod;
    return engine;
}

class SaveAsVariant : public MainModelTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(SaveAsVariant, StoresTheSlotsUnderTheNewNameOrNothing) {
    const VariantCase& c = GetParam();
    INDATA a = Engine("A");
    a.Db = 4.5;  // a stationary variant keeps the locomotive's fields the slots do not show
    a.Loco = 0;
    const std::vector<INDATA> before = {a, Engine("B")};
    Start(before);
    Select("A");
    TakeShown();
    form->Slot(TDataSlot::Ed_Lap).Text = c.lapText;
    form->Slot(TDataSlot::Ed_c_s).Text = c.rodText;
    messages.Answers.assign(c.answers.begin(), c.answers.end());
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());

    form->Dispatch([&] { form->SaveAsVariant(c.variantName); });

    EXPECT_EQ(TakeShown(), c.shown);
    EXPECT_EQ(form->FocusBox, c.focus == TDataSlot::Count ? nullptr : &form->Slot(c.focus));
    if (!c.stored) {
        EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
        EXPECT_EQ(form->EdName.Text, "A");
        EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, a));
        return;
    }
    const std::vector<INDATA> expected = c.stored(before);
    const std::vector<INDATA> file = FileEngines();
    ASSERT_EQ(file.size(), expected.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        EXPECT_TRUE(libtest::SameBytes(file[i], expected[i]))
            << "record " << i << ": " << RecordName(file[i]);
    // The variant is selected: the form shows it from the file.
    EXPECT_EQ(form->CbEngineText, c.variantName);
    EXPECT_EQ(form->EdName.Text, c.variantName);
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Lap).Text, c.lapText);
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, FileEngine(c.variantName)));
    EXPECT_TRUE(std::binary_search(form->CbEngineItems.begin(), form->CbEngineItems.end(), c.variantName));
}

INSTANTIATE_TEST_SUITE_P(
    Form, SaveAsVariant,
    ::testing::Values(VariantCase{"ANewNameIsAddedAtTheEnd",
                                  "A long lap",
                                  "1.25",
                                  "3",
                                  {},
                                  {},
                                  [](std::vector<INDATA> file) {
                                      file.push_back(Variant(file[0], "A long lap", 1.25, 3));
                                      return file;
                                  }},
                      VariantCase{"AStoredNameReplacedAfterOk",
                                  "B",
                                  "1.25",
                                  "3",
                                  {TModalResult::Ok},
                                  {ReplaceQuestion("B")},
                                  [](std::vector<INDATA> file) {
                                      file[1] = Variant(file[0], "B", 1.25, 3);
                                      return file;
                                  }},
                      VariantCase{"AStoredNameKeptAfterCancel",
                                  "B",
                                  "1.25",
                                  "3",
                                  {TModalResult::Cancel},
                                  {ReplaceQuestion("B")},
                                  nullptr},
                      VariantCase{"ARefusedSlotStoredAfterOk",
                                  "A short rod",
                                  "1.25",
                                  "0.5",
                                  {TModalResult::Ok},
                                  {SaveAnywayQuestion("Con.rod / stroke must be greater than 0.5")},
                                  [](std::vector<INDATA> file) {
                                      file.push_back(Variant(file[0], "A short rod", 1.25, 0.5));
                                      return file;
                                  }},
                      VariantCase{"ARefusedSlotFocusedAfterCancel",
                                  "A short rod",
                                  "1.25",
                                  "0.5",
                                  {TModalResult::Cancel},
                                  {SaveAnywayQuestion("Con.rod / stroke must be greater than 0.5")},
                                  nullptr,
                                  TDataSlot::Ed_c_s},
                      VariantCase{"ASlotThatDoesNotConvert",
                                  "A x",
                                  "abc",
                                  "3",
                                  {},
                                  {ErrorBox("'abc' is not a valid floating point value")},
                                  nullptr,
                                  TDataSlot::Ed_Lap},
                      VariantCase{"NoName", "", "1.25", "3", {}, {Box("Engine name required")}, nullptr}),
    CaseName());

// An engine made elsewhere (an optimum) stored under a new name: every byte its own but the
// name, asked about as a variant is; a refusal of the checks focuses no box, since the
// slots do not show that engine.
struct EngineAsCase {
    std::string name;
    std::string storedName;
    double rod;  // the engine's con.rod / stroke
    std::vector<TModalResult> answers;
    std::vector<TShownBox> shown;
    bool stored;
};

class SaveEngineAs : public MainModelTest, public ::testing::WithParamInterface<EngineAsCase> {};

TEST_P(SaveEngineAs, StoresTheEngineUnderTheNameAndSelectsIt) {
    const EngineAsCase& c = GetParam();
    const std::vector<INDATA> before = {Engine("A"), Engine("B")};
    Start(before);
    Select("A");
    TakeShown();
    INDATA made = Variant(before[0], "made elsewhere", 1.3125, c.rod);
    made.lead = 0.21875;
    messages.Answers.assign(c.answers.begin(), c.answers.end());
    const std::vector<char> fileBefore = libtest::ReadBytes(DataFile());

    form->Dispatch([&] { form->SaveEngineAs(made, c.storedName); });

    EXPECT_EQ(TakeShown(), c.shown);
    EXPECT_EQ(form->FocusBox, nullptr);
    if (!c.stored) {
        EXPECT_EQ(libtest::ReadBytes(DataFile()), fileBefore);
        EXPECT_EQ(form->EdName.Text, "A");
        return;
    }
    const INDATA expected = Variant(made, c.storedName.c_str(), 1.3125, c.rod);
    EXPECT_TRUE(libtest::SameBytes(FileEngine(c.storedName), expected));
    const std::vector<std::string> names = Names(before);
    const bool replaced = std::find(names.begin(), names.end(), c.storedName) != names.end();
    EXPECT_EQ(FileEngines().size(), replaced ? before.size() : before.size() + 1);
    EXPECT_EQ(form->CbEngineText, c.storedName);
    EXPECT_TRUE(libtest::SameBytes(form->CurrentEngine, expected));
    EXPECT_EQ(form->Slot(TDataSlot::Ed_lead).Text, "0.21875");
}

INSTANTIATE_TEST_SUITE_P(
    Form, SaveEngineAs,
    ::testing::Values(
        EngineAsCase{"ANewName", "A optimised", 3, {}, {}, true},
        EngineAsCase{"AStoredNameReplacedAfterOk", "B", 3, {TModalResult::Ok}, {ReplaceQuestion("B")}, true},
        EngineAsCase{
            "AStoredNameKeptAfterCancel", "B", 3, {TModalResult::Cancel}, {ReplaceQuestion("B")}, false},
        EngineAsCase{"ARefusedEngineKeptAfterCancel",
                     "A short rod",
                     0.5,
                     {TModalResult::Cancel},
                     {SaveAnywayQuestion("Con.rod / stroke must be greater than 0.5")},
                     false},
        EngineAsCase{"NoName", "", 3, {}, {Box("Engine name required")}, false}),
    CaseName());

}  // namespace
