// Checks of an engine and an operating point before a calculation: values for which the
// model means nothing (and which would otherwise be calculated as if they did, or run for
// seconds before a fault), and warnings for values it accepts on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "calc/OperatingPoint.h"
#include "library/GearRecord.h"
#include "library/Record.h"

// The rules of the checks; each says what its problem's figures hold.
enum class TInputRule : unsigned char {
    FieldCheck,            // the check of Field's entry in the engine's fields (EngineFields);
                           // Bound: the limit another field sets (its check's Other), if any
    HighestChestPressure,  // Limit: the highest steam-chest pressure, psig
    BlastCoefficient,      // Cb outside 0 to 1
    CoverTemperature,      // Limit: absolute zero, deg C
    SpeedAboveZero,
    HighestSpeed,    // Limit: the fastest speed, mph or rev/min; Bound: the pistons' mean speed, m/s
    CutoffRange,     // outside 0 to 100 %
    LongestCutoff,   // Limit: the longest cut-off, percent
    ShortestCutoff,  // Limit: the valve gear's shortest, percent; Lap and Lead, in
    // A link motion's (Field "gear" unless said):
    GearField,             // Field: the key of a dimension failing its check in the gear's fields
    GearAssembly,          // Joint cannot be put together at crank angle Limit, whole degrees;
                           // MidGear: in mid gear, where the gear is first put together
    GearNeverOpens,        // the valve never opens a port at the setting: BackSide's, Exhaust's
    GearLongestCutoff,     // Field "Cutoff"; Limit: the front cut-off in full gear, percent
    GearShortestCutoff,    // Field "Cutoff"; Limit: the front cut-off in mid gear, percent
};

// The joint of a link motion that cannot be put together.
enum class TGearJoint : unsigned char {
    None,
    EccentricRodToTailPin,    // Walschaerts: the eccentric rod and the link's tail pin
    RadiusRodToLever,         // the radius rod and the combination lever
    UnionLinkToCrossheadArm,  // the union link and the crosshead arm
    LiftingArmToLink,         // Stephenson: the lifting arm and the lifting link
    EccentricRodsToLink,      // the eccentric rods and the link
    DieBlockOutOfLink,        // the die block would leave the link
};

// One failed check, in the record's units: the field concerned, named as in the record
// ("wdia") or as the operating-point input ("Speed", "Cutoff", "Tcover", "Cb"), the rule,
// and the figures its message gives. The message a person reads is made from it where the
// units shown are known (present/InputTexts.h).
struct TInputProblem {
    std::string Field;
    TInputRule Rule = TInputRule::FieldCheck;
    double Limit = 0;
    std::optional<double> Bound;
    double Lap = 0, Lead = 0;
    bool Loco = false;
    TGearJoint Joint = TGearJoint::None;
    bool MidGear = false, BackSide = false, Exhaust = false;

    bool operator==(const TInputProblem&) const = default;
};

// A refusal of the checks thrown where no one could ask them first (the valve events of an
// engine): it keeps the problem, whose message the caller forms in the units it shows; its
// own message names the field refused.
class InputProblemError : public InputCheckError {
  public:
    explicit InputProblemError(TInputProblem problem)
        : InputCheckError(problem.Field, "Refused by the input checks: " + problem.Field),
          m_problem(std::move(problem)) {}
    const TInputProblem& Problem() const { return m_problem; }

  private:
    TInputProblem m_problem;
};

// What the warnings on the inputs say, in the record's units.
enum class TInputWarningKind : unsigned char {
    BelowSaturation,  // Value: the steam temperature, Saturation: at Pressure (psig), deg C
    OddLoco,          // Loco: the record's Loco, neither 0 nor 1
};

struct TInputWarning {
    TInputWarningKind Kind = TInputWarningKind::BelowSaturation;
    double Value = 0;
    double Saturation = 0;
    double Pressure = 0;
    std::int32_t Loco = 0;

    bool operator==(const TInputWarning&) const = default;
};

// The first problem in the order of the engine definition form's boxes, top to bottom
// (the engine's slots with the blast discharge coefficient below the blast orifice, then
// the cover temperature, speed and cut-off), or none.
std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TOperatingPoint& point);

// The same for an engine with its valve gear: a harmonic gear as above; a link motion
// without the harmonic law's shortest cut-off, then with FindGearInputProblem.
std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TGearRecord& gear,
                                              const TOperatingPoint& point);
// The same but for whether the link motion works at the cut-off, which the caller finds out
// as it sets the gear up (TPCalcUnit::PrepareLinkMotion): its fields are checked.
std::optional<TInputProblem> FindInputProblemButMechanism(const INDATA& engine, const TGearRecord& gear,
                                                          const TOperatingPoint& point);

// The checks of a link motion on an engine that has passed its own checks, at a cut-off:
// its fields as the engine form checks them (FindGearProblem, named by their keys), then
// whether it assembles in mid gear, gives the cut-off, and works round the turn there
// (GearAssembly, GearNeverOpens and the cut-off's bounds, field "gear" or "Cutoff").
// None for a harmonic gear.
std::optional<TInputProblem> FindGearInputProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent);

// The first dimension of a link motion that fails its check in the gear's fields (GearField,
// named by its key), or none; none for a harmonic gear.
std::optional<TInputProblem> FindGearFieldProblem(const TGearRecord& gear);

// The shortest cut-off, percent of the stroke, that the valve gear of `engine` gives with its
// fixed lap and lead: below it the angle of advance passes 90 degrees. 0 when there is no
// such limit (no lead) or nothing to work it from (a lap of 0 or less, a rod the checks
// refuse). FindInputProblem refuses a cut-off below it.
double ShortestCutoffPercent(const INDATA& engine);

// The checks of FindInputProblem that concern the engine's own fields, not the operating
// point: what an engine to be stored is checked against.
std::optional<TInputProblem> FindEngineProblem(const INDATA& engine);

// The checks of FindInputProblem that concern the valve gear alone (lead, con.rod / stroke,
// cut-off and the shortest cut-off), for the valve events of an engine at a cut-off.
std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, double cutoffPercent);
// The same with the engine's valve gear: for a link motion without the harmonic law's
// shortest cut-off, with the stroke and the laps, then FindGearInputProblem.
std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent);

// Values the model accepts on purpose but an engineer should hear about: steam below its
// saturation temperature at the steam-chest pressure, and a Loco other than 0 and 1. The
// saturation temperature comes from the steam table the calculation reads (`steamDir`,
// then beside the executable unless `besideExe` is false); throws SteamFileError when it
// cannot be read. A pressure outside the table gives no steam warning: the calculation
// reports that itself.
std::vector<TInputWarning> InputWarnings(const INDATA& engine, const std::filesystem::path& steamDir,
                                         bool besideExe = true);

// The same from a saturation temperature already known (deg C; 0 or below: unknown).
std::vector<TInputWarning> InputWarnings(const INDATA& engine, double tsatAtChest);
