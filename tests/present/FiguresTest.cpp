// The figures as shown: each handle names its own field, and each figure's published
// name, unit and caption hold in both unit systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "present/Figures.h"
#include "present/ShownPoint.h"
#include "tests/support/ReferenceEngines.h"

namespace {

constexpr TUnitSystem kSystems[] = {TUnitSystem::Imperial, TUnitSystem::Metric};

std::vector<const TResultField*> EveryFigure() {
    std::vector<const TResultField*> fields;
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) fields.push_back(&field);
    return fields;
}

bool IsSnakeCase(std::string_view name) {
    if (name.empty() || name.front() == '_' || name.back() == '_' || name.find("__") != name.npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '_' || std::islower(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c));
    });
}

// A handle finds the field of its own key, in either table, and reads the value stored in
// that field's place of a point, as the point shown does.
TEST(Figures, EachHandleNamesItsOwnField) {
    ASSERT_EQ(EveryFigure().size(), kFigureCount);
    TPointResult point;
    point.Status = TPointStatus::Ok;
    for (std::size_t i = 0; i < ResultFields().size(); ++i)
        point.Values.push_back(100.0 + static_cast<double>(i));
    for (std::size_t i = 0; i < DerivedFields().size(); ++i)
        point.Derived.push_back(-1.0 - static_cast<double>(i));
    const INDATA engine = testsupport::TwoCylinderLoco();
    for (const TResultField* field : EveryFigure()) {
        EXPECT_EQ(&ResultField(field->Figure), field) << field->Key;
        EXPECT_EQ(FindResultField(field->Key), field) << field->Key;
        EXPECT_EQ(PointValue(point, field->Figure), PointValue(point, field->Key)) << field->Key;
        for (const TUnitSystem units : kSystems) {
            EXPECT_EQ(PointFigure(point, field->Figure, units), PointFigure(point, field->Key, units))
                << field->Key;
            EXPECT_EQ(ShowPoint(engine, point, units)[field->Figure], PointFigure(point, field->Key, units))
                << field->Key;
        }
    }
    const TPointResult faulted;
    EXPECT_TRUE(std::isnan(PointValue(faulted, TFigure::Ihp)));
    EXPECT_TRUE(std::isnan(PointValue(faulted, TFigure::SteamRate)));
}

// Every figure has a name in each system, snake_case and no other figure's in that
// system, and a caption.
TEST(Figures, PublishedNamesAreSnakeCaseAndUniqueInEachSystem) {
    for (const TUnitSystem units : kSystems) {
        std::set<std::string> names;
        for (const TResultField* field : EveryFigure()) {
            const std::string name = field->NameIn(units);
            EXPECT_TRUE(IsSnakeCase(name)) << name;
            EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
            EXPECT_FALSE(field->UnitIn(units).empty()) << name;
            EXPECT_FALSE(field->CaptionIn(units).empty()) << name;
        }
    }
}

// A metric name ends in its metric unit, spelled as every other figure of that unit
// spells it, and neither its name nor its caption still names an imperial unit.
TEST(Figures, MetricNamesEndInTheirMetricUnit) {
    const struct {
        std::string_view unit;
        std::vector<std::string_view> endings;
    } spellings[] = {{"kg/h", {"_kg_per_h"}},
                     {"kW", {"_kw"}},
                     {"%", {"_percent"}},
                     {"kPa g", {"_kpa_g"}},
                     {"bar", {"_bar"}},
                     {"MPa abs", {"_mpa_abs"}},
                     {"kN", {"_kn"}},
                     {"\u00b0C", {"_degc"}},
                     {"kJ/kg", {"_kj_per_kg"}},
                     {"m\u00b3/kg", {"_m3_per_kg"}},
                     {"rad", {"_rad"}},
                     {"m", {"_m"}},
                     {"kg/kWh", {"_kg_per_ikwh"}},
                     {kNoUnit, {"_ratio", "_fraction", "passes"}}};
    const std::string_view imperial[] = {"_lb", "_hp", "_psi", "_mph", "horsepower", "pound"};
    for (const TResultField* field : EveryFigure()) {
        const std::string name = field->NameIn(TUnitSystem::Metric);
        const std::string_view unit = field->UnitIn(TUnitSystem::Metric);
        const auto spelling = std::find_if(std::begin(spellings), std::end(spellings),
                                           [&](const auto& s) { return s.unit == unit; });
        ASSERT_NE(spelling, std::end(spellings)) << name << ": unit " << unit;
        EXPECT_TRUE(std::any_of(spelling->endings.begin(), spelling->endings.end(),
                                [&](std::string_view end) { return name.ends_with(end); }))
            << name << " does not say " << unit;
        std::string caption(field->CaptionIn(TUnitSystem::Metric));
        std::transform(caption.begin(), caption.end(), caption.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const std::string_view word : imperial) {
            EXPECT_EQ(name.find(word), std::string::npos) << name;
            EXPECT_EQ(caption.find(word), std::string::npos) << name << ": " << caption;
        }
    }
}

}  // namespace
