// The engine definition window "DEFINE THE ENGINE": its layout and event forwarding.
#include "ui/qt/MainUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>

#include "library/EngineFields.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"

namespace {

constexpr int kMaxBoxChars = 29;  // a name must fit its record

// Which model box a data row shows.
enum class TRowBox { Name, Data, Cb, Tcover };

struct TRow {
    int Top;
    const char* LabelName;
    TRowBox Box;
    TDataSlot Slot;  // for TRowBox::Data
    int SlotWidth;
    const char* Caption;  // a data row's is its field's: null here
};

constexpr TDataSlot kNone = TDataSlot::Count;

// The engine's rows, top to bottom: label at left 20, borderless slot at left 169. A data
// row's caption comes from the table of the engine's fields.
constexpr TRow kRows[] = {
    {72, "Label2", TRowBox::Name, kNone, 65, "Engine name"},
    {85, "Label3", TRowBox::Data, TDataSlot::EdLoco, 66, nullptr},
    {111, "Label4", TRowBox::Data, TDataSlot::Ed_Lap, 65, nullptr},
    {124, "Label5", TRowBox::Data, TDataSlot::Ed_lead, 65, nullptr},
    {137, "Label6", TRowBox::Data, TDataSlot::Ed_Lex, 65, nullptr},
    {150, "Label7", TRowBox::Data, TDataSlot::Ed_pw, 65, nullptr},
    {163, "Label8", TRowBox::Data, TDataSlot::Ed_perim, 65, nullptr},
    {176, "Label9", TRowBox::Data, TDataSlot::Ed_Cd, 65, nullptr},
    {189, "Label10", TRowBox::Data, TDataSlot::Ed_xicv, 65, nullptr},
    {202, "Label11", TRowBox::Data, TDataSlot::Ed_n, 65, nullptr},
    {215, "Label12", TRowBox::Data, TDataSlot::Ed_m, 65, nullptr},
    {228, "Label13", TRowBox::Data, TDataSlot::Ed_c_s, 65, nullptr},
    {241, "Label14", TRowBox::Data, TDataSlot::Ed_po, 65, nullptr},
    {254, "Label15", TRowBox::Data, TDataSlot::Ed_suptemp, 65, nullptr},
    {267, "Label16", TRowBox::Data, TDataSlot::Ed_Dp, 65, nullptr},
    {280, "Label17", TRowBox::Data, TDataSlot::Ed_stroke, 65, nullptr},
    {293, "Label18", TRowBox::Data, TDataSlot::Ed_Nc, 65, nullptr},
    {319, "Label19", TRowBox::Data, TDataSlot::Ed_Db, 65, nullptr},
    {332, "Label29", TRowBox::Cb, kNone, 66, "Blast Disch. coeff."},
    {345, "Label20", TRowBox::Data, TDataSlot::Ed_wdia, 65, nullptr},
    {371, "Label21", TRowBox::Data, TDataSlot::Ed_pex, 65, nullptr},
    {397, "Label25", TRowBox::Tcover, kNone, 66, "Cover Temperature  (deg.C)"},
};

}  // namespace

TMainForm::TMainForm(TDisplaySlots& displaySlots, IMessageService& messages, ICursor* cursor,
                     IFormPrinter& printer, std::filesystem::path workDir, QWidget* parent)
    : QWidget(parent),
      m_model(displaySlots, messages, cursor, std::move(workDir)),
      m_messages(messages),
      m_printer(printer) {
    CreateControls();
    // Tab walks the form as it reads, so it never jumps from the cover temperature back
    // into the engine selector.
    TFormLayout::SetVisualTabOrder(*this);
    CreateShortcuts();
    CreateMenuBar();
    CreateLibraryActions();
    CreateVariantAction();
    CreateUnitsActions();

    m_model.OnChanged = [this] { Refresh(); };
    m_model.FormCreate();
    Refresh();
}

