// A widget that shows a canvas's pixels, scaled to the widget's size without smoothing,
// so that at the design size every canvas pixel is one screen pixel.
#pragma once

#include <QImage>
#include <QWidget>

#include "display/Canvas.h"

// A copy of the canvas's pixels.
QImage CanvasImage(const TCanvas& canvas);

class TCanvasView : public QWidget {
  public:
    TCanvasView(const TCanvas& canvas, QWidget* parent);
    const TCanvas& Canvas() const { return m_canvas; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TCanvas& m_canvas;
};
