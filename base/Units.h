// The unit conversions of the calculation, each written once: the engine record holds
// inches and psig, the calculation works in metres and MPa abs, and the published
// figures go back to psi. These are the calculation's own roundings, not exact factors:
// the figures depend on them bit for bit, so they are never "corrected" here. Note that
// the two atmospheres do not convert into each other (14.7 / 145 is 0.10138, not 0.1013).
#pragma once

// psi in one MPa.
inline constexpr double kPsiPerMpa = 145;
// The atmosphere in psi: psi abs = psig + this.
inline constexpr double kAtmospherePsi = 14.7;
// The atmosphere in MPa abs, as the blast pipe exhausts into it.
inline constexpr double kAtmosphereMpa = 0.1013;
// Inches in one metre.
inline constexpr double kInchesPerMetre = 39.37;
