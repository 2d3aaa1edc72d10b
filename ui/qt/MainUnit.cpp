// The engine definition window "DEFINE THE ENGINE": its layout and event forwarding; its menu
// bar is built in MainMenus.cpp.
#include "ui/qt/MainUnit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>

#include "library/EngineFields.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"

namespace {

// Which model box a data row shows.
enum class TRowBox { Name, Data, Cb, Tcover };

// One row of the form: a label and its borderless slot. Top and SlotWidth are in design pixels.
struct TRow {
    int Top;
    const char* LabelName;
    TRowBox Box;
    TDataSlot Slot;  // for TRowBox::Data
    int SlotWidth;
    const char* Caption;  // a data row's is its field's: null here
};

// Marks rows without a data slot. It is never used as an index, because only Data rows index by
// Slot.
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

// The order of steps matters. Shortcuts need the buttons, the menu bar moves the controls already
// made, and the menu actions need the bar.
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

    // OnChanged is set before FormCreate, so changes made during creation also reach the widgets.
    m_model.OnChanged = [this] { Refresh(); };
    // Called directly rather than through Run, so its errors propagate out of the constructor.
    m_model.FormCreate();
    Refresh();
}

void TMainForm::CreateControls() {
    // Positions are designed at 96 dpi with a character height of 10.
    TFormLayout layout(*this, 96, 10);
    layout.SetUpForm("DEFINE THE ENGINE", 5, 185, 251, 501, true);
    // The face colour is reused as the background of the engine selector and of the new-engine
    // box.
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
    // lineEdit() exists only because the combo box was made editable just above.
    CbEngine->lineEdit()->setMaxLength(kMaxBoxChars);
    CbEngine->setToolTip(QStringLiteral("Select engine and then use 'Tab' to move through data slots"));
    QPalette comboPalette = CbEngine->palette();
    comboPalette.setColor(QPalette::Base, face);
    CbEngine->setPalette(comboPalette);
    // activated fires only on the user's choice, not on setCurrentIndex.
    connect(CbEngine, &QComboBox::activated, this, &TMainForm::CbEngineSelected);
    // Typing and completion both change the text; Refresh blocks the combo's signals.
    connect(CbEngine, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_model.CbEngineText = FromQt(text); });

    // Not passed to BindBox, so it is not in m_boxes; Refresh and its own textEdited handler keep
    // it in step with the model.
    Ed_EnterNew = layout.Edit(137, 20, 111, 21, face, true);
    Ed_EnterNew->setMaxLength(kMaxBoxChars);
    connect(Ed_EnterNew, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string typed = FromQt(text);
        Run([this, typed] { m_model.SetEnterNewText(typed); });
    });

    // The caption of a Data row is looked up in EngineFields by its slot index. Its label is kept
    // in DataLabels so ShowCaptions can rewrite it when the units change.
    for (const TRow& row : kRows) {
        const char* caption = row.Box == TRowBox::Data
                                  ? EngineFields()[static_cast<std::size_t>(row.Slot)].FormCaption
                                  : row.Caption;
        QLabel* label = layout.Label(caption, 20, row.Top);
        label->setObjectName(QString::fromLatin1(row.LabelName));
        if (row.Box == TRowBox::Data)
            DataLabels[static_cast<int>(row.Slot)] = label;
        // A slot is 13 design pixels high, the same as the row pitch, so neighbouring slots touch.
        QLineEdit* edit = layout.Edit(169, row.Top, row.SlotWidth, 13, kScrollBarColour, false);
        TEditBox* box = nullptr;
        // The four cases cover every TRowBox value, so box is always set before BindBox.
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
    // BindBox returns the edit, so a box is made, bound and stored in one statement.
    EdSpeed = BindBox(layout.Edit(52, 449, 46, 21, kScrollBarColour, true), m_model.EdSpeed);
    // The label starts empty; Refresh fills it with the model's text.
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
        // Enter clicks only while the button is enabled, so the model's enabling also applies to
        // Enter.
        connect(operating, &QLineEdit::returnPressed, this, [this] {
            if (BtnPerform->isEnabled())
                BtnPerform->click();
        });
    }

    connect(BtnSave, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnSaveClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnDeleteClick(); }); });
    connect(BtnPerform, &QPushButton::clicked, this, [this] { Run([this] { m_model.BtnPerformClick(); }); });
    // Printing goes through RunHandler alone: errors are shown, but there is no refresh or focus
    // step.
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(BtnExit, &QPushButton::clicked, this, &TMainForm::BtnExitClick);
}

// Each edit is limited to kMaxBoxChars. m_boxes keeps the pairs in creation order, and Refresh and
// FocusFailedBox search it.
QLineEdit* TMainForm::BindBox(QLineEdit* edit, TEditBox& box) {
    edit->setMaxLength(kMaxBoxChars);
    // textEdited comes from the user only, never from Refresh's setText.
    connect(edit, &QLineEdit::textEdited, this, [&box](const QString& text) { box.Text = FromQt(text); });
    m_boxes.emplace_back(edit, &box);
    return edit;
}

// Must follow CreateControls, since it connects to the buttons. click() does nothing on a disabled
// button, so a shortcut respects its button's enabling.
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

// Refresh comes before FocusFailedBox, because a setText in Refresh would undo the selection made
// there. Handled is emitted last, once the widgets show the new state.
void TMainForm::Run(const std::function<void()>& action) {
    // The model shows its own errors; anything else still must not cross the event loop.
    RunHandler(m_messages, [this, &action] { m_model.Dispatch(action); });
    Refresh();
    FocusFailedBox();
    emit Handled();
}

void TMainForm::FocusFailedBox() {
    // FocusBox is cleared before the search, so a box that is not in m_boxes is not kept for the
    // next handler.
    TEditBox* failed = m_model.FocusBox;
    m_model.FocusBox = nullptr;
    if (failed == nullptr)
        return;
    for (auto& [edit, box] : m_boxes) {
        if (box == failed) {
            // activateWindow lets the failed box take the focus even when another window is
            // active.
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
        // setText runs only when the text differs, so an unchanged box keeps its cursor and
        // selection. Position 0 shows the start of a long text.
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
        edit->setEnabled(box->Enabled);
    }
    {
        // While the blocker lives, clear, addItems and setEditText cannot fire editTextChanged or
        // activated back into the model.
        const QSignalBlocker blocker(CbEngine);
        QStringList items;
        for (const std::string& name : m_model.CbEngineItems) items.append(ToQt(name));
        QStringList shown;
        for (int i = 0; i < CbEngine->count(); ++i) shown.append(CbEngine->itemText(i));
        // The items are rebuilt only when they differ. Index -1 leaves no item chosen, and the
        // edit text is then set from the model.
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
    // setText does not emit textEdited, so this write does not reach SetEnterNewText.
    if (Ed_EnterNew->text() != ToQt(m_model.Ed_EnterNew))
        Ed_EnterNew->setText(ToQt(m_model.Ed_EnterNew));
    LblSpeed->setText(ToQt(m_model.LblSpeed));
    LblSpeed->adjustSize();
    BtnPerform->setEnabled(m_model.BtnPerformEnabled);
}

// The chosen item's name is written into the model inside Run, before its click handler, so the
// handler reads the item chosen.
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
    // close() runs whatever the model's handler did, since Run shows errors instead of passing
    // them on.
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base handler accepts the event. Closed is emitted only if the event is still accepted
    // after it.
    if (event->isAccepted())
        emit Closed();
}
