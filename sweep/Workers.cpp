// The workers share nothing but the index of the next job, the progress count and the first
// error; each job writes its own result.
#include "sweep/Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Dialogs.h"
#include "calc/StmData.h"

namespace {

unsigned ThreadCount(const TSweepOptions& options, std::size_t jobs) {
    unsigned threads = options.Threads != 0 ? options.Threads : std::thread::hardware_concurrency();
    threads = std::max(threads, 1u);
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
}

}  // namespace

void RequireSteamTable(const TSweepOptions& options) {
    TCollectedMessages messages;
    const TStmData table(messages, options.SteamTableDir, options.SteamTableBesideExe);
}

void RunOnWorkers(std::size_t total, const TSweepOptions& options, const TSweepProgress& progress,
                  std::stop_token stop, const TWorkerJob& job) {
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    std::size_t done = 0;
    std::exception_ptr failure;  // an error that is not a fault of a job ends the run
    // Stopped by the caller's request or by such an error; running jobs see it too.
    std::stop_source halt;
    const std::stop_callback forward(stop, [&halt] { halt.request_stop(); });

    const auto work = [&] {
        TAngleCaches carried;  // this worker's, lent to each of its jobs in turn
        try {
            for (;;) {
                if (halt.stop_requested())
                    return;
                const std::size_t i = next.fetch_add(1);
                if (i >= total)
                    return;
                if (job(i, halt.get_token(), carried)) {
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
        work();  // this thread is one of the workers
    }
    if (failure)
        std::rethrow_exception(failure);
}
