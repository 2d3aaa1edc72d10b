// Reference valve gears of the tests, drawn for testsupport::TwoCylinderLoco (18 x 26 in,
// con. rod 3.2 strokes, lap 1.125 in): dimensions in inches and degrees, positions on the
// side elevation with the crank axle at the origin.
#pragma once

#include "library/GearRecord.h"

namespace testsupport {

// Walschaerts gear with piston valves (inside admission): a return crank a quarter turn
// ahead, the link's trunnion 45 in ahead of the axle, a radius rod as long as the link's
// radius, so that the lead hardly changes as the gear is notched up, and a combination
// lever of 1 : 9 that gives about 0.26 in of lead.
inline TGearRecord WalschaertsGear() {
    TGearRecord g;
    g.Kind = TGearKind::Walschaerts;
    g.InsideAdmission = 1;
    g.ReturnCrankIn = 5.5;
    g.ReturnCrankAngleDeg = 90;
    g.EccentricRodIn = 45;
    g.LinkRadiusIn = 58;
    g.TrunnionXIn = 45;
    g.TrunnionYIn = 8;
    g.TailPinIn = 12;
    g.LinkLengthIn = 12;
    g.RadiusRodIn = 58;
    g.LeverShortIn = 4.4;
    g.LeverLongIn = 36;
    g.UnionLinkIn = 20;
    g.CrossheadArmIn = 28;
    g.ValveLineIn = 3.6;
    return g;
}

}  // namespace testsupport
