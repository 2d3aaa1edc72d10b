// Qt's note that XDG_RUNTIME_DIR is not set is dropped while charts are drawn without
// windows; every other message still reaches the handler before, which comes back after.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "ui/charts/DrawingApplication.h"

namespace {

QStringList received;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
    received.append(message);
}

// The recording handler for the test's span, the one before it put back afterwards.
class Recording {
  public:
    Recording() : m_previous(qInstallMessageHandler(Record)) { received.clear(); }
    ~Recording() { qInstallMessageHandler(m_previous); }

  private:
    QtMessageHandler m_previous;
};

struct NoteCase {
    const char* message;
    bool passes;
};

TEST(RuntimeDirNoteFilter, DropsOnlyTheRuntimeFolderNote) {
    const NoteCase cases[] = {
        {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", false},
        {"QStandardPaths: wrong permissions on runtime directory /tmp/runtime-root, 0755 instead of 0700",
         true},
        {"QFont::setPointSizeF: Point size <= 0 (0.000000), must be greater than 0", true},
        {"XDG_RUNTIME_DIR not set", true},
    };
    const Recording recording;
    {
        const TRuntimeDirNoteFilter filter;
        for (const NoteCase& c : cases) qWarning("%s", c.message);
    }
    QStringList expected;
    for (const NoteCase& c : cases)
        if (c.passes)
            expected.append(QString::fromLatin1(c.message));
    EXPECT_EQ(received, expected);

    // Once the filter has ended, the handler before it has every message again.
    received.clear();
    qWarning("%s", cases[0].message);
    EXPECT_EQ(received, QStringList{QString::fromLatin1(cases[0].message)});
}

// With an application already there (the windows'), nothing is made and nothing filtered.
TEST(DrawingApplication, LeavesTheWindowsApplicationAndItsMessagesAlone) {
    QCoreApplication* const windows = QCoreApplication::instance();
    const Recording recording;
    {
        const TDrawingApplication drawing;
        EXPECT_EQ(QCoreApplication::instance(), windows);
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    }
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(QCoreApplication::instance(), windows);
}

}  // namespace
