// The question a window asks before it starts a plan of many points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Dialogs.h"
#include "sweep/PlanSize.h"

// Whether a window goes on with a plan of `points`, each of which keeps about
// `bytesPerPoint` (KeptPointBytes) until the run ends. A plan whose results would not fit
// in `available` bytes is refused in a box that says so; one of more than
// kConfirmedPoints is asked about, Cancel the default; a smaller one goes on unasked.
bool ConfirmPlanSize(IMessageService& messages, std::size_t points, std::size_t bytesPerPoint,
                     std::uint64_t available = AvailableMemory());
