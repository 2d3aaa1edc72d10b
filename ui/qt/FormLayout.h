// Places a form's controls at their design positions, scaled to the screen's
// resolution, in the platform's sans-serif font at the design's character heights.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TCanvas;
class TCanvasView;

// The classic colour of a scroll bar, behind the engine definition form's data slots.
inline const QColor kScrollBarColour{200, 200, 200};

class TFormLayout {
  public:
    // `designDpi`: the resolution the positions were designed at (96 or 120);
    // `fontHeight`: the form's character height in design pixels.
    TFormLayout(QWidget& form, int designDpi, int fontHeight);

    // Design pixels to screen pixels: never smaller than the design.
    int Px(int design) const;
    QRect Rect(int left, int top, int width, int height) const;
    QFont Font(int charHeight, bool bold = false) const;
    double Factor() const { return m_factor; }

    // Caption, screen position, client size and the button-face background.
    void SetUpForm(const char* caption, int left, int top, int clientWidth, int clientHeight, bool fixedSize);

    // A label that sizes itself to its text.
    QLabel* Label(const char* text, int left, int top, int charHeight = 0, QColor textColour = {},
                  bool bold = false);
    QPushButton* Button(const char* caption, int left, int top, int width, int height);
    QLineEdit* Edit(int left, int top, int width, int height, QColor background, bool border);
    QFrame* Bevel(int left, int top, int width, int height);
    // Shows a canvas of the design size at the scaled size.
    TCanvasView* Image(const TCanvas& canvas, int left, int top, int width, int height);

    QColor ButtonFace() const;

    // Tab order by the design's numbers, lowest first.
    static void SetTabOrder(std::vector<std::pair<int, QWidget*>> order);
    // Tab order in the order the eye reads the form: the controls that take the focus by
    // Tab, row by row from the top, left to right within a row.
    static void SetVisualTabOrder(QWidget& form);

  private:
    QWidget& m_form;
    double m_factor;
    int m_fontHeight;
};

// Shows a form and brings it to the front.
void ShowAndRaise(QWidget& form);

// Escape closes (hides) the form.
void CloseOnEscape(QWidget& form);
