// How far the figures of a finished calculation are likely to be from the periodic cycle
// the passes are heading to. The passes stop when the blast-pipe back pressure settles,
// but the cylinders' end pressures and water films can still be moving the figures; the
// change the last pass made to the figures, and whether their changes creep, tells how
// much further they would move.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class TPCalcUnit;

// What one pass carries into the next, and the figures it gives.
struct TPassFigures {
    double BackRatio = 0;
    double PrFront = 0, PrBack = 0;      // end pressure ratios
    double FilmFront = 0, FilmBack = 0;  // end film thicknesses, m
    double MepRatio = 0, StmRatio = 0;   // work and steam of the pass
};

// The last passes of a calculation, and a check pass that was taken back.
struct TPassHistory {
    static constexpr int kKept = 3;          // as many as the estimates read
    std::array<TPassFigures, kKept> Kept{};  // pass k at [(k - 1) % kKept]
    int Count = 0;                           // passes recorded
    std::optional<TPassFigures> Check;       // a pass run after the last one, then taken back

    void Record(const TPassFigures& pass) {
        Kept[Count % kKept] = pass;
        ++Count;
    }
    // Pass `Count - back`, 0 the latest; back < min(Count, kKept).
    const TPassFigures& Back(int back) const { return Kept[(Count - 1 - back) % kKept]; }
};

// Estimated distance of the figures from their converged values, in percent of the
// figures: the work (IHP, MEP and tractive effort follow MepRatio) and the steam
// consumption (StmRatio).
struct TConvergenceEstimate {
    bool Known = false;  // fewer than two passes ran
    double WorkPercent = 0;
    double SteamPercent = 0;
};

TConvergenceEstimate EstimateConvergence(const TPassHistory& history);

// How far the figures would move over the next kCreepPasses passes while the water film is
// still building up on both sides, in percent of the figures; Known only where the film
// grew at each of the last two passes, ever more slowly.
TConvergenceEstimate EstimateCreep(const TPassHistory& history, int lastPass);

// The passes over which a growing film's creep is told.
inline constexpr int kCreepPasses = 100;

// Figures farther than this from converged are worth a warning, percent.
inline constexpr double kConvergenceWarnPercent = 1.0;

// The warning for a calculation whose figures are likely more than 1 % from converged or,
// where they are not, would move by more than 1 % over the next passes as its water film
// builds up.
std::optional<std::string> ConvergenceWarning(const TPCalcUnit& calc);

// Whether `warning`, one of a calculation's warnings, is the one of ConvergenceWarning:
// its figures are not those of a settled cycle.
bool IsConvergenceWarning(std::string_view warning);
