// The faults and warnings of calculated points as lists show them, and the names of the
// points they are about.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Units.h"
#include "library/Record.h"
#include "sweep/Sweep.h"

// "30 mph", in metric "48.28032 km/h": a speed of `engine` as the windows show it.
std::string SpeedText(const INDATA& engine, double speed, TUnitSystem units);
// "30 mph, 25 %": where a point of `engine` is, as the windows name it.
std::string PlaceText(const INDATA& engine, double speed, double cutoffPercent, TUnitSystem units);

// A fault or a warning of the point at `Point` of a list of points.
struct TPointNotice {
    std::size_t Point = 0;
    bool Warning = false;  // else the point's fault
    std::string Text;
};

// The faults and warnings of `points`, in their order: a faulted point's message, then
// each warning of the point.
std::vector<TPointNotice> PointNotices(std::span<const TPointResult> points);

// A line of a window's list of faults and warnings: "<where>: <fault>" or
// "<where>: warning: <warning>".
std::string NoticeLine(std::string_view where, const TPointNotice& notice);
