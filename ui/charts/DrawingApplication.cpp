// The application of the charts drawn without windows, and the filter of Qt's note on its
// runtime folder.
#include "ui/charts/DrawingApplication.h"

#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include "ui/charts/QtText.h"

namespace {

// Holds the handler that was in place when the filter was made, in a single slot for the file; the
// constructor sets it and the destructor clears it.
QtMessageHandler previousHandler = nullptr;

void DropRuntimeDirNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && IsRuntimeDirNote(message))
        return;
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    // When there is no earlier handler, the message is formatted with Qt's log pattern and written
    // to stderr on its own line.
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

}  // namespace

bool IsRuntimeDirNote(const QString& message) {
    return message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

TRuntimeDirNoteFilter::TRuntimeDirNoteFilter() {
    previousHandler = qInstallMessageHandler(DropRuntimeDirNote);
}

TRuntimeDirNoteFilter::~TRuntimeDirNoteFilter() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

TDrawingApplication::TDrawingApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // The filter goes in before QApplication starts, so the note raised during platform start-up
    // is caught; it is declared first, so it is also destroyed after the application.
    m_filter = std::make_unique<TRuntimeDirNoteFilter>();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "steamcard-cli";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
    PrepareNumberLocale();  // the application took the environment's; files keep '.'
}

TDrawingApplication::~TDrawingApplication() = default;
