// Scaled placement of labels, buttons, edit boxes, bevels and images on a form.
#include "ui/qt/FormLayout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/qt/CanvasView.h"

TFormLayout::TFormLayout(QWidget& form, int designDpi, int fontHeight)
    : m_form(form), m_fontHeight(fontHeight) {
    // Quarter steps keep the layout's proportions without odd fractional pixels; a screen
    // below the design's resolution keeps the design size, so nothing becomes too small.
    const double ratio = form.logicalDpiY() / static_cast<double>(designDpi);
    m_factor = std::max(1.0, std::round(ratio * 4.0) / 4.0);
}

int TFormLayout::Px(int design) const {
    return static_cast<int>(std::lround(design * m_factor));
}

QRect TFormLayout::Rect(int left, int top, int width, int height) const {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont TFormLayout::Font(int charHeight, bool bold) const {
    QFont font = QApplication::font();
    font.setPixelSize(Px(charHeight));
    // The forms were laid out for a narrow sans-serif: the condensed cut of the platform's
    // sans-serif keeps long captions clear of the controls beside them.
    font.setStretch(QFont::SemiCondensed);
    font.setBold(bold);
    return font;
}

QColor TFormLayout::ButtonFace() const {
    return m_form.palette().color(QPalette::Button);
}

void TFormLayout::SetUpForm(const char* caption, int left, int top, int clientWidth, int clientHeight,
                            bool fixedSize) {
    m_form.setWindowTitle(QString::fromLatin1(caption));
    QPalette palette = m_form.palette();
    palette.setColor(QPalette::Window, ButtonFace());
    m_form.setPalette(palette);
    m_form.setAutoFillBackground(true);
    m_form.setFont(Font(m_fontHeight));
    if (fixedSize)
        m_form.setFixedSize(Px(clientWidth), Px(clientHeight));
    else
        m_form.resize(Px(clientWidth), Px(clientHeight));
    m_form.move(Px(left), Px(top));
}

QLabel* TFormLayout::Label(const char* text, int left, int top, int charHeight, QColor textColour,
                           bool bold) {
    auto* label = new QLabel(QString::fromLatin1(text), &m_form);
    // A label shows its text as it is (an engine name may hold a "<"), never as markup.
    label->setTextFormat(Qt::PlainText);
    if (charHeight != 0 || bold)
        label->setFont(Font(charHeight != 0 ? charHeight : m_fontHeight, bold));
    if (textColour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, textColour);
        label->setPalette(palette);
    }
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

QPushButton* TFormLayout::Button(const char* caption, int left, int top, int width, int height) {
    auto* button = new QPushButton(QString::fromLatin1(caption), &m_form);
    button->setGeometry(Rect(left, top, width, height));
    return button;
}

QLineEdit* TFormLayout::Edit(int left, int top, int width, int height, QColor background, bool border) {
    auto* edit = new QLineEdit(&m_form);
    edit->setGeometry(Rect(left, top, width, height));
    edit->setFrame(border);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setContentsMargins(0, 0, 0, 0);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    edit->setPalette(palette);
    return edit;
}

QFrame* TFormLayout::Bevel(int left, int top, int width, int height) {
    auto* bevel = new QFrame(&m_form);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(Rect(left, top, width, height));
    bevel->lower();  // a frame behind the controls it surrounds
    return bevel;
}

TCanvasView* TFormLayout::Image(const TCanvas& canvas, int left, int top, int width, int height) {
    auto* view = new TCanvasView(canvas, &m_form);
    view->setGeometry(Rect(left, top, width, height));
    return view;
}

void TFormLayout::SetTabOrder(std::vector<std::pair<int, QWidget*>> order) {
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void TFormLayout::SetVisualTabOrder(QWidget& form) {
    std::vector<QWidget*> controls;
    for (QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if ((child->focusPolicy() & Qt::TabFocus) != 0)
            controls.push_back(child);
    }
    // The controls of one row share their design top.
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    for (std::size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void CloseOnEscape(QWidget& form) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
    QObject::connect(escape, &QShortcut::activated, &form, &QWidget::close);
}

void ShowAndRaise(QWidget& form) {
    form.show();
    form.raise();
    form.activateWindow();
}
