// A calculation a window runs off the interface thread: a std::jthread whose progress moves
// the window's bar, its Start and Cancel buttons set while it runs, and its result, or the
// message of what it threw, handed back on the interface thread once the worker has ended.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "base/Dialogs.h"

class QProgressBar;
class QPushButton;

// What a window tells of an error a job threw: its message, the details of a steam table
// that could not be opened below it, and words for the memory running out.
std::string ErrorText(const std::exception& error);

class TWindowJob {
  public:
    // The steps done so far, of the total given to Run; called from the worker.
    using TProgress = std::function<void(std::size_t done)>;

    TWindowJob(QWidget& window, IMessageService& messages, QPushButton& start, QPushButton& cancel,
               QProgressBar& progress);
    // Stops a running job within one point and waits for it.
    ~TWindowJob();
    TWindowJob(const TWindowJob&) = delete;
    TWindowJob& operator=(const TWindowJob&) = delete;

    bool Running() const { return m_running; }

    // Runs `work` on a worker thread, the bar counting `total` steps. Back on the interface
    // thread once it has returned: `finish` with its result, or, when it threw, the
    // exception's message in a message box; then `ended` either way.
    template <class Result>
    void Run(std::size_t total, std::function<Result(std::stop_token, const TProgress&)> work,
             std::function<void(Result)> finish, std::function<void()> ended);

    // Asks a running job to stop: the point being calculated ends at its next pass, and the
    // job ends as it would have, with what it has.
    void Cancel();
    // The same, and waits for the worker.
    void Stop();

  private:
    void Begin(std::size_t total);
    void Progress(std::size_t done);
    // Joins the worker and sets the buttons back; false, with the message shown, when the
    // job threw.
    bool End(const QString& error);

    QWidget& m_window;
    IMessageService& m_messages;
    QPushButton& m_start;
    QPushButton& m_cancel;
    QProgressBar& m_progress;
    bool m_running = false;
    std::jthread m_worker;
};

template <class Result>
void TWindowJob::Run(std::size_t total, std::function<Result(std::stop_token, const TProgress&)> work,
                     std::function<void(Result)> finish, std::function<void()> ended) {
    Begin(total);
    m_worker = std::jthread([this, work = std::move(work), finish = std::move(finish),
                             ended = std::move(ended)](std::stop_token stop) {
        auto result = std::make_shared<std::optional<Result>>();
        QString error;
        try {
            *result = work(stop, [this](std::size_t done) { Progress(done); });
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(ErrorText(e));
        }
        // Its last act: the window's queue runs this after every progress posted before it.
        QMetaObject::invokeMethod(
            &m_window,
            [this, result, error, finish, ended] {
                if (End(error))
                    finish(std::move(**result));
                ended();
            },
            Qt::QueuedConnection);
    });
}
