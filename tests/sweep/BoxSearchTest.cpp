// The box search: it finds the minimum of made-up objectives whose minimum is known, never
// takes an infeasible candidate, keeps to its budget and keeps the best so far when
// stopped, and the batches it is calculated in change no bit of its result.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sweep/BoxSearch.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::Bits;

// A sum of squares about `minimum`, scaled in each dimension, plus a ripple small enough to
// keep the minimum where it is: every candidate feasible.
TBatchObjective Bowl(std::vector<double> minimum, std::vector<double> scale, int* calls = nullptr) {
    return [minimum, scale, calls](const std::vector<std::vector<double>>& batch) {
        std::vector<TBoxValue> values;
        for (const std::vector<double>& x : batch) {
            double sum = 0;
            for (std::size_t d = 0; d < x.size(); ++d) {
                const double t = (x[d] - minimum[d]) / scale[d];
                sum += t * t;
            }
            values.push_back({TBoxValue::Feasible, sum});
            if (calls != nullptr)
                ++*calls;
        }
        return values;
    };
}

struct BowlCase {
    std::string name;
    TLocalMethod method;
    std::vector<double> low, high, minimum;
    friend void PrintTo(const BowlCase& c, std::ostream* os) { *os << c.name; }
};

class BoxSearchBowl : public ::testing::TestWithParam<BowlCase> {};

TEST_P(BoxSearchBowl, FindsTheKnownMinimumWithinItsBudget) {
    const BowlCase& c = GetParam();
    TBoxSearch search;
    search.Low = c.low;
    search.High = c.high;
    search.Method = c.method;
    search.MaxEvaluations = 300;
    std::vector<double> scale;
    for (std::size_t d = 0; d < c.low.size(); ++d) scale.push_back(c.high[d] - c.low[d]);
    int calls = 0, told = 0, lastTold = 0;
    const TBoxResult result =
        SearchBox(search, Bowl(c.minimum, scale, &calls), [&](int done, int most, double) {
            ++told;
            lastTold = done;
            EXPECT_EQ(most, 300);
        });
    ASSERT_EQ(result.Best.size(), c.minimum.size());
    for (std::size_t d = 0; d < c.minimum.size(); ++d)
        EXPECT_NEAR(result.Best[d], c.minimum[d], 2e-3 * scale[d]) << d;
    EXPECT_LT(result.Value, 1e-5);
    EXPECT_EQ(result.Evaluations, calls);
    EXPECT_EQ(told, calls);
    EXPECT_EQ(lastTold, calls);
    EXPECT_LE(calls, 300);
    EXPECT_EQ(result.Stop, TOptimiseStop::Converged);
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, BoxSearchBowl,
    ::testing::Values(
        BowlCase{"SbplxOneField", TLocalMethod::Sbplx, {1.0}, {2.0}, {1.37}},
        BowlCase{"SbplxTwoFieldsUnlikeSizes", TLocalMethod::Sbplx, {1.0, 0.0}, {2.0, 0.35}, {1.6, 0.05}},
        BowlCase{"BobyqaTwoFieldsUnlikeSizes", TLocalMethod::Bobyqa, {1.0, 0.0}, {2.0, 0.35}, {1.6, 0.05}},
        // The minimum on a bound: the search must reach the face of the box.
        BowlCase{"SbplxMinimumOnABound", TLocalMethod::Sbplx, {0.0, 0.0}, {1.0, 1.0}, {1.0, 0.3}},
        BowlCase{"BobyqaFourFields", TLocalMethod::Bobyqa, {0, 0, 0, 0}, {1, 2, 3, 4}, {0.2, 1.5, 0.7, 3.1}}),
    testsupport::CaseName());

// f = x + y, infeasible where x < 0.5: the unconstrained minimum and everything near it is
// refused, so the best is on the edge of the feasible region and was itself feasible.
TEST(BoxSearch, InfeasibleCandidatesNeverWin) {
    std::set<std::vector<double>> refused;
    const TBatchObjective objective = [&refused](const std::vector<std::vector<double>>& batch) {
        std::vector<TBoxValue> values;
        for (const std::vector<double>& x : batch) {
            if (x[0] < 0.5) {
                refused.insert(x);
                values.push_back({TBoxValue::Infeasible, -1000});
            } else {
                values.push_back({TBoxValue::Feasible, x[0] + x[1]});
            }
        }
        return values;
    };
    for (const TLocalMethod method : {TLocalMethod::Sbplx, TLocalMethod::Bobyqa}) {
        TBoxSearch search;
        search.Low = {0, 0};
        search.High = {1, 1};
        search.Method = method;
        search.MaxEvaluations = 200;
        refused.clear();
        double lowestTold = HUGE_VAL;
        const TBoxResult result = SearchBox(search, objective, [&](int, int, double best) {
            if (std::isfinite(best))
                lowestTold = std::min(lowestTold, best);
        });
        SCOPED_TRACE(LocalMethodName(method));
        EXPECT_FALSE(refused.empty());
        ASSERT_EQ(result.Best.size(), 2u);
        EXPECT_EQ(refused.count(result.Best), 0u);
        EXPECT_GE(result.Best[0], 0.5);
        EXPECT_NEAR(result.Value, 0.5, 1e-3);
        EXPECT_GE(lowestTold, 0.5);
    }
    // Nothing feasible: the sample goes on looking until the budget is spent, and there is no best.
    TBoxSearch search;
    search.Low = {0, 0};
    search.High = {0.4, 1};
    search.MaxEvaluations = 50;
    const TBoxResult none = SearchBox(search, objective);
    EXPECT_TRUE(none.Best.empty());
    EXPECT_EQ(none.Evaluations, 50);
    EXPECT_EQ(none.Stop, TOptimiseStop::MaxEvaluations);
}

// The budget ends the search, a stop request keeps the best of what was calculated, and
// how many candidates are calculated at once changes nothing.
TEST(BoxSearch, BudgetStopAndBatchesAreHonoured) {
    TBoxSearch search;
    search.Low = {-1, -1, -1};
    search.High = {1, 1, 1};
    search.MaxEvaluations = 25;
    int calls = 0;
    const TBoxResult budget = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}, &calls));
    EXPECT_EQ(budget.Stop, TOptimiseStop::MaxEvaluations);
    EXPECT_EQ(budget.Evaluations, 25);
    EXPECT_EQ(calls, 25);

    search.MaxEvaluations = 200;
    std::stop_source stop;
    std::vector<double> seen;
    const TBoxResult stopped = SearchBox(
        search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}),
        [&](int done, int, double best) {
            seen.push_back(best);
            if (done == 40)
                stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(stopped.Stop, TOptimiseStop::Stopped);
    EXPECT_EQ(stopped.Evaluations, 40);
    ASSERT_EQ(stopped.Best.size(), 3u);
    EXPECT_EQ(stopped.Value, seen.back());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);

    const TBoxResult whole = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}));
    search.BatchSize = 1;
    const TBoxResult single = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}));
    EXPECT_EQ(whole.Evaluations, single.Evaluations);
    EXPECT_EQ(Bits(whole.Value), Bits(single.Value));
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(Bits(whole.Best[d]), Bits(single.Best[d]));
}

}  // namespace
