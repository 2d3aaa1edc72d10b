// Under a decimal-comma locale the forms show ',' but the result files keep '.':
// the program's set-up puts the C library's numbers back to "C" after QApplication.
#include <QLabel>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "tests/qt/QtTestSupport.h"

namespace {

// Makes de_DE.UTF-8 available, from the system or built into `folder` (LOCPATH).
// Returns false when neither is possible.
bool ProvideGermanLocale(const fs::path& folder) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    if (!fs::exists("/usr/share/i18n/locales/de_DE"))
        return false;
    const std::string command =
        "localedef -c -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings give a non-zero status
    if (!fs::exists(folder / "de_DE.UTF-8" / "LC_NUMERIC"))
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return true;
}

class GermanLocale : public WindowsFixture {
  protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        m_saved = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        std::setlocale(LC_ALL, m_saved.c_str());
        WindowsFixture::TearDown();
    }
    std::string m_saved;
};

TEST_F(GermanLocale, ResultFilesKeepThePointWhileTheFormsShowTheComma) {
    if (!ProvideGermanLocale(m_dir))
        GTEST_SKIP()
            << "de_DE.UTF-8 is not installed and cannot be built (localedef or its de_DE source missing)";

    // What QApplication does at start: the C library takes the user's locale.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 3.1);
    ASSERT_STREQ(text, "3,1") << "the German locale is not in force, so this test would prove nothing";

    PrepareNumberLocale();
    std::snprintf(text, sizeof text, "%.1f", 3.1);
    EXPECT_STREQ(text, "3.1") << "every printf of the program writes '.' after the set-up";
    Start(',');
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    // The blast coefficient's default is shown in the user's notation and reads back as is.
    EXPECT_EQ(Main().Ed_Cb->text(), QStringLiteral("0,9"));
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));

    ASSERT_FALSE(m_messages.Shown.back().IsError) << m_messages.Shown.back().Text;
    EXPECT_NE(Display().ControlText(TSlot::R_MepF).indexOf(QLatin1Char(',')), -1);
    const std::vector<std::string> results = ReadLines(m_dir / "Results.txt");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_NE(results.back().find('.'), std::string::npos) << results.back();
    EXPECT_EQ(results.back().find(','), std::string::npos) << results.back();
    const std::vector<std::string> detail = ReadLines(m_dir / "detail.txt");
    ASSERT_FALSE(detail.empty());
    EXPECT_NE(detail.back().find('.'), std::string::npos) << detail.back();
}

// The library's text keeps the point whatever the C library's locale: exported under the
// German one and imported back in its place, it gives back the file byte for byte.
TEST_F(GermanLocale, TheExportedLibraryKeepsThePoint) {
    if (!ProvideGermanLocale(m_dir))
        GTEST_SKIP()
            << "de_DE.UTF-8 is not installed and cannot be built (localedef or its de_DE source missing)";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    Start(',');
    const std::string before = ReadText(m_dir / "eng_cyl.dat");

    const fs::path file = m_dir / "library.csv";
    PickFileEntry(QStringLiteral("Export library..."), file);
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("\"LMS Black Five 4-6-0\",1,1.5,0.25,"), std::string::npos) << text;

    m_messages.Answers = {TModalResult::Ok};
    PickFileEntry(QStringLiteral("Import library, replacing it..."), file);
    EXPECT_EQ(ReadText(m_dir / "eng_cyl.dat"), before);
}

}  // namespace
