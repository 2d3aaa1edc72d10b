// Compressible flow through the inlet and exhaust ports (choked or sub-sonic) and the
// back pressure of the blast pipe that all cylinders exhaust through.
#include <bit>
#include <cmath>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"

namespace {

// Critical pressure ratio of the index k: below it the flow is choked.
double CriticalRatio(double k) {
    return std::pow(2 / (k + 1), k / (k - 1));
}

// The bracket of the nozzle flux at the pressure ratio r.
double FluxBracket(double r, double k) {
    return std::pow(r, 2 / k) - std::pow(r, (k + 1) / k);
}

// The same bracket with its exponents 2 / k and (k + 1) / k worked out beforehand.
double FluxBracket(double r, const TPortFlowConstants& c) {
    return std::pow(r, c.TwoOverK) - std::pow(r, c.KPlusOneOverK);
}

std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// The flow of either port once the flux coefficient and the bracket are known: the sign
// gives the direction.
double SignedRoot(double g) {
    const double s = g < 0 ? -1.0 : 1.0;
    return s * std::sqrt(std::fabs(g));
}

}  // namespace

// The indices stay the same through a calculation, and so do the critical ratio, the
// exponents and the choked flux that depend on them alone: they are worked out once per
// index, with the same operations the formulas below would repeat at every evaluation.
// Should working them out raise a fault flag, every evaluation works them out again, so
// that the fault shows where it always did.
const TPortFlowConstants& TPCalcUnit::InletConstants() {
    if (!m_inletConstants.Ready || m_inletConstants.KeyN != Bits(n))
        WorkOutInletConstants();
    return m_inletConstants;
}

void TPCalcUnit::WorkOutInletConstants() {
    TPortFlowConstants& c = m_inletConstants;
    const double k = n;
    c.Clean = RaisesNoFault([&] {
        c.Rc = CriticalRatio(k);
        c.TwoOverK = 2 / k;
        c.KPlusOneOverK = (k + 1) / k;
        c.Coef = 2 / (k - 1);
        c.ChokedRoot = SignedRoot(c.Coef * FluxBracket(c.Rc, c));
    });
    c.KeyN = Bits(n);
    c.Ready = true;
}

const TPortFlowConstants& TPCalcUnit::ExhaustConstants() {
    if (!m_exhaustConstants.Ready || m_exhaustConstants.KeyM != Bits(m) || m_exhaustConstants.KeyN != Bits(n))
        WorkOutExhaustConstants();
    return m_exhaustConstants;
}

void TPCalcUnit::WorkOutExhaustConstants() {
    TPortFlowConstants& c = m_exhaustConstants;
    const double k = m;
    c.Clean = RaisesNoFault([&] {
        c.Rc = CriticalRatio(k);
        c.TwoOverK = 2 / k;
        c.KPlusOneOverK = (k + 1) / k;
        c.Coef = 2 * k / (n * (k - 1));
        c.SoundExponent = (n - 1) / (2 * n);
        c.ChokedRoot = SignedRoot(c.Coef * FluxBracket(c.Rc, c));
    });
    c.KeyM = Bits(m);
    c.KeyN = Bits(n);
    c.Ready = true;
}

double TPCalcUnit::InletFlow(double y) {
    const TPortFlowConstants& c = InletConstants();
    if (!c.Clean) {
        const double k = n;
        const double rc = CriticalRatio(k);
        double r = y;
        if (y >= rc) {
            InletSonic = 0;
        } else {
            r = rc;
            InletSonic = 1;
        }
        const double g = (2 / (k - 1)) * FluxBracket(r, k);
        return SignedRoot(g) / y;
    }
    if (y >= c.Rc) {
        InletSonic = 0;
        // Steam flows back into the chest when the cylinder is above it.
        return SignedRoot(c.Coef * FluxBracket(y, c)) / y;
    }
    InletSonic = 1;
    return c.ChokedRoot / y;
}

double TPCalcUnit::ExhaustFlow(double y) {
    const TPortFlowConstants& c = ExhaustConstants();
    // Speed of sound of the cylinder steam, expanded from the chest with the index n.
    if (!c.Clean) {
        const double k = m;
        const double rc = CriticalRatio(k);
        double r = BackRatio / y;
        if (r >= rc) {
            ExhaustSonic = 0;
        } else {
            r = rc;
            ExhaustSonic = 1;
        }
        const double g = (2 * k / (n * (k - 1))) * FluxBracket(r, k);
        return SignedRoot(g) * std::pow(y, (n - 1) / (2 * n));
    }
    const double r = BackRatio / y;
    if (r >= c.Rc) {
        ExhaustSonic = 0;
        // Steam flows back from the exhaust when it is above the cylinder.
        return SignedRoot(c.Coef * FluxBracket(r, c)) * std::pow(y, c.SoundExponent);
    }
    ExhaustSonic = 1;
    return c.ChokedRoot * std::pow(y, c.SoundExponent);
}

double TPCalcUnit::BlastPipe() {
    // A stationary engine without a blast orifice (its orifice slot shows "0", and the
    // form never reads the discharge coefficient for it) exhausts straight into its
    // exhaust pressure: the limit of the orifice flow below for an unbounded orifice.
    // Without this every such engine would end in a division by zero.
    if (Loco == 0 && DbEff == 0) {
        const double P = ExhRatio * po;
        const double backRatio = P / po;
        CheckFpFlags();
        BackRatio = backRatio;
        Slots().SetText(TSlot::EdSonic, "Sub-sonic Blast");
        return P;
    }
    const double W = po * MepRatio * 1000 * vs / StmRatio;  // indicated work, kJ/kg
    const double He = Hs - W;                               // exhaust enthalpy, kJ/kg
    const double Ar = 4 * Cd * perim * Lap * Nc / (3.14159 * (DbEff * DbEff));
    const double c0 = std::sqrt(1300000 * po * vs);                          // chest speed of sound, m/s
    const double G = c0 * StmRatio / vs / FlowCoef * Ar;                     // mean mass flux, kg/(m2 s)
    const double PV = (0.2976 * He - 550.6 - 1.062e-05 * (He * He)) * 1000;  // J/kg
    const double pa = ExhRatio * po * 1000000;                               // Pa
    const double X = 0.11538461538461539 * (G * G) * PV / (pa * pa);
    double P = std::pow(std::sqrt(X + 0.25) + 0.5, 4.333333333333334) * ExhRatio * po;
    const bool sonic = P / (ExhRatio * po) >= 1.832;  // 1.832: reciprocal critical ratio at 1.3
    if (sonic)
        P = std::sqrt(PV) * 1.5 * G * 1e-6;
    const double backRatio = P / po;
    CheckFpFlags();  // a fault leaves BackRatio as it was
    BackRatio = backRatio;
    Slots().SetText(TSlot::EdSonic, sonic ? "Sonic Blast" : "Sub-sonic Blast");
    return P;
}
