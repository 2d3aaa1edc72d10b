// Checks of an engine and an operating point before a calculation: values for which the
// model means nothing (and which would otherwise be calculated as if they did, or run for
// seconds before a fault), and warnings for values it accepts on purpose.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Units.h"
#include "calc/OperatingPoint.h"
#include "library/GearRecord.h"
#include "library/Record.h"

// One failed check: the field concerned, named as in the record ("wdia") or as the
// operating-point input ("Speed", "Cutoff", "Tcover", "Cb"), and the message for the user.
struct TInputProblem {
    std::string Field;
    std::string Message;
};

// The first problem in the order of the engine definition form's boxes, top to bottom
// (the engine's slots with the blast discharge coefficient below the blast orifice, then
// the cover temperature, speed and cut-off), or none.
// The messages give units and limits in `units`; the checks are the same in both.
std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TOperatingPoint& point,
                                              TUnitSystem units = TUnitSystem::Imperial);

// The same for an engine with its valve gear: a harmonic gear as above; a link motion
// without the harmonic law's shortest cut-off, then with FindGearInputProblem.
std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TGearRecord& gear,
                                              const TOperatingPoint& point, TUnitSystem units = TUnitSystem::Imperial);
// The same but for whether the link motion works at the cut-off, which the caller finds out
// as it sets the gear up (TPCalcUnit::PrepareLinkMotion): its fields are checked.
std::optional<TInputProblem> FindInputProblemButMechanism(const INDATA& engine, const TGearRecord& gear,
                                                          const TOperatingPoint& point,
                                                          TUnitSystem units = TUnitSystem::Imperial);

// The checks of a link motion on an engine that has passed its own checks, at a cut-off:
// its fields as the engine form checks them (FindGearProblem, named by their keys), then
// whether it assembles in mid gear, gives the cut-off, and works round the turn there
// ("The radius rod cannot reach the combination lever at crank angle 212°", field "gear").
// None for a harmonic gear.
std::optional<TInputProblem> FindGearInputProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent, TUnitSystem units = TUnitSystem::Imperial);

// The shortest cut-off, percent of the stroke, that the valve gear of `engine` gives with its
// fixed lap and lead: below it the angle of advance passes 90 degrees. 0 when there is no
// such limit (no lead) or nothing to work it from (a lap of 0 or less, a rod the checks
// refuse). FindInputProblem refuses a cut-off below it.
double ShortestCutoffPercent(const INDATA& engine);

// Throws InputCheckError for the first problem FindInputProblem finds.
void CheckInputs(const INDATA& engine, const TOperatingPoint& point);

// The checks of FindInputProblem that concern the engine's own fields, not the operating
// point, with the same messages: what an engine to be stored is checked against.
std::optional<TInputProblem> FindEngineProblem(const INDATA& engine,
                                               TUnitSystem units = TUnitSystem::Imperial);

// The checks of FindInputProblem that concern the valve gear alone (lead, con.rod / stroke,
// cut-off and the shortest cut-off), with the same messages, for the valve events of an
// engine at a cut-off.
std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, double cutoffPercent,
                                                  TUnitSystem units = TUnitSystem::Imperial);
void CheckValveGearInputs(const INDATA& engine, double cutoffPercent,
                          TUnitSystem units = TUnitSystem::Imperial);
// The same with the engine's valve gear: for a link motion without the harmonic law's
// shortest cut-off, then FindGearInputProblem.
std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent, TUnitSystem units = TUnitSystem::Imperial);
void CheckValveGearInputs(const INDATA& engine, const TGearRecord& gear, double cutoffPercent,
                          TUnitSystem units = TUnitSystem::Imperial);

// Values the model accepts on purpose but an engineer should hear about: steam below its
// saturation temperature at the steam-chest pressure, and a Loco other than 0 and 1. The
// saturation temperature comes from the steam table the calculation reads (`steamDir`,
// then beside the executable unless `besideExe` is false); throws SteamFileError when it
// cannot be read. A pressure outside the table gives no steam warning: the calculation
// reports that itself.
std::vector<std::string> InputWarnings(const INDATA& engine, const std::filesystem::path& steamDir,
                                       bool besideExe = true, TUnitSystem units = TUnitSystem::Imperial);

// The same from a saturation temperature already known (deg C; 0 or below: unknown).
std::vector<std::string> InputWarnings(const INDATA& engine, double tsatAtChest,
                                       TUnitSystem units = TUnitSystem::Imperial);
