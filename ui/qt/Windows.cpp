// Creation of the windows in start-up order and the links between them.
#include "ui/qt/Windows.h"

#include <QAction>
#include <QMenu>

#include "ui/qt/FormLayout.h"

TSteamcardWindows::TSteamcardWindows(const TPlatformServices& services) : m_messages(services.Messages) {
    Slots.DecimalSeparator = services.DecimalSeparator;
    MainForm = std::make_unique<TMainForm>(Slots, services.Messages, services.Cursor, services.Printer,
                                           services.WorkDir);
    DisplayForm = std::make_unique<TDisplayForm>(Slots, services.Messages, services.Printer);
    DisplayForm->show();
    ValveForm = std::make_unique<TValveForm>(Slots.Pressure);
    FlowForm = std::make_unique<TFlowForm>(Slots.Flow);
    FilmForm = std::make_unique<TFilmForm>(Slots.Film, services.Messages, services.Printer);
    DisplayForm->SetPlotForms(ValveForm.get(), FlowForm.get(), FilmForm.get());
    // A calculation draws the card last, after its texts: show it once the handler is done,
    // with the warnings of the calculation.
    QObject::connect(MainForm.get(), &TMainForm::Handled, DisplayForm.get(), [this] {
        DisplayForm->RefreshCard();
        DisplayForm->SetWarnings(MainForm->Model().Warnings);
    });
    // An open plot never shows an earlier calculation unannounced: it is cleared, and
    // drawn afresh when the new calculation finished. Closed plots draw on request only.
    MainForm->Model().OnCalculationEnded = [this](bool finished) {
        if (ValveForm->isVisible()) {
            ValveForm->Button1Click();
            if (finished)
                ValveForm->Plot();
        }
        if (FlowForm->isVisible()) {
            FlowForm->BtClearClick();
            if (finished)
                FlowForm->Plot();
        }
        if (FilmForm->isVisible()) {
            FilmForm->BtClearClick();
            if (finished)
                FilmForm->Plot();
        }
    };
    QObject::connect(MainForm->ToolsMenu()->addAction(QStringLiteral("Performance map...")),
                     &QAction::triggered, MainForm.get(), [this] { ShowMapForm(); });
}

TMapForm& TSteamcardWindows::ShowMapForm() {
    if (!MapForm)
        MapForm = std::make_unique<TMapForm>(MainForm->Model(), m_messages);
    ShowAndRaise(*MapForm);
    return *MapForm;
}

void TSteamcardWindows::Show() {
    MainForm->show();
}
