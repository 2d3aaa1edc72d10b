// The real message boxes answered by a timer once they are up, names and entries shown
// as typed rather than as markup, and the PDF's place told in the message's own text.
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "tests/qt/QtTestSupport.h"

namespace {

// What a modal box showed before the timer pressed its button.
struct SeenBox {
    bool Seen = false;
    QString Title, Text;
    Qt::TextFormat Format = Qt::AutoText;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Presses `button` of the next modal message box as soon as it is up.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {true,       box->windowTitle(), box->text(), box->textFormat(), box->standardButtons(),
                box->icon()};
        box->button(button)->click();
        timer->deleteLater();
        timer->stop();
    });
    timer->start();
}

// Texts a user can type that look like markup.
const std::string kMarkupName = "<b>Tank</b> 0-6-0";
const std::string kMarkupError = "'<i>2' is not a valid floating point value";

TEST(QtMessages, ShowsTheTextAsGivenAndReturnsTheButtonPressed) {
    TQtMessages messages;
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    EXPECT_EQ(messages.Show(kMarkupName, "Saving ", TButtons::Ok), TModalResult::Ok);
    ASSERT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Title, QStringLiteral("Saving "));
    EXPECT_EQ(seen.Text, ToQt(kMarkupName));
    EXPECT_EQ(seen.Format, Qt::PlainText) << "the name must not be read as markup";
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);

    seen = {};
    AnswerNextBox(seen, QMessageBox::Cancel);
    EXPECT_EQ(messages.Show("Are you sure?", "Message", TButtons::OkCancel), TModalResult::Cancel);
    ASSERT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
}

TEST(QtMessages, TheExceptionBoxShowsTheMessageAsGiven) {
    TQtMessages messages;
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    messages.ShowError(kMarkupError);
    ASSERT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Text, ToQt(kMarkupError));
    EXPECT_EQ(seen.Format, Qt::PlainText) << "the typed entry must not be read as markup";
}

class ShownAsTyped : public WindowsFixture {};

TEST_F(ShownAsTyped, AnEngineNameOnTheDisplayTakesTheWidthOfItsLetters) {
    TSteamcardWindows& w = Start();
    w.Slots.SetText(TSlot::LbEngName, kMarkupName);
    auto* label = qobject_cast<QLabel*>(Display().Control(TSlot::LbEngName));
    ASSERT_NE(label, nullptr);
    // Read as markup, the tags would vanish and the label be narrower than its text.
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(ToQt(kMarkupName)));
}

TEST_F(ShownAsTyped, ThePdfsFolderIsToldInTheMessagesOwnLetters) {
    // A folder name in the file system's UTF-8; the message boxes take Latin-1.
    const fs::path folder = m_dir / "Pl\xC3\xA4ne";
    fs::create_directory(folder);
    TPdfFormPrinter printer(folder, m_messages);
    QWidget form;
    form.setWindowTitle(QStringLiteral("PERFORMANCE"));
    form.resize(100, 60);
    printer.PrintForm(form);

    EXPECT_EQ(ReadText(folder / "PERFORMANCE.pdf").substr(0, 5), "%PDF-");
    ASSERT_FALSE(m_messages.Shown.empty());
    const std::string told = m_messages.Shown.back().Text;
    EXPECT_NE(told.find("Pl\xE4ne"), std::string::npos) << told;
}

}  // namespace
