// The details part of the message of an abandoned calculation, for the user who has to
// find out what in the engine or the operating point the model could not follow.
#pragma once

#include <string>

#include "base/Errors.h"
#include "calc/PCalcUnit.h"

// "Details: pass 3, front side, crank degree 127, integrating the stroke: the cylinder
// pressure ratio went to -0.012 at degree 126". Told from the state the calculation left
// when it was abandoned by an arithmetic fault, or by the iteration limit when
// `iterationLimit` is true (then from the back pressures of the last passes).
std::string FaultDetails(const TPCalcUnit& calc, bool iterationLimit);

// "Details: before the first pass, finding the steam-chest state: the steam-chest pressure,
// 5000 psig (34.5841 MPa abs), lies above the steam table, which runs from -14.6114 to
// 3184.58 psig (0.000611213 to 22.064 MPa abs)", for a calculation abandoned by a lookup
// outside the table.
std::string FaultDetails(const TPCalcUnit& calc, const SteamTableRangeError& error);
