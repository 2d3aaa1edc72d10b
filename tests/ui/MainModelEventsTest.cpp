// Tools > Valve events through the form's model.
#include "tests/ui/MainModelFixture.h"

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
