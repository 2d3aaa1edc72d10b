// The engine report of the windows: the form's engine and point, the map window's map and
// curve, laid out by the charts module and saved through a file that takes the place of
// the old one only when it is whole.
#include "ui/qt/ReportExport.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

#include "base/Errors.h"
#include "steamcard/Version.h"
#include "ui/charts/QtText.h"
#include "ui/charts/ReportPdf.h"
#include "ui/forms/ReportModel.h"
#include "ui/qt/Windows.h"

namespace {

void SavePdf(const QString& name, const QByteArray& pdf) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw FileError("Failed to write '" + FromQt(name) + "': " + FromQt(file.errorString()));
}

}  // namespace

QString AskReportFile(QWidget& parent) {
    QString file = QFileDialog::getSaveFileName(&parent, QStringLiteral("Export report"),
                                                QStringLiteral("report.pdf"), QStringLiteral("PDF (*.pdf)"),
                                                nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

void TSteamcardWindows::ExportReportClick() {
    const QString name = ChooseReportFile();
    if (name.isEmpty())
        return;
    std::error_code error;
    if (std::filesystem::exists(QFile::encodeName(name).toStdString(), error) &&
        m_messages.Show("\"" + FromQt(name) + "\" already exists. Replace it?", "Message",
                        TButtons::OkCancelDefaultCancel) != TModalResult::Ok)
        return;
    MainForm->Run([this, name] {
        TReportMapSource map;
        if (MapForm && MapForm->isVisible()) {
            map.Plan = &MapForm->Plan();
            map.Points = &MapForm->Points();
            map.SupplyPlan = &MapForm->SupplyPlan();
            map.SupplyRows = &MapForm->SupplyRows();
            map.CardPoints = MapForm->CardPoints();
        }
        const TReportInput input = GatherReport(MainForm->Model(), map, kSteamcardVersion, ReportDate());
        SavePdf(name, DrawReportPdf(MakeReport(input)));
    });
}
