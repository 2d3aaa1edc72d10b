// Message boxes, wait cursor and form printing on Qt, behind the core's interfaces.
#include "ui/qt/QtServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <new>

#include "base/Errors.h"

TModalResult TQtMessages::Show(const std::string& text, const std::string& caption, TButtons buttons) {
    const QMessageBox::StandardButtons shown =
        buttons == TButtons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text), shown, QApplication::activeWindow());
    // Names and typed entries are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == TButtons::OkCancelDefaultCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? TModalResult::Ok : TModalResult::Cancel;
}

void TQtMessages::ShowError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ToQt(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TQtCursor::BeginWait() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtCursor::EndWait() {
    QGuiApplication::restoreOverrideCursor();
}

void RunHandler(IMessageService& messages, const std::function<void()>& handler) {
    // Nothing may leave a Qt slot by exception; what the handler did before stays done.
    try {
        handler();
    } catch (const std::bad_alloc&) {
        messages.ShowError(kOutOfMemoryMessage);
    } catch (const std::exception& error) {
        messages.ShowError(error.what());
    }
}

namespace {

// Draws the form's screen image on the page at its size on the screen, shrunk to fit
// the page when larger. Returns false when the printer cannot be started.
bool PaintFormImage(QPrinter& printer, QWidget& form) {
    // The client area: a form with a menu bar keeps it above its contents margin.
    const QPixmap image = form.grab(form.contentsRect());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    const double width = image.width() / image.devicePixelRatio();
    const double height = image.height() / image.devicePixelRatio();
    const double scale = std::min({printer.resolution() / static_cast<double>(form.logicalDpiX()),
                                   page.width() / width, page.height() / height});
    painter.drawPixmap(QRectF(0, 0, width * scale, height * scale), image, QRectF(image.rect()));
    return painter.end();
}

}  // namespace

TPdfFormPrinter::TPdfFormPrinter(std::filesystem::path folder, IMessageService& messages)
    : m_folder(std::move(folder)), m_messages(messages) {}

std::filesystem::path TPdfFormPrinter::FileFor(const QString& caption) const {
    std::string name = FromQt(caption.simplified());
    std::replace(name.begin(), name.end(), '/', '_');
    return m_folder / (name + ".pdf");
}

void TPdfFormPrinter::PrintForm(QWidget& form) {
    const std::filesystem::path file = FileFor(form.windowTitle());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setDocName(form.windowTitle());
    // The path comes from the file system in UTF-8; message texts are Latin-1.
    const std::string shown =
        FromQt(QString::fromStdString(std::filesystem::absolute(file).lexically_normal().string()));
    // A PDF saved before, by this program or not, is replaced only when the user says so.
    std::error_code error;
    if (std::filesystem::exists(file, error) &&
        m_messages.Show("\"" + shown + "\" already exists. Replace it?", "Message",
                        TButtons::OkCancelDefaultCancel) != TModalResult::Ok)
        return;
    if (!PaintFormImage(printer, form)) {
        m_messages.Show("The form could not be saved as " + shown, "Message", TButtons::Ok);
        return;
    }
    m_messages.Show("No printer is installed: the form was saved as " + shown, "Message", TButtons::Ok);
}

TQtFormPrinter::TQtFormPrinter(std::filesystem::path pdfFolder, IMessageService& messages)
    : m_pdf(std::move(pdfFolder), messages), m_messages(messages) {}

void TQtFormPrinter::PrintForm(QWidget& form) {
    // Without an installed printer a default QPrinter claims PDF output but cannot begin
    // without a file name: ask for the default printer first.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        m_pdf.PrintForm(form);
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(form.windowTitle());
    if (!PaintFormImage(printer, form))
        m_messages.Show("The form could not be printed on " + FromQt(info.printerName()), "Message",
                        TButtons::Ok);
}

namespace {

constexpr const char* kUnitsKey = "units";

}  // namespace

std::optional<TUnitSystem> SavedUnits() {
    const QSettings settings(QStringLiteral("steamcard"), QStringLiteral("steamcard"));
    return UnitSystemFromName(settings.value(QLatin1String(kUnitsKey)).toString().toStdString());
}

void SaveUnits(TUnitSystem units) {
    QSettings settings(QStringLiteral("steamcard"), QStringLiteral("steamcard"));
    settings.setValue(QLatin1String(kUnitsKey), QString::fromLatin1(UnitSystemName(units)));
}
