// Creation of the windows in start-up order and the links between them.
#include "ui/qt/Windows.h"

TSteamcardWindows::TSteamcardWindows(const TPlatformServices& services) {
    Slots.DecimalSeparator = services.DecimalSeparator;
    MainForm = std::make_unique<TMainForm>(Slots, services.Messages, services.Cursor, services.Printer,
                                           services.WorkDir);
    DisplayForm = std::make_unique<TDisplayForm>(Slots, services.Messages, services.Printer);
    DisplayForm->show();
    ValveForm = std::make_unique<TValveForm>(Slots.Pressure);
    FlowForm = std::make_unique<TFlowForm>(Slots.Flow);
    FilmForm = std::make_unique<TFilmForm>(Slots.Film, services.Messages, services.Printer);
    DisplayForm->SetPlotForms(ValveForm.get(), FlowForm.get(), FilmForm.get());
    // A calculation draws the card last, after its texts: show it once the handler is done.
    QObject::connect(MainForm.get(), &TMainForm::Handled, DisplayForm.get(), &TDisplayForm::RefreshCard);
}

void TSteamcardWindows::Show() {
    MainForm->show();
}
