// The performance map's and the design study's boxes in metric units: read as the map
// commands read them, so that a metric value that is exactly an imperial one plans that
// value, and converted on a switch of units so that the boxes plan the same points again.
#include <string>
#include <vector>

#include "base/Errors.h"
#include "present/InputTexts.h"
#include "tests/ui/MainModelFixture.h"
#include "ui/forms/ListUnits.h"
#include "ui/forms/MapModel.h"
#include "ui/forms/StudyModel.h"

namespace {

// Each number of a list, a range or a single value converted; what is no list kept.
TEST(ConvertedListText, ConvertsEveryNumberAndKeepsTheRest) {
    constexpr auto Imperial = TUnitSystem::Imperial;
    constexpr auto Metric = TUnitSystem::Metric;
    struct Case {
        std::string text;
        TQuantity quantity;
        TUnitSystem from, to;
        char separator;
        std::string converted;
    };
    const Case cases[] = {
        {"10, 20", TQuantity::LocoSpeed, Imperial, Metric, '.', "16.09344, 32.18688"},
        {"10:80:10", TQuantity::LocoSpeed, Imperial, Metric, '.', "16.09344:128.74752:16.09344"},
        {"72.42048", TQuantity::LocoSpeed, Metric, Imperial, '.', "45"},
        {" 0,875; 1 ", TQuantity::Length, Imperial, Metric, ',', " 22,225; 25,4 "},
        {"20000", TQuantity::SteamFlow, Imperial, Metric, '.', "9071.8474"},
        {"22.225,28.575", TQuantity::Length, Metric, Imperial, '.', "0.875,1.125"},
        // Not a list: left for the user to put right.
        {"10, x", TQuantity::LocoSpeed, Imperial, Metric, '.', "10, x"},
        {"", TQuantity::SteamFlow, Imperial, Metric, '.', ""},
        {"10,,20", TQuantity::Length, Imperial, Metric, '.', "10,,20"},
        // Nothing to convert.
        {"150", TQuantity::Temperature, Imperial, Metric, '.', "150"},
        {"10", TQuantity::LocoSpeed, Metric, Metric, '.', "10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertedListText(c.text, c.quantity, c.from, c.to, c.separator), c.converted) << c.text;
}

class ModelsInMetric : public MainModelTest {
  protected:
    // A locomotive "L" and a stationary engine "S" stored, one of them shown in metric.
    void ShowMetric(const std::string& name) {
        Start({Engine("L", 1), Engine("S", 0)});
        Select(name);
        TakeShown();
        form->SetUnits(TUnitSystem::Metric);
    }
};

TEST_F(ModelsInMetric, MapReadsKilometresAndKilogramsAsTheImperialValuesTheyAre) {
    ShowMetric("L");
    TMapModel map(*form);
    EXPECT_EQ(map.Units(), TUnitSystem::Metric);
    EXPECT_EQ(map.SpeedFrom.Text + ":" + map.SpeedTo.Text + ":" + map.SpeedStep.Text, "15:120:15");

    map.SpeedFrom.Text = "16.09344";
    map.SpeedTo.Text = "128.74752";
    map.SpeedStep.Text = "16.09344";
    map.SteamSupply.Text = "9071.8474";
    const TSweepPlan plan = map.ReadPlan();
    EXPECT_EQ(plan.Speeds, (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(map.ReadSteamSupply(), 20000.0);
    EXPECT_EQ(map.Options().Texts, &NoticeTexts(TUnitSystem::Metric));

    // A switch shows the same map in mph and lb/h, and back.
    map.SetUnits(TUnitSystem::Imperial);
    EXPECT_EQ(map.SpeedFrom.Text + ":" + map.SpeedTo.Text + ":" + map.SpeedStep.Text, "10:80:10");
    EXPECT_EQ(map.SteamSupply.Text, "20000");
    EXPECT_EQ(map.ReadPlan().Speeds, plan.Speeds);
    EXPECT_EQ(map.ReadSteamSupply(), 20000.0);
    map.SetUnits(TUnitSystem::Metric);
    EXPECT_EQ(map.SpeedTo.Text, "128.74752");
    EXPECT_EQ(map.SteamSupply.Text, "9071.8474");

    map.SteamSupply.Text = "0";
    try {
        map.ReadSteamSupply();
        ADD_FAILURE() << "a supply of 0 was read";
    } catch (const InputCheckError& e) {
        EXPECT_EQ(std::string(e.what()), "Steam supply (kg/h) must be one value greater than 0");
    }
}

// A stationary engine's speeds are rev/min in either units.
TEST_F(ModelsInMetric, StationarySpeedsStayRevolutionsPerMinute) {
    ShowMetric("S");
    TMapModel map(*form);
    EXPECT_EQ(map.SpeedFrom.Text, "40");
    map.SetUnits(TUnitSystem::Imperial);
    EXPECT_EQ(map.SpeedFrom.Text, "40");
    EXPECT_EQ(map.ReadPlan().Speeds.front(), 40);
    TStudyModel study(*form);
    study.Speeds.Text = "60, 120";
    study.SetUnits(TUnitSystem::Metric);
    EXPECT_EQ(study.Speeds.Text, "60, 120");
    EXPECT_EQ(study.ReadPlan().Speeds, (std::vector<double>{60, 120}));
}

TEST_F(ModelsInMetric, StudyReadsTheFieldInItsMetricUnitAndSpeedsInKilometresPerHour) {
    ShowMetric("L");
    TStudyModel study(*form);
    EXPECT_EQ(study.Units(), TUnitSystem::Metric);
    const auto caption = [&study](const std::string& key) {
        for (const TStudyModel::TFieldChoice& choice : study.FieldChoices())
            if (choice.Key == key)
                return choice.Caption;
        return std::string("<none>");
    };
    EXPECT_EQ(caption("lap_in"), "Steam lap (mm)");
    EXPECT_EQ(caption("po_psig"), "Steam chest pressure (bar g)");

    // The suggested laps lie round steps of mm either side of the engine's 1.0625 in
    // (26.9875 mm), which reads back to it bit for bit.
    EXPECT_EQ(study.Values.Text, "21.9875, 24.4875, 26.9875, 29.4875, 31.9875");
    study.Speeds.Text = "48.28032, 96.56064";
    TStudyPlan plan = study.ReadPlan();
    ASSERT_EQ(plan.Values.size(), 5u);
    EXPECT_EQ(plan.Values[2], 1.0625);
    EXPECT_DOUBLE_EQ(plan.Values[0], 21.9875 / 25.4);
    EXPECT_EQ(plan.Speeds, (std::vector<double>{30, 60}));
    EXPECT_EQ(study.Options().Texts, &NoticeTexts(TUnitSystem::Metric));

    // A pressure shown in bar g with the digits of the record reads back bit for bit.
    study.FieldKey = "po_psig";
    study.Values.Text = RecordValueText(200, TQuantity::GaugePressure, TUnitSystem::Metric) + ", " +
                        RecordValueText(250.5, TQuantity::GaugePressure, TUnitSystem::Metric);
    plan = study.ReadPlan();
    EXPECT_EQ(plan.Values, (std::vector<double>{200, 250.5}));

    // A switch shows the values of the field chosen and the speeds in imperial units.
    study.SetUnits(TUnitSystem::Imperial);
    EXPECT_EQ(study.Values.Text, "200, 250.5");
    EXPECT_EQ(study.Speeds.Text, "30, 60");
    EXPECT_EQ(caption("lap_in"), "Steam lap (in)");
    EXPECT_EQ(study.ReadPlan().Values, plan.Values);
}

// Under a decimal comma the lists are converted in the user's notation.
TEST_F(ModelsInMetric, StudyListsConvertInTheUsersNotation) {
    slots.DecimalSeparator = ',';
    ShowMetric("L");
    TStudyModel study(*form);
    EXPECT_EQ(study.Values.Text, "21,9875; 24,4875; 26,9875; 29,4875; 31,9875");
    study.Speeds.Text = "48,28032";
    EXPECT_EQ(study.ReadPlan().Speeds, std::vector<double>{30});
    study.Values.Text = "22,225; 25,4";
    study.SetUnits(TUnitSystem::Imperial);
    EXPECT_EQ(study.Values.Text, "0,875; 1");
    EXPECT_EQ(study.Speeds.Text, "30");
}

}  // namespace
