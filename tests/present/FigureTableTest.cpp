// The table of published figures: its keys are the names scripts read, each with a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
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

// The rows of the Markdown table of a page of docs/ whose header is `header`, each cell
// trimmed and without backticks.
std::vector<std::vector<std::string>> DocumentTable(const char* page, std::string_view header) {
    std::ifstream in(std::filesystem::path(STEAMCARD_SOURCE_DIR) / "docs" / page);
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (!inTable) {
            inTable = line == header;
            continue;
        }
        if (!line.starts_with("|"))
            break;
        if (line.starts_with("|---") || line.starts_with("| ---"))
            continue;
        std::vector<std::string> cells;
        std::stringstream cellsOf(line.substr(1));
        for (std::string cell; std::getline(cellsOf, cell, '|');) {
            std::erase(cell, '`');
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

// The imperial name and unit of every figure are those the page of published names lists
// for its key, in the same order: a name or unit changed in the table, or on the page
// alone, fails here.
TEST(ResultFields, ImperialNamesAndUnitsAreThoseThePageOfNamesLists) {
    const std::vector<std::vector<std::string>> rows =
        DocumentTable("names.md", "| Before 1.2.0 | From 1.2.0 | Unit |");
    std::vector<const TResultField*> fields;
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) fields.push_back(&field);
    ASSERT_EQ(rows.size(), fields.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TResultField& field = *fields[i];
        ASSERT_GE(rows[i].size(), 3u);
        EXPECT_EQ(rows[i][0], field.Key);
        std::string name = rows[i][1];
        if (const auto unchanged = name.find(" (unchanged)"); unchanged != std::string::npos)
            name.erase(unchanged);
        EXPECT_EQ(name, field.NameIn(TUnitSystem::Imperial)) << field.Key;
        // A count has no unit: the page says what it is.
        EXPECT_EQ(rows[i][2], field.Kind == TFieldKind::Count
                                  ? "count"
                                  : std::string(field.UnitIn(TUnitSystem::Imperial)))
            << field.Key;
    }
}

// In metric each figure takes the unit the command line's page gives for its imperial one,
// that of the row naming the figure where an imperial unit has more than one (psig: the
// blast-pipe pressure in kPa g); a unit the page does not convert stays.
TEST(ResultFields, MetricUnitsAreThoseTheCommandLinePageGives) {
    const std::vector<std::vector<std::string>> conversions =
        DocumentTable("cli.md", "| Imperial | Metric | for |");
    ASSERT_FALSE(conversions.empty());
    for (const std::vector<std::string>& row : conversions) ASSERT_EQ(row.size(), 3u);
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table) {
            std::string caption(field.CaptionIn(TUnitSystem::Imperial));
            std::transform(caption.begin(), caption.end(), caption.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::vector<const std::vector<std::string>*> matches;
            for (const std::vector<std::string>& row : conversions)
                if (row[0] == field.Unit)
                    matches.push_back(&row);
            if (matches.size() > 1)
                std::erase_if(matches,
                              [&](const auto* row) { return (*row)[2].find(caption) == std::string::npos; });
            const std::string metric(field.UnitIn(TUnitSystem::Metric));
            if (matches.empty()) {
                EXPECT_EQ(metric, field.Unit) << field.Key;
                EXPECT_FALSE(Converts(field.Quantity)) << field.Key;
            } else {
                ASSERT_EQ(matches.size(), 1u) << field.Key;
                EXPECT_EQ(metric, (*matches.front())[1]) << field.Key;
            }
        }
}

}  // namespace
