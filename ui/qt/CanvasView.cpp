// Painting a canvas on the screen: the canvas is read afresh at every paint.
#include "ui/qt/CanvasView.h"

#include <QPainter>

QImage CanvasImage(const TCanvas& canvas) {
    const QImage view(canvas.Rgb().data(), canvas.Width(), canvas.Height(), canvas.Width() * 3,
                      QImage::Format_RGB888);
    return view.copy();  // the canvas may change or resize after this
}

TCanvasView::TCanvasView(const TCanvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), CanvasImage(m_canvas));
}
