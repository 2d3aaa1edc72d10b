// The worker thread of a window's calculation and the controls it sets.
#include "ui/qt/WindowJob.h"

#include <QProgressBar>
#include <QPushButton>
#include <new>

#include "base/Errors.h"
#include "ui/charts/QtText.h"

std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return kOutOfMemoryMessage;
    const auto* steam = dynamic_cast<const SteamFileError*>(&error);
    return steam != nullptr && !steam->Details().empty() ? std::string(error.what()) + "\n" + steam->Details()
                                                         : std::string(error.what());
}

TWindowJob::TWindowJob(QWidget& window, IMessageService& messages, QPushButton& start, QPushButton& cancel,
                       QProgressBar& progress)
    : m_window(window), m_messages(messages), m_start(start), m_cancel(cancel), m_progress(progress) {}

TWindowJob::~TWindowJob() {
    Stop();
}

void TWindowJob::Begin(std::size_t total) {
    m_running = true;
    m_start.setEnabled(false);
    m_cancel.setEnabled(true);
    m_progress.setRange(0, static_cast<int>(total));
    m_progress.setValue(0);
}

void TWindowJob::Progress(std::size_t done) {
    QMetaObject::invokeMethod(
        &m_window, [this, done] { m_progress.setValue(static_cast<int>(done)); }, Qt::QueuedConnection);
}

bool TWindowJob::End(const QString& error) {
    if (m_worker.joinable())
        m_worker.join();  // it has posted this as its last act
    m_running = false;
    m_start.setEnabled(true);
    m_cancel.setEnabled(false);
    if (error.isEmpty())
        return true;
    m_messages.Show(FromQt(error), "Message", TButtons::Ok);
    return false;
}

void TWindowJob::Cancel() {
    m_worker.request_stop();
}

void TWindowJob::Stop() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}
