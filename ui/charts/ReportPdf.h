// The engine report laid out as a data sheet and written as PDF with Qt's PDF writer:
// vector text that can be selected and searched, fonts embedded, the charts as vector.
#pragma once

#include <QByteArray>

#include "present/Report.h"

// The PDF of `report`, every page of report.Pages in order. Needs a QApplication (the
// charts are laid out in scenes); throws FileError when the writer fails.
QByteArray DrawReportPdf(const TReport& report);
