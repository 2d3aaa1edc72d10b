// Piston kinematics of either side and the slide valve, moved by the harmonic law or a link motion: piston position,
// the crank angle of cut-off, the valve-gear set-up and the port openings.
#include <cmath>
#include <cstdio>
#include <string>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"

void TPCalcUnit::PistonMotion(double theta, double& x, double& dxdtheta) const {
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double R = std::sqrt(c_s * c_s - s * s / 4);
    if (BackSide == 0) {
        // The face farther from the crank: the rod's angularity puts it ahead.
        x = c_s + 0.5 - R - 0.5 * c;
        dxdtheta = 0.5 * s + s * c / (4 * R);
    } else {
        x = 0.5 - c_s + R - 0.5 * c;
        dxdtheta = 0.5 * s - s * c / (4 * R);
    }
}

double TPCalcUnit::FrontPistonOffset(double a, double theta) const {
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double R = std::sqrt(c_s * c_s - s * s / 4);
    return c_s + 0.5 - R - 0.5 * c - a;
}

double TPCalcUnit::CutoffAngle(double a) const {
    const double x1 = 0;
    const double x2 = 3.14159;
    const double f1 = FrontPistonOffset(a, x1);
    // No check that the interval brackets the root: a cut-off outside (0, 1) ends at an end.
    double start = x1;
    double width = x2 - x1;
    if (!(f1 < 0)) {
        start = x2;
        width = x1 - x2;
    }
    for (int k = 1; k < 40; ++k) {
        width = width * 0.5;
        const double mid = start + width;
        const double fm = FrontPistonOffset(a, mid);
        if (fm <= 0)
            start = mid;
        if (std::fabs(width) < 1e-6 || fm == 0)
            return start;
    }
    // Unreachable with this interval and tolerance (22 halvings suffice).
    std::puts(" Too many bisections");
    return start;
}

void TPCalcUnit::SetUpValveGear() {
    if (IsLinkMotion(Gear)) {
        SetUpLinkMotion();
        return;
    }
    m_link.reset();
    m_reverser = 0;
    m_gearPrint = 0;
    BackSide = 0;
    ThetaCut = CutoffAngle(Cutoff);
    Advance = std::atan2(std::sin(ThetaCut), 1 / (1 + lead / Lap) - std::cos(ThetaCut));
    ValveTravel = (Lap + lead) / std::sin(Advance);
    ShowBackCutoff(ThetaCut);
}

void TPCalcUnit::ShowBackCutoff(double theta) {
    BackSide = 1;
    double xBack = 0, dxBack = 0;
    PistonMotion(theta, xBack, dxBack);
    CheckFpFlags();
    std::string text;
    {
        // Formatting is not the calculation's arithmetic: its flags are not faults.
        TFpFlagsGuard guard;
        text = FormatDisplay(100 * xBack, Slots().DecimalSeparator);
    }
    Slots().SetText(TSlot::LbBackCo, text);
}

void TPCalcUnit::PortOpenings(double theta, double& inlet, double& exhaust) const {
    // valve displacement / Lap
    const double v = m_link ? m_link->SideDisplacement(theta, m_reverser, BackSide) / m_lapIn
                            : (ValveTravel / Lap) * std::sin(theta + Advance);
    const double full = pw / Lap;
    inlet = v - 1;
    if (inlet > full)
        inlet = full;
    exhaust = -v - Lex / Lap;
    if (exhaust > full)
        exhaust = full;
}
