// The size of a plan, counted without making its points.
#include "sweep/PlanSize.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>

#include "calc/FigureValues.h"
#include "sweep/Sweep.h"

std::size_t PlanPoints(std::initializer_list<std::size_t> counts) {
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    std::size_t points = 1;
    for (const std::size_t count : counts) {
        if (count == 0)
            return 0;
        points = points > kMost / count ? kMost : points * count;
    }
    return points;
}

std::size_t KeptPointBytes(bool withCard) {
    // Each heap block costs its bookkeeping as well: a vector's buffer, a card.
    constexpr std::size_t kBlock = 16;
    const std::size_t figures = kFigureCount * sizeof(double) + 2 * kBlock;
    return sizeof(TPointResult) + figures + (withCard ? sizeof(TPointCard) + kBlock : 0);
}

std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> name >> kib >> unit)
        if (name == "MemAvailable:")
            return kib * 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
               : 0;
}

namespace {

// "41.5 GB", "812 MB": one decimal in GB, whole MB below.
std::string Bytes(double bytes) {
    char text[32];
    if (bytes >= 1e9)
        std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
    return text;
}

}  // namespace

std::string PlanMemoryProblem(std::size_t points, std::size_t bytesPerPoint, std::uint64_t available) {
    const double needed = static_cast<double>(points) * static_cast<double>(bytesPerPoint);
    if (available == 0 || needed <= static_cast<double>(available))
        return {};
    return "the results of " + std::to_string(points) + " points need about " + Bytes(needed) +
           ", more than the " + Bytes(static_cast<double>(available)) + " of memory free";
}
