// The table of published figures: its keys are the names scripts read, each with a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "present/Figures.h"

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
            // Only the passes are a count, published without a fraction.
            EXPECT_EQ(field.Kind == TFieldKind::Count, field.Key == "passes") << field.Key;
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

}  // namespace
