// The piston and valve geometry of the crank angles already worked out, so that the
// evaluations of the derivatives at the same angle, within a revolution and from one pass
// to the next, use it again instead of working it out again.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

// Piston and valve of one crank angle: piston position and its rate per radian, and the
// inlet and exhaust port openings.
struct TAngleGeometry {
    double X = 0, V = 0, Inlet = 0, Exhaust = 0;
};

// The figures the geometry of an angle of one side depends on, bit for bit: rod ratio,
// valve travel, steam lap, advance, port width and exhaust lap.
using TAngleCacheKey = std::array<std::uint64_t, 6>;

// Angles are matched bit for bit; each goes in the slot of its hash, replacing the one
// there. A step-doubling step evaluates the derivatives 11 times at 5 or 6 distinct
// angles, and the angles of a degree are often the same in every pass.
class TAngleCache {
  public:
    // Starts a revolution of the side. What the cache holds is kept only when it was
    // worked out for the same figures and every revolution that worked it out ended
    // without a fault: a geometry whose working out raised a fault flag is never used
    // again, as the evaluation that worked it out abandoned the calculation.
    void BeginRevolution(const TAngleCacheKey& key) {
        if (m_entries.empty())
            m_entries.resize(std::size_t{1} << kSlotBits);
        if (!m_trusted || key != m_key)
            Clear();
        m_key = key;
        m_trusted = false;
    }

    // The revolution ended without a fault.
    void EndRevolution() { m_trusted = true; }

    const TAngleGeometry* Find(double theta) const {
        const std::uint64_t key = std::bit_cast<std::uint64_t>(theta);
        const TEntry& e = m_entries[SlotOf(key)];
        return e.Generation == m_generation && e.Key == key ? &e.Geometry : nullptr;
    }

    template <class Compute>
    const TAngleGeometry& At(double theta, Compute&& compute) {
        const std::uint64_t key = std::bit_cast<std::uint64_t>(theta);
        TEntry& e = m_entries[SlotOf(key)];
        if (e.Generation != m_generation || e.Key != key) {
            e.Geometry = compute(theta);
            e.Key = key;
            e.Generation = m_generation;
        }
        return e.Geometry;
    }

  private:
    static constexpr int kSlotBits = 14;

    struct TEntry {
        std::uint64_t Key = 0;
        std::uint32_t Generation = 0;  // the entry holds an angle when it equals m_generation
        TAngleGeometry Geometry;
    };

    static std::size_t SlotOf(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
    }

    void Clear() {
        if (++m_generation == 0) {
            for (TEntry& e : m_entries) e.Generation = 0;
            m_generation = 1;
        }
    }

    std::vector<TEntry> m_entries;
    std::uint32_t m_generation = 1;
    TAngleCacheKey m_key{};
    bool m_trusted = false;
};
