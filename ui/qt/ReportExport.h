// File > "Export report..." of the engine definition form: the file dialog and the writing
// of the report's PDF, whole or not at all.
#pragma once

#include <QString>

class QWidget;

// The save dialog of a report, a PDF named after nothing yet; the question before
// replacing a file is the program's own. Empty when the user cancels.
QString AskReportFile(QWidget& parent);
