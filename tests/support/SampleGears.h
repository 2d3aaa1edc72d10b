// Valve gears drawn for the reference engines of ReferenceEngines.h, and the limit of a
// Walschaerts gear with rods far longer than the stroke.
#pragma once

#include <cmath>

#include "library/GearRecord.h"
#include "library/Record.h"

namespace testsupport {

// Walschaerts gear for TwoCylinderLoco (26 in stroke, con. rod 3.2 strokes, lap 1.125 in,
// lead 0.1875 in): a 5 in return crank a quarter turn ahead of the crank, its rod level
// with the line of stroke at the dead centres, a 20 in link (50 in radius, the radius
// rod's length) whose trunnion stands 20 in above the line of stroke, and a combination
// lever of 3.63 in over 36 in, (lap + lead) / crank radius. The spindle line lies where the
// radius-rod pin stands level with the trunnion at the dead centres, the lever then
// 13 / 36 off upright, so that the lead stays the same at every setting.
inline TGearRecord WalschaertsForTwoCylinderLoco() {
    TGearRecord g;
    g.Kind = TGearKind::Walschaerts;
    g.ReturnCrankIn = 5;
    g.ReturnCrankAngleDeg = 90;
    g.EccentricRodIn = std::sqrt(60.0 * 60.0 + 5.0 * 5.0);
    g.TrunnionXIn = 60;
    g.TrunnionYIn = 20;
    g.TailPinIn = 20;
    g.LinkRadiusIn = 50;
    g.LinkLengthIn = 20;
    g.RadiusRodIn = 50;
    g.LeverShortIn = 3.63;
    g.LeverLongIn = 36;
    g.UnionLinkIn = 27;
    g.CrossheadArmIn = 15.63;
    g.ValveLineIn = 20 + 3.63 * std::sqrt(1 - (13.0 / 36) * (13.0 / 36));
    return g;
}

// Stephenson gear for TwoCylinderLoco: 3 in eccentrics advanced 26 deg, 50 in rods to a
// 14 in link of 50 in radius hung at its middle by a 12 in lifting link from a 20 in arm
// on a shaft 30 in ahead of the axle and 12 in above it; the valve spindle on the axle's level.
inline TGearRecord StephensonForTwoCylinderLoco(TGearKind kind = TGearKind::StephensonOpen) {
    TGearRecord g;
    g.Kind = kind;
    g.EccentricThrowIn = 3;
    g.EccentricAdvanceDeg = 26;
    g.EccentricRodIn = 50;
    g.LinkRadiusIn = 50;
    g.LinkLengthIn = 14;
    g.ValveLineIn = 0;
    g.LiftingArmIn = 20;
    g.LiftingArmXIn = 30;
    g.LiftingArmYIn = 12;
    g.LiftingLinkIn = 12;
    return g;
}

// A Walschaerts gear whose rods are `scale` strokes long, for `engine` (outside admission):
// the combination lever of (lap + lead) / crank radius, a return crank of 1 in and a tail
// pin of 100 in (so that the link swings no more than a hundredth of a radian), and a link
// of 600 in, whose die block then moves the valve up to about 3.3 in either way. As `scale`
// grows the valve's motion tends to the harmonic law of the same lap and lead.
inline TGearRecord LongRodWalschaerts(const INDATA& engine, double scale) {
    const double s = scale * engine.stroke;
    const double r = engine.stroke / 2;
    const double rod = engine.c_s * engine.stroke;
    TGearRecord g;
    g.Kind = TGearKind::Walschaerts;
    g.ReturnCrankIn = 1;
    g.ReturnCrankAngleDeg = 90;
    g.TailPinIn = 100;
    g.EccentricRodIn = s;
    g.TrunnionXIn = std::sqrt(s * s - 1);
    g.TrunnionYIn = g.TailPinIn;
    g.LinkRadiusIn = s;
    g.LinkLengthIn = 600;
    g.RadiusRodIn = s;
    g.LeverLongIn = s;
    g.LeverShortIn = s * (engine.Lap + engine.lead) / r;
    // The radius-rod pin level with the trunnion while the lever stands upright.
    g.ValveLineIn = g.TrunnionYIn + g.LeverShortIn;
    g.CrossheadArmIn = g.LeverLongIn - g.TrunnionYIn;
    // The lever upright with the crosshead at mid-stroke.
    g.UnionLinkIn = g.TrunnionXIn + g.RadiusRodIn - std::sqrt(rod * rod - r * r);
    return g;
}

}  // namespace testsupport
