// A calculated point as a person sees it: the speed with its unit and each figure in the
// chosen unit system. The calculation and the maps work in the record's units; the
// conversion to the units shown happens here.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/Units.h"
#include "library/Record.h"
#include "present/Figures.h"
#include "sweep/Sweep.h"

// "mph" for a locomotive, "rpm" for a stationary engine, as the display form says; in
// metric a locomotive's is "km/h".
std::string SpeedUnit(const INDATA& engine, TUnitSystem units = TUnitSystem::Imperial);

// What a speed of `engine` measures: a locomotive's converts, a stationary engine's
// rev/min does not.
TQuantity SpeedQuantity(const INDATA& engine);

// A speed of `engine` as it is shown in `units`: a metric speed as it was given.
double ShownSpeed(double speed, const INDATA& engine, TUnitSystem units);

// A point's figure in `units`, converted as its field's quantity says; not a number when
// the point has no figures.
double PointFigure(const TPointResult& point, TFigure figure, TUnitSystem units);
// The same by the calculation's key (one a user chose, say); a key that is no figure's
// gives not a number.
double PointFigure(const TPointResult& point, std::string_view key, TUnitSystem units);

// A calculated point as it is shown in one unit system, made once and read by every table
// and file of it: the speed with its unit, and each figure converted.
struct TShownPoint {
    double Speed = 0;
    std::string SpeedUnit;
    std::array<double, kFigureCount> Figures{};  // not a number where the point has none

    double operator[](TFigure figure) const { return Figures[static_cast<std::size_t>(figure)]; }
};

TShownPoint ShowPoint(const INDATA& engine, const TPointResult& point, TUnitSystem units);
