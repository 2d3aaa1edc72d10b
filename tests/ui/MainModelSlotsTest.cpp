// What a reading of the slots keeps and changes: the stored compression index, the other
// kind's fields, the blast coefficient, and the assignments before a slot that does not
// convert.
#include "tests/ui/MainModelFixture.h"

namespace {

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

}  // namespace
