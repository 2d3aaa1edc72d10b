// steamcard: the windowed program. Creates the windows in start-up order and runs the
// event loop until the main window closes; the exit code is 0.
#include <QApplication>
#include <exception>

#include "ui/qt/QtServices.h"
#include "ui/qt/Windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char decimalSeparator = PrepareNumberLocale();
    QCoreApplication::setApplicationName(QStringLiteral("steamcard"));

    TQtMessages messages;
    TQtCursor cursor;
    TQtFormPrinter printer(".", messages);
    try {
        TSteamcardWindows windows({messages, &cursor, printer, ".", decimalSeparator});
        windows.Show();
        QApplication::exec();
    } catch (const std::exception& error) {
        messages.ShowError(error.what());
    }
    return 0;
}
