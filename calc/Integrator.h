// Adaptive fourth-order Runge-Kutta with step doubling: one step, one controlled step
// that accepts or retries, and a driver over one interval of the independent variable.
#pragma once

#include <array>
#include <cmath>

// A state vector addressed by the indices 1..n (n at most 4); element 0 is unused.
inline constexpr int kMaxVars = 4;
using TVector = std::array<double, kMaxVars + 1>;

inline constexpr int kMaxIntervalSteps = 10000;

// The right-hand side is any callable derivs(x, y, dydx) that reads x and y[1..n],
// writes dydx[1..n] and leaves y unchanged (y and dydx point at element 0).

// One classical Runge-Kutta step of size h from (x, y) with the derivatives dydx at x;
// the state at x + h goes into yout, which must not be y.
template <class Derivs>
void RungeKutta4(const TVector& y, const TVector& dydx, int n, double x, double h, TVector& yout,
                 Derivs&& derivs) {
    TVector yt{}, dyt{}, dym{};
    const double hh = h * 0.5;
    const double h6 = h / 6;
    const double xh = x + hh;
    for (int i = 1; i <= n; ++i) yt[i] = y[i] + hh * dydx[i];
    derivs(xh, yt.data(), dyt.data());
    for (int i = 1; i <= n; ++i) yt[i] = y[i] + hh * dyt[i];
    derivs(xh, yt.data(), dym.data());
    for (int i = 1; i <= n; ++i) {
        yt[i] = y[i] + h * dym[i];
        dym[i] = dym[i] + dyt[i];
    }
    derivs(x + h, yt.data(), dyt.data());
    for (int i = 1; i <= n; ++i) yout[i] = y[i] + h6 * (dydx[i] + dyt[i] + 2 * dym[i]);
}

// One step with error control: the step is taken whole and as two halves; a scaled
// difference above eps retries it smaller from the same start. The accepted result is
// improved by a share of the difference. y and x advance by hdid; dydx is used as scratch.
template <class Derivs>
void QualityStep(TVector& y, TVector& dydx, int n, double& x, double htry, double eps, const TVector& yscal,
                 double& hdid, double& hnext, Derivs&& derivs) {
    const double xsav = x;
    const TVector ysav = y;
    const TVector dysav = dydx;
    TVector ytemp{};
    double h = htry;
    for (;;) {
        const double hh = h / 2;
        RungeKutta4(ysav, dysav, n, xsav, hh, ytemp, derivs);
        x = xsav + hh;
        derivs(x, ytemp.data(), dydx.data());
        RungeKutta4(ytemp, dydx, n, x, hh, y, derivs);
        x = xsav + h;
        RungeKutta4(ysav, dysav, n, xsav, h, ytemp, derivs);
        double errmax = 0;
        for (int i = 1; i <= n; ++i) {
            ytemp[i] = y[i] - ytemp[i];
            const double temp = std::fabs(ytemp[i] / yscal[i]);
            if (errmax < temp)
                errmax = temp;
        }
        errmax = errmax / eps;
        if (errmax <= 1) {
            hdid = h;
            hnext = errmax > 0.0006 ? 0.9 * h * std::exp(-0.2 * std::log(errmax)) : 4 * h;
            break;
        }
        h = 0.9 * h * std::exp(-0.25 * std::log(errmax));
    }
    // Local extrapolation with the historical share, slightly below 1/15.
    for (int i = 1; i <= n; ++i) y[i] = y[i] + 0.06666666 * ytemp[i];
}

// Integrates ystart[1..nvar] from x1 to x2, starting with the trial step h1 (its sign is
// taken from the direction). After kMaxIntervalSteps steps without reaching x2 the
// driver gives up silently and ystart keeps its start value.
template <class Derivs>
void IntegrateInterval(TVector& ystart, int nvar, double x1, double x2, double eps, double h1,
                       Derivs&& derivs) {
    double x = x1;
    double h = x2 > x1 ? std::fabs(h1) : -std::fabs(h1);
    TVector y = ystart;
    TVector dydx{}, yscal{};
    for (int step = 0; step < kMaxIntervalSteps; ++step) {
        derivs(x, y.data(), dydx.data());
        for (int i = 1; i <= nvar; ++i) yscal[i] = std::fabs(y[i]) + std::fabs(dydx[i] * h) + 1e-30;
        if ((x + h - x2) * (x + h - x1) > 0)
            h = x2 - x;
        double hdid = 0, hnext = 0;
        QualityStep(y, dydx, nvar, x, h, eps, yscal, hdid, hnext, derivs);
        if ((x - x2) * (x2 - x1) >= 0) {
            ystart = y;
            return;
        }
        h = hnext;
    }
}
