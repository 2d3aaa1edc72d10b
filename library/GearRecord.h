// The valve gear of one engine, as the designer draws it: optional, kept beside the 200-byte
// record in a library file of its own, keyed by the engine's name. Lengths in inches, angles
// in degrees, positions on a side elevation of the engine with the crank axle at the origin.
//
// The drawing's axes: x along the line of stroke, positive towards the cylinder; y upwards.
// The crank turns clockwise on the drawing, as a locomotive's does running forwards with its
// cylinders to the right of the driving axle: the crank pin stands at (r cos t, -r sin t) at
// crank angle t from the front dead centre (the piston nearest the front cover, farther from
// the crank). Angles of cranks and eccentrics are measured from the main crank in the same
// sense: a return crank at +90 deg follows the crank a quarter turn ahead.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum class TGearKind : std::int32_t {
    // The valve moves as ValveTravel x sin(t + Advance), set from lap, lead and cut-off: the
    // gear of an engine with no gear described. Nothing of the record below is read.
    Harmonic = 0,
    Walschaerts = 1,
    StephensonOpen = 2,     // the rods do not cross while the eccentrics face the link
    StephensonCrossed = 3,  // the rods cross then
};

struct TGearRecord {
    TGearKind Kind = TGearKind::Harmonic;
    // 1: steam enters between the valve's heads (piston valves), so the valve opens the front
    // port moving towards the cylinder; 0: outside admission (slide valves), away from it.
    std::int32_t InsideAdmission = 0;

    // ---- Walschaerts ----
    double ReturnCrankIn = 0;        // throw of the return crank
    double ReturnCrankAngleDeg = 0;  // its angle ahead of the main crank
    double EccentricRodIn = 0;       // return crank pin to the link's tail pin (also Stephenson's rods)
    double LinkRadiusIn = 0;         // radius of the link's slot (also Stephenson's link)
    double TrunnionXIn = 0, TrunnionYIn = 0;  // the link's pivot on the drawing
    double TailPinIn = 0;            // tail pin below the trunnion, along the link's centre line
    double LinkLengthIn = 0;         // the slot's working length, end to end (also Stephenson's)
    double RadiusRodIn = 0;          // die block to the combination lever's radius-rod pin
    // The combination lever: the valve-spindle pin lies LeverShortIn from the radius-rod pin,
    // above it for outside admission and below it for inside admission; the union-link pin
    // at the lever's foot lies LeverLongIn below the radius-rod pin.
    double LeverShortIn = 0, LeverLongIn = 0;
    double UnionLinkIn = 0;     // union link, foot of the lever to the crosshead arm
    double CrossheadArmIn = 0;  // the crosshead arm's pin below the line of stroke
    double ValveLineIn = 0;     // height of the valve-spindle line above the line of stroke

    // ---- Stephenson ----
    double EccentricThrowIn = 0;     // throw of each eccentric
    double EccentricAdvanceDeg = 0;  // angle of advance of each eccentric
    // The link's slot of LinkRadiusIn and LinkLengthIn, its ends on the eccentric rods
    // (EccentricRodIn), hung at its middle by the lifting link from the lifting arm, whose
    // pivot (the reversing shaft) stands at (LiftingArmXIn, LiftingArmYIn). The die block
    // slides in the slot on the valve rod, guided along the valve-spindle line (ValveLineIn).
    double LiftingArmIn = 0;
    double LiftingArmXIn = 0, LiftingArmYIn = 0;
    double LiftingLinkIn = 0;

    bool operator==(const TGearRecord&) const = default;
};

// True when the gear is a link motion the calculation solves, not the harmonic law.
inline bool IsLinkMotion(const TGearRecord& gear) {
    return gear.Kind != TGearKind::Harmonic;
}

// The valve gears of engines, by record name (Latin-1): an engine without one has the
// harmonic gear.
using TEngineGears = std::map<std::string, TGearRecord>;
