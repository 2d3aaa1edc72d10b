// The pressure plot window "Pressure near  Front & Back DC": its layout, designed at 120 pixels per inch.
#include "ui/qt/ValveUnit.h"

#include <QPushButton>

#include "ui/qt/CanvasView.h"
#include "ui/qt/FormLayout.h"

TValveForm::TValveForm(const TPressurePlotData& plotData, QWidget* parent)
    : QWidget(parent), m_data(plotData) {
    setAttribute(Qt::WA_QuitOnClose, false);
    // Outer size 335 x 338 less a standard frame and caption.
    TFormLayout layout(*this, 120, 13);
    layout.SetUpForm("Pressure near  Front & Back DC", 688, 418, 327, 304, false);
    const QColor lime(0, 255, 0);
    Button1 = layout.Button("Clear", 120, 24, 75, 25);
    layout.Label("Adm", 64, 32, 0, lime);
    layout.Label("Adm", 248, 32, 0, lime);
    Card = layout.Image(m_plot.Card, 40, 56, 265, 233);
    layout.Label("s/", 8, 104, 0, lime);
    layout.Label("chest", 0, 120, 0, lime);
    layout.Label("Atmos", 0, 264, 0, lime);
    CloseOnEscape(*this);
    connect(Button1, &QPushButton::clicked, this, &TValveForm::Button1Click);
}

void TValveForm::Plot() {
    m_plot.Plot(m_data);
    Card->update();
}

void TValveForm::Button1Click() {
    m_plot.Clear();
    Card->update();
}
