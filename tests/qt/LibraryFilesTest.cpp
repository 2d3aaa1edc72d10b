// The engine definition form's File menu: the library exported to CSV or JSON and imported
// back unchanged, engines added or the library replaced and shown in the selector, a bad
// file or one that cannot be read or written told in a box with nothing written, and a
// read-only library refused (checked unprivileged, so also as root).
#include <cerrno>
#include <cstring>
#include <functional>

#include "library/EngineText.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/TestNaming.h"
#include "tests/support/Unprivileged.h"

namespace {

const QString kExport = QStringLiteral("Export library...");
const QString kImport = QStringLiteral("Import library...");
const QString kImportReplacing = QStringLiteral("Import library, replacing it...");

const QStringList kSampleItems{QStringLiteral("GWR Castle 4-6-0"), QStringLiteral("LMS Black Five 4-6-0"),
                               QStringLiteral("LNER A4 4-6-2"),
                               QStringLiteral("Mill engine 14x28 slide valve")};

const std::string kHeader =
    "name,loco,lap_in,lead_in,lex_in,pw_in,perim_in,cd,xicv,n,m,c_s,po_psig,suptemp_degc,dp_in,stroke_in,nc,"
    "db_in,wdia_in,pex_psig\r\n";

// A locomotive's row whose steam lap tells it apart.
std::string Row(const std::string& name, const std::string& lap) {
    return "\"" + name + "\",1," + lap +
           ",0.25,0,2,25.13,0.8,0.09,1.3,1.3001,4.3,215,320,18.5,28,2,5.125,72,0\r\n";
}

class LibraryFiles : public WindowsFixture {
  protected:
    QStringList SelectorItems() const {
        QStringList items;
        for (int i = 0; i < m_windows->MainForm->CbEngine->count(); ++i)
            items.append(m_windows->MainForm->CbEngine->itemText(i));
        return items;
    }

    fs::path Library() const { return m_dir / "eng_cyl.dat"; }
};

struct RoundTripCase {
    std::string name;
    std::string fileName;
    TTextFormat format;
};

class LibraryRoundTrip : public LibraryFiles, public ::testing::WithParamInterface<RoundTripCase> {};

// Imported back in place of the library, the export gives back "eng_cyl.dat" byte for byte:
// no digit of any real is lost on the way.
TEST_P(LibraryRoundTrip, ExportedAndImportedBackTheLibraryIsUnchanged) {
    const RoundTripCase& c = GetParam();
    Start();
    const std::vector<char> before = libtest::ReadBytes(Library());
    const fs::path file = m_dir / c.fileName;

    EXPECT_EQ(PickFileEntry(kExport, file), Purpose::Export);
    EXPECT_TRUE(ShownBox("4 engines exported to \"" + file.string() + "\"", "Message"));
    const TImportedEngines read = ParseEngines(ReadText(file), c.format);
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    EXPECT_EQ(read.Engines.size(), 4u);

    m_messages.Shown.clear();
    m_messages.Answers = {TModalResult::Ok};
    EXPECT_EQ(PickFileEntry(kImportReplacing, file), Purpose::ImportReplacing);
    ASSERT_EQ(m_messages.Shown.size(), 2u);
    EXPECT_EQ(m_messages.Shown[0].Buttons, TButtons::OkCancelDefaultCancel);
    EXPECT_EQ(m_messages.Shown[1].Text, "4 engines imported from \"" + file.string() + "\"");
    EXPECT_EQ(libtest::ReadBytes(Library()), before);
    EXPECT_EQ(SelectorItems(), kSampleItems);
}

INSTANTIATE_TEST_SUITE_P(Window, LibraryRoundTrip,
                         ::testing::Values(RoundTripCase{"Csv", "library.csv", TTextFormat::Csv},
                                           RoundTripCase{"JsonByItsExtension", "library.JSON",
                                                         TTextFormat::Json}),
                         testsupport::CaseName());

// Adding replaces an engine of the same name in its place and appends the others; replacing
// asks first (Cancel changes nothing) and leaves exactly the file's engines. The selector
// shows the library each time and keeps the engine selected while the library has it.
TEST_F(LibraryFiles, ImportAddsOrReplacesAndTheSelectorFollows) {
    Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    const fs::path file = m_dir / "two.csv";
    WriteText(file, kHeader + Row("GWR Castle 4-6-0", "9") + Row("New Mill \xC3\xA9", "8"));

    EXPECT_EQ(PickFileEntry(kImport, file), Purpose::Import);
    EXPECT_EQ(libtest::NameTags(libtest::ReadEngines(Library())),
              (std::vector<libtest::NameTag>{{"LMS Black Five 4-6-0", 1.5},
                                             {"GWR Castle 4-6-0", 9},
                                             {"LNER A4 4-6-2", 1.625},
                                             {"Mill engine 14x28 slide valve", 1},
                                             {"New Mill \xE9", 8}}));
    EXPECT_TRUE(ShownBox("2 engines imported from \"" + file.string() + "\"", "Message"));
    QStringList added = kSampleItems;
    added.append(QStringLiteral("New Mill \u00E9"));
    EXPECT_EQ(SelectorItems(), added);
    EXPECT_EQ(Main().CbEngine->currentText(), QStringLiteral("LMS Black Five 4-6-0"));

    const std::vector<char> added5 = libtest::ReadBytes(Library());
    m_messages.Shown.clear();
    m_messages.Answers = {TModalResult::Cancel};
    PickFileEntry(kImportReplacing, file);
    EXPECT_EQ(m_messages.Shown,
              (std::vector<TShownBox>{{"Replace the whole library (5 engines) by the 2 engines of \"" +
                                           file.string() + "\"? Engines not in that file are deleted.",
                                       "Message", TButtons::OkCancelDefaultCancel, false}}));
    EXPECT_EQ(libtest::ReadBytes(Library()), added5);

    m_messages.Answers = {TModalResult::Ok};
    PickFileEntry(kImportReplacing, file);
    EXPECT_EQ(libtest::NameTags(libtest::ReadEngines(Library())),
              (std::vector<libtest::NameTag>{{"GWR Castle 4-6-0", 9}, {"New Mill \xE9", 8}}));
    EXPECT_EQ(SelectorItems(),
              (QStringList{QStringLiteral("GWR Castle 4-6-0"), QStringLiteral("New Mill \u00E9")}));
    // The engine shown is gone from the library: the selector no longer names it, and the
    // slots keep its figures to be saved again.
    EXPECT_EQ(Main().CbEngine->currentText(), QString());
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Lap)->text(), QStringLiteral("1.5"));

    SelectEngine(QStringLiteral("New Mill \u00E9"));
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Lap)->text(), QStringLiteral("8"));
}