void TMainForm::CreateControls() {
    TFormLayout layout(*this, 96, 10);
    layout.SetUpForm("DEFINE THE ENGINE", 5, 185, 251, 501, true);
    const QColor face = layout.ButtonFace();

    layout.Bevel(7, 46, 241, 371);
    layout.Label("SELECT ENGINE", 20, 7);
    layout.Label("ENTER NEW ENGINE", 124, 7);
    layout.Label("CURRENT  ENGINE", 65, 52);
    layout.Label("(loco)", 13, 306);
    layout.Label("(stationary)", 13, 358);

    CbEngine = new QComboBox(this);
    CbEngine->setGeometry(layout.Rect(7, 20, 117, 21));
    CbEngine->setEditable(true);
    CbEngine->setInsertPolicy(QComboBox::NoInsert);  // items come from the store only
    CbEngine->lineEdit()->setMaxLength(kMaxBoxChars);
    CbEngine->setToolTip(QStringLiteral("Select engine and then use 'Tab' to move through data slots"));
    QPalette comboPalette = CbEngine->palette();
    comboPalette.setColor(QPalette::Base, face);
    CbEngine->setPalette(comboPalette);
    connect(CbEngine, &QComboBox::activated, this, &TMainForm::CbEngineSelected);
    // Typing and completion both change the text; Refresh blocks the combo's signals.
    connect(CbEngine, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_model.CbEngineText = FromQt(text); });

    Ed_EnterNew = layout.Edit(137, 20, 111, 21, face, true);
    Ed_EnterNew->setMaxLength(kMaxBoxChars);
    connect(Ed_EnterNew, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string typed = FromQt(text);
        Run([this, typed] { m_model.SetEnterNewText(typed); });
    });

    for (const TRow& row : kRows) {
        const char* caption = row.Box == TRowBox::Data
                                  ? EngineFields()[static_cast<std::size_t>(row.Slot)].FormCaption
                                  : row.Caption;
        QLabel* label = layout.Label(caption, 20, row.Top);
        label->setObjectName(QString::fromLatin1(row.LabelName));
        if (row.Box == TRowBox::Data)
            DataLabels[static_cast<int>(row.Slot)] = label;
        QLineEdit* edit = layout.Edit(169, row.Top, row.SlotWidth, 13, kScrollBarColour, false);
        TEditBox* box = nullptr;
        switch (row.Box) {
            case TRowBox::Name:
                box = &m_model.EdName;
                EdName = edit;
                break;
            case TRowBox::Data:
                box = &m_model.Slot(row.Slot);
                DataSlots[static_cast<int>(row.Slot)] = edit;
                break;
            case TRowBox::Cb:
                box = &m_model.Ed_Cb;
                Ed_Cb = edit;
                break;
            case TRowBox::Tcover:
                box = &m_model.Ed_Tcover;
                Ed_Tcover = edit;
                break;
        }
        BindBox(edit, *box);
    }

    BtnDelete = layout.Button("Delete Current Engine", 7, 423, 111, 20);
    BtnSave = layout.Button("Save Current Engine", 137, 423, 111, 20);
    layout.Label("Speed", 13, 449);
    EdSpeed = BindBox(layout.Edit(52, 449, 46, 21, kScrollBarColour, true), m_model.EdSpeed);
    LblSpeed = layout.Label("", 104, 449);
    layout.Label("Cut-off %", 150, 449);
    EdCutoff = BindBox(layout.Edit(195, 449, 46, 21, kScrollBarColour, true), m_model.EdCutoff);
    BtnPerform = layout.Button("Get  Performance", 13, 475, 98, 20);
    Button1 = layout.Button("Print Form", 124, 475, 59, 20);
    BtnExit = layout.Button("Exit", 195, 475, 48, 20);
    // Typing a 1 or a 0 into the Loco slot sets the enabling at once.
    connect(Slot(TDataSlot::EdLoco), &QLineEdit::textEdited, this,
            [this] { Run([this] { m_model.EdLocoChange(); }); });
    // Enter in an operating-point box runs the calculation, as the button does.
    for (QLineEdit* operating : {EdSpeed, EdCutoff, Ed_Tcover}) {
        connect(operating, &QLineEdit::returnPressed, this, [this] {
            if (BtnPerform->isEnabled())
                BtnPerform->click();
        });
    }

    connect(BtnSave, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnSaveClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnDeleteClick(); }); });
    connect(BtnPerform, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnPerformClick(); }); });
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(BtnExit, &QPushButton::clicked, this, &TMainForm::BtnExitClick);
}

