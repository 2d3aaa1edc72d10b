// The lines of an operating point's page of the engine report.
#pragma once

#include <string>
#include <vector>

#include "base/Units.h"
#include "library/Record.h"
#include "present/Report.h"
#include "sweep/Sweep.h"

// Where the point is: its speed and cut-off as given, the cover temperature and, for a
// locomotive, the blast-pipe coefficient.
std::vector<TReportLine> PointHeadLines(const INDATA& engine, const TPointResult& point, double tcoverC,
                                        double cb, TUnitSystem units);
// The figures `run` prints of the point, in its order, each to 4 significant digits in
// `units`; "not meaningful" for a steam rate and an efficiency that mean nothing.
std::vector<TReportLine> PointFigureLines(const INDATA& engine, const TPointResult& point, TUnitSystem units);
// Every other published figure of the point, in their published order.
std::vector<TReportLine> PointFurtherLines(const TPointResult& point, TUnitSystem units);
// The point's warnings, then the notes of the calculation's messages, in UTF-8.
std::vector<std::string> PointWarningLines(const TPointResult& point);
