// The platform services in Qt: message boxes and the standard exception box, the wait
// cursor, form printing, and the 8-bit text boundary between the form models and Qt.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Units.h"
#include "ui/charts/QtText.h"

class QWidget;

// Modal QMessageBoxes; errors in a critical box captioned with the application's name.
class TQtMessages : public IMessageService {
  public:
    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override;
    void ShowError(const std::string& message) override;
};

// The wait cursor over the whole application while a calculation runs.
class TQtCursor : public ICursor {
  public:
    void BeginWait() override;
    void EndWait() override;
};

// Runs a window's event handler at the handler boundary: an error escaping it goes to
// the exception box, the handler is abandoned and the program goes on.
void RunHandler(IMessageService& messages, const std::function<void()>& handler);

// The units chosen in View > Units, kept in the user's settings (QSettings of the
// organisation and application "steamcard"); none when no known choice is saved.
std::optional<TUnitSystem> SavedUnits();
void SaveUnits(TUnitSystem units);

// Prints a form's client area as it is shown on the screen.
class IFormPrinter {
  public:
    virtual ~IFormPrinter() = default;
    virtual void PrintForm(QWidget& form) = 0;
};

// Saves the form's image as "<caption>.pdf" in a folder and tells the user where it went;
// a file of that name already there is replaced only after a question whose default is
// Cancel.
class TPdfFormPrinter : public IFormPrinter {
  public:
    TPdfFormPrinter(std::filesystem::path folder, IMessageService& messages);
    void PrintForm(QWidget& form) override;
    // The file the form of that caption is saved to.
    std::filesystem::path FileFor(const QString& caption) const;

  private:
    std::filesystem::path m_folder;
    IMessageService& m_messages;
};

// Prints on the default printer; with no printer installed, saves a PDF instead.
class TQtFormPrinter : public IFormPrinter {
  public:
    TQtFormPrinter(std::filesystem::path pdfFolder, IMessageService& messages);
    void PrintForm(QWidget& form) override;

  private:
    TPdfFormPrinter m_pdf;
    IMessageService& m_messages;
};
