// The boiler-limited curve: at each speed the steam used is calculated at both ends of
// the valve gear's range of cut-off and, when the supply lies between, the cut-off that
// uses it is found by Brent's method (inverse quadratic interpolation kept inside the
// bracket by bisection), which needs a handful of points on a curve as smooth as this.
#include "sweep/Envelope.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "calc/InputChecks.h"
#include "calc/StmData.h"

namespace {

// The most points a speed's search may calculate after its two ends: far more than a
// smooth curve needs, so reached only where the steam used jumps across the supply.
constexpr int kMaxSearchPoints = 40;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string SteamText(double lbPerH) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", lbPerH);
    return text;
}

// One point of a speed's search: the calculation and the steam it uses above the supply.
struct TTrial {
    TPointResult Point;
    double Excess = 0;  // lb/h
};

class TSpeedSearch {
  public:
    TSpeedSearch(const TEnvelopePlan& plan, double speed, const TSweepOptions& options, std::stop_token stop,
                 TAngleCaches* carried)
        : m_plan(plan), m_options(options), m_stop(std::move(stop)), m_carried(carried) {
        m_row.Speed = speed;
    }

    TEnvelopeRow Run() {
        const double lo = EnvelopeShortestCutoff(m_plan.Engine);
        const double hi = kEnvelopeLongestCutoffPercent;
        if (!(lo < hi)) {
            m_row.Status = TEnvelopeStatus::NotFound;
            m_row.Message = "the valve gear's shortest cut-off, " + Number(lo) +
                            " %, is beyond the longest, " + Number(hi) + " %";
            return std::move(m_row);
        }
        TTrial shortest, longest;
        if (!Calculate(lo, shortest))
            return std::move(m_row);
        if (Within(shortest))
            return Found(std::move(shortest));
        if (shortest.Excess > 0) {
            m_row.Status = TEnvelopeStatus::ShortestUsesMore;
            m_row.Message = "even the shortest cut-off, " + Number(lo) + " %, uses " +
                            SteamText(shortest.Excess + m_plan.SteamLbPerH) + " lb/h";
            m_row.Point = std::move(shortest.Point);
            return std::move(m_row);
        }
        if (!Calculate(hi, longest))
            return std::move(m_row);
        if (Within(longest))
            return Found(std::move(longest));
        if (longest.Excess < 0) {
            m_row.Status = TEnvelopeStatus::LongestUsesLess;
            m_row.Message = "even the longest cut-off, " + Number(hi) + " %, uses only " +
                            SteamText(longest.Excess + m_plan.SteamLbPerH) + " lb/h";
            m_row.Point = std::move(longest.Point);
            return std::move(m_row);
        }
        return Brent(std::move(shortest), std::move(longest));
    }

  private:
    // Calculates the point at `cutoff`; false, with the row's status set, when it faulted or
    // was stopped.
    bool Calculate(double cutoff, TTrial& trial) {
        const TOperatingPoint at{m_row.Speed, cutoff, m_plan.TcoverC, m_plan.Cb};
        trial.Point = RunPoint(m_plan.Engine, at, m_options, m_stop, m_carried);
        ++m_row.Calculations;
        if (trial.Point.Status == TPointStatus::Cancelled) {
            m_row.Status = TEnvelopeStatus::Cancelled;
            return false;
        }
        if (trial.Point.Status == TPointStatus::Fault) {
            m_row.Status = TEnvelopeStatus::Fault;
            m_row.Message = "cut-off " + Number(cutoff) + " %: " + trial.Point.Message;
            m_row.Point = std::move(trial.Point);
            return false;
        }
        const double used = PointValue(trial.Point, "Stcons");
        if (!std::isfinite(used)) {
            m_row.Status = TEnvelopeStatus::Fault;
            m_row.Message = "cut-off " + Number(cutoff) + " %: the steam used is not a number";
            m_row.Point = std::move(trial.Point);
            return false;
        }
        trial.Excess = used - m_plan.SteamLbPerH;
        return true;
    }

    bool Within(const TTrial& trial) const {
        return std::abs(trial.Excess) <= kEnvelopeTolerance * m_plan.SteamLbPerH;
    }

    TEnvelopeRow Found(TTrial trial) {
        m_row.Status = TEnvelopeStatus::Found;
        m_row.Point = std::move(trial.Point);
        return std::move(m_row);
    }

