// A window's job on its worker thread: while it runs Start is off and Cancel on; its
// progress reaches the bar before its end; its result reaches the window, or what it threw
// is shown instead; Cancel reaches the worker's stop token; and the buttons are set back.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "tests/support/ScriptedMessages.h"
#include "ui/qt/WindowJob.h"

namespace {

enum class TWork {
    Return,        // reports 3 steps of 5 and returns 42
    Throw,         // reports 3 steps and throws "Steam table not found"
    UntilCancel,   // reports 3 steps and waits for the stop request, then returns 7
    NoSteamTable,  // reports 3 steps and throws the steam table's error with its details
    OutOfMemory,   // reports 3 steps and throws std::bad_alloc
};

struct Case {
    const char* Name;
    TWork Work;
    bool Cancelled;                    // Cancel is clicked while it runs
    std::vector<int> Finished;         // the results handed to the window
    std::vector<std::string> Message;  // the message box shown
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

class WindowJob : public ::testing::TestWithParam<Case> {};

TEST_P(WindowJob, EndsOnTheWindowWithItsResultOrItsMessage) {
    const Case& c = GetParam();
    QWidget window;
    auto* start = new QPushButton(&window);
    auto* cancel = new QPushButton(&window);
    auto* bar = new QProgressBar(&window);
    TScriptedMessages messages;
    std::vector<int> finished;
    std::vector<std::string> order;
    {
        TWindowJob job(window, messages, *start, *cancel, *bar);
        cancel->setEnabled(false);
        QObject::connect(cancel, &QPushButton::clicked, [&job] { job.Cancel(); });

        job.Run<int>(
            5,
            [work = c.Work](std::stop_token stop, const TWindowJob::TProgress& progress) {
                for (std::size_t done = 1; done <= 3; ++done) progress(done);
                if (work == TWork::Throw)
                    throw std::runtime_error("Steam table not found");
                if (work == TWork::NoSteamTable)
                    throw SteamFileError("Failed to open steam file, 'binpstm.bin'",
                                         "Looked for BINPSTM.BIN in: work, /opt/bin");
                if (work == TWork::OutOfMemory)
                    throw std::bad_alloc();
                if (work == TWork::UntilCancel) {
                    while (!stop.stop_requested()) std::this_thread::yield();
                    return 7;
                }
                return 42;
            },
            [&](int result) {
                finished.push_back(result);
                order.push_back("finish");
            },
            [&] { order.push_back("ended"); });
        EXPECT_TRUE(job.Running());
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_EQ(bar->maximum(), 5);
        if (c.Cancelled)
            QTest::mouseClick(cancel, Qt::LeftButton);

        ASSERT_TRUE(QTest::qWaitFor([&] { return !order.empty() && order.back() == "ended"; }, 30000));
        EXPECT_FALSE(job.Running());
    }
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(bar->value(), 3);  // every step posted before the end
    EXPECT_EQ(finished, c.Finished);
    std::vector<std::string> expectedOrder;
    if (!c.Finished.empty())
        expectedOrder.push_back("finish");
    expectedOrder.push_back("ended");
    EXPECT_EQ(order, expectedOrder);
    std::vector<std::string> shown;
    for (const TShownBox& box : messages.Shown) shown.push_back(box.Text);
    EXPECT_EQ(shown, c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WindowJob,
    ::testing::Values(Case{"Returns", TWork::Return, false, {42}, {}},
                      Case{"Throws", TWork::Throw, false, {}, {"Steam table not found"}},
                      Case{"Cancelled", TWork::UntilCancel, true, {7}, {}},
                      Case{"NoSteamTable",
                           TWork::NoSteamTable,
                           false,
                           {},
                           {"Failed to open steam file, 'binpstm.bin'\n"
                            "Looked for BINPSTM.BIN in: work, /opt/bin"}},
                      Case{"OutOfMemory", TWork::OutOfMemory, false, {}, {kOutOfMemoryMessage}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

// Closing a window stops its job and waits for it: the worker sees the stop request and has
// ended when Stop returns; what it returns still reaches the window afterwards.
TEST(WindowJobStop, StopWaitsForTheWorker) {
    QWidget window;
    auto* start = new QPushButton(&window);
    auto* cancel = new QPushButton(&window);
    auto* bar = new QProgressBar(&window);
    TScriptedMessages messages;
    TWindowJob job(window, messages, *start, *cancel, *bar);
    std::atomic<bool> returned = false;
    std::vector<int> finished;
    bool ended = false;
    job.Run<int>(
        1,
        [&returned](std::stop_token stop, const TWindowJob::TProgress&) {
            while (!stop.stop_requested()) std::this_thread::yield();
            returned = true;
            return 1;
        },
        [&finished](int result) { finished.push_back(result); }, [&ended] { ended = true; });
    job.Stop();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(job.Running());  // until its end is handed back on the window's thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(start->isEnabled());
}

}  // namespace
