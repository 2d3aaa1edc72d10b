// The adaptive Runge-Kutta driver on right-hand sides with known solutions: accuracy,
// the step sequence over one crank degree, step growth, retries, direction and the cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/Integrator.h"

namespace {

constexpr double kDegree = 3.14159 / 180;

// A right-hand side that records every abscissa it is evaluated at.
struct Recorder {
    std::vector<double> xs;
    double rate = 1.0;  // y' = rate * y
    void operator()(double x, const double* y, double* dydx) {
        xs.push_back(x);
        dydx[1] = rate * y[1];
    }
};

// y' = y from x1 to x2, forwards and backwards: the first trial goes from x1 towards x2,
// the last evaluation is exactly at x2 and never beyond.
struct DirectionCase {
    const char* name;
    double x1, x2;
    double y1, y2;  // y at x1 and at x2
};

class IntegratorDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(IntegratorDirection, ExponentialGrowthEndsAtX2) {
    const DirectionCase& c = GetParam();
    Recorder f;
    TVector y{0, c.y1};
    IntegrateInterval(y, 1, c.x1, c.x2, 1e-7, 0.01, f);
    EXPECT_NEAR(y[1], c.y2, 1e-6);
    const double direction = c.x2 > c.x1 ? 1.0 : -1.0;
    EXPECT_GT(direction * (f.xs[1] - c.x1), 0.0);
    const auto [lowest, highest] = std::minmax_element(f.xs.begin(), f.xs.end());
    EXPECT_EQ(direction > 0 ? *highest : *lowest, c.x2);
}

INSTANTIATE_TEST_SUITE_P(Directions, IntegratorDirection,
                         ::testing::Values(DirectionCase{"Forwards", 0.0, 1.0, 1.0, std::exp(1.0)},
                                           DirectionCase{"Backwards", 1.0, 0.0, std::exp(1.0), 1.0}),
                         [](const auto& param) { return std::string(param.param.name); });

// A tighter tolerance gives a smaller error: the control converges.
TEST(IntegratorTest, ErrorShrinksWithTolerance) {
    double previous = 1;
    for (double eps : {1e-4, 1e-7, 1e-10}) {
        Recorder f;
        TVector y{0, 1.0};
        IntegrateInterval(y, 1, 0.0, 1.0, eps, 0.01, f);
        const double error = std::fabs(y[1] - std::exp(1.0));
        EXPECT_LT(error, 10 * eps) << eps;
        EXPECT_LE(error, previous) << eps;
        previous = error;
    }
}

// Each accepted step costs 11 evaluations: one by the driver, ten by the controlled step.
TEST(IntegratorTest, OneDegreeTakesAFullThenAClippedStep) {
    Recorder f;
    TVector y{0, 1.0};
    const double x2 = 0.0 + kDegree;
    IntegrateInterval(y, 1, 0.0, x2, 1e-7, 0.01, f);
    ASSERT_EQ(f.xs.size(), 22u);
    EXPECT_EQ(f.xs[0], 0.0);
    EXPECT_EQ(f.xs[11], 0.01);  // the first step was 0.01
    // The second trial is cut to the remaining 0.0074533: its first half step's midpoint
    // lies a quarter of that beyond 0.01 (an uncut step would reach four times as far).
    const double rest = x2 - 0.01;
    EXPECT_EQ(f.xs[12], 0.01 + rest / 2 * 0.5);
    EXPECT_EQ(f.xs[21], x2);  // ends exactly at x2
    EXPECT_NEAR(y[1], std::exp(x2), 1e-12);
}

TEST(IntegratorTest, ZeroDerivativeQuadruplesTheStep) {
    std::vector<double> xs;
    auto zero = [&](double x, const double*, double* dydx) {
        xs.push_back(x);
        for (int i = 1; i <= 4; ++i) dydx[i] = 0;
    };
    TVector y{0, 1.5, -2.0, 0.0, 3e-6};
    const TVector start = y;
    IntegrateInterval(y, 4, 0.0, 1.0, 1e-7, 0.01, zero);
    EXPECT_EQ(y, start);
    // Steps 0.01, 0.04, 0.16, 0.64, then clipped to the end.
    ASSERT_EQ(xs.size(), 55u);
    EXPECT_EQ(xs[11], 0.01);
    EXPECT_DOUBLE_EQ(xs[22], 0.05);
    EXPECT_DOUBLE_EQ(xs[33], 0.21);
    EXPECT_DOUBLE_EQ(xs[44], 0.85);
    EXPECT_EQ(xs[54], 1.0);
}

// A step too large for the tolerance is retried smaller from the same start.
TEST(IntegratorTest, RejectedStepIsRetriedSmaller) {
    Recorder f;
    f.rate = -50;
    TVector y{0, 1.0};
    TVector dydx{0, -50.0};
    const TVector yscal{0, 1.0};
    double x = 0, hdid = 0, hnext = 0;
    QualityStep(y, dydx, 1, x, 0.1, 1e-7, yscal, hdid, hnext, f);
    EXPECT_GT(hdid, 0.0);
    EXPECT_LT(hdid, 0.1);
    EXPECT_EQ(x, hdid);
    EXPECT_GT(f.xs.size(), 10u);  // more than one trial
    EXPECT_EQ(f.xs.size() % 10, 0u);
    EXPECT_NEAR(y[1], std::exp(-50 * hdid), 1e-7);
    EXPECT_GT(hnext, 0.0);
}

TEST(IntegratorTest, OneRungeKuttaStepIsFourthOrder) {
    Recorder f;
    const TVector y{0, 1.0};
    const TVector dydx{0, 1.0};
    TVector yout{};
    RungeKutta4(y, dydx, 1, 0.0, 0.1, yout, f);
    // 1 + h + h^2/2 + h^3/6 + h^4/24 for y' = y.
    EXPECT_NEAR(yout[1], 1 + 0.1 + 0.005 + 0.1 * 0.1 * 0.1 / 6 + 0.0001 / 24, 1e-15);
    EXPECT_EQ(f.xs, (std::vector<double>{0.05, 0.05, 0.1}));
}

// An interval that needs more than 10000 steps leaves the state at its start.
TEST(IntegratorTest, StepCapLeavesTheStartState) {
    std::uint64_t calls = 0;
    auto wave = [&](double x, const double*, double* dydx) {
        ++calls;
        dydx[1] = std::cos(x);
    };
    TVector y{0, 0.25};
    IntegrateInterval(y, 1, 0.0, 1e6, 1e-7, 0.01, wave);
    EXPECT_EQ(y[1], 0.25);
    EXPECT_GE(calls, 11u * 10000u);
}

}  // namespace
