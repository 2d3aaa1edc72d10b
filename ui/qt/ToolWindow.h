// What the windows that run a long calculation (the performance map, the design study, the
// optimiser) share: Start and a stop button with the progress bar beside them, the job that
// runs the calculation off the interface thread on them, Escape closing the window, and a
// close that stops the job.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/Dialogs.h"
#include "ui/qt/WindowJob.h"

class QCloseEvent;
class QProgressBar;
class QPushButton;

class TToolWindow : public QWidget {
    Q_OBJECT

  public:
    bool Running() const { return m_job != nullptr && m_job->Running(); }

  protected:
    TToolWindow(IMessageService& messages, QWidget* parent);
    // The window's own destructor stops the job, while what the job reaches is still there.
    ~TToolWindow() override;

    struct TRunControls {
        QPushButton* Start = nullptr;
        QPushButton* Cancel = nullptr;  // off until a job runs
        QProgressBar* Progress = nullptr;
    };
    // "Start" and the button captioned `cancel`, in the window's focus order where it
    // makes them, and the bar at 0; a click on Start runs `start` with its errors shown,
    // one on the other `cancel`. The job runs on these three.
    TRunControls CreateRunControls(const QString& cancelCaption, std::function<void()> start,
                                   std::function<void()> cancel);
    TWindowJob& Job() const { return *m_job; }

    // The point being calculated ends at its next pass; its result arrives as stopped.
    void closeEvent(QCloseEvent* event) override;

    IMessageService& m_messages;

  private:
    std::unique_ptr<TWindowJob> m_job;
};
