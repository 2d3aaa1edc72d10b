// How big a plan of points is before it runs: its count from the counts of its lists, and
// whether the results it keeps fit in the memory there is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// The points a plan may have unless the user allows more: a mistyped step must not start
// a calculation of hours or exhaust the memory.
inline constexpr std::size_t kDefaultMaxPoints = 1000000;
// The points above which the windows ask before they start.
inline constexpr std::size_t kConfirmedPoints = 100000;

// The product of the counts of a plan's lists; the largest std::size_t when it would be
// more than that.
std::size_t PlanPoints(std::initializer_list<std::size_t> counts);

// About what one finished point holds while a run keeps every point (RunPoints): its
// result, its figures and, with `withCard`, its indicator card.
std::size_t KeptPointBytes(bool withCard);

// The memory the system could give the program now (MemAvailable of /proc/meminfo, else
// the free physical pages); 0 when it cannot tell.
std::uint64_t AvailableMemory();

// Why `points` of `bytesPerPoint` each do not fit in `available` bytes: "the results of
// 83012341 points need about 41.5 GB, more than the 7.8 GB of memory free"; empty when
// they fit, or when `available` is 0 (unknown).
std::string PlanMemoryProblem(std::size_t points, std::size_t bytesPerPoint, std::uint64_t available);
