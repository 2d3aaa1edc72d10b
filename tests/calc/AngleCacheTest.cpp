// The geometry cache of the stroke model: an angle is found again only bit for bit, and
// only while the figures it was worked out for hold and no revolution that worked it out
// was abandoned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calc/AngleCache.h"
#include "tests/support/TestNaming.h"

namespace {

const TAngleCacheKey kFigures = {1, 2, 3, 4, 5, 6};

// Works out a recognisable geometry and counts how often it was asked to.
struct TCountingGeometry {
    int Calls = 0;
    TAngleGeometry operator()(double theta) {
        ++Calls;
        return {theta, 2 * theta, 3 * theta, static_cast<double>(Calls)};
    }
};

TEST(AngleCacheTest, AnAngleIsWorkedOutOnceAndFoundAgainBitForBit) {
    TAngleCache cache;
    TCountingGeometry compute;
    cache.BeginRevolution(kFigures);
    const std::vector<double> angles = {0.0, -0.0, 0.1, std::nextafter(0.1, 1.0), 3.14159, 6.2831};
    for (double theta : angles) EXPECT_EQ(cache.At(theta, std::ref(compute)).X, theta);
    EXPECT_EQ(compute.Calls, static_cast<int>(angles.size()));
    for (double theta : angles) {
        const TAngleGeometry* found = cache.Find(theta);
        ASSERT_NE(found, nullptr) << theta;
        EXPECT_EQ(std::signbit(found->X), std::signbit(theta)) << theta;
        EXPECT_EQ(found->Inlet, 3 * theta);
        cache.At(theta, std::ref(compute));
    }
    EXPECT_EQ(compute.Calls, static_cast<int>(angles.size()));
    EXPECT_EQ(cache.Find(0.2), nullptr);
}

struct RevolutionCase {
    const char* name;
    bool firstEnded;         // the revolution that worked the angle out ended without a fault
    TAngleCacheKey figures;  // figures of the next revolution
    bool kept;
};

class AngleCacheRevolutionTest : public ::testing::TestWithParam<RevolutionCase> {};

TEST_P(AngleCacheRevolutionTest, NextRevolutionKeepsAnglesOnlyForTheSameFiguresAfterACleanEnd) {
    const RevolutionCase& c = GetParam();
    TAngleCache cache;
    TCountingGeometry compute;
    cache.BeginRevolution(kFigures);
    cache.At(0.5, std::ref(compute));
    if (c.firstEnded)
        cache.EndRevolution();

    cache.BeginRevolution(c.figures);
    EXPECT_EQ(cache.Find(0.5) != nullptr, c.kept);
    cache.At(0.5, std::ref(compute));
    EXPECT_EQ(compute.Calls, c.kept ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Revolutions, AngleCacheRevolutionTest,
    ::testing::Values(RevolutionCase{"SameFiguresAfterCleanEnd", true, kFigures, true},
                      RevolutionCase{"SameFiguresAfterAbandonedRevolution", false, kFigures, false},
                      RevolutionCase{"OtherRodRatio", true, {9, 2, 3, 4, 5, 6}, false},
                      RevolutionCase{"OtherExhaustLap", true, {1, 2, 3, 4, 5, 9}, false}),
    testsupport::CaseName());

// An abandoned revolution leaves a geometry that may be the result of a faulting
// operation (here a NaN); the next revolution works it out again so that the fault shows.
TEST(AngleCacheTest, GeometryOfAnAbandonedRevolutionIsWorkedOutAgainEvenAfterACleanOne) {
    TAngleCache cache;
    TCountingGeometry compute;
    cache.BeginRevolution(kFigures);
    cache.At(0.25, [](double) { return TAngleGeometry{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0}; });
    // Abandoned: no EndRevolution. The next revolution ends cleanly without visiting 0.25.
    cache.BeginRevolution(kFigures);
    cache.EndRevolution();
    cache.BeginRevolution(kFigures);
    EXPECT_EQ(cache.Find(0.25), nullptr);
    EXPECT_EQ(cache.At(0.25, std::ref(compute)).X, 0.25);
}

}  // namespace

// A degree keeps a few dozen angles: when an interval evaluates more, the oldest give way,
// and whatever is found is always the geometry of the angle asked for, in its own degree.
TEST(AngleCacheTest, ManyAnglesInOneDegreeAndAnglesOfTwoDegreesKeepTheirOwnGeometry) {
    TAngleCache cache;
    TCountingGeometry compute;
    cache.BeginRevolution(kFigures);
    const int count = 3 * TAngleCache::kAnglesPerDegree + 1;
    std::vector<double> angles;
    for (int i = 0; i < count; ++i) angles.push_back(0.0174 + 1e-5 * i);
    cache.BeginDegree(1);
    for (double theta : angles) EXPECT_EQ(cache.At(theta, std::ref(compute)).X, theta);
    for (auto it = angles.rbegin(); it != angles.rend(); ++it) {
        EXPECT_EQ(cache.At(*it, std::ref(compute)).Inlet, 3 * *it);
        if (const TAngleGeometry* found = cache.Find(*it)) {
            EXPECT_EQ(found->V, 2 * *it);
        }
    }
    // The most recent angles are still there.
    EXPECT_NE(cache.Find(angles.front()), nullptr);

    cache.BeginDegree(2);
    EXPECT_EQ(cache.At(0.035, std::ref(compute)).X, 0.035);
    const int callsBefore = compute.Calls;
    cache.BeginDegree(1);
    EXPECT_EQ(cache.At(angles.front(), std::ref(compute)).X, angles.front());
    EXPECT_EQ(compute.Calls, callsBefore);
}
