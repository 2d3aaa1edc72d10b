// steamcard: the windowed program. Creates the windows in start-up order and runs the
// event loop until the main window closes; the exit code is 0. It works in the current
// folder, or in the folder given as its argument, or with --user-folder in steamcard
// under the user's documents folder; a folder given is created when missing and receives
// the sample engine library when it has none.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QStandardPaths>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "library/ProgramFiles.h"
#include "steamcard/Version.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/Windows.h"

namespace {

// The folder chosen on the command line; empty for the current folder.
std::filesystem::path ChosenFolder(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Indicated performance of steam-engine cylinders. The engine library eng_cyl.dat and "
                       "the result files Results.txt and detail.txt live in the working folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption userFolder(
        QStringLiteral("user-folder"),
        QStringLiteral("Work in the folder steamcard under the user's documents folder."));
    parser.addOption(userFolder);
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Working folder (default: the current folder)."),
                                 QStringLiteral("[FOLDER]"));
    parser.process(app);  // --help and --version print and exit; a bad option exits with 1

    QString folder;
    if (!parser.positionalArguments().isEmpty())
        folder = parser.positionalArguments().constFirst();
    else if (parser.isSet(userFolder))
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 QStringLiteral("/steamcard");
    return folder.isEmpty() ? std::filesystem::path()
                            : std::filesystem::path(QFile::encodeName(folder).toStdString());
}

void NameTheApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("steamcard"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kSteamcardVersion));
}

// --help and --version print text and exit: they need no display, and a QApplication
// cannot start without one.
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        NameTheApplication();
        ChosenFolder(app);  // prints the text and exits, as does a bad option
    }
    QApplication app(argc, argv);
    const char decimalSeparator = PrepareNumberLocale();
    NameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("steamcard"));

    TQtMessages messages;
    const std::filesystem::path folder = ChosenFolder(app);
    if (!folder.empty()) {
        std::string error = PrepareWorkFolder(folder, FindProgramFile(kSampleLibraryName));
        std::error_code ec;
        if (error.empty())
            std::filesystem::current_path(folder, ec);
        if (ec)
            error = "Cannot work in the folder '" + folder.string() + "': " + ec.message();
        if (!error.empty()) {
            messages.ShowError(error);
            return 1;
        }
    }

    TQtCursor cursor;
    TQtFormPrinter printer(".", messages);
    try {
        TSteamcardWindows windows({messages, &cursor, printer, ".", decimalSeparator});
        // The other windows close with the engine definition form; the program ends then
        // even if one of them were still open.
        QObject::connect(windows.MainForm.get(), &TMainForm::Closed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        windows.Show();
        QApplication::exec();
    } catch (const std::exception& error) {
        messages.ShowError(error.what());
    }
    return 0;
}
