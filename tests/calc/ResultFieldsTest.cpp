// The table of published figures: its keys are the names scripts read, each with a unit,
// and the derived figures agree with what the display form shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/PCalcUnit.h"
#include "calc/ResultFields.h"
#include "display/NumberFormat.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"

namespace {

TEST(ResultFields, KeysArePublishedInTheirOrderEachWithAUnitAndCaption) {
    const std::vector<std::string> expected = {
        "Stcons", "Ihp",   "Effy",     "Bpress",  "Pblast",      "BackRatio", "MepRatio", "StmRatio",
        "MepF",   "MepB",  "StmF",     "StmB",    "AdmRatio",    "Teff",      "Tsat",     "Hs",
        "vs",     "hf",    "ThetaCut", "Advance", "ValveTravel", "XadmF",     "XadmB",    "XcutF",
        "XcutB",  "XrelF", "XrelB",    "XcomF",   "XcomB",       "passes"};
    std::vector<std::string> keys;
    for (const TResultField& field : ResultFields()) keys.emplace_back(field.Key);
    EXPECT_EQ(keys, expected);

    std::set<std::string_view> seen, published;
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) {
            EXPECT_TRUE(seen.insert(field.Key).second) << "twice: " << field.Key;
            EXPECT_TRUE(published.insert(field.Name).second) << "twice: " << field.Name;
            EXPECT_FALSE(field.Unit.empty()) << field.Key;
            EXPECT_FALSE(field.Caption.empty()) << field.Key;
            EXPECT_EQ(FindResultField(field.Key), &field) << field.Key;
        }
    EXPECT_EQ(FindResultField("Nothing"), nullptr);
}

// A published name ends in the figure's unit, spelled the same way for every figure; a
// figure without a unit says what it is instead. A field added with a name that hides
// its unit, or with a unit this table does not know, fails here.
TEST(ResultFields, PublishedNamesEndInTheirUnit) {
    const struct {
        std::string_view unit;
        std::vector<std::string_view> endings;
    } spellings[] = {{"lb/h", {"_lb_per_h"}},
                     {"hp", {"_hp"}},
                     {"%", {"_percent"}},
                     {"psig", {"_psig"}},
                     {"psi", {"_psi"}},
                     {"MPa abs", {"_mpa_abs"}},
                     {"lb", {"_lb"}},
                     {"\u00b0C", {"_degc"}},
                     {"kJ/kg", {"_kj_per_kg"}},
                     {"m\u00b3/kg", {"_m3_per_kg"}},
                     {"rad", {"_rad"}},
                     {"m", {"_m"}},
                     {"lb/(hp h)", {"_lb_per_ihp_h"}},
                     {kNoUnit, {"_ratio", "_fraction", "passes"}}};
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) {
            const auto spelling = std::find_if(std::begin(spellings), std::end(spellings),
                                               [&](const auto& s) { return s.unit == field.Unit; });
            ASSERT_NE(spelling, std::end(spellings)) << field.Key << ": unit " << field.Unit;
            EXPECT_TRUE(std::any_of(spelling->endings.begin(), spelling->endings.end(),
                                    [&](std::string_view end) { return field.Name.ends_with(end); }))
                << field.Name << " does not say " << field.Unit;
        }
}

// Every figure in an imperial unit has a quantity that converts it, so that no figure is
// left imperial under metric; its metric name replaces the imperial ending and is no other
// figure's name in either system.
TEST(ResultFields, ImperialFiguresHaveDistinctMetricNames) {
    const std::set<std::string_view> imperial = {"lb/h", "hp", "psig", "psi", "lb", "lb/(hp h)"};
    std::set<std::string> names;
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) names.insert(std::string(field.Name));
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) {
            if (imperial.count(field.Unit) == 0) {
                EXPECT_EQ(field.NameIn(TUnitSystem::Metric), field.Name) << field.Key;
                continue;
            }
            ASSERT_TRUE(Converts(field.Quantity)) << field.Key;
            EXPECT_TRUE(field.Name.ends_with(QuantityUnits(field.Quantity).ImperialSuffix)) << field.Name;
            EXPECT_TRUE(names.insert(field.NameIn(TUnitSystem::Metric)).second)
                << field.NameIn(TUnitSystem::Metric);
            EXPECT_NE(field.UnitIn(TUnitSystem::Metric), field.Unit) << field.Key;
        }
}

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

    const double mep = FindResultField("Mep")->Value(calc);
    EXPECT_EQ(FormatDisplay(mep), slots.Text(TSlot::R_Mep));
    EXPECT_EQ(mep, calc.MepRatio * 145 * calc.po);
    EXPECT_EQ(FindResultField("MepFront")->Value(calc), calc.MepF * 145 * calc.po);
    EXPECT_EQ(FindResultField("MepBack")->Value(calc), calc.MepB * 145 * calc.po);
    ASSERT_GT(calc.Ihp, 0);
    EXPECT_EQ(SteamRate(calc), calc.Stcons / calc.Ihp);
    const double modified = FindResultField("StconsMod")->Value(calc);
    if (slots.Text(TSlot::LbStmV).empty()) {
        EXPECT_TRUE(std::isnan(modified));
    } else {
        EXPECT_EQ(FormatDisplay(modified), slots.Text(TSlot::LbStmV));
    }
    EXPECT_EQ(FindResultField("passes")->Value(calc), calc.Passes);
    EXPECT_EQ(FindResultField("passes")->Kind, TFieldKind::Count);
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
    EXPECT_TRUE(std::isnan(FindResultField("StconsMod")->Value(calc)));
    calc.Ihp = -5;  // an engine that absorbs work has no steam rate
    calc.Stcons = 100;
    EXPECT_TRUE(std::isnan(SteamRate(calc)));
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

}  // namespace
