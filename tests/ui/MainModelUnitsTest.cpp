// The engine definition form in metric units: slots shown and read in mm and bar g, the
// record kept in inches and psig bit for bit, the speed in km/h, the checks' messages in
// the units shown, and a switch of units that converts what the boxes hold.
#include <cmath>
#include <cstring>
#include <optional>

#include "base/Units.h"
#include "tests/ui/MainModelFixture.h"

namespace {

fs::path SampleLibrary() {
    return fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat";
}

class MainModelUnitsTest : public MainModelTest {
  protected:
    void StartMetric(const std::vector<INDATA>& engines) {
        Start(engines);
        form->SetUnits(TUnitSystem::Metric);
    }
};

// What a slot shows of the test locomotive in metric, and its caption: a length in mm, a
// pressure in bar g with the digits that read back to the stored psig; a ratio as it is.
struct ShownCase {
    std::string name;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
    TDataSlot slot;
    std::string text, caption;
};

class MetricSlotTest : public MainModelUnitsTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(MetricSlotTest, ShowsTheStoredValueInMetricUnits) {
    const ShownCase& c = GetParam();
    StartMetric({Engine("A")});
    Select("A");
    EXPECT_EQ(form->Slot(c.slot).Text, c.text);
    EXPECT_EQ(form->SlotCaption(c.slot), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, MetricSlotTest,
    ::testing::Values(
        ShownCase{"Lap", TDataSlot::Ed_Lap, "26.9875", "Steam lap  (mm)"},
        ShownCase{"Lead", TDataSlot::Ed_lead, "3.96875", "Lead  (mm)"},
        ShownCase{"Piston", TDataSlot::Ed_Dp, "457.2", "Piston dia.  (mm)"},
        ShownCase{"Wheel", TDataSlot::Ed_wdia, "958.85", " Wheel dia.  (mm)"},
        ShownCase{"ChestPressure", TDataSlot::Ed_po, "13.789514586336722", "Steam chest pressure (bar g)"},
        ShownCase{"CompressionIndexAsEntered", TDataSlot::Ed_m, "1.3", "Compression index"},
        ShownCase{"SteamTemperatureInDegC", TDataSlot::Ed_suptemp, "300", "Steam temperature  (deg.C)"},
        ShownCase{"Cylinders", TDataSlot::Ed_Nc, "2", "No. of cylinders"}),
    CaseName());

// Every engine of the sample library, shown in metric and saved as it is shown, keeps
// its record byte for byte.
TEST_F(MainModelUnitsTest, SavingEverySampleEngineUnchangedKeepsItsRecord) {
    fs::copy_file(SampleLibrary(), DataFile());
    const std::vector<INDATA> samples = FileEngines();
    ASSERT_FALSE(samples.empty());
    StartMetric({});
    for (const INDATA& sample : samples) {
        const std::string name = RecordName(sample);
        Select(name);
        ASSERT_NE(form->Slot(TDataSlot::Ed_Dp).Text, FormatSlot(double{sample.Dp})) << name;
        messages.Answers = {TModalResult::Ok, TModalResult::Ok};  // replace it; save anyway
        Save();
        TakeShown();
        const INDATA saved = FileEngine(name);
        EXPECT_EQ(std::memcmp(&saved, &sample, sizeof sample), 0) << name;
    }
    EXPECT_EQ(FileEngines().size(), samples.size());
}

// A value typed in the metric unit is stored in the record's, the text read to the long
// double's digits before it is divided.
struct TypedCase {
    std::string name;
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
    TDataSlot slot;
    std::string typed;
    double INDATA::*member;
    double stored;
};

class TypedMetricTest : public MainModelUnitsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedMetricTest, IsStoredInTheRecordsUnits) {
    const TypedCase& c = GetParam();
    StartMetric({Engine("A")});
    Select("A");
    form->Slot(c.slot).Text = c.typed;
    Save();
    EXPECT_EQ(RealField(FileEngine("A"), c.member), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, TypedMetricTest,
    ::testing::Values(TypedCase{"OneInch", TDataSlot::Ed_Lap, "25.4", &INDATA::Lap, 1.0},
                      TypedCase{"SevenEighths", TDataSlot::Ed_Lap, "22.225", &INDATA::Lap, 0.875},
                      TypedCase{"Stroke", TDataSlot::Ed_stroke, "711.2", &INDATA::stroke, 28.0},
                      // 100 kPa is 14.503773773020923 psi, the double nearest 100 / 6.894757...
                      TypedCase{"OneBar", TDataSlot::Ed_po, "1", &INDATA::po, 14.503773773020923},
                      TypedCase{"RatioAsTyped", TDataSlot::Ed_xicv, "0.125", &INDATA::xicv, 0.125}),
    CaseName());

// The checks word their refusals in the units shown; the limits are the same.
TEST_F(MainModelUnitsTest, RefusalsNameTheMetricUnit) {
    StartMetric({Engine("A")});
    Select("A");
    form->Slot(TDataSlot::Ed_wdia).Text = "0";
    Perform("72", "30", "150");
    EXPECT_EQ(TakeShown(), std::vector<TShownBox>{Box("Wheel dia. (mm) must be greater than 0")});
    EXPECT_EQ(form->FocusBox, &form->Slot(TDataSlot::Ed_wdia));
}

// A locomotive's speed typed in km/h is calculated as the same speed in mph: the figures
// of 72.42048 km/h are those of 45 mph, bit for bit, and the heading keeps the figure.
TEST_F(MainModelUnitsTest, SpeedInKilometresPerHourCalculatesAsMilesPerHour) {
    Start({Engine("A")});
    Select("A");
    Perform("45", "30", "150");
    const double imperialStcons = slots.Figure(TSlot::R_Stcons);
    const double imperialIhp = slots.Figure(TSlot::R_Ihp);
    ASSERT_FALSE(std::isnan(imperialStcons));

    form->Dispatch([&] { form->SetUnits(TUnitSystem::Metric); });
    EXPECT_EQ(form->LblSpeed, "km/h");
    EXPECT_EQ(form->EdSpeed.Text, "72.42048");
    Perform("72.42048", "30", "150");
    EXPECT_EQ(form->EnteredSpeed, 45);
    EXPECT_EQ(slots.Figure(TSlot::EdSpeed), 45);
    EXPECT_EQ(slots.Figure(TSlot::R_Stcons), imperialStcons);
    EXPECT_EQ(slots.Figure(TSlot::R_Ihp), imperialIhp);
}

// The results log is never mixed: a new one is written in the units shown, and one already
// written takes every row in its own units, whatever the choice, so no row is lost.
struct LogCase {
    std::string name;
    friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
    std::optional<TUnitSystem> written;  // the units of a row logged first; none: a new log
    TUnitSystem chosen;                  // the units of the calculation that follows
    TUnitSystem log;                     // the log's units
};

class ResultsLogUnitsTest : public MainModelUnitsTest, public ::testing::WithParamInterface<LogCase> {
  protected:
    // 45 mph, typed in `units`.
    void PerformIn(TUnitSystem units) {
        form->Dispatch([&] { form->SetUnits(units); });
        Perform(units == TUnitSystem::Metric ? "72.42048" : "45", "30", "150");
        ASSERT_EQ(form->EnteredSpeed, 45);
        EXPECT_EQ(TakeShown(), std::vector<TShownBox>{});
    }
};

TEST_P(ResultsLogUnitsTest, EveryRowIsInTheUnitsOfTheLog) {
    const LogCase& c = GetParam();
    Start({Engine("A")});
    Select("A");
    if (c.written)
        PerformIn(*c.written);
    PerformIn(c.chosen);

    const std::vector<std::string> log = Lines(ReadText(dir / "results-log.csv"));
    ASSERT_EQ(log.size(), c.written ? 3u : 2u);
    EXPECT_EQ(log[0], ResultsLogHeader(c.log));
    const bool metric = c.log == TUnitSystem::Metric;
    const TOperatingPoint point{metric ? 72.42048 : 45, 30, 150, 0.9};
    // The stamp differs; the rest is the row of the calculation in the log's units.
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_EQ(log[i].substr(log[i].find(',')), ResultsLogRow(*form->CalcUnit, point, "", c.log)) << i;
        EXPECT_NE(log[i].find(metric ? ",A,locomotive,72.42048,30,150,0.9," : ",A,locomotive,45,30,150,0.9,"),
                  std::string::npos)
            << log[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Log, ResultsLogUnitsTest,
                         ::testing::Values(LogCase{"NewLogInMetric", std::nullopt, TUnitSystem::Metric,
                                                   TUnitSystem::Metric},
                                           LogCase{"ImperialLogMetricChosen", TUnitSystem::Imperial,
                                                   TUnitSystem::Metric, TUnitSystem::Imperial},
                                           LogCase{"MetricLogImperialChosen", TUnitSystem::Metric,
                                                   TUnitSystem::Imperial, TUnitSystem::Metric}),
                         CaseName());

// A switch converts what the boxes hold, typed or selected, and back again to the same
// texts; a box that holds no number keeps its text, and a stationary engine's speed
// stays rev/min.
struct SwitchCase {
    std::string name;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
    int loco;
    std::string speed, metricSpeed, metricLabel;
};

class UnitsSwitchTest : public MainModelUnitsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(UnitsSwitchTest, ConvertsTheBoxesBothWays) {
    const SwitchCase& c = GetParam();
    Start({Engine("A", c.loco)});
    Select("A");
    form->Slot(TDataSlot::Ed_Lap).Text = "1.1";
    form->Slot(TDataSlot::Ed_pw).Text = "1,5x";  // no number: left for the user
    form->EdSpeed.Text = c.speed;
    const SlotTexts imperial = Slots();
    const std::string imperialLabel = form->LblSpeed;

    form->Dispatch([&] { form->SetUnits(TUnitSystem::Metric); });
    EXPECT_EQ(form->Slot(TDataSlot::Ed_Lap).Text, "27.94");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_pw).Text, "1,5x");
    EXPECT_EQ(form->Slot(TDataSlot::Ed_n).Text, imperial[static_cast<int>(TDataSlot::Ed_n)]);
    EXPECT_EQ(form->EdSpeed.Text, c.metricSpeed);
    EXPECT_EQ(form->LblSpeed, c.metricLabel);
    EXPECT_TRUE(TakeShown().empty());

    form->Dispatch([&] { form->SetUnits(TUnitSystem::Imperial); });
    EXPECT_EQ(Slots(), imperial);
    EXPECT_EQ(form->EdSpeed.Text, c.speed);
    EXPECT_EQ(form->LblSpeed, imperialLabel);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnitsSwitchTest,
                         ::testing::Values(SwitchCase{"Locomotive", 1, "60", "96.56064", "km/h"},
                                           SwitchCase{"Stationary", 0, "250", "250", "rpm"}),
                         CaseName());

}  // namespace
