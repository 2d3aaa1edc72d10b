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
// valve travel, steam lap, advance, port width and exhaust lap, and for a link motion its
// reverser setting and a fingerprint of the gear and the stroke (0 for the harmonic law).
using TAngleCacheKey = std::array<std::uint64_t, 8>;

// Angles are matched bit for bit and kept by the crank degree whose interval evaluates
// them: a step-doubling step evaluates the derivatives 11 times at 5 or 6 distinct angles,
// a degree takes a few steps, and the angles of a degree are often the same in every pass.
// Keeping a degree's angles together keeps the ones in use in the processor's nearest
// cache instead of spreading them over a table too large for it.
class TAngleCache {
  public:
    static constexpr int kDegrees = 361;         // intervals 1..360; 0 is unused
    static constexpr int kAnglesPerDegree = 24;  // when a degree holds more, the oldest goes

    // Starts a revolution of the side. What the cache holds is kept only when it was
    // worked out for the same figures and every revolution that worked it out ended
    // without a fault: a geometry whose working out raised a fault flag is never used
    // again, as the evaluation that worked it out abandoned the calculation.
    void BeginRevolution(const TAngleCacheKey& key) {
        if (m_degrees.empty())
            m_degrees.resize(kDegrees);
        if (!m_trusted || key != m_key)
            Clear();
        m_key = key;
        m_trusted = false;
        BeginDegree(0);
    }

    // The revolution ended without a fault.
    void EndRevolution() { m_trusted = true; }

    // The angles looked up from now on are those of the interval ending at crank degree
    // `deg`, 1 to 360.
    void BeginDegree(int deg) {
        m_current = &m_degrees[static_cast<std::size_t>(deg)];
        if (m_current->Generation != m_generation) {
            m_current->Generation = m_generation;
            m_current->Count = 0;
            m_current->Oldest = 0;
        }
    }

    const TAngleGeometry* Find(double theta) const {
        const int i = IndexOf(std::bit_cast<std::uint64_t>(theta));
        return i < 0 ? nullptr : &m_current->Geometry[static_cast<std::size_t>(i)];
    }

    template <class Compute>
    const TAngleGeometry& At(double theta, Compute&& compute) {
        const std::uint64_t key = std::bit_cast<std::uint64_t>(theta);
        const int found = IndexOf(key);
        if (found >= 0)
            return m_current->Geometry[static_cast<std::size_t>(found)];
        TDegree& d = *m_current;
        std::size_t slot = 0;
        if (d.Count < kAnglesPerDegree) {
            slot = static_cast<std::size_t>(d.Count++);
        } else {
            slot = static_cast<std::size_t>(d.Oldest);
            d.Oldest = (d.Oldest + 1) % kAnglesPerDegree;
        }
        d.Geometry[slot] = compute(theta);
        d.Keys[slot] = key;
        return d.Geometry[slot];
    }

  private:
    struct TDegree {
        std::uint32_t Generation = 0;  // the degree holds angles when it equals m_generation
        int Count = 0;
        int Oldest = 0;
        std::array<std::uint64_t, kAnglesPerDegree> Keys{};
        std::array<TAngleGeometry, kAnglesPerDegree> Geometry{};
    };

    int IndexOf(std::uint64_t key) const {
        const TDegree& d = *m_current;
        for (int i = 0; i < d.Count; ++i)
            if (d.Keys[static_cast<std::size_t>(i)] == key)
                return i;
        return -1;
    }

    void Clear() {
        if (++m_generation == 0) {
            for (TDegree& d : m_degrees) d.Generation = 0;
            m_generation = 1;
        }
    }

    std::vector<TDegree> m_degrees;
    TDegree* m_current = nullptr;
    std::uint32_t m_generation = 1;
    TAngleCacheKey m_key{};
    bool m_trusted = false;
};

using TAngleCaches = std::array<TAngleCache, 2>;  // front and back side
