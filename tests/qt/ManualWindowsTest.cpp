// The manual page of the windowed program describes every window its Tools menu opens,
// under the menu's own wording, so that a window added to the menu is not left out of it.
#include <QAction>
#include <QMenu>
#include <fstream>
#include <iterator>

#include "tests/qt/QtTestSupport.h"

namespace {

// The page's text with roff's escaped hyphens shown as hyphens.
std::string ManualText() {
    std::ifstream in(fs::path(STEAMCARD_SOURCE_DIR) / "app" / "steamcard.1.in");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

class Manual : public WindowsFixture {};

TEST_F(Manual, DescribesEveryWindowOfTheToolsMenu) {
    TSteamcardWindows& w = Start();
    const std::string page = ManualText();
    ASSERT_FALSE(page.empty());
    const QList<QAction*> actions = w.MainForm->ToolsMenu()->actions();
    ASSERT_GE(actions.size(), 4);
    for (const QAction* action : actions) {
        const std::string entry = action->text().remove(QLatin1Char('&')).toStdString();
        // Each as an entry of its own in the list of windows.
        EXPECT_NE(page.find("\n.TP\n.B " + entry + "\n"), std::string::npos) << entry;
    }
}

}  // namespace
