// The boiler-limited curve as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"

// The curve's JSON: the engine, the steam supply and operating conditions, the cut-off
// range searched, the warnings about its inputs, each speed with its cut-off and figures
// (kEnvelopeFigures; null where there are none), the calculations made, and the units, in
// `units`.
nlohmann::ordered_json EnvelopeJson(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                                    const std::vector<std::string>& warnings, TUnitSystem units);
