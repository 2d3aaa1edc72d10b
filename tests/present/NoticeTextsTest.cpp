// The texts the maps, searches and optimiser ask of the presentation: figures with their
// units in each system, and a map's point refused in the words of a single calculation in
// the units of the texts it was given.
#include <gtest/gtest.h>

#include <string>

#include "calc/InputChecks.h"
#include "present/InputTexts.h"
#include "sweep/Sweep.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"

namespace {

using testsupport::MillEngine;
using testsupport::TwoCylinderLoco;

struct FigureCase {
    const char* what;
    TUnitSystem units;
    TFigure figure;
    double value;  // in the record's units
    std::string amount, figureText;
};

// Worked by hand from the exact factors: 12000 lb/h x 0.45359237 = 5443.108 kg/h,
// 1200 hp x 0.74569987 = 894.8398 kW, 150 psig x 6.894757 = 1034.214 kPa g.
const FigureCase kFigures[] = {
    {"SteamImperial", TUnitSystem::Imperial, TFigure::Stcons, 12000, "12000 lb/h", "12000 lb/h"},
    {"SteamMetric", TUnitSystem::Metric, TFigure::Stcons, 12000, "5443 kg/h", "5443.11 kg/h"},
    {"PowerImperial", TUnitSystem::Imperial, TFigure::Ihp, 1200.4, "1200 hp", "1200.4 hp"},
    {"PowerMetric", TUnitSystem::Metric, TFigure::Ihp, 1200, "895 kW", "894.84 kW"},
    {"BlastMetric", TUnitSystem::Metric, TFigure::Bpress, 150, "1034 kPa g", "1034.21 kPa g"},
};

TEST(NoticeTexts, FiguresCarryTheUnitsOfTheirSystem) {
    for (const FigureCase& c : kFigures) {
        const INoticeTexts& texts = NoticeTexts(c.units);
        EXPECT_EQ(texts.Amount(c.figure, c.value), c.amount) << c.what;
        EXPECT_EQ(texts.Figure(c.figure, c.value), c.figureText) << c.what;
    }
    EXPECT_NE(&NoticeTexts(TUnitSystem::Imperial), &NoticeTexts(TUnitSystem::Metric));
}

// A locomotive's speed converts (60 mph = 96.56064 km/h), a stationary engine's rev/min
// does not.
TEST(NoticeTexts, SpeedsFollowTheKindOfEngine) {
    EXPECT_EQ(NoticeTexts(TUnitSystem::Imperial).Speed(TwoCylinderLoco(), 60), "60");
    EXPECT_EQ(NoticeTexts(TUnitSystem::Metric).Speed(TwoCylinderLoco(), 60), "96.5606");
    EXPECT_EQ(NoticeTexts(TUnitSystem::Metric).Speed(MillEngine(), 120), "120");
}

// The map's point below the valve gear's shortest cut-off is refused with the message a
// single calculation gives, its lap and lead in the units of the texts the map was given.
TEST(NoticeTexts, AMapPointIsRefusedInTheUnitsOfItsTexts) {
    const INDATA engine = TwoCylinderLoco();
    const TOperatingPoint point{45, 2, 150, 0.9};
    const std::optional<TInputProblem> problem = FindInputProblem(engine, point);
    ASSERT_TRUE(problem.has_value());
    ASSERT_EQ(problem->Rule, TInputRule::ShortestCutoff);
    for (const TUnitSystem units : {TUnitSystem::Imperial, TUnitSystem::Metric}) {
        TSweepOptions options = testsupport::SweepOptions(1);
        options.Texts = &NoticeTexts(units);
        const TPointResult refused = RunPoint(engine, point, options);
        EXPECT_EQ(refused.Status, TPointStatus::Fault);
        EXPECT_EQ(refused.Message, InputProblemText(*problem, units));
    }
    EXPECT_NE(InputProblemText(*problem, TUnitSystem::Metric).find(" mm, lead "), std::string::npos)
        << InputProblemText(*problem, TUnitSystem::Metric);
    EXPECT_NE(InputProblemText(*problem, TUnitSystem::Imperial).find(" in, lead "), std::string::npos)
        << InputProblemText(*problem, TUnitSystem::Imperial);

    // Without texts the map cannot tell the refusal: it says so rather than leave it blank.
    TSweepOptions untold = testsupport::SweepOptions(1);
    untold.Texts = nullptr;
    EXPECT_THROW(RunPoint(engine, point, untold), std::logic_error);
}

}  // namespace
