// The flow plot window "Steam  Flow  near Front & Back DC": its layout, designed at 120 pixels per inch.
#include "ui/qt/FlowUnit.h"

#include <QPushButton>

#include "ui/qt/CanvasView.h"
#include "ui/qt/FormLayout.h"

TFlowForm::TFlowForm(const TFlowPlotData& plotData, QWidget* parent) : QWidget(parent), m_data(plotData) {
    setAttribute(Qt::WA_QuitOnClose, false);
    // Outer size 340 x 373 less a standard frame and caption.
    TFormLayout layout(*this, 120, 13);
    layout.SetUpForm("Steam  Flow  near Front & Back DC", 681, 35, 332, 339, false);
    const QColor red(255, 0, 0);
    BtClear = layout.Button("Clear", 120, 16, 75, 25);
    layout.Label("0.14", 8, 40);
    FlowCard = layout.Image(m_plot.FlowCard, 40, 48, 265, 233);
    layout.Label("0", 8, 208);
    layout.Label("-0.06", 0, 272);
    layout.Label("0%", 32, 288);
    layout.Label("10%", 288, 288);
    layout.Label("10%", 32, 312, 0, red);
    layout.Label("0%", 288, 312, 0, red);
    CloseOnEscape(*this);
    connect(BtClear, &QPushButton::clicked, this, &TFlowForm::BtClearClick);
}

void TFlowForm::Plot() {
    m_plot.Plot(m_data);
    FlowCard->update();
}

void TFlowForm::BtClearClick() {
    m_plot.Clear();
    FlowCard->update();
}