void TMainForm::CreateMenuBar() {
    // As a main menu sits above a form's client area: the bar takes a strip above the
    // design, and every control keeps its place within the design area below it.
    m_menuBar = new QMenuBar(this);
    ToolsMenu();  // an empty bar would measure no height
    const int bar = m_menuBar->sizeHint().height();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_menuBar)
            child->move(child->x(), child->y() + bar);
    setFixedSize(width(), height() + bar);
    m_menuBar->setGeometry(0, 0, width(), bar);
    // The form's own picture (printing) is the design area, without the bar.
    setContentsMargins(0, bar, 0, 0);
}

QMenu* TMainForm::FileMenu() {
    if (m_fileMenu == nullptr) {
        m_fileMenu = new QMenu(QStringLiteral("&File"), m_menuBar);
        m_menuBar->insertMenu(m_toolsMenu != nullptr ? m_toolsMenu->menuAction() : nullptr, m_fileMenu);
    }
    return m_fileMenu;
}

QMenu* TMainForm::ViewMenu() {
    if (m_viewMenu == nullptr) {
        m_viewMenu = new QMenu(QStringLiteral("&View"), m_menuBar);
        m_menuBar->insertMenu(m_toolsMenu != nullptr ? m_toolsMenu->menuAction() : nullptr, m_viewMenu);
    }
    return m_viewMenu;
}

QMenu* TMainForm::ToolsMenu() {
    if (m_toolsMenu == nullptr) {
        m_toolsMenu = new QMenu(QStringLiteral("&Tools"), m_menuBar);
        m_menuBar->addMenu(m_toolsMenu);
    }
    return m_toolsMenu;
}

void TMainForm::CreateLibraryActions() {
    ChooseLibraryFile = [this](TLibraryFile purpose) { return AskLibraryFile(purpose); };
    const std::pair<const char*, TLibraryFile> entries[] = {
        {"Export library...", TLibraryFile::Export},
        {"Import library...", TLibraryFile::Import},
        {"Import library, replacing it...", TLibraryFile::ImportReplacing},
    };
    for (const auto& [text, purpose] : entries)
        connect(FileMenu()->addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                [this, purpose = purpose] { LibraryFileClick(purpose); });
}

QString TMainForm::AskLibraryFile(TLibraryFile purpose) {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString json = QStringLiteral("JSON (*.json)");
    const QString folder = QFile::decodeName(m_model.WorkDir().c_str());
    if (purpose != TLibraryFile::Export)
        return QFileDialog::getOpenFileName(
            this,
            purpose == TLibraryFile::Import ? QStringLiteral("Import library")
                                            : QStringLiteral("Import library, replacing it"),
            folder, QStringLiteral("Engine library (*.csv *.json);;") + csv + QStringLiteral(";;") + json);
    QString filter = csv;
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export library"),
                                                QDir(folder).filePath(QStringLiteral("engines.csv")),
                                                csv + QStringLiteral(";;") + json, &filter);
    // The extension tells the format; the filter chosen gives one to a name without.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += filter == json ? QStringLiteral(".json") : QStringLiteral(".csv");
    return file;
}

void TMainForm::LibraryFileClick(TLibraryFile purpose) {
    const QString chosen = ChooseLibraryFile(purpose);
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = QFile::encodeName(chosen).toStdString();
    Run([this, purpose, file] {
        if (purpose == TLibraryFile::Export)
            m_model.ExportLibrary(file);
        else
            m_model.ImportLibrary(file, purpose == TLibraryFile::ImportReplacing);
    });
}

void TMainForm::CreateVariantAction() {
    ChooseVariantName = [this](const QString& shown) {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Save as variant"),
                                  QStringLiteral("Name of the variant:"), QLineEdit::Normal, shown, &ok);
        return ok ? name : QString();
    };
    FileMenu()->addSeparator();
    connect(FileMenu()->addAction(QStringLiteral("Save as variant...")), &QAction::triggered, this,
            &TMainForm::SaveAsVariantClick);
}

void TMainForm::SaveAsVariantClick() {
    const QString chosen = ChooseVariantName(ToQt(m_model.EdName.Text)).left(kMaxBoxChars);
    if (chosen.isEmpty())
        return;
    const std::string name = FromQt(chosen);
    Run([this, name] { m_model.SaveAsVariant(name); });
}

