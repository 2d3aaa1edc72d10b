// The design study's model on the engine definition form's model: the fields it offers for
// the kind of engine shown, the lists it suggests in the user's notation, and the plan it
// reads from the form's slots and its own boxes, or the error that stops it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/support/TestNaming.h"
#include "tests/ui/MainModelFixture.h"
#include "library/GearStore.h"
#include "present/PlanTexts.h"
#include "tests/support/SampleGears.h"
#include "ui/forms/StudyModel.h"

namespace {

class StudyModelTest : public MainModelTest {
  protected:
    // A locomotive "L" and a stationary engine "S" stored, one of them selected.
    TStudyModel& Show(const std::string& name) {
        Start({Engine("L", 1), Engine("S", 0)});
        Select(name);
        TakeShown();
        model = std::make_unique<TStudyModel>(*form);
        return *model;
    }
    std::unique_ptr<TStudyModel> model;
};

bool Offers(const TStudyModel& model, const std::string& key) {
    const auto choices = model.FieldChoices();
    return std::any_of(choices.begin(), choices.end(),
                       [&key](const TStudyModel::TFieldChoice& choice) { return choice.Key == key; });
}

// The fields offered follow the kind of engine the form shows: never loco, the blast
// orifice for a locomotive only, the exhaust pressure for a stationary engine only.
TEST_F(StudyModelTest, OffersTheFieldsTheKindOfEngineReadsWithTheirUnits) {
    struct Case {
        std::string engine;
        bool blastOrifice, exhaustPressure;
    };
    for (const Case& c : {Case{"L", true, false}, Case{"S", false, true}}) {
        SCOPED_TRACE(c.engine);
        TStudyModel& study = Show(c.engine);
        EXPECT_FALSE(Offers(study, "loco"));
        EXPECT_TRUE(Offers(study, "lap_in"));
        EXPECT_TRUE(Offers(study, "nc"));
        EXPECT_EQ(Offers(study, "db_in"), c.blastOrifice);
        EXPECT_EQ(Offers(study, "pex_psig"), c.exhaustPressure);
        const auto choices = study.FieldChoices();
        const auto lap =
            std::find_if(choices.begin(), choices.end(),
                         [](const TStudyModel::TFieldChoice& each) { return each.Key == "lap_in"; });
        ASSERT_NE(lap, choices.end());
        EXPECT_EQ(lap->Caption, "Steam lap (in)");
    }
}

// The suggested lists suit the kind of engine and are written in the user's notation, so
// that they read back as they are; the laps lie two round steps either side of the
// engine's own 1.0625 in, which is among them.
TEST_F(StudyModelTest, SuggestsListsInTheUsersNotationForTheKindOfEngine) {
    struct Case {
        std::string engine;
        char separator;
        std::string values, speeds, cutoffs;
    };
    for (const Case& c : {Case{"L", '.', "0.8625, 0.9625, 1.0625, 1.1625, 1.2625", "30, 60", "15, 25, 40"},
                          Case{"S", '.', "0.8625, 0.9625, 1.0625, 1.1625, 1.2625", "60, 120", "15, 25, 40"},
                          Case{"L", ',', "0,8625; 0,9625; 1,0625; 1,1625; 1,2625", "30; 60", "15; 25; 40"}}) {
        SCOPED_TRACE(c.engine + c.separator);
        slots.DecimalSeparator = c.separator;
        TStudyModel& study = Show(c.engine);
        study.FieldKey = "db_in";
        study.Values.Text = "9";
        study.SuggestValues();
        EXPECT_EQ(study.FieldKey, "lap_in");
        EXPECT_EQ(study.Values.Text, c.values);
        EXPECT_EQ(study.Speeds.Text, c.speeds);
        EXPECT_EQ(study.Cutoffs.Text, c.cutoffs);
        const TStudyPlan plan = study.ReadPlan();
        ASSERT_EQ(plan.Values.size(), 5u);
        EXPECT_EQ(plan.Values[2], 1.0625);
        EXPECT_EQ(plan.CutoffPercent, (std::vector<double>{15, 25, 40}));
    }
}

struct AroundCase {
    std::string name;
    std::string key;
    std::function<void(INDATA&)> engine;  // the stored engine's value of the field
    TUnitSystem units;
    std::string values;  // suggested; "-" when the values typed stay
    friend void PrintTo(const AroundCase& c, std::ostream* os) { *os << c.name; }
};

class SuggestedAround : public StudyModelTest, public ::testing::WithParamInterface<AroundCase> {};

// A field's suggestions lie round steps either side of the engine's own value in the units
// shown (a step of 1, 2, 2.5 or 5 times a power of ten near an eighth of it); a whole
// number, a value of 0 or no engine leaves the values typed.
TEST_P(SuggestedAround, TheEnginesOwnValue) {
    const AroundCase& c = GetParam();
    INDATA engine = Engine("L", 1);
    c.engine(engine);
    Start({engine});
    if (c.name != "NoEngine")
        Select("L");
    TakeShown();
    TStudyModel study(*form);
    study.SetUnits(c.units);
    study.FieldKey = c.key;
    study.Values.Text = "typed";
    study.SuggestFieldValues();
    EXPECT_EQ(study.Values.Text, c.values == "-" ? "typed" : c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SuggestedAround,
    ::testing::Values(
        AroundCase{"BlackFiveLap", "lap_in", [](INDATA& e) { e.Lap = 1.5; }, TUnitSystem::Imperial,
                   "1.1, 1.3, 1.5, 1.7, 1.9"},
        AroundCase{"BlackFiveLapInMm", "lap_in", [](INDATA& e) { e.Lap = 1.5; }, TUnitSystem::Metric,
                   "28.1, 33.1, 38.1, 43.1, 48.1"},
        AroundCase{"Lead", "lead_in", [](INDATA& e) { e.lead = 0.25; }, TUnitSystem::Imperial,
                   "0.2, 0.225, 0.25, 0.275, 0.3"},
        AroundCase{
            "ChestPressureGivenInBar", "po_psig",
            [](INDATA& e) { e.po = GivenToImperial(14, TQuantity::GaugePressure, TUnitSystem::Metric); },
            TUnitSystem::Metric, "10, 12, 14, 16, 18"},
        AroundCase{"SmallValue", "lead_in", [](INDATA& e) { e.lead = 0.1; }, TUnitSystem::Imperial,
                   "0.08, 0.09, 0.1, 0.11, 0.12"},
        AroundCase{"ZeroLap", "lex_in", [](INDATA& e) { e.Lex = 0; }, TUnitSystem::Imperial, "-"},
        AroundCase{"WholeNumber", "nc", [](INDATA& e) { e.Nc = 2; }, TUnitSystem::Imperial, "-"},
        AroundCase{"NoEngine", "lap_in", [](INDATA&) {}, TUnitSystem::Imperial, "-"}),
    testsupport::CaseName());

// What the plan holds: the engine as the slots show it (not as stored), the cover
// temperature and blast coefficient of the form, the field and the boxes' lists.
TEST_F(StudyModelTest, PlanIsTheSlotsEngineWithTheBoxesLists) {
    TStudyModel& study = Show("L");
    form->Slot(TDataSlot::Ed_Lap).Text = "1.5";  // typed, not saved
    form->Ed_Tcover.Text = "180";
    form->Ed_Cb.Text = "0.8";
    study.FieldKey = "lead_in";
    study.Values.Text = "0.125, 0.25";
    study.Speeds.Text = "20:60:20";
    study.Cutoffs.Text = "30";

    const TStudyPlan plan = study.ReadPlan();
    EXPECT_EQ(RecordName(plan.Engine), "L");
    EXPECT_EQ(double{plan.Engine.Lap}, 1.5);
    EXPECT_EQ(double{FileEngine("L").Lap}, 1.0625);
    ASSERT_NE(plan.Field, nullptr);
    EXPECT_EQ(std::string(plan.Field->Key), "lead_in");
    EXPECT_EQ(plan.Values, (std::vector<double>{0.125, 0.25}));
    EXPECT_EQ(plan.Speeds, (std::vector<double>{20, 40, 60}));
    EXPECT_EQ(plan.CutoffPercent, std::vector<double>{30});
    EXPECT_EQ(plan.TcoverC, 180);
    EXPECT_EQ(plan.Cb, 0.8);
    EXPECT_EQ(study.Options().SteamTableDir, dir.Path());
}

// Every way the plan is refused: the error's kind and message, naming what is wrong.
TEST_F(StudyModelTest, RefusesAPlanItCannotRun) {
    enum class Kind { InputCheck, Conversion };
    struct Case {
        std::string name;
        std::function<void(TMainFormModel&, TStudyModel&)> change;
        Kind kind;
        std::string message;  // contained in the error's message
    };
    const std::vector<Case> cases = {
        {"NoEngine", [](TMainFormModel& f, TStudyModel&) { f.EdName.Text.clear(); }, Kind::InputCheck,
         "Select an engine first"},
        {"BadSlot", [](TMainFormModel& f, TStudyModel&) { f.Slot(TDataSlot::Ed_Lap).Text = "1.x"; },
         Kind::Conversion, "1.x"},
        {"Loco", [](TMainFormModel&, TStudyModel& m) { m.FieldKey = "loco"; }, Kind::InputCheck,
         "loco cannot be varied"},
        {"UnusedField", [](TMainFormModel&, TStudyModel& m) { m.FieldKey = "pex_psig"; }, Kind::InputCheck,
         "pex_psig is not used by a locomotive"},
        {"UnusedFieldInMetric",
         [](TMainFormModel&, TStudyModel& m) {
             m.SetUnits(TUnitSystem::Metric);
             m.FieldKey = "pex_psig";
         },
         Kind::InputCheck, "pex_bar_g is not used by a locomotive"},
        {"BadValue", [](TMainFormModel&, TStudyModel& m) { m.Values.Text = "1, x"; }, Kind::Conversion, "x"},
        {"FractionOfAnInteger",
         [](TMainFormModel&, TStudyModel& m) {
             m.FieldKey = "nc";
             m.Values.Text = "2, 2.5";
         },
         Kind::Conversion, "2.5"},
        {"BadSpeeds", [](TMainFormModel&, TStudyModel& m) { m.Speeds.Text = "30,,60"; }, Kind::Conversion,
         "30,,60"},
        {"NoCutoffs", [](TMainFormModel&, TStudyModel& m) { m.Cutoffs.Text = ""; }, Kind::Conversion,
         "'' is not a valid list of values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStudyModel& study = Show("L");
        c.change(*form, study);
        try {
            study.ReadPlan();
            ADD_FAILURE() << "no error";
        } catch (const InputCheckError& e) {
            EXPECT_EQ(c.kind, Kind::InputCheck) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const ConversionError& e) {
            EXPECT_EQ(c.kind, Kind::Conversion) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// With a valve gear stored for the engine, the study offers the dimensions its kind reads,
// suggests values around the gear's own and plans the gear's dimension, in the units shown.
TEST_F(StudyModelTest, OffersAndPlansTheDimensionsOfTheEnginesStoredGear) {
    Start({Engine("L", 1), Engine("G", 1)});
    SetEngineGear(form->Shed->FileName(), "G", testsupport::WalschaertsForTwoCylinderLoco());
    for (const char* name : {"L", "G"}) {
        Select(name);
        TakeShown();
        model = std::make_unique<TStudyModel>(*form);
        EXPECT_EQ(Offers(*model, "gear_radius_rod_in"), std::string(name) == "G") << name;
        EXPECT_FALSE(Offers(*model, "gear_eccentric_throw_in")) << "a Stephenson dimension";
        EXPECT_FALSE(Offers(*model, "gear_inside_admission")) << "a choice, not a dimension";
    }
    model->SetUnits(TUnitSystem::Metric);
    model->FieldKey = "gear_radius_rod_in";
    model->SuggestFieldValues();
    EXPECT_EQ(model->Values.Text, "870, 1070, 1270, 1470, 1670");
    const TStudyPlan plan = model->ReadPlan();
    ASSERT_NE(plan.GearField, nullptr);
    EXPECT_EQ(plan.Field, nullptr);
    EXPECT_EQ(plan.Gear, testsupport::WalschaertsForTwoCylinderLoco());
    ASSERT_EQ(plan.Values.size(), 5u);
    EXPECT_EQ(plan.Values[2], 50);
    EXPECT_EQ(StudyFieldKey(plan, TUnitSystem::Metric), "gear_radius_rod_mm");
}

}  // namespace
