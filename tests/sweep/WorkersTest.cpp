// The workers shared by the maps and the searches: every job once, progress for the finished
// ones only, one set of caches per worker, and the first error ending the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sweep/Workers.h"

namespace {

struct Case {
    unsigned Threads;
    std::size_t Jobs;
};

class Workers : public ::testing::TestWithParam<Case> {
  protected:
    TSweepOptions Options() const {
        TSweepOptions options;
        options.Threads = GetParam().Threads;
        return options;
    }
};

TEST_P(Workers, EveryJobRunsOnceAndOnlyFinishedJobsAreCounted) {
    const std::size_t total = GetParam().Jobs;
    std::mutex mutex;
    std::vector<int> runs(total, 0);
    std::map<std::thread::id, std::set<const TAngleCaches*>> caches;
    std::vector<std::size_t> told;
    RunOnWorkers(
        total, Options(),
        [&](std::size_t done, std::size_t of) {
            EXPECT_EQ(of, total);
            told.push_back(done);
        },
        {},
        [&](std::size_t i, std::stop_token, TAngleCaches& carried) {
            const std::lock_guard lock(mutex);
            ++runs[i];
            caches[std::this_thread::get_id()].insert(&carried);
            return i % 3 != 1;  // every third job was stopped
        });
    EXPECT_EQ(runs, std::vector<int>(total, 1));
    std::size_t finished = 0;
    for (std::size_t i = 0; i < total; ++i) finished += i % 3 != 1;
    std::vector<std::size_t> expected;
    for (std::size_t n = 1; n <= finished; ++n) expected.push_back(n);
    EXPECT_EQ(told, expected);
    // Each worker lends its own caches to all its jobs, and no more workers than asked for.
    EXPECT_LE(caches.size(), std::max<std::size_t>(GetParam().Threads, 1));
    std::set<const TAngleCaches*> all;
    for (const auto& [thread, lent] : caches) {
        EXPECT_EQ(lent.size(), 1u);
        all.insert(lent.begin(), lent.end());
    }
    EXPECT_EQ(all.size(), caches.size());
}

TEST_P(Workers, FirstErrorStopsTheOthersAndReachesTheCaller) {
    const std::size_t total = std::max<std::size_t>(GetParam().Jobs, 1);
    std::mutex mutex;
    std::vector<std::size_t> started;
    try {
        RunOnWorkers(total, Options(), {}, {}, [&](std::size_t i, std::stop_token stop, TAngleCaches&) {
            {
                const std::lock_guard lock(mutex);
                started.push_back(i);
            }
            if (i == 0)
                throw std::runtime_error("job 0 failed");
            // The others wait for the error to reach them, so none outlives it.
            while (!stop.stop_requested()) std::this_thread::yield();
            return false;
        });
        FAIL() << "the error did not reach the caller";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "job 0 failed");
    }
    // Once the error is out, no worker takes a new job: at most one per other worker ran.
    EXPECT_LE(started.size(), std::max<std::size_t>(GetParam().Threads, 1));
}

TEST(WorkersStop, StopBeforeStartRunsNothing) {
    std::stop_source stop;
    stop.request_stop();
    int runs = 0;
    TSweepOptions options;
    options.Threads = 2;
    RunOnWorkers(5, options, {}, stop.get_token(), [&](std::size_t, std::stop_token, TAngleCaches&) {
        ++runs;
        return true;
    });
    EXPECT_EQ(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, Workers,
                         ::testing::Values(Case{1, 0}, Case{1, 7}, Case{2, 1}, Case{2, 7}, Case{4, 20}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::to_string(param.param.Threads) + "Threads" +
                                    std::to_string(param.param.Jobs) + "Jobs";
                         });

}  // namespace
