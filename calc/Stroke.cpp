// One side of the piston over one revolution: cylinder pressure, work, steam admitted
// and the water film on the walls, integrated one crank degree at a time.
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/Integrator.h"
#include "calc/PCalcUnit.h"

namespace {

constexpr double kDegreeStep = 3.14159 / 180;  // one crank degree, rad
constexpr double kTolerance = 1e-7;
constexpr double kFirstTrialStep = 0.01;  // rad

std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

}  // namespace

void TPCalcUnit::SetUpSideRun() {
    // Effective port area at an opening of one steam lap over the piston area.
    const double A = 4 * perim * Cd * Lap / (3.14159 * (Dp * Dp));
    const double c0 = std::sqrt(1.3 * po * 1000000 * vs);  // chest speed of sound, m/s
    double U = 0;
    double exhRatio = 0;
    double omega = 0;
    if (Loco != 0) {
        U = c0 / (stroke * Mph / wdia * 0.285);
        exhRatio = kAtmosphereMpa / po;
        omega = 0.894 * Mph / wdia;
    } else {
        U = c0 / (stroke * Rpm * 0.03333333333333333);
        exhRatio = pex / po;
        // The crank of a stationary engine turns at Rpm revolutions a minute.
        omega = Rpm * 2 * 3.14159 / 60;
    }
    const double latent = (Hs - hf) * 1000;
    const double flowCoef = A * U;
    // Wetted wall over piston area: both ends and the barrel up to the cut-off point.
    const double condCoef = ((Cutoff + xicv) * 4 * stroke / Dp + 2) * (0.68 / latent) * vs / stroke / omega;
    CheckFpFlags();
    ExhRatio = exhRatio;
    Omega = omega;
    Latent = latent;
    FlowCoef = flowCoef;
    CondCoef = condCoef;
}

TSideResult TPCalcUnit::SimulateSide(double PrStart, double FilmStart) {
    SetUpSideRun();
    Stage = TCalcStage::StrokeDegrees;
    TVector y{0, PrStart, 0, 1, FilmStart};
    double theta = 0;
    DegRow& start = SideTable[0];
    start.Xi = 0;
    start.Pr = PrStart;
    start.Adm = 0;
    start.Thick = 0;
    bool inletChoked = false;
    bool exhaustChoked = false;
    TAngleCache& geometry = m_angleCache[BackSide == 0 ? 0 : 1];
    geometry.BeginRevolution({Bits(c_s), Bits(ValveTravel), Bits(Lap), Bits(Advance), Bits(pw), Bits(Lex),
                              Bits(m_reverser), m_gearPrint});
    const auto angleGeometry = [this](double x) { return AngleGeometry(x); };
    const auto derivs = [this, &geometry, &angleGeometry](double x, const double* yy, double* dydx) {
        Derivatives(geometry.At(x, angleGeometry), yy, dydx);
    };
    for (int deg = 1; deg <= 360; ++deg) {
        Deg = deg;
        const double p = y[1] * po * 10;  // bar
        const double Ts = 104.87 * std::pow(0.94911, 1 / p) * std::pow(p, 0.23647);
        const double delT = Ts - Tcover;
        double condRate = CondCoef * delT / std::pow(y[1], 1 / n);
        if (y[4] < 0)
            condRate = 0;
        CheckFpFlags();  // a pressure ratio at or below zero stops here, before the row
        DelT = delT;
        SideTable[deg].DelT = DelT;
        CondRate = condRate;
        geometry.BeginDegree(deg);
        IntegrateInterval(y, 4, theta, theta + kDegreeStep, kTolerance, kFirstTrialStep, derivs);
        // The piston alone, as the ports at this angle are not always worked out.
        double xi = 0, v = 0;
        if (const TAngleGeometry* known = geometry.Find(theta + kDegreeStep)) {
            xi = known->X;
        } else {
            PistonMotion(theta + kDegreeStep, xi, v);
        }
        CheckFpFlags();
        DegRow& row = SideTable[deg];
        row.Xi = xi;
        row.Pr = y[1];
        row.Adm = y[3] - 1;
        row.Thick = y[4];
        theta = theta + kDegreeStep;
        // The flags may still hold an earlier degree's regime while the port stays closed.
        if (InletSonic != 0)
            inletChoked = true;
        if (ExhaustSonic != 0)
            exhaustChoked = true;
    }
    PrEnd = y[1];
    FilmEnd = y[4];
    const TSideResult result{y[2], y[3] - 1};
    CheckFpFlags();
    geometry.EndRevolution();
    Slots().SetText(TSlot::EdCrit, inletChoked ? "Inlet port sonic" : "Inlet port sub-sonic");
    Slots().SetText(TSlot::EdCret, exhaustChoked ? "Exhaust port sonic" : "Exhaust port sub-sonic");
    return result;
}

TAngleGeometry TPCalcUnit::AngleGeometry(double theta) const {
    TAngleGeometry g;
    PistonMotion(theta, g.X, g.V);
    PortOpenings(theta, g.Inlet, g.Exhaust);
    return g;
}

void TPCalcUnit::Derivatives(double theta, const double* y, double* dydx) {
    Derivatives(AngleGeometry(theta), y, dydx);
}

// Inlined into each evaluation of the integrator: called a hundred thousand times a point.
[[gnu::always_inline]] inline void TPCalcUnit::Derivatives(const TAngleGeometry& geometry, const double* y,
                                                           double* dydx) {
    ++DerivativeCalls;
    const double x = geometry.X;
    const double v = geometry.V;
    const double ai = geometry.Inlet;
    const double ae = geometry.Exhaust;
    const double V = xicv + x;  // cylinder volume / swept volume
    // Condensation sink; an evaporated film (thickness below zero) neither takes nor gives steam.
    const double L = y[4] >= 0 ? CondRate / (y[4] + 1e-6) : 0.0;
    const double K = FlowCoef * 0.318310155;
    if (ae > 0) {  // exhaust, also when both ports are open
        const double Qe = ExhaustFlow(y[1]) * K * ae;
        dydx[1] = -(Qe + v + L) * m * y[1] / V;
        dydx[3] = 0;
    } else if (ai > 0) {  // admission
        const double Qi = InletFlow(y[1]) * K * ai;
        dydx[1] = (Qi - v - L) * n * y[1] / V;
        dydx[3] = Qi * y[1];
    } else {  // closed
        dydx[1] = -(v + L) * n * y[1] / V;
        dydx[3] = 0;
    }
    dydx[2] = y[1] * v;
    if (y[4] >= 0 || DelT > 0) {
        // Heat through the film condenses water of 1000 kg/m3; per radian, not per second.
        dydx[4] = (0.68 / Latent * 0.001) * DelT / Omega / (y[4] + 1e-6);
    } else {
        dydx[4] = 0;
    }
    if (const int raised = RaisedFaultFlagsAfter(y[1], y[2], y[3], y[4], dydx[1], dydx[2], dydx[3], dydx[4]);
        raised != 0)
        ThrowFpFault(raised);
}
