// "Get  Performance" through the form's model: refused inputs, calculations of the
// selected or typed engine, abandoned calculations, the input checks and their warnings.
#include <algorithm>
#include <fstream>
#include <functional>

#include "tests/ui/MainModelFixture.h"

namespace {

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
        // An exhaust lap of 3 in: the valve events cannot be worked out.
        AbandonCase{"ExhaustLapOfThreeInches",
                    [](TMainFormModel& f, const fs::path&) { f.Slot(TDataSlot::Ed_Lex).Text = "3"; },
                    "Invalid floating point operation", true, true}),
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

// The results log as a calculation meets it, and what the user is told then.
struct LogStep {
    std::function<void(const fs::path& log)> prepare;
    bool box;       // the box that says why the row is not logged
    bool unlogged;  // the same said under the card
};

struct LogProblemCase {
    std::string name;
    std::vector<LogStep> steps;
    friend void PrintTo(const LogProblemCase& c, std::ostream* os) { *os << c.name; }
};

class ResultsLogProblems : public MainModelTest, public ::testing::WithParamInterface<LogProblemCase> {};

// A log that cannot take rows (here a folder of its name, which no one can write as a file,
// or a link to a folder that is not there) says why in a box once, again only when the reason changes or
// after rows were logged again; every calculation it misses says so under the card.
TEST_P(ResultsLogProblems, BoxOnceForEachReasonEveryMissLineUnderTheCard) {
    Start({Engine("A")});
    Select("A");
    TakeShown();
    const fs::path log = dir / "results-log.csv";
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const LogStep& step = GetParam().steps[i];
        SCOPED_TRACE(i);
        step.prepare(log);
        Perform("30", "25", "100");
        const std::vector<TShownBox> shown = TakeShown();
        ASSERT_EQ(shown.size(), step.box ? 1u : 0u);
        const bool underCard =
            std::any_of(form->Warnings.begin(), form->Warnings.end(),
                        [](const std::string& w) { return w.rfind("The results log \"", 0) == 0; });
        EXPECT_EQ(underCard, step.unlogged);
        if (step.box) {
            EXPECT_EQ(shown[0].Caption, "Message");
            EXPECT_NE(std::find(form->Warnings.begin(), form->Warnings.end(), shown[0].Text),
                      form->Warnings.end());
        }
    }
}

const auto kUnwritable = [](const fs::path& log) {
    fs::remove_all(log);
    fs::create_directories(log);
};
const auto kAsItIs = [](const fs::path&) {};
const auto kWritable = [](const fs::path& log) { fs::remove_all(log); };
// Another reason: the log links to a folder that is not there.
const auto kNowhere = [](const fs::path& log) {
    fs::remove_all(log);
    fs::create_symlink(log.parent_path() / "gone" / "results-log.csv", log);
};

INSTANTIATE_TEST_SUITE_P(
    Log, ResultsLogProblems,
    ::testing::Values(
        LogProblemCase{"SameReason",
                       {{kUnwritable, true, true}, {kAsItIs, false, true}, {kAsItIs, false, true}}},
        LogProblemCase{"ReasonChanges",
                       {{kUnwritable, true, true}, {kNowhere, true, true}, {kAsItIs, false, true}}},
        LogProblemCase{"LoggedAgainInBetween",
                       {{kUnwritable, true, true}, {kWritable, false, false}, {kUnwritable, true, true}}}),
    CaseName());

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
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_Nc); }},
                      CheckCase{"CrawlAtFullGear", "5", "99", "150", kNoChange,
                                "Cut-off % must be at most 98",
                                [](TMainFormModel& f) { return &f.EdCutoff; }},
                      CheckCase{"NoClearance", "45", "25", "150",
                                [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_xicv).Text = "0"; },
                                "Clearance vol. / swept vol. must be greater than 0",
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_xicv); }},
                      CheckCase{"ChestAboveTheSteamTable", "45", "25", "150",
                                [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_po).Text = "5000"; },
                                "Steam chest pressure (psig) must be at most 3184",
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_po); }},
                      CheckCase{"SteamBeyondTheSuperheatFormulas", "45", "25", "150",
                                [](TMainFormModel& f) { f.Slot(TDataSlot::Ed_suptemp).Text = "800"; },
                                "Steam temperature (deg.C) must be at most 430",
                                [](TMainFormModel& f) { return &f.Slot(TDataSlot::Ed_suptemp); }}),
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
    // At 800 rev/min and 45 % the settled figures absorb power while taking steam; the water
    // film is still building up when the passes stop, and that warning comes last.
    Perform("800", "45", "100");
    EXPECT_TRUE(messages.Shown.empty());
    const TPCalcUnit& calc = *form->CalcUnit;
    ASSERT_LT(calc.Ihp, 0);
    ASSERT_GT(calc.Stcons, 0);
    ASSERT_EQ(form->Warnings.size(), 3u);
    EXPECT_NE(form->Warnings[0].find("is below saturation"), std::string::npos);
    EXPECT_EQ(form->Warnings[1],
              "Indicated horsepower is " + FormatReadable(calc.Ihp) +
                  " hp: the cylinders absorb power instead of delivering it, so the steam rate and "
                  "efficiency are not meaningful");
    EXPECT_EQ(form->Warnings[2].rfind("The water film was still building up when the passes stopped", 0), 0u)
        << form->Warnings[2];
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
        if (column != "efficiency_percent" && column != "steam_rate_lb_per_ihp_h")
            continue;
        ++checked;
        EXPECT_EQ(rows[1][i], "") << column;  // the mill that absorbs power
        EXPECT_NE(rows[2][i], "") << column;  // the ordinary locomotive
    }
    EXPECT_EQ(checked, 2);
}

}  // namespace
