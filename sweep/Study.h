// Parameter studies: one engine field given each of a list of values, every variant
// calculated over the same speeds and cut-offs on the map's workers.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "library/EngineFields.h"
#include "library/GearFields.h"
#include "sweep/Sweep.h"

struct TStudyPlan {
    INDATA Engine{};                      // the engine as stored
    TGearRecord Gear;                     // its valve gear as stored
    const TEngineField* Field = nullptr;  // the field varied (FindEngineField), or null when
    const TGearField* GearField = nullptr;  // a field of the engine's valve gear is varied instead
    std::vector<double> Values;           // the field's values, as the record stores them
    std::vector<double> Speeds;           // mph for a locomotive, rev/min for a stationary engine
    std::vector<double> CutoffPercent;    // percent of the stroke
    double TcoverC = 0;                   // cylinder cover temperature, deg C
    double Cb = 0.9;                      // blast-pipe discharge coefficient

    std::size_t PointsPerValue() const { return Speeds.size() * CutoffPercent.size(); }
    std::size_t PointCount() const { return Values.size() * PointsPerValue(); }
    // The field's value of the point at `index` of the study's order: value-major, then
    // speed, then cut-off.
    double ValueAt(std::size_t index) const { return Values[index / PointsPerValue()]; }

    // The quantity of the field varied, of whichever table (its key, caption and unit for a
    // person: present/PlanTexts.h).
    TQuantity FieldQuantity() const;
};

// Why a study cannot vary a field of an engine: a key no number field has; the kind of
// engine (loco), which changes what a speed means; a field the engine does not read (the
// blast orifice of a stationary engine), whose every value would give the same figures.
// And a field of the valve gear: a harmonic gear has no dimensions (HarmonicGear); a kind
// of gear that does not read the field (GearFieldNotUsed).
enum class TStudyFieldRule : unsigned char { UnknownKey, KindOfEngine, NotUsed, HarmonicGear, GearFieldNotUsed };

// Why a study cannot vary the field of the valve gear `field` on `gear`, or none when it can.
// The text of it is present/PlanTexts.h's StudyGearFieldProblem.
std::optional<TStudyFieldRule> FindStudyGearFieldProblem(const TGearRecord& gear, const TGearField& field);

// Why a study cannot vary the field of `key` ("lap_in") on `engine`, or none when it can.
// The text of it is present/PlanTexts.h's StudyFieldProblem.
std::optional<TStudyFieldRule> FindStudyFieldProblem(const INDATA& engine, std::string_view key);

// The engine with the field set to `value`, every other byte as stored: what a variant
// derived with that value holds. ConversionError for a value an integer field cannot hold.
INDATA StudyVariant(const INDATA& engine, const TEngineField& field, double value);

// Every value at every point, in the study's order (TStudyPlan::ValueAt). Each point is
// calculated as RunPoint calculates the variant of its value; faults keep their place.
// The variants are made (and an integer field's values checked) before any point runs.
std::vector<TPointResult> RunStudy(const TStudyPlan& plan, const TSweepOptions& options,
                                   const TSweepProgress& progress = {}, std::stop_token stop = {});

// The points of RunStudy handed to `sink` in the study's order as they finish (StreamPoints).
void StreamStudy(const TStudyPlan& plan, const TSweepOptions& options, const TPointSink& sink,
                 const TSweepProgress& progress = {}, std::stop_token stop = {});

// One curve of a study's chart: a figure against the field's value at one operating point,
// the points that faulted left out.
struct TStudyCurve {
    double Speed = 0;
    double CutoffPercent = 0;
    std::vector<double> Values;       // the field's values of the points drawn, in plan order
    std::vector<double> Figures;      // the figure of each
    std::vector<std::size_t> Points;  // the index of each in the study's points
};

// A curve per operating point, in the plan's speed-major order, of `figure` (indicated
// power, steam rate, efficiency or MEP, say); a figure that is not a finite number (a
// steam rate that means nothing) is left out like a fault.
std::vector<TStudyCurve> StudyCurves(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                     TFigure figure);
