// The details part of the message of an abandoned calculation, for the user who has to
// find out what in the engine or the operating point the model could not follow.
#pragma once

#include <string>

#include "calc/PCalcUnit.h"

// "Details: pass 3, front side, crank degree 127, integrating the stroke: the cylinder
// pressure ratio went to -0.012 at degree 126". Told from the state the calculation left
// when it was abandoned by an arithmetic fault, or by the iteration limit when
// `iterationLimit` is true (then from the back pressures of the last passes).
std::string FaultDetails(const TPCalcUnit& calc, bool iterationLimit);
