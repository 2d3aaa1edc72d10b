// Where and why an abandoned calculation stopped, told from the state it left: the pass,
// the side, the crank degree and the step, and, where the figures show it, the cause.
#include "calc/FaultDetails.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/Units.h"

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

const char* StageName(TCalcStage stage) {
    switch (stage) {
        case TCalcStage::None:
            return "before the calculation";
        case TCalcStage::Engine:
            return "converting the engine";
        case TCalcStage::SteamChest:
            return "finding the steam-chest state";
        case TCalcStage::ValveGear:
            return "setting up the valve gear";
        case TCalcStage::StrokeSetUp:
            return "setting up the stroke run";
        case TCalcStage::StrokeDegrees:
            return "integrating the stroke";
        case TCalcStage::ValveEvents:
            return "finding the valve events";
        case TCalcStage::PassResults:
            return "working out the pass results";
        case TCalcStage::BlastPipe:
            return "working out the blast-pipe pressure";
        case TCalcStage::Convergence:
            return "testing the convergence";
        case TCalcStage::FinalResults:
            return "working out the final results";
        case TCalcStage::Publish:
            return "publishing the results";
        case TCalcStage::Card:
            return "drawing the indicator card";
    }
    return "";
}

bool SideStage(TCalcStage stage) {
    return stage == TCalcStage::StrokeSetUp || stage == TCalcStage::StrokeDegrees ||
           stage == TCalcStage::ValveEvents;
}

// Blastpipe pressure in psig from a back-pressure ratio.
double BlastPsig(const TPCalcUnit& calc, double backRatio) {
    return (backRatio * calc.po - kAtmosphereMpa) * kPsiPerMpa;
}

// A pressure as the user gave it and as the calculation reads it: "5000 psig (34.5841 MPa abs)".
std::string PressureText(double mpaAbs) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g psig (%.6g MPa abs)", mpaAbs * kPsiPerMpa - kAtmospherePsi,
                  mpaAbs);
    return text;
}

std::string WhyAtSetUp(const TPCalcUnit& calc) {
    if (calc.Stage == TCalcStage::SteamChest || calc.Stage == TCalcStage::Engine) {
        if (!(calc.vs > 0))
            return "the specific volume of the chest steam came out at " + Number(calc.vs) +
                   " m3/kg: the superheat formulas do not reach that far from saturation";
    }
    if (calc.Stage == TCalcStage::ValveGear && calc.Lap == 0)
        return "the steam lap is 0";
    if (calc.Stage == TCalcStage::ValveGear && !(calc.Lap + calc.lead > 0))
        return "the steam lap and the lead add up to nothing: the valve has no travel";
    return "";
}

std::string WhyInStroke(const TPCalcUnit& calc) {
    if (calc.Stage == TCalcStage::StrokeSetUp) {
        if (!(calc.Hs - calc.hf > 0))
            return "the chest steam holds no latent heat (enthalpy " + Number(calc.Hs) +
                   " kJ/kg against the liquid's " + Number(calc.hf) + ")";
        return "";
    }
    if (calc.Stage != TCalcStage::StrokeDegrees || calc.Deg < 1 || calc.Deg > 360)
        return "";
    const DegRow& last = calc.SideTable[calc.Deg - 1];
    if (!(last.Pr > 0))
        return "the cylinder pressure ratio went to " + Number(last.Pr) + " at degree " +
               std::to_string(calc.Deg - 1) + ": the pressure cannot fall to nothing";
    if (last.Thick < -1e-6)
        return "the water film went to " + Number(last.Thick * 1000) + " mm at degree " +
               std::to_string(calc.Deg - 1);
    if (last.Pr > 100)
        return "the cylinder pressure ratio had risen to " + Number(last.Pr) + " at degree " +
               std::to_string(calc.Deg - 1);
    return "the cylinder pressure ratio was " + Number(last.Pr) + " at degree " +
           std::to_string(calc.Deg - 1);
}

