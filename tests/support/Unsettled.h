// A point of a sweep whose cylinders had not settled when its passes stopped: the warning
// ConvergenceWarning gives a calculation whose work still crept from pass to pass, as a
// sweep carries it in the point's warnings.
#pragma once

#include <cmath>
#include <string>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "display/DisplaySlots.h"
#include "sweep/Sweep.h"
#include "tests/support/ScriptedMessages.h"

namespace testsupport {

// The warning of a calculation stopped after four passes whose MEP still moved, each step
// a fifth shorter than the one before: a few percent from settled at the last.
inline std::string UnsettledWarning() {
    TDisplaySlots display;
    TScriptedMessages messages;
    TPCalcUnit calc(display, messages);
    for (int k = 1; k <= 4; ++k) {
        TPassFigures pass;
        pass.MepRatio = 0.25 * (1 + 0.08 * std::pow(0.8, k));
        pass.StmRatio = 0.3;
        calc.History.Record(pass);
    }
    calc.Passes = 4;
    return ConvergenceWarning(calc).value_or("settled after all");
}

// `point` as a sweep gives it when the calculation warned so, after its other warnings.
inline void MarkUnsettled(TPointResult& point) {
    point.Warnings.push_back(UnsettledWarning());
}

}  // namespace testsupport
