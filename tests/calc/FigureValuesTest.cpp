// The figures derived from the results agree with what the display form shows, and mean
// nothing (not a number) without power or admission, raising no flag.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "calc/FigureValues.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"

namespace {

struct DerivedCase {
    const char* name;
    INDATA engine;
    double speed;
};

class DerivedFiguresTest : public ::testing::TestWithParam<DerivedCase> {};

// The derived figures are the display form's own: the same MEP to the bit, the modified
// steam consumption exactly when the form shows one.
TEST_P(DerivedFiguresTest, AgreeWithTheDisplay) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(GetParam().engine, GetParam().speed, 25, 150, 0.9);

    const double mep = FigureValue(calc, TFigure::Mep);
    EXPECT_EQ(FormatDisplay(mep), slots.Text(TSlot::R_Mep));
    EXPECT_EQ(mep, calc.MepRatio * 145 * calc.po);
    EXPECT_EQ(FigureValue(calc, TFigure::MepFront), calc.MepF * 145 * calc.po);
    EXPECT_EQ(FigureValue(calc, TFigure::MepBack), calc.MepB * 145 * calc.po);
    ASSERT_GT(calc.Ihp, 0);
    EXPECT_EQ(SteamRate(calc), calc.Stcons / calc.Ihp);
    const double modified = FigureValue(calc, TFigure::StconsMod);
    if (slots.Text(TSlot::LbStmV).empty()) {
        EXPECT_TRUE(std::isnan(modified));
    } else {
        EXPECT_EQ(FormatDisplay(modified), slots.Text(TSlot::LbStmV));
    }
    EXPECT_EQ(FigureValue(calc, TFigure::passes), calc.Passes);
}

INSTANTIATE_TEST_SUITE_P(Engines, DerivedFiguresTest,
                         ::testing::Values(DerivedCase{"Locomotive", testsupport::TwoCylinderLoco(), 30},
                                           DerivedCase{"Pacific", testsupport::TestPacific(), 60},
                                           DerivedCase{"Stationary", testsupport::MillEngine(), 120}),
                         [](const auto& param) { return std::string(param.param.name); });

// Before any calculation every figure is zero: a steam rate or a modified consumption
// would divide by zero. They are not numbers instead, and raise no arithmetic flag that
// a following calculation could take for its own fault.
TEST(DerivedFigures, UndefinedWithoutPowerOrAdmissionRaiseNoFlag) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(SteamRate(calc)));
    EXPECT_TRUE(std::isnan(FigureValue(calc, TFigure::StconsMod)));
    calc.Ihp = -5;  // an engine that absorbs work has no steam rate
    calc.Stcons = 100;
    EXPECT_TRUE(std::isnan(SteamRate(calc)));
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

// Each key names its own handle, and a key that is no figure's names none.
TEST(FigureKeys, FindTheirHandles) {
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<TFigure>(i);
        EXPECT_EQ(FindFigure(FigureKey(figure)), figure) << FigureKey(figure);
    }
    EXPECT_EQ(FindFigure("Nothing"), std::nullopt);
    EXPECT_EQ(FindFigure("stcons"), std::nullopt);
}

}  // namespace