std::string WhyAfterSides(const TPCalcUnit& calc) {
    if (calc.Stage == TCalcStage::PassResults) {
        if (calc.SideTable[180].Adm == 0)
            return "no steam was admitted on the front side by 180 degrees";
        if (!(calc.StmRatio > 0))
            return "the steam consumption per stroke came out at " + Number(calc.StmRatio);
        return "";
    }
    if (calc.Stage == TCalcStage::BlastPipe) {
        if (calc.DbEff == 0)
            return "the effective blast orifice is nothing (orifice diameter times the square root of the "
                   "discharge coefficient)";
        if (!(calc.StmRatio > 0))
            return "the steam consumption per stroke came out at " + Number(calc.StmRatio);
        const double work = calc.po * calc.MepRatio * 1000 * calc.vs / calc.StmRatio;
        const double exhaust = calc.Hs - work;
        const double pv = 0.2976 * exhaust - 550.6 - 1.062e-05 * exhaust * exhaust;
        if (!(pv > 0))
            return "the exhaust steam's enthalpy (" + Number(exhaust) +
                   " kJ/kg) lies below the range of the exhaust formula";
    }
    return "";
}

// The last passes' back pressures, oldest first, from the record the cycle keeps.
std::string WhyNoConvergence(const TPCalcUnit& calc) {
    const int n = calc.Passes < kBackRatioLog ? calc.Passes : kBackRatioLog;
    if (n < 3)
        return "";
    double b[kBackRatioLog];
    for (int i = 0; i < n; ++i) b[i] = calc.BackRatioLog[(calc.Passes - n + 1 + i) % kBackRatioLog];
    bool alternating = true;
    for (int i = 2; i < n; ++i) alternating = alternating && (b[i] - b[i - 1]) * (b[i - 1] - b[i - 2]) < 0;
    const double last = b[n - 1], before = b[n - 2];
    if (alternating)
        return "the back pressure oscillated between two values, " + Number(BlastPsig(calc, before)) +
               " and " + Number(BlastPsig(calc, last)) + " psig in the blast pipe, from pass to pass";
    const double change = std::fabs((last - before) / last) * 100;
    return std::string("the back pressure was still ") + (last > before ? "rising" : "falling") + ", by " +
           Number(change) + " % in the last pass, to " + Number(BlastPsig(calc, last)) +
           " psig in the blast pipe";
}

}  // namespace

std::string FaultDetails(const TPCalcUnit& calc, const SteamTableRangeError& error) {
    // The steam-chest state is the calculation's only lookup by pressure.
    const std::string where = "Details: before the first pass, " + std::string(StageName(calc.Stage));
    char range[96];
    std::snprintf(range, sizeof range, "%.6g to %.6g psig (%.6g to %.6g MPa abs)",
                  error.Lowest() * kPsiPerMpa - kAtmospherePsi, error.Highest() * kPsiPerMpa - kAtmospherePsi,
                  error.Lowest(), error.Highest());
    return where + ": the steam-chest pressure, " + PressureText(error.Pressure()) + ", lies " +
           (error.Pressure() < error.Lowest() ? "below" : "above") + " the steam table, which runs from " +
           range;
}

std::string FaultDetails(const TPCalcUnit& calc, bool iterationLimit) {
    std::string where = "Details: pass " + std::to_string(calc.Passes);
    if (iterationLimit) {
        where += ", the back pressure had not converged";
        const std::string why = WhyNoConvergence(calc);
        return why.empty() ? where : where + ": " + why;
    }
    if (calc.Stage == TCalcStage::Engine || calc.Stage == TCalcStage::SteamChest ||
        calc.Stage == TCalcStage::ValveGear)
        where = "Details: before the first pass";
    if (SideStage(calc.Stage)) {
        where += calc.BackSide != 0 ? ", back side" : ", front side";
        if (calc.Stage == TCalcStage::StrokeDegrees)
            where += ", crank degree " + std::to_string(calc.Deg);
    }
    where += std::string(", ") + StageName(calc.Stage);
    std::string why = WhyAtSetUp(calc);
    if (why.empty())
        why = WhyInStroke(calc);
    if (why.empty())
        why = WhyAfterSides(calc);
    return why.empty() ? where : where + ": " + why;
}
