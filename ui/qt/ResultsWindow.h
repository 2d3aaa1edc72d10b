// The parts the windows of calculated results (the performance map, the design study)
// share: the list of faulted points beside the export buttons, the tabs of charts, the
// reading of a plan whose errors are shown, and the writing of an exported file.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "base/Dialogs.h"

class QHBoxLayout;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

// "Faulted points and warnings" above their list, and "Export CSV..." and "Export
// chart..." beside it, off until there is something to export.
struct TResultsFooter {
    QListWidget* Faults = nullptr;
    QPushButton* ExportCsv = nullptr;
    QPushButton* ExportChart = nullptr;
    QHBoxLayout* Layout = nullptr;  // for the window's layout to take
};
TResultsFooter CreateResultsFooter(QWidget& window);

// Removes every tab, deleting its view and the chart the view shows.
void ClearChartTabs(QTabWidget& tabs);

// Runs `read`; false, with the error shown as the engine definition form shows it (a failed
// input check in a message box, a text that does not convert as an error), when it throws
// either.
bool ReadOrShow(IMessageService& messages, const std::function<void()>& read);

// Writes `file` through `write`; FileError naming the file and the system's reason when it
// cannot be written.
void WriteExport(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write);
