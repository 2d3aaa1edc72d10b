// The program's windows and the display slots they share, created in the start-up
// order: engine definition, display, pressure plot, flow plot, film plot.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "display/DisplaySlots.h"
#include "ui/qt/DisplayUnit.h"
#include "ui/qt/FilmUnit.h"
#include "ui/qt/FlowUnit.h"
#include "ui/qt/MainUnit.h"
#include "ui/qt/MapForm.h"
#include "ui/qt/OptimiseForm.h"
#include "ui/qt/StudyForm.h"
#include "ui/qt/ValveEventsForm.h"
#include "ui/qt/ValveGearForm.h"
#include "ui/qt/ValveUnit.h"

class IFormPrinter;

struct TPlatformServices {
    IMessageService& Messages;
    ICursor* Cursor;  // may be null
    IFormPrinter& Printer;
    std::filesystem::path WorkDir;  // "eng_cyl.dat", "BINPSTM.BIN" and the result files
    char DecimalSeparator = '.';    // of numbers shown on the forms
};

class TSteamcardWindows {
  public:
    // Creates the five windows; the main form's creation handler runs first and its
    // errors reach the caller. The display form is visible from the start.
    explicit TSteamcardWindows(const TPlatformServices& services);

    // Shows the main window.
    void Show();

    // Tools > Performance map... (Ctrl+M): the map window, made at its first opening.
    TMapForm& ShowMapForm();
    // Tools > Valve events... (Ctrl+Shift+V) shows the figures the form's model hands on
    // here: the window is made at its first opening.
    TValveEventsForm& ShowValveEventsForm(const TValveGearFigures& figures);

    // Tools > Valve gear... (Ctrl+Shift+G): the gear stored for the engine the form's slots
    // hold, at the cut-off entered, read and checked as for the valve events; made at its
    // first opening. "Store" keeps the gear beside the library.
    TValveGearForm& ShowValveGearForm(const INDATA& engine, double cutoffPercent, const TGearRecord& gear);

    // Tools > Design study...: the study window, made at its first opening.
    TStudyForm& ShowStudyForm();
    // Tools > Optimise...: the optimiser's window, made at its first opening.
    TOptimiseForm& ShowOptimiseForm();

    // File > "Export report..." on the engine definition form: asks for the PDF file (and
    // before replacing one), then writes the report of the form's engine at its operating
    // point and at the points whose cards the map window shows, with that window's last map
    // and boiler-limited curve. The form's errors are shown as "Get  Performance" shows
    // them; a file that cannot be written is told and left as it was.
    void ExportReportClick();
    // Asks for the report's file name; empty when the user cancels. Tests replace it.
    std::function<QString()> ChooseReportFile;

    // Closes every window but the engine definition form: done when that form closes.
    void CloseOtherWindows();

    TDisplaySlots Slots;  // outlives the windows that present it
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TDisplayForm> DisplayForm;
    std::unique_ptr<TValveForm> ValveForm;
    std::unique_ptr<TFlowForm> FlowForm;
    std::unique_ptr<TFilmForm> FilmForm;
    std::unique_ptr<TMapForm> MapForm;             // null until first opened
    std::unique_ptr<TValveEventsForm> EventsForm;  // null until first opened
    std::unique_ptr<TValveGearForm> GearForm;      // null until first opened
    std::unique_ptr<TStudyForm> StudyForm;         // null until first opened
    std::unique_ptr<TOptimiseForm> OptimiseForm;   // null until first opened

  private:
    IMessageService& m_messages;
    char m_separator;
};
