// The engine definition window's menu bar above its design area: File's library and variant
// entries, View > Units, and the menus other windows add their entries to.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <optional>
#include <string>
#include <utility>

#include "ui/qt/MainUnit.h"
#include "ui/qt/QtServices.h"

// Must run after CreateControls, because it moves every direct child that already exists down by
// the bar's height. The Tools menu is made first so the bar has a height to measure. File and View
// are later inserted before Tools, so Tools stays last.
void TMainForm::CreateMenuBar() {
    // As a main menu sits above a form's client area: the bar takes a strip above the
    // design, and every control keeps its place within the design area below it.
    m_menuBar = new QMenuBar(this);
    ToolsMenu();  // an empty bar would measure no height
    const int bar = m_menuBar->sizeHint().height();
    // Only direct children are moved, and their own children move with them. For example, with a
    // 22-pixel bar, a label placed at y 72 ends up at y 94.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_menuBar)
            child->move(child->x(), child->y() + bar);
    // The fixed size grows by exactly the bar's height, so the design area below keeps its full
    // designed size.
    setFixedSize(width(), height() + bar);
    m_menuBar->setGeometry(0, 0, width(), bar);
    // The form's own picture (printing) is the design area, without the bar.
    setContentsMargins(0, bar, 0, 0);
}

// Made on first call. It is inserted before the Tools menu's action when Tools exists; with a null
// "before" action, insertMenu appends it at the end.
QMenu* TMainForm::FileMenu() {
    if (m_fileMenu == nullptr) {
        m_fileMenu = new QMenu(QStringLiteral("&File"), m_menuBar);
        m_menuBar->insertMenu(m_toolsMenu != nullptr ? m_toolsMenu->menuAction() : nullptr, m_fileMenu);
    }
    return m_fileMenu;
}

// Made in the same way as FileMenu. Because the constructor creates the library actions before the
// units actions, the bar reads File, View, Tools.
QMenu* TMainForm::ViewMenu() {
    if (m_viewMenu == nullptr) {
        m_viewMenu = new QMenu(QStringLiteral("&View"), m_menuBar);
        m_menuBar->insertMenu(m_toolsMenu != nullptr ? m_toolsMenu->menuAction() : nullptr, m_viewMenu);
    }
    return m_viewMenu;
}

QMenu* TMainForm::ToolsMenu() {
    if (m_toolsMenu == nullptr) {
        m_toolsMenu = new QMenu(QStringLiteral("&Tools"), m_menuBar);
        m_menuBar->addMenu(m_toolsMenu);
    }
    return m_toolsMenu;
}

// ChooseLibraryFile starts as the real dialogs, and a test may replace it after construction. The
// init-capture `purpose = purpose` copies the structured binding into each action's lambda, giving
// every entry its own purpose.
void TMainForm::CreateLibraryActions() {
    ChooseLibraryFile = [this](TLibraryFile purpose) { return AskLibraryFile(purpose); };
    const std::pair<const char*, TLibraryFile> entries[] = {
        {"Export library...", TLibraryFile::Export},
        {"Import library...", TLibraryFile::Import},
        {"Import library, replacing it...", TLibraryFile::ImportReplacing},
    };
    for (const auto& [text, purpose] : entries)
        connect(FileMenu()->addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                [this, purpose = purpose] { LibraryFileClick(purpose); });
}

// Import and import-replacing open an existing file under a combined CSV/JSON filter. Export asks
// for a save name, proposing engines.csv in the model's working folder.
QString TMainForm::AskLibraryFile(TLibraryFile purpose) {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString json = QStringLiteral("JSON (*.json)");
    const QString folder = QFile::decodeName(m_model.WorkDir().c_str());
    if (purpose != TLibraryFile::Export)
        return QFileDialog::getOpenFileName(
            this,
            purpose == TLibraryFile::Import ? QStringLiteral("Import library")
                                            : QStringLiteral("Import library, replacing it"),
            folder, QStringLiteral("Engine library (*.csv *.json);;") + csv + QStringLiteral(";;") + json);
    // Starting with CSV preselects that filter. getSaveFileName writes back the filter the user
    // ended on, which the suffix step below reads.
    QString filter = csv;
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export library"),
                                                QDir(folder).filePath(QStringLiteral("engines.csv")),
                                                csv + QStringLiteral(";;") + json, &filter);
    // The extension tells the format; the filter chosen gives one to a name without.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += filter == json ? QStringLiteral(".json") : QStringLiteral(".csv");
    // For example, "engines2" saved under the JSON filter becomes "engines2.json", while "x.txt"
    // keeps its own suffix. A cancelled dialog returns an empty string.
    return file;
}

