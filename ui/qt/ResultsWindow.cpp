// The shared parts of the windows of calculated results.
#include "ui/qt/ResultsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "base/Errors.h"
#include "base/FileAccess.h"

TResultsFooter CreateResultsFooter(QWidget& window) {
    TResultsFooter footer;
    footer.Faults = new QListWidget(&window);
    footer.Faults->setMaximumHeight(90);
    footer.ExportCsv = new QPushButton(QStringLiteral("Export CSV..."), &window);
    footer.ExportChart = new QPushButton(QStringLiteral("Export chart..."), &window);
    footer.ExportCsv->setEnabled(false);
    footer.ExportChart->setEnabled(false);
    auto* exports = new QVBoxLayout;
    exports->addWidget(footer.ExportCsv);
    exports->addWidget(footer.ExportChart);
    exports->addStretch();
    auto* faultBox = new QVBoxLayout;
    faultBox->addWidget(new QLabel(QStringLiteral("Faulted points and warnings"), &window));
    faultBox->addWidget(footer.Faults);
    footer.Layout = new QHBoxLayout;
    footer.Layout->addLayout(faultBox, 1);
    footer.Layout->addLayout(exports);
    return footer;
}

void ClearChartTabs(QTabWidget& tabs) {
    while (tabs.count() > 0) {
        QWidget* view = tabs.widget(0);
        tabs.removeTab(0);
        delete view;  // and its chart with it
    }
}

bool ReadOrShow(IMessageService& messages, const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const InputCheckError& error) {
        messages.Show(error.what(), "Message", TButtons::Ok);
    } catch (const ConversionError& error) {
        messages.ShowError(error.what());
    }
    return false;
}

void WriteExport(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write) {
    errno = 0;
    std::ofstream out(file, std::ios::binary);
    if (!out.is_open())
        throw FileError(WriteFailure(file, errno != 0 ? errno : EIO));
    write(out);
    out.close();
    if (!out)
        throw FileError(WriteFailure(file, errno != 0 ? errno : EIO));
}