    // Brent's method on a bracket whose ends use less and more than the supply, as
    // zeroin has it: b is the best point so far, c the other end of the bracket, a the
    // previous b. Points are kept by their place in `trials`.
    TEnvelopeRow Brent(TTrial low, TTrial high) {
        std::vector<TTrial> trials;
        trials.push_back(std::move(low));
        trials.push_back(std::move(high));
        const auto x = [&trials](std::size_t i) { return trials[i].Point.CutoffPercent; };
        const auto f = [&trials](std::size_t i) { return trials[i].Excess; };
        std::size_t a = 0, b = 1, c = 1;
        double d = x(b) - x(a), e = d;
        for (int n = 0; n < kMaxSearchPoints; ++n) {
            if ((f(b) > 0) == (f(c) > 0)) {
                c = a;
                d = e = x(b) - x(a);
            }
            if (std::abs(f(c)) < std::abs(f(b))) {
                a = b;
                b = c;
                c = a;
            }
            const double tol = 4 * std::numeric_limits<double>::epsilon() * std::abs(x(b));
            const double half = (x(c) - x(b)) / 2;
            if (std::abs(half) <= tol) {
                m_row.Status = TEnvelopeStatus::NotFound;
                m_row.Message = "the steam used jumps from " + SteamText(f(b) + m_plan.SteamLbPerH) + " to " +
                                SteamText(f(c) + m_plan.SteamLbPerH) + " lb/h at cut-off " + Number(x(b)) +
                                " %";
                return std::move(m_row);
            }
            if (std::abs(e) >= tol && std::abs(f(a)) > std::abs(f(b))) {
                const double s = f(b) / f(a);
                double p, q;
                if (a == c) {  // two points: the secant
                    p = 2 * half * s;
                    q = 1 - s;
                } else {  // three: inverse quadratic interpolation
                    const double qa = f(a) / f(c), r = f(b) / f(c);
                    p = s * (2 * half * qa * (qa - r) - (x(b) - x(a)) * (r - 1));
                    q = (qa - 1) * (r - 1) * (s - 1);
                }
                if (p > 0)
                    q = -q;
                p = std::abs(p);
                if (2 * p < std::min(3 * half * q - std::abs(tol * q), std::abs(e * q))) {
                    e = d;
                    d = p / q;
                } else {  // the interpolation leaves the bracket or converges slowly: bisect
                    d = e = half;
                }
            } else {
                d = e = half;
            }
            a = b;
            const double next = x(b) + (std::abs(d) > tol ? d : std::copysign(tol, half));
            TTrial trial;
            if (!Calculate(next, trial))
                return std::move(m_row);
            if (Within(trial))
                return Found(std::move(trial));
            trials.push_back(std::move(trial));
            b = trials.size() - 1;
        }
        m_row.Status = TEnvelopeStatus::NotFound;
        m_row.Message = "no cut-off uses the supply to within " + Number(kEnvelopeTolerance * 100) +
                        " % after " + std::to_string(m_row.Calculations) + " points";
        return std::move(m_row);
    }

    const TEnvelopePlan& m_plan;
    const TSweepOptions& m_options;
    std::stop_token m_stop;
    TAngleCaches* m_carried;
    TEnvelopeRow m_row;
};

unsigned ThreadCount(const TSweepOptions& options, std::size_t speeds) {
    unsigned threads = options.Threads != 0 ? options.Threads : std::thread::hardware_concurrency();
    threads = std::max(threads, 1u);
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(speeds, 1)));
}

}  // namespace

double EnvelopeShortestCutoff(const INDATA& engine) {
    return std::max(ShortestCutoffPercent(engine), kEnvelopeFloorCutoffPercent);
}

TEnvelopeRow RunEnvelopeSpeed(const TEnvelopePlan& plan, double speed, const TSweepOptions& options,
                              std::stop_token stop, TAngleCaches* carried) {
    return TSpeedSearch(plan, speed, options, std::move(stop), carried).Run();
}

std::vector<TEnvelopeRow> RunEnvelope(const TEnvelopePlan& plan, const TSweepOptions& options,
                                      const TSweepProgress& progress, std::stop_token stop) {
    {
        // A missing steam table stops the curve before it starts, as it does a map.
        TCollectedMessages messages;
        const TStmData table(messages, options.SteamTableDir, options.SteamTableBesideExe);
    }
    const std::size_t total = plan.Speeds.size();
    std::vector<TEnvelopeRow> rows(total);
    for (std::size_t i = 0; i < total; ++i) rows[i].Speed = plan.Speeds[i];

    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    std::size_t done = 0;
    std::exception_ptr failure;
    std::stop_source halt;
    const std::stop_callback forward(stop, [&halt] { halt.request_stop(); });

    const auto work = [&] {
        TAngleCaches carried;
        try {
            for (;;) {
                if (halt.stop_requested())
                    return;
                const std::size_t i = next.fetch_add(1);
                if (i >= total)
                    return;
                TEnvelopeRow row =
                    RunEnvelopeSpeed(plan, plan.Speeds[i], options, halt.get_token(), &carried);
                const bool finished = row.Status != TEnvelopeStatus::Cancelled;
                rows[i] = std::move(row);
                if (finished) {
                    const std::lock_guard lock(progressMutex);
                    ++done;
                    if (progress)
                        progress(done, total);
                }
            }
        } catch (...) {
            const std::lock_guard lock(progressMutex);
            if (!failure)
                failure = std::current_exception();
            halt.request_stop();
        }
    };
    {
        std::vector<std::jthread> workers;
        const unsigned threads = ThreadCount(options, total);
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
    return rows;
}

const char* EnvelopeStatusName(TEnvelopeStatus status) {
    switch (status) {
        case TEnvelopeStatus::Found:
            return "ok";
        case TEnvelopeStatus::ShortestUsesMore:
            return "shortest_uses_more";
        case TEnvelopeStatus::LongestUsesLess:
            return "longest_uses_less";
        case TEnvelopeStatus::NotFound:
            return "not_found";
        case TEnvelopeStatus::Fault:
            return "fault";
        case TEnvelopeStatus::Cancelled:
            break;
    }
    return "cancelled";
}
