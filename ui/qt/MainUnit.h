// The engine definition window "DEFINE THE ENGINE": presents TMainFormModel and forwards
// the user's selections, typing and clicks to its handlers.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "ui/forms/MainModel.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class IFormPrinter;

class TMainForm : public QWidget {
    Q_OBJECT

  public:
    // Runs the creation handler (store, selector, calculation object, the note on the
    // screen resolution) before the window is shown; its errors reach the caller.
    TMainForm(TDisplaySlots& displaySlots, IMessageService& messages, ICursor* cursor, IFormPrinter& printer,
              std::filesystem::path workDir, QWidget* parent = nullptr);

    TMainFormModel& Model() { return m_model; }

    // Every widget from the model; setting a text here never reaches the model again.
    void Refresh();

    // The menu bar above the form's design area, the one way to further windows and
    // commands; each menu is made on first use, "File" always before "Tools".
    QMenu* FileMenu();
    QMenu* ViewMenu();
    QMenu* ToolsMenu();

    // View > Units: the units the windows show and read, kept in the user's settings and
    // chosen again at the next start. Switching redraws what is shown; nothing is calculated.
    void SetUnits(TUnitSystem units);
    QAction* UnitsAction(TUnitSystem units) const {
        return units == TUnitSystem::Metric ? m_metricAction : m_imperialAction;
    }

    // What the File menu's library entries ask a file for.
    enum class TLibraryFile { Export, Import, ImportReplacing };
    // The file chosen for it, empty when the user cancels: the file dialogs, unless a test
    // answers here instead. A name without an extension gets that of the chosen filter.
    std::function<QString(TLibraryFile)> ChooseLibraryFile;
    // The name "Save as variant..." stores the slots under, empty when the user cancels: a
    // box that proposes `shown`, the name of the engine shown, unless a test answers here.
    std::function<QString(const QString& shown)> ChooseVariantName;
    // Runs a model handler as the form's own controls do: errors shown, widgets refreshed,
    // the box at fault focused, Handled emitted. For the menus' commands.
    void Run(const std::function<void()>& action);

    QComboBox* CbEngine = nullptr;
    QLineEdit* Ed_EnterNew = nullptr;
    QLineEdit* EdName = nullptr;
    std::array<QLineEdit*, kDataSlotCount> DataSlots{};
    QLineEdit* Slot(TDataSlot s) const { return DataSlots[static_cast<int>(s)]; }
    std::array<QLabel*, kDataSlotCount> DataLabels{};
    QLineEdit* Ed_Cb = nullptr;
    QLineEdit* Ed_Tcover = nullptr;
    QLineEdit* EdSpeed = nullptr;
    QLineEdit* EdCutoff = nullptr;
    QLabel* LblSpeed = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnPerform = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnExit = nullptr;

  signals:
    // After every handler, when what the model shows may have changed.
    void Handled();
    // The units were switched (View > Units).
    void UnitsChanged(TUnitSystem units);
    // The window has closed ("Exit", Ctrl+Q or the window's own close): the program ends.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    static constexpr int kMaxBoxChars = 29;  // a name must fit its record

    void CreateControls();
    // Ctrl+S saves, Ctrl+P prints the form, Ctrl+Q exits: the buttons' own handlers.
    void CreateShortcuts();
    // The box that failed a conversion or a check takes the focus with its text selected.
    void FocusFailedBox();
    void CreateMenuBar();
    // File > Export library..., Import library..., Import library, replacing it...
    void CreateLibraryActions();
    QString AskLibraryFile(TLibraryFile purpose);
    void LibraryFileClick(TLibraryFile purpose);
    // File > Save as variant...
    void CreateVariantAction();
    // View > Units > Imperial, Metric, the saved choice checked.
    void CreateUnitsActions();
    // The data slots' captions in the units shown.
    void ShowCaptions();
    void SaveAsVariantClick();
    QLineEdit* BindBox(QLineEdit* edit, TEditBox& box);
    void CbEngineSelected(int index);
    void Button1Click();
    void BtnExitClick();

    TMainFormModel m_model;
    IMessageService& m_messages;
    IFormPrinter& m_printer;
    std::vector<std::pair<QLineEdit*, TEditBox*>> m_boxes;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QAction* m_imperialAction = nullptr;
    QAction* m_metricAction = nullptr;
};
