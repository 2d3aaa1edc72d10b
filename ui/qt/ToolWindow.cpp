// The run controls and job of the calculating windows, and their Escape and close.
#include "ui/qt/ToolWindow.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"

TToolWindow::TToolWindow(IMessageService& messages, QWidget* parent)
    : QWidget(parent), m_messages(messages) {}

TToolWindow::~TToolWindow() = default;

TToolWindow::TRunControls TToolWindow::CreateRunControls(const QString& cancelCaption,
                                                         std::function<void()> start,
                                                         std::function<void()> cancel) {
    TRunControls controls;
    controls.Start = new QPushButton(QStringLiteral("Start"), this);
    controls.Cancel = new QPushButton(cancelCaption, this);
    controls.Cancel->setEnabled(false);
    controls.Progress = new QProgressBar(this);
    controls.Progress->setValue(0);
    m_job = std::make_unique<TWindowJob>(*this, m_messages, *controls.Start, *controls.Cancel,
                                         *controls.Progress);
    connect(controls.Start, &QPushButton::clicked, this,
            [this, start = std::move(start)] { RunHandler(m_messages, start); });
    connect(controls.Cancel, &QPushButton::clicked, this, std::move(cancel));
    CloseOnEscape(*this);
    return controls;
}

void TToolWindow::closeEvent(QCloseEvent* event) {
    m_job->Stop();
    QWidget::closeEvent(event);
}
