// The worker settings the core's tests calculate with: the steam table of the source tree's
// data folder, never one beside the test program, and the imperial texts of the points.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>

#include "present/InputTexts.h"
#include "sweep/Sweep.h"

namespace testsupport {

inline const std::filesystem::path kSampleDataDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";

inline TSweepOptions SweepOptions(unsigned threads, bool keepCards = false) {
    TSweepOptions options;
    options.Threads = threads;
    options.SteamTableDir = kSampleDataDir;
    options.SteamTableBesideExe = false;
    options.KeepCards = keepCards;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    return options;
}

// Bits of a double: equal bits, not merely equal values (0.0 and -0.0 differ, NaN is NaN).
inline std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

}  // namespace testsupport