struct RefusedCase {
    std::string name;
    QString entry;
    std::string fileName;
    // Makes the file (or what stands in its place) in the folder.
    std::function<void(const fs::path& file)> make;
    // The one box shown, for the file's full name.
    std::function<std::string(const fs::path& file)> box;
};

class LibraryFileRefused : public LibraryFiles, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is written to the library, the selector is as it was, and the one box says why.
TEST_P(LibraryFileRefused, TellsWhyAndLeavesTheLibraryAlone) {
    const RefusedCase& c = GetParam();
    Start();
    const std::vector<char> before = libtest::ReadBytes(Library());
    const fs::path file = m_dir / c.fileName;
    c.make(file);
    m_messages.Shown.clear();

    PickFileEntry(c.entry, file);
    EXPECT_EQ(m_messages.Shown, (std::vector<TShownBox>{{c.box(file), "Message", TButtons::Ok, false}}));
    EXPECT_EQ(libtest::ReadBytes(Library()), before);
    EXPECT_EQ(SelectorItems(), kSampleItems);
}

std::string ManyBadRows() {
    std::string text = kHeader;
    for (int i = 0; i < 25; ++i) text += Row("Comma " + std::to_string(i), "1,5");
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Window, LibraryFileRefused,
    ::testing::Values(
        RefusedCase{"BadValues", kImportReplacing, "bad.csv",
                    [](const fs::path& file) {
                        WriteText(file, kHeader + Row("Fine", "8") + Row("Bad", "abc") + "Short,1,2\r\n");
                    },
                    [](const fs::path& file) {
                        return "Nothing was imported from \"" + file.string() +
                               "\":\nline 3, lap_in: 'abc' is not a number\nline 4: 3 fields, 20 expected";
                    }},
        // A whole spreadsheet of decimal commas: the box lists the first 20 problems only.
        RefusedCase{"ManyProblems", kImport, "commas.csv",
                    [](const fs::path& file) { WriteText(file, ManyBadRows()); },
                    [](const fs::path& file) {
                        std::string text = "Nothing was imported from \"" + file.string() + "\":";
                        for (int line = 2; line < 22; ++line)
                            text += "\nline " + std::to_string(line) + ": 21 fields, 20 expected";
                        return text + "\n... and 5 more problems (steamcard-cli import lists them all).";
                    }},
        RefusedCase{"MissingFile", kImport, "missing.csv", [](const fs::path&) {},
                    [](const fs::path& file) {
                        return "Failed to open '" + file.string() + "': " + std::strerror(ENOENT);
                    }},
        RefusedCase{"FolderInPlaceOfAFile", kImport, "folder.json",
                    [](const fs::path& file) { fs::create_directory(file); },
                    [](const fs::path& file) {
                        return "Failed to read '" + file.string() + "': " + std::strerror(EISDIR);
                    }},
        RefusedCase{"ExportIntoAMissingFolder", kExport, "no-folder/library.csv", [](const fs::path&) {},
                    [](const fs::path& file) {
                        return "Failed to write '" + file.string() + "': " + std::strerror(ENOENT);
                    }}),
    testsupport::CaseName());

// A library that can be read but not written refuses either import with the store's box,
// without asking first, and the file and the selector stay as they were.
TEST_F(LibraryFiles, ReadOnlyLibraryRefusesAnImport) {
    const fs::path file = m_dir / "one.csv";
    WriteText(file, kHeader + Row("New", "8"));
    const std::vector<char> before = libtest::ReadBytes(Library());
    fs::permissions(Library(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(m_dir, fs::perms::all, fs::perm_options::replace);

    EXPECT_UNPRIVILEGED(m_dir, [&] {
        Start();
        const std::string refused = "The engine file \"" + Library().string() + "\" is read-only (" +
                                    std::strerror(EACCES) + "): nothing was written.";
        for (const QString& entry : {kImport, kImportReplacing}) {
            m_messages.Shown.clear();
            PickFileEntry(entry, file);
            EXPECT_EQ(m_messages.Shown, (std::vector<TShownBox>{{refused, "Message", TButtons::Ok, false}}))
                << entry.toStdString();
            EXPECT_EQ(libtest::ReadBytes(Library()), before);
            EXPECT_EQ(SelectorItems(), kSampleItems);
        }
    });
}

}  // namespace