void TMainForm::CreateUnitsActions() {
    QMenu* units = ViewMenu()->addMenu(QStringLiteral("&Units"));
    auto* group = new QActionGroup(units);
    group->setExclusive(true);
    m_imperialAction = units->addAction(QStringLiteral("&Imperial (in, psig, mph, hp, lb/h)"));
    m_metricAction = units->addAction(QStringLiteral("&Metric (mm, bar g, km/h, kW, kg/h)"));
    for (const auto& [action, system] : {std::pair{m_imperialAction, TUnitSystem::Imperial},
                                         std::pair{m_metricAction, TUnitSystem::Metric}}) {
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, system = system] { SetUnits(system); });
    }
    const std::optional<TUnitSystem> saved = SavedUnits();
    const TUnitSystem chosen = saved.value_or(TUnitSystem::Imperial);
    UnitsAction(chosen)->setChecked(true);
    m_model.SetUnits(chosen);
    ShowCaptions();
}

void TMainForm::ShowCaptions() {
    for (int i = 0; i < kDataSlotCount; ++i) {
        DataLabels[i]->setText(ToQt(m_model.SlotCaption(static_cast<TDataSlot>(i))));
        DataLabels[i]->adjustSize();
    }
}

void TMainForm::SetUnits(TUnitSystem units) {
    UnitsAction(units)->setChecked(true);
    SaveUnits(units);
    Run([this, units] { m_model.SetUnits(units); });
    ShowCaptions();
    emit UnitsChanged(units);
}

QLineEdit* TMainForm::BindBox(QLineEdit* edit, TEditBox& box) {
    edit->setMaxLength(kMaxBoxChars);
    // textEdited comes from the user only, never from Refresh's setText.
    connect(edit, &QLineEdit::textEdited, this, [&box](const QString& text) { box.Text = FromQt(text); });
    m_boxes.emplace_back(edit, &box);
    return edit;
}

void TMainForm::CreateShortcuts() {
    const std::pair<QKeySequence, QPushButton*> shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), BtnSave},
        {QKeySequence(Qt::CTRL | Qt::Key_P), Button1},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), BtnExit},
    };
    for (const auto& [keys, button] : shortcuts) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

void TMainForm::Run(const std::function<void()>& action) {
    // The model shows its own errors; anything else still must not cross the event loop.
    RunHandler(m_messages, [this, &action] { m_model.Dispatch(action); });
    Refresh();
    FocusFailedBox();
    emit Handled();
}

void TMainForm::FocusFailedBox() {
    TEditBox* failed = m_model.FocusBox;
    m_model.FocusBox = nullptr;
    if (failed == nullptr)
        return;
    for (auto& [edit, box] : m_boxes) {
        if (box == failed) {
            activateWindow();
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return;
        }
    }
}

void TMainForm::Refresh() {
    for (auto& [edit, box] : m_boxes) {
        const QString text = ToQt(box->Text);
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
        edit->setEnabled(box->Enabled);
    }
    {
        const QSignalBlocker blocker(CbEngine);
        QStringList items;
        for (const std::string& name : m_model.CbEngineItems) items.append(ToQt(name));
        QStringList shown;
        for (int i = 0; i < CbEngine->count(); ++i) shown.append(CbEngine->itemText(i));
        if (shown != items) {
            // The model keeps the one sorted order; the combo box only shows it.
            CbEngine->clear();
            CbEngine->addItems(items);
            CbEngine->setCurrentIndex(-1);
        }
        const QString text = ToQt(m_model.CbEngineText);
        if (CbEngine->currentText() != text)
            CbEngine->setEditText(text);
    }
    if (Ed_EnterNew->text() != ToQt(m_model.Ed_EnterNew))
        Ed_EnterNew->setText(ToQt(m_model.Ed_EnterNew));
    LblSpeed->setText(ToQt(m_model.LblSpeed));
    LblSpeed->adjustSize();
    BtnPerform->setEnabled(m_model.BtnPerformEnabled);
}

void TMainForm::CbEngineSelected(int index) {
    const std::string name = FromQt(CbEngine->itemText(index));
    Run([this, name] {
        m_model.CbEngineText = name;
        m_model.CbEngineClick();
    });
}

void TMainForm::Button1Click() {
    RunHandler(m_messages, [this] { m_printer.PrintForm(*this); });
}

void TMainForm::BtnExitClick() {
    Run([this] { m_model.BtnExitClick(); });
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}