// An empty answer means the user cancelled, so nothing runs. encodeName turns the name into the
// local file-system encoding before it becomes a path.
void TMainForm::LibraryFileClick(TLibraryFile purpose) {
    const QString chosen = ChooseLibraryFile(purpose);
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = QFile::encodeName(chosen).toStdString();
    // The path is captured by value; Run shows any error the model raises and refreshes the
    // widgets afterwards.
    Run([this, purpose, file] {
        if (purpose == TLibraryFile::Export)
            m_model.ExportLibrary(file);
        else
            m_model.ImportLibrary(file, purpose == TLibraryFile::ImportReplacing);
    });
}

// Cancel yields an empty QString, exactly like an empty entry, so both leave SaveAsVariantClick
// with nothing to do.
void TMainForm::CreateVariantAction() {
    ChooseVariantName = [this](const QString& shown) {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Save as variant"),
                                  QStringLiteral("Name of the variant:"), QLineEdit::Normal, shown, &ok);
        return ok ? name : QString();
    };
    FileMenu()->addSeparator();
    connect(FileMenu()->addAction(QStringLiteral("Save as variant...")), &QAction::triggered, this,
            &TMainForm::SaveAsVariantClick);
}

void TMainForm::SaveAsVariantClick() {
    // The name is cut to kMaxBoxChars (29) characters, so a 35-character entry keeps its first 29.
    // The dialog proposes the name in the engine-name box.
    const QString chosen = ChooseVariantName(ToQt(m_model.EdName.Text)).left(kMaxBoxChars);
    if (chosen.isEmpty())
        return;
    const std::string name = FromQt(chosen);
    Run([this, name] { m_model.SaveAsVariant(name); });
}

// The exclusive group unchecks the other entry whenever one is checked.
void TMainForm::CreateUnitsActions() {
    QMenu* units = ViewMenu()->addMenu(QStringLiteral("&Units"));
    auto* group = new QActionGroup(units);
    group->setExclusive(true);
    m_imperialAction = units->addAction(QStringLiteral("&Imperial (in, psig, mph, hp, lb/h)"));
    m_metricAction = units->addAction(QStringLiteral("&Metric (mm, bar g, km/h, kW, kg/h)"));
    for (const auto& [action, system] : {std::pair{m_imperialAction, TUnitSystem::Imperial},
                                         std::pair{m_metricAction, TUnitSystem::Metric}}) {
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, system = system] { SetUnits(system); });
    }
    const std::optional<TUnitSystem> saved = SavedUnits();
    // With no saved setting, Imperial is used.
    const TUnitSystem chosen = saved.value_or(TUnitSystem::Imperial);
    UnitsAction(chosen)->setChecked(true);
    // During construction the model is switched directly rather than through Run. ShowCaptions
    // then rewrites the labels in those units.
    m_model.SetUnits(chosen);
    ShowCaptions();
}

// Rewrites all kDataSlotCount labels, so CreateControls must have set every entry of DataLabels.
// adjustSize lets a label grow when a unit's text is longer.
void TMainForm::ShowCaptions() {
    for (int i = 0; i < kDataSlotCount; ++i) {
        DataLabels[i]->setText(ToQt(m_model.SlotCaption(static_cast<TDataSlot>(i))));
        DataLabels[i]->adjustSize();
    }
}

// Checking the action here also covers calls that do not come from the menu. ShowCaptions follows
// Run because Run's Refresh updates the boxes but not the labels. UnitsChanged is emitted last, so
// listeners find the model already switched.
void TMainForm::SetUnits(TUnitSystem units) {
    UnitsAction(units)->setChecked(true);
    SaveUnits(units);
    Run([this, units] { m_model.SetUnits(units); });
    ShowCaptions();
    emit UnitsChanged(units);
}
