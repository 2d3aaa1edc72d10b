// Every operating point of the golden grid gives, bit for bit, the outcome pinned in
// tests/data/golden_points.txt: figures, display texts, result-file lines, tables, plot
// data, card pixels, and for a failing point the same fault at the same evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/GoldenPoints.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GoldenPoint;

const fs::path kSource = STEAMCARD_SOURCE_DIR;

// The pinned lines of each point, by point name.
const std::map<std::string, std::vector<std::string>>& GoldenBlocks() {
    static const std::map<std::string, std::vector<std::string>> blocks = [] {
        std::map<std::string, std::vector<std::string>> read;
        std::vector<std::string>* current = nullptr;
        for (const std::string& line :
             testsupport::ReadLines(fs::path(STEAMCARD_TEST_DATA) / "golden_points.txt")) {
            if (line.empty() || line[0] == '#')
                continue;
            if (line.front() == '[' && line.back() == ']') {
                current = &read[line.substr(1, line.size() - 2)];
            } else if (current != nullptr) {
                current->push_back(line);
            }
        }
        return read;
    }();
    return blocks;
}

std::string KeyOf(const std::string& line) {
    return line.substr(0, line.find(' '));
}

class GoldenTest : public ::testing::TestWithParam<GoldenPoint> {};

TEST_P(GoldenTest, PointGivesItsPinnedOutcomeBitForBit) {
    const GoldenPoint& point = GetParam();
    const auto found = GoldenBlocks().find(point.name);
    ASSERT_NE(found, GoldenBlocks().end()) << point.name << " is not in golden_points.txt";
    const std::vector<std::string>& expected = found->second;

    testsupport::TempDir dir;
    const std::vector<std::string> actual = testsupport::GoldenLines(point, kSource, dir.Path());

    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        EXPECT_EQ(actual[i], expected[i]) << point.name << ", field " << KeyOf(expected[i]);
        if (KeyOf(actual[i]) != KeyOf(expected[i])) {
            ADD_FAILURE() << point.name << ": fields out of step from line " << i;
            break;
        }
    }
    EXPECT_EQ(actual.size(), expected.size()) << point.name << ": number of pinned lines";
}

INSTANTIATE_TEST_SUITE_P(Grid, GoldenTest, ::testing::ValuesIn(testsupport::GoldenGrid(kSource)),
                         testsupport::CaseName());

// The file pins exactly the grid: a point dropped from the grid leaves no stale block.
TEST(GoldenFileTest, HoldsOneBlockForEveryPointOfTheGridAndNoOther) {
    std::vector<std::string> names;
    for (const GoldenPoint& point : testsupport::GoldenGrid(kSource)) names.push_back(point.name);
    std::vector<std::string> pinned;
    for (const auto& [name, lines] : GoldenBlocks()) pinned.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(pinned, names);
}

}  // namespace
