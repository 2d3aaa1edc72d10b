// The water-film plot window "Water Film thickness (mm)": its layout, designed at 120 pixels per inch.
#include "ui/qt/FilmUnit.h"

#include <QPushButton>

#include "ui/qt/CanvasView.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"

TFilmForm::TFilmForm(const TFilmPlotData& plotData, IMessageService& messages, IFormPrinter& printer,
                     QWidget* parent)
    : QWidget(parent), m_data(plotData), m_messages(messages), m_printer(printer) {
    setAttribute(Qt::WA_QuitOnClose, false);
    // Outer size 546 x 335 less a standard frame and caption.
    TFormLayout layout(*this, 120, 13);
    layout.SetUpForm("Water Film thickness (mm)", 267, 309, 538, 301, false);
    BtPrint = layout.Button("Print", 96, 8, 65, 25);
    BtClear = layout.Button("Clear", 376, 8, 75, 25);
    layout.Label("0.1mm", 8, 40);
    ImFilm = layout.Image(m_plot.ImFilm, 56, 48, 449, 209);
    layout.Label("0", 31, 240);
    layout.Label("0", 48, 264);
    layout.Label("1.0", 264, 264);
    layout.Label("0", 504, 264);
    layout.Label("Stroke (front)", 120, 272);
    layout.Label("Stroke (back)", 352, 272);
    TFormLayout::SetVisualTabOrder(*this);
    CloseOnEscape(*this);
    connect(BtClear, &QPushButton::clicked, this, &TFilmForm::BtClearClick);
    connect(BtPrint, &QPushButton::clicked, this,
            [this] { RunHandler(m_messages, [this] { BtPrintClick(); }); });
}

void TFilmForm::Plot() {
    m_plot.Plot(m_data);
    ImFilm->update();
}

void TFilmForm::BtClearClick() {
    m_plot.Clear();
    ImFilm->update();
}

void TFilmForm::BtPrintClick() {
    m_printer.PrintForm(*this);
}
