/*
 * Drives the whole application object through its menu registry and a fake UI that answers file
 * choosers, message boxes and modal dialogs from queued answers and scripts. A table of every menu
 * item with its caption, keys, autoEnabled flag and menu role is checked against the registry, the
 * real menu bar and the help's short reference. Other tests cover which items are enabled in each
 * window state, start-up with document paths, opening, converting, the print shortcuts, and
 * quitting or closing with unsaved or file-less documents. The fixture installs a fresh registry
 * and, after closing every window unmodified and flushing deferred deletes, restores the previous
 * one.
 */
#include "app/aboutwindow.h"
#include "app/links.h"
#include "app/menu.h"
#include "app/zelvodata.h"
#include "ui/docwindow/recordlist.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "model/filetype.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/qtui.h"
#include "tests/app/appsupport.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

namespace {

using Role = QAction::MenuRole;

// One expected menu entry: the owning menu's name, the item's name, its caption ("-" marks a
// separator), its shortcut, the item's autoEnabled flag and its platform menu role.
struct Row {
    const char* menu;
    const char* name;
    const char* caption;
    const char* keys; // Qt's portable form; "" = none
    bool autoEnabled;
    Role role;
};

// A short name keeps the table rows narrow; most items have no special role.
const Role N = QAction::NoRole;

// The whole menu bar, as the user sees it.
const Row menuTable[] = {
    {"FileMenu", "FileNew", "New", "", false, N},
    {"FileMenu", "FileOpen", "Open…", "Ctrl+O", false, N},
    {"FileMenu", "FileConvert", "Convert…", "Ctrl+Alt+O", false, N},
    {"FileMenu", "FileImport", "Import…", "Ctrl+I", false, N},
    {"FileMenu", "UntitledMenu11", "-", "", false, N},
    {"FileMenu", "FileClose", "Close…", "Ctrl+W", false, N},
    {"FileMenu", "FileSave", "Save", "Ctrl+S", false, N},
    {"FileMenu", "FileSaveas", "Save as…", "Ctrl+Alt+S", false, N},
    {"FileMenu", "FileExport", "Export…", "Ctrl+E", false, N},
    {"FileMenu", "UntitledMenu10", "-", "", false, N},
    {"FileMenu", "FilePageSetup", "Page setup…", "Ctrl+Alt+P", false, N},
    {"FileMenu", "FilePrint", "Print…", "Ctrl+P", false, N},
    {"FileMenu", "FilePrintPreview", "Print preview…", "Ctrl+Shift+P", false, N},
    {"FileMenu", "FilePrintLabel", "Print labels…", "Ctrl+L", false, N},
    {"FileMenu", "UntitledMenu9", "-", "", false, N},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true, QAction::QuitRole},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z", false, N},
    {"EditMenu", "EditRedo", "Redo", "Ctrl+Shift+Z", false, N},
    {"EditMenu", "UntitledMenu7", "-", "", false, N},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X", false, N},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C", false, N},
    {"EditMenu", "EditPaste", "Paste", "Ctrl+V", false, N},
    {"EditMenu", "EditClear", "Clear", "", false, N},
    {"EditMenu", "UntitledMenu6", "-", "", false, N},
    {"EditMenu", "EditSelectall", "Select all", "Ctrl+A", false, N},
    {"DatabaseMenu", "DatabaseNewrecord", "New record…", "Ctrl+N", false, N},
    {"DatabaseMenu", "DatabaseDuplicateRecord", "Duplicate record…", "Ctrl+Alt+N", false, N},
    {"DatabaseMenu", "UntitledMenu3", "-", "", false, N},
    {"DatabaseMenu", "DatabaseFind", "Find…", "Ctrl+F", true, N},
    {"DatabaseMenu", "DatabaseSort", "Sort…", "Ctrl+R", false, N},
    {"DatabaseMenu", "UntitledSeparator", "-", "", false, N},
    {"DatabaseMenu", "DatabaseShowall", "Show all", "Ctrl+1", false, N},
    {"DatabaseMenu", "DatabaseShowselection", "Show selection", "Ctrl+2", false, N},
    {"DatabaseMenu", "DatabaseHideselection", "Hide selection", "Ctrl+3", false, N},
    {"DatabaseMenu", "DatabaseInvertSelection", "Invert selection", "Ctrl+4", false, N},
    {"DatabaseMenu", "UntitledMenu1", "-", "", false, N},
    {"DatabaseMenu", "DatabaseSetvalue", "Set value...", "", false, N},
    {"DatabaseMenu", "DatabaseSerialNumber", "Serialnumber…", "", false, N},
    {"DatabaseMenu", "UntitledMenu2", "-", "", false, N},
    {"DatabaseMenu", "DatabaseDeleteSelection", "Delete…", "Ctrl+D", false, N},
    {"DatabaseMenu", "UntitledSeparator0", "-", "", true, N},
    {"DatabaseMenu", "DatabaseResetWindows", "Reset windows", "", false, N},
    {"HelpMenu", "HelpZelvoDataFAQ", "ZelvoData FAQ", "", true, N},
    {"HelpMenu", "HelpShortreference", "Short reference", "", true, N},
    {"HelpMenu", "AppleAboutZelvoData", "About ZelvoData...", "Ctrl+0", false, QAction::AboutRole},
};

// Names of the table's items that exist, are not separators and are enabled right now; run
// enablePass first so the states are current.
QSet<QString> enabledItems() {
    QSet<QString> on;
    for (const Row& r : menuTable) {
        platform::MenuItem* it = platform::menus().item(QString::fromLatin1(r.name));
        if (it && !it->isSeparator() && it->enabled()) on << it->name();
    }
    return on;
}

// Item names separated by blanks.
QSet<QString> names(const char* list) {
    // SkipEmptyParts lets double or trailing blanks through harmlessly, e.g. "A  B " gives {A, B}.
    const QStringList l = QString::fromLatin1(list).split(' ', Qt::SkipEmptyParts);
    return QSet<QString>(l.begin(), l.end());
}

// processEvents runs pending work, but objects given to deleteLater are only destroyed once the
// DeferredDelete events are sent explicitly, since no event loop returns to its top level here.
void flushDeletes() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AppTest : public ::testing::Test {
protected:
    // The registry is installed before the application is built so its menus register here and not
    // in a registry left from another test.
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        previousMenus = platform::setMenus(&registry);
        // File types are registered once per process; later tests find them already set.
        if (!FileTypes::ZelvoDataType()) FileTypes::Initialize();
        app = std::make_unique<ZelvoData>();
        ASSERT_TRUE(dir.isValid());
    }
    // Each window is marked unmodified before it closes, so no save prompt runs without a script
    // to answer it.
    void TearDown() override {
        for (w_Base* w : ZelvoData::documentWindows()) {
            w->document().setModifiedApart(false);
            w->close();
        }
        // The application goes first, then its deletes are flushed, and the previous registry
        // returns last, when nothing can still reach this one.
        app.reset();
        flushDeletes();
        platform::setMenus(previousMenus);
    }

    // Writes a sample document with the given record count into the temporary folder; a failed
    // write fails the test, but the path is returned anyway.
    QString document(const QString& name, qint64 records) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(apptest::writeDocument(path, records));
        return path;
    }

    // Expects exactly one document window and gives the first or null, so callers check it with
    // ASSERT_NE before use.
    w_Base* onlyWindow() {
        const QList<w_Base*> list = ZelvoData::documentWindows();
        EXPECT_EQ(list.size(), 1);
        return list.isEmpty() ? nullptr : list.first();
    }

    testsupport::FakeUi ui;
    platform::MenuRegistry registry;
    platform::MenuRegistry* previousMenus = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<ZelvoData> app;
};

// ---- The menu bar -----------------------------------------------------------------

TEST_F(AppTest, MenuBarHoldsEveryItemAsDefined) {
    const QStringList menuNames = {"FileMenu", "EditMenu", "DatabaseMenu", "HelpMenu"};
    const QStringList menuCaptions = {"File", "Edit", "Database", "Help"};
    // The table is walked in order across all four menus, so row counts the items seen and must
    // end at the table's size: an item missing, extra or out of place breaks the match.
    ASSERT_EQ(registry.menus().size(), 4);
    int row = 0;
    for (int m = 0; m < 4; ++m) {
        platform::MenuItem* menu = registry.menus()[m];
        EXPECT_EQ(menu->name(), menuNames[m]);
        EXPECT_EQ(menu->caption(), menuCaptions[m]);
        // Only the Help menu, index 3, enables itself.
        EXPECT_EQ(menu->autoEnabled(), m == 3) << menu->name().toStdString();
        EXPECT_TRUE(menu->visible());
        for (platform::MenuItem* it : menu->items()) {
            ASSERT_LT(row, int(std::size(menuTable)));
            const Row& r = menuTable[row++];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(menu->name(), QLatin1String(r.menu));
            EXPECT_EQ(it->name(), QLatin1String(r.name));
            EXPECT_EQ(it->caption(), QString::fromUtf8(r.caption));
            EXPECT_EQ(it->autoEnabled(), r.autoEnabled);
            EXPECT_EQ(it->isSeparator(), QByteArray(r.caption) == "-");
            EXPECT_EQ(it->action()->shortcut(), QKeySequence(QString::fromLatin1(r.keys)));
            EXPECT_EQ(it->action()->menuRole(), r.role);
            EXPECT_TRUE(it->visible());
        }
    }
    EXPECT_EQ(row, int(std::size(menuTable)));
    // Save as also answers the shortcut Linux programs use for it.
    EXPECT_EQ(registry.item("FileSaveas")->action()->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Alt+S"), QKeySequence("Ctrl+Shift+S")}));
    // Redo answers Ctrl+Shift+Z and also Ctrl+Y; the table lists only the first shortcut of each
    // item.
    EXPECT_EQ(registry.item("EditRedo")->action()->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    // Every window's bar shows the same menus and entries.
    QMenuBar* bar = app->applicationWindow()->menuBar();
    const QList<QAction*> titles = bar->actions();
    ASSERT_EQ(titles.size(), 4);
    // Entries each title's QMenu shows, separators included: the table's 16 File, 9 Edit, 17
    // Database and 3 Help rows.
    const int counts[] = {16, 9, 17, 3};
    for (int m = 0; m < 4; ++m) {
        // Each title opens with Alt and its first letter.
        EXPECT_EQ(titles[m]->text(), "&" + menuCaptions[m]);
        EXPECT_EQ(QKeySequence::mnemonic(titles[m]->text()),
                  QKeySequence(QStringLiteral("Alt+") + menuCaptions[m].at(0)));
        EXPECT_EQ(titles[m]->menu()->actions().size(), counts[m]);
        // A separator shows as a line, never with its "-" as a heading.
        for (QAction* a : titles[m]->menu()->actions()) {
            if (a->isSeparator())
                EXPECT_TRUE(a->text().isEmpty()) << a->objectName().toStdString();
            else
                EXPECT_FALSE(a->text().isEmpty());
        }
    }
}

// The short reference's table of menus and keys is what a user checks a key
// against: each row names an item of that menu with the keys it answers, and
// every item of the File, Database and Help menus has its row.
TEST_F(AppTest, ShortReferenceListsTheMenuItemsWithTheirKeys) {
    // The application's resources are made available before the page is read from the :/help
    // resource path.
    ensureAppResources();
    QFile page(QStringLiteral(":/help/reference.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // A row has three cells: the menu's short name, which plus "Menu" gives the registry name
    // (File gives FileMenu), the item's caption, and its keys, whose markup is stripped by tags
    // before comparing.
    static const QRegularExpression rowPattern(
        QStringLiteral("<tr><td>(\\w+)</td><td>([^<]+)</td><td>(.*?)</td></tr>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));

    QSet<QString> listed;
    for (const QRegularExpressionMatch& m : rowPattern.globalMatch(html)) {
        const QString menuName = m.captured(1) + QStringLiteral("Menu");
        const QString caption = m.captured(2);
        SCOPED_TRACE((menuName + QLatin1Char(' ') + caption).toStdString());
        platform::MenuItem* menu = registry.item(menuName);
        ASSERT_NE(menu, nullptr);
        const QList<platform::MenuItem*> items = menu->items();
        const auto it = std::find_if(items.cbegin(), items.cend(), [&](platform::MenuItem* i) {
            return i->caption() == caption;
        });
        ASSERT_NE(it, items.cend());
        // The keys cell must list every shortcut in portable form joined by " or ", e.g.
        // "Ctrl+Alt+S or Ctrl+Shift+S" for Save as; an item without keys needs an empty cell.
        QStringList keys;
        for (const QKeySequence& k : (*it)->action()->shortcuts())
            keys << k.toString(QKeySequence::PortableText);
        EXPECT_EQ(m.captured(3).remove(tags).toStdString(),
                  keys.join(QStringLiteral(" or ")).toStdString());
        listed << (*it)->name();
    }
    // Edit items need no row, and separators never do.
    for (const char* menuName : {"FileMenu", "DatabaseMenu", "HelpMenu"})
        for (platform::MenuItem* it : registry.item(menuName)->items()) {
            if (it->isSeparator()) continue;
            EXPECT_TRUE(listed.contains(it->name())) << it->name().toStdString();
        }
}

TEST_F(AppTest, AccessorsFindTheirItemsAndNothingWithoutTheMenuBar) {
    // The macro turns each accessor name into a pair of its text and its function, so the list
    // always matches the accessors declared.
    const std::pair<const char*, platform::MenuItem* (*)()> accessors[] = {
#define ZELVO_ACCESSOR_ROW(n) {#n, &n},
        ZELVO_MENU_ACCESSORS(ZELVO_ACCESSOR_ROW)
#undef ZELVO_ACCESSOR_ROW
    };
    // 28 accessors in all, each checked to find the item of its own name.
    EXPECT_EQ(std::size(accessors), 28u);
    for (const auto& [name, get] : accessors) {
        platform::MenuItem* it = get();
        ASSERT_NE(it, nullptr) << name;
        EXPECT_EQ(it->name(), QLatin1String(name));
    }
    // With an empty registry installed the accessors find nothing and return null; the test
    // registry is put back for TearDown.
    platform::MenuRegistry bare;
    platform::setMenus(&bare);
    EXPECT_EQ(FileNew(), nullptr);
    platform::setMenus(&registry);
}

TEST_F(AppTest, HandlersAreFoundWhateverTheLetterCase) {
    // dispatch matches handler names without regard to letter case; both Help handlers open their
    // local page through the fake UI.
    EXPECT_TRUE(registry.dispatch("helpzelvodatafaq"));
    EXPECT_TRUE(registry.dispatch("HELPSHORTREFERENCE"));
    ASSERT_EQ(ui.urls.size(), 2);
    EXPECT_TRUE(ui.urls[0].endsWith("/faq.html"));
    EXPECT_TRUE(ui.urls[1].endsWith("/reference.html"));
    for (const QString& u : ui.urls)
        EXPECT_TRUE(QFile::exists(QUrl(u).toLocalFile()));

    // The document window registers six handlers under names that differ from
    // their items' names in letter case only.
    auto* w = new w_Base;
    const char* variants[] = {"FileSaveas",      "DatabaseNewrecord",     "DatabaseHideselection",
                              "DatabaseShowall", "DatabaseShowselection", "DatabaseSetvalue"};
    // Handlers registered for this window object; each listed name must resolve both as a menu
    // item and as one of these handlers.
    platform::MenuHandlers* h = registry.findHandlers(w);
    ASSERT_NE(h, nullptr);
    for (const char* v : variants) {
        EXPECT_NE(platform::menus().item(v), nullptr) << v;
        EXPECT_TRUE(h->has(v)) << v;
    }
    // The window was never shown, so deleting it directly is enough.
    delete w;
}

TEST_F(AppTest, EnablingWithNoWindowEmptyDatabaseAndShownRecords) {
    // With no target window only the application's own items and the auto-enabled ones (Quit, Find
    // and both Help items) are on.
    registry.setTarget(nullptr);
    registry.enablePass();
    EXPECT_EQ(enabledItems(), names("FileNew FileOpen FileConvert FileQuit AppleAboutZelvoData "
                                    "DatabaseFind HelpZelvoDataFAQ HelpShortreference"));

    // Items on for any document window whatever its records; the Edit items and the print items
    // stay off for an empty database.
    const QSet<QString> docItems =
        names("FileNew FileOpen FileConvert FileImport FileClose FileSave FileSaveas "
              "FileExport FileQuit DatabaseNewrecord DatabaseDuplicateRecord "
              "DatabaseFind DatabaseSort DatabaseShowall DatabaseShowselection "
              "DatabaseHideselection DatabaseInvertSelection DatabaseSetvalue "
              "DatabaseSerialNumber DatabaseDeleteSelection DatabaseResetWindows "
              "HelpZelvoDataFAQ HelpShortreference AppleAboutZelvoData");

    app->FileNew_Action();
    w_Base* empty = onlyWindow();
    ASSERT_NE(empty, nullptr);
    // setTarget pins the window the enable pass asks instead of the active one; unpinTarget at the
    // end lets later passes follow the active window again.
    registry.setTarget(empty);
    registry.enablePass();
    EXPECT_EQ(enabledItems(), docItems);
    empty->document().setModifiedApart(false);
    empty->close();
    flushDeletes();

    app->Event_OpenDocument(document("Shown.zd", 3));
    w_Base* shown = onlyWindow();
    ASSERT_NE(shown, nullptr);
    registry.setTarget(shown);
    registry.enablePass();
    // A document showing three records adds the four print items.
    EXPECT_EQ(enabledItems(),
              docItems + names("FilePageSetup FilePrint FilePrintPreview FilePrintLabel"));
    registry.unpinTarget();
}

// ---- Start-up and open-document requests ----------------------------------------

TEST_F(AppTest, StartWithoutDocumentsShowsOnlyTheApplicationWindow) {
    // An empty path list opens no document; the application window is shown with its four menu
    // titles.
    app->startWith({});
    EXPECT_TRUE(ZelvoData::documentWindows().isEmpty());
    ASSERT_NE(app->applicationWindow(), nullptr);
    EXPECT_TRUE(app->applicationWindow()->isVisible());
    EXPECT_EQ(app->applicationWindow()->menuBar()->actions().size(), 4);
}

// The start window names the three ways to a database and shows the program's icon.
TEST_F(AppTest, StartWindowNamesNewOpenAndConvertAndHasItsIcon) {
    app->startWith({});
    ApplicationWindow* start = app->applicationWindow();
    ASSERT_NE(start, nullptr);
    auto* hint = start->findChild<QLabel*>(QStringLiteral("Hint"));
    ASSERT_NE(hint, nullptr);
    for (const char* command : {"New", "Open", "Convert"})
        EXPECT_TRUE(hint->text().contains(QLatin1String(command))) << command;
    // The hint fits within the central widget's height, so none of it is cut off.
    EXPECT_LE(hint->sizeHint().height(), start->centralWidget()->height());
    // The icon is drawn, not just named: the SVG support is there.
    EXPECT_FALSE(start->windowIcon().pixmap(48).isNull());
    EXPECT_FALSE(QIcon(QStringLiteral(":/icons/zelvodata.svg")).pixmap(16).isNull());
}

// Choosers open in the active document's folder, else the last one used, else home.
TEST_F(AppTest, ChoosersOpenInTheDocumentsOrTheLastOrTheHomeFolder) {
    QDir(dir.path()).mkdir("docs");
    QDir(dir.path()).mkdir("last");
    const QString docs = dir.filePath("docs"), last = dir.filePath("last");
    // Each row gives the document's file, the last folder and the folder expected: an existing
    // document folder wins, and a folder that does not exist falls through to the next choice,
    // e.g. gone/a.zd with an existing last folder gives that last folder.
    struct Case {
        QString documentFile, lastFolder, expected;
    } cases[] = {
        {docs + "/a.zd", last, docs},
        {"", last, last},
        {dir.filePath("gone/a.zd"), last, last},
        {"", dir.filePath("gone"), QDir::homePath()},
        {"", "", QDir::homePath()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::chooserFolder(c.documentFile, c.lastFolder), c.expected)
            << c.documentFile.toStdString() << " " << c.lastFolder.toStdString();

    // A document window tells the choosers its file.
    const QString path = document("People.zd", 3);
    app->startWith({path});
    w_Base* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    // windowFilePath carries the document's path, which serves as the document file for the
    // choosers.
    EXPECT_EQ(w->windowFilePath(), path);
}

TEST_F(AppTest, StartOpensEveryDocumentNamedAndIgnoresThePrefsFile) {
    const QString a = document("Alpha.zd", 4);
    const QString b = document("Beta.zd", 2);
    // Files named like the program's prefs file are skipped in any letter case and any folder; the
    // same name with the .zd extension is an ordinary document and opens.
    const QString prefs = document("ZelvoData Prefs", 1);
    QDir(dir.path()).mkdir("other");
    const QString prefsUpper = document("other/ZELVODATA prefs", 1);
    const QString prefsDoc = document("ZelvoData Prefs.zd", 1);

    app->startWith({a, prefs, prefsUpper, b, prefsDoc});

    QStringList titles;
    for (w_Base* w : ZelvoData::documentWindows()) {
        titles << w->windowTitle();
        // Every document window carries the same menu bar.
        ASSERT_NE(w->menuWidget(), nullptr);
        EXPECT_EQ(w->menuBar()->actions().size(), 4);
    }
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Alpha.zd", "Beta.zd", "ZelvoData Prefs.zd"}));
    // Skipping a prefs-named file raises no message.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(" | ").toStdString();
    // Once the deletes have run, the start window is hidden because documents are open.
    flushDeletes();
    EXPECT_FALSE(app->applicationWindow()->isVisible());
}

TEST_F(AppTest, OpenedWindowsBecomeActiveAndAnswerTheirShortcuts) {
    // No pinned target: the items follow the window that is really active.
    app->startWith({document("Active.zd", 2)});
    w_Base* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    // Waits up to 2 s for the window system to activate the window; the enable pass then asks that
    // active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    registry.enablePass();
    EXPECT_TRUE(FileSave()->enabled());
    EXPECT_TRUE(FilePrint()->enabled());

    app->FileNew_Action();
    ASSERT_EQ(ZelvoData::documentWindows().size(), 2);
    QCoreApplication::processEvents();
    auto* fresh = qobject_cast<w_Base*>(QApplication::activeWindow());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, w);
    registry.enablePass();
    EXPECT_TRUE(FileSave()->enabled());
    EXPECT_FALSE(FilePrint()->enabled()) << "the new database shows no records";

    // The last document closed: the application window takes over.
    fresh->document().setModifiedApart(false);
    fresh->close();
    w->close();
    flushDeletes();
    EXPECT_TRUE(QTest::qWaitForWindowActive(app->applicationWindow(), 2000));
    registry.enablePass();
    EXPECT_FALSE(FileSave()->enabled());
    EXPECT_TRUE(FileNew()->enabled());
}

TEST_F(AppTest, PrintShortcutsActOnlyWhileRecordsAreShown) {
    app->startWith({document("Shown.zd", 2)});
    w_Base* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    registry.enablePass();
    // Both page-setup requests are cancelled by nullopt; the two modal scripts close the preview
    // and cancel the label window, in the order they open.
    ui.pageSetupAnswers = {std::nullopt, std::nullopt};
    const auto press = [](const char* button) {
        return [button](QWidget* d) {
            if (auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
        };
    };
    ui.modalScripts = {press("b_close"), press("b_cancel")};
    // Ctrl+Alt+P page setup, Ctrl+P print, Ctrl+Shift+P preview, Ctrl+L labels.
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup"}))
        << "page setup, then Print asks for page settings first; the preview asks nothing";
    EXPECT_EQ(ui.modalShown, QStringList({"PrintPreview", "LabelWindow"}));

    app->FileNew_Action();
    w_Base* empty = nullptr;
    for (w_Base* d : ZelvoData::documentWindows())
        if (d != w) empty = d;
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(empty, 2000));
    registry.enablePass();
    // The same four keys on the empty window: its print items are off, so neither list grows.
    QTest::keyClick(empty, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(empty, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(empty, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(empty, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ui.printDialogsShown.size(), 2) << "no records shown: nothing to print";
    EXPECT_EQ(ui.modalShown.size(), 2);
}

TEST_F(AppTest, RelativePathsAndRefusedFiles) {
    QFile junk(dir.filePath("notes.zd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("just some text\n");
    junk.close();
    const QString cwd = QDir::currentPath();
    document("Gamma.zd", 1);
    // Relative names resolve against the current folder at start-up, so it is changed only around
    // startWith and restored at once.
    QDir::setCurrent(dir.path());
    app->startWith({"Gamma.zd", "notes.zd"});
    QDir::setCurrent(cwd);

    w_Base* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    // The document keeps the absolute path, so later changes of the current folder do not affect
    // it.
    EXPECT_EQ(w->document().filePath(), QDir(dir.path()).absoluteFilePath("Gamma.zd"));
    // One message, for notes.zd, whose plain text is not a document.
    EXPECT_EQ(ui.messages.size(), 1);
    flushDeletes();
    // The refused file left no window behind, shown or hidden.
    int documents = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        documents += qobject_cast<w_Base*>(t) ? 1 : 0;
    EXPECT_EQ(documents, 1);
}

TEST_F(AppTest, ApplicationWindowReturnsWhenTheLastDocumentCloses) {
    app->startWith({document("Delta.zd", 2)});
    flushDeletes();
    EXPECT_FALSE(app->applicationWindow()->isVisible());
    w_Base* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    w->close();
    flushDeletes();
    EXPECT_TRUE(app->applicationWindow()->isVisible());
}

TEST_F(AppTest, CancelledOpenAndConvertLeaveNoWindow) {
    // Two empty answers cancel the file choosers of both Open and Convert.
    ui.openAnswers = {"", ""};
    app->FileOpen_Action();
    app->FileConvert_Action();
    flushDeletes();
    EXPECT_TRUE(ZelvoData::documentWindows().isEmpty());
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<w_Base*>(t), nullptr);
    // Nothing of them is left to ask about when quitting.
    EXPECT_TRUE(app->quit());
    // No save prompt or other modal dialog was run.
    EXPECT_TRUE(ui.modalShown.isEmpty());
}

TEST_F(AppTest, AboutRunsModallyAndClosesThroughOk) {
    ui.modalScripts.push_back([](QWidget* d) {
        auto* about = qobject_cast<AboutWindow*>(d);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->s_version()->text(), "ZelvoData 0.75");
        about->PushButton1()->click();
    });
    // dispatch gives false here as for FileQuit below; the script checks the version text and
    // clicks OK inside the modal run.
    EXPECT_FALSE(registry.dispatch("AppleAboutZelvoData"));
    EXPECT_EQ(ui.modalShown, QStringList({"AboutWindow"}));
    EXPECT_EQ(app->ShortVersion, "ZelvoData 0.75");
    EXPECT_EQ(app->LongVersion, app->PackageInfo);
    // Minor and bug versions read as tens and units must give the 75 of 0.75.
    EXPECT_EQ(app->MinorVersion * 10 + app->BugVersion, 75);
}

// ---- Quit and unsaved changes -----------------------------------------------------

enum class Answer { Save, DontSave, Cancel };

// A modal script for the save prompt: it checks that the dialog is SaveChanges with its question,
// then clicks the chosen button. An ASSERT inside the lambda returns only from the lambda.
std::function<void(QWidget*)> answer(Answer a) {
    return [a](QWidget* d) {
        auto* prompt = qobject_cast<SaveChanges*>(d);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->s_text()->text().startsWith("Save changes in '"));
        switch (a) {
        case Answer::Save:
            prompt->b_OK()->click();
            break;
        case Answer::DontSave:
            prompt->b_dont()->click();
            break;
        case Answer::Cancel:
            prompt->b_cancel()->click();
            break;
        }
    };
}

TEST_F(AppTest, QuitWithoutChangesClosesEverythingSilently) {
    app->startWith({document("Quiet.zd", 2)});
    EXPECT_TRUE(app->quit());
    flushDeletes();
    EXPECT_TRUE(ZelvoData::documentWindows().isEmpty());
    EXPECT_TRUE(ui.modalShown.isEmpty());
    EXPECT_FALSE(app->applicationWindow()->isVisible());
}

TEST_F(AppTest, QuitAnswersOfTheSavePrompt) {
    struct Case {
        const char* what;
        Answer answer;
        bool quits;
        qint64 recordsOnDisk;
    };
    // Each case opens a two-record file, adds one unsaved record and quits; the file then holds
    // three records only if Save was answered.
    const Case cases[] = {
        {"cancel keeps the window and the program", Answer::Cancel, false, 2},
        {"don't save closes and leaves the file", Answer::DontSave, true, 2},
        {"save writes the change and closes", Answer::Save, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = document("Epsilon.zd", 2);
        app->startWith({path});
        w_Base* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        // The record is added in memory only and the document marked modified, so quitting has to
        // ask.
        w->base()->makeRecord("added\tby the test", "\t");
        w->document().setModifiedApart(true);
        ui.modalScripts.push_back(answer(c.answer));

        // Quit goes through the menu handler, whose dispatch returns false in every case, even
        // when the program ends.
        EXPECT_EQ(registry.dispatch("FileQuit"), false);
        flushDeletes();
        EXPECT_EQ(ui.modalShown.size(), 1);
        ui.modalShown.clear();
        EXPECT_EQ(ZelvoData::documentWindows().size(), c.quits ? 0 : 1);

        auto reread = std::make_shared<Zelvobase>();
        reread->init();
        // The file is read into a fresh database to see what quitting left on disk.
        ASSERT_TRUE(storage::readDocumentFile(path, reread, false).ok);
        EXPECT_EQ(reread->record.count(), c.recordsOnDisk);

        // Only the cancelled case leaves a window, still modified; it is closed without asking
        // before the next case.
        for (w_Base* left : ZelvoData::documentWindows()) {
            EXPECT_TRUE(left->document().isModified());
            left->document().setModifiedApart(false);
            left->close();
        }
        flushDeletes();
    }
}

TEST_F(AppTest, QuitStopsWhenSavingDoesNotHappen) {
    // A new document whose save chooser is cancelled: nothing written, window stays.
    app->FileNew_Action();
    ui.modalScripts.push_back(answer(Answer::Save));
    // An empty save path cancels the chooser, so Save writes nothing and the quit stops.
    ui.saveAnswers = {""};
    EXPECT_FALSE(app->quit());
    EXPECT_EQ(ZelvoData::documentWindows().size(), 1);
    EXPECT_TRUE(onlyWindow()->document().isModified());

    // A document whose folder has gone: the write fails, is reported, the window stays.
    w_Base* w = onlyWindow();
    w->document().setModifiedApart(false);
    w->close();
    flushDeletes();
    app->startWith({document("Zeta.zd", 1)});
    w = onlyWindow();
    ASSERT_NE(w, nullptr);
    // Pointing the document into a folder that does not exist makes the save fail.
    w->document().setFilePath(dir.filePath("gone/Zeta.zd"));
    w->document().setModifiedApart(true);
    ui.modalScripts.push_back(answer(Answer::Save));
    EXPECT_FALSE(app->quit());
    EXPECT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ZelvoData::documentWindows().size(), 1);
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(AppTest, QuitStopsAtTheFirstWindowThatStaysOpen) {
    app->startWith({document("One.zd", 1), document("Two.zd", 1)});
    // Both windows are modified; Cancel in the first prompt must end the quit before the second
    // window is asked.
    for (w_Base* w : ZelvoData::documentWindows())
        w->document().setModifiedApart(true);
    // Only one answer is queued: a second prompt would fail the test.
    ui.modalScripts.push_back(answer(Answer::Cancel));
    EXPECT_FALSE(app->quit());
    EXPECT_EQ(ZelvoData::documentWindows().size(), 2);
    EXPECT_EQ(ui.modalShown.size(), 1);
}

// ---- Documents held nowhere else ----------------------------------------------------

// What a document window holds that no file does (converted or imported
// text) asks before the window goes, by the close box, File > Close or Quit,
// also after the steps since were taken back; a document its file holds
// closes without a word. Save writes it where the chooser says, Don't Save
// closes, Cancel keeps the window and ends the quit.
TEST_F(AppTest, ClosingADocumentNoFileHoldsAsksFirst) {
    enum class Kind {
        Converted,           // File > Convert
        ConvertedStepUndone, // converted, another text imported, then Ctrl+Z
        ImportedIntoNew,     // File > New, then File > Import
        ImportedIntoOpened,  // an opened document, then File > Import
        ConvertedThenSaved,  // converted, then File > Save
        ImportedThenUndone,  // an opened document, File > Import, then Ctrl+Z
        ConvertedEmpty,      // a text without a line: nothing to lose
    };
    enum class Way { CloseBox, FileClose, Quit };
    struct Case {
        const char* what;
        Kind kind;
        bool asks;
    };
    // asks tells whether closing shows the save prompt; a saved document, an import undone to its
    // opened file and an empty conversion close silently.
    const Case kinds[] = {
        {"converted", Kind::Converted, true},
        {"converted, a step taken back", Kind::ConvertedStepUndone, true},
        {"imported into a new document", Kind::ImportedIntoNew, true},
        {"imported into an opened document", Kind::ImportedIntoOpened, true},
        {"converted, then saved", Kind::ConvertedThenSaved, false},
        {"imported into an opened document, taken back", Kind::ImportedThenUndone, false},
        {"converted from an empty text", Kind::ConvertedEmpty, false},
    };
    const std::pair<Way, const char*> ways[] = {
        {Way::CloseBox, "close box"}, {Way::FileClose, "Ctrl+W"}, {Way::Quit, "Ctrl+Q"}};
    const std::pair<Answer, const char*> answers[] = {
        {Answer::Save, "Save"}, {Answer::DontSave, "Don't Save"}, {Answer::Cancel, "Cancel"}};

    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("people.csv", "Ann,Rome\r\nBob,Oslo\r\n");
    write("more.csv", "Cy,Lima\r\n");
    write("empty.csv", "\r\n\r\n");
    // Queues the file for the next open chooser and the first button, UTF8, for the encoding
    // question that follows it.
    auto chooseText = [&](const char* name) {
        ui.openAnswers.push_back(dir.filePath(QString::fromLatin1(name)));
        ui.dialogAnswers.push_back(platform::DialogButton::Action); // UTF-8
    };
    // Waits for activation and runs an enable pass so this window's menu shortcuts are live.
    auto active = [&](w_Base* w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        registry.enablePass();
    };
    // The document of the kind, in its shown window; its records.
    auto make = [&](Kind kind) -> std::pair<w_Base*, qint64> {
        w_Base* w = nullptr;
        switch (kind) {
        case Kind::Converted:
        case Kind::ConvertedStepUndone:
        case Kind::ConvertedThenSaved:
            chooseText("people.csv");
            app->FileConvert_Action();
            break;
        case Kind::ConvertedEmpty:
            chooseText("empty.csv");
            app->FileConvert_Action();
            break;
        case Kind::ImportedIntoNew:
            app->FileNew_Action();
            break;
        case Kind::ImportedIntoOpened:
        case Kind::ImportedThenUndone:
            app->startWith({document("Opened.zd", 2)});
            break;
        }
        w = onlyWindow();
        if (!w) return {nullptr, 0};
        active(w);
        switch (kind) {
        case Kind::ConvertedStepUndone:
        case Kind::ImportedIntoNew:
        case Kind::ImportedIntoOpened:
        case Kind::ImportedThenUndone:
            chooseText("more.csv");
            QTest::keyClick(w, Qt::Key_I, Qt::ControlModifier);
            EXPECT_EQ(w->document().undoStack().undoText(), "Import");
            break;
        case Kind::ConvertedThenSaved:
            ui.saveAnswers.push_back(dir.filePath("Saved.zd"));
            QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(w->document().filePath(), dir.filePath("Saved.zd"));
            break;
        default:
            break;
        }
        if (kind == Kind::ConvertedStepUndone || kind == Kind::ImportedThenUndone) {
            registry.enablePass();
            // Ctrl+Z is sent to the record list so the undo reaches the document; afterwards the
            // undo stack is clean again.
            QTest::keyClick(w->listPage().recordList(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(w->document().undoStack().isClean()) << "back where it started";
        }
        // The record count is taken now to compare with what Save writes later.
        return {w, w->base()->record.count()};
    };

    for (const Case& k : kinds) {
        for (const auto& [way, wayName] : ways) {
            for (const auto& [answered, answerName] : answers) {
                // A document that does not ask is closed once per way.
                if (!k.asks && answered != Answer::Save) continue;
                SCOPED_TRACE(std::string(k.what) + ", " + wayName +
                             (k.asks ? std::string(", ") + answerName : std::string()));
                // Out.zd is removed first, so finding it afterwards shows a save made in this
                // round.
                QFile::remove(dir.filePath("Out.zd"));
                auto [w, records] = make(k.kind);
                ASSERT_NE(w, nullptr);
                ui.modalShown.clear();
                if (k.asks) {
                    ui.modalScripts.push_back(answer(answered));
                    if (answered == Answer::Save) ui.saveAnswers.push_back(dir.filePath("Out.zd"));
                }
                // Closing may delete the window; the QPointer then turns null instead of dangling.
                QPointer<w_Base> guard(w);
                switch (way) {
                case Way::CloseBox:
                    // Closing the window handle takes the window system's close path, as the close
                    // box does.
                    w->windowHandle()->close();
                    break;
                case Way::FileClose:
                    QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
                    break;
                case Way::Quit:
                    QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
                    break;
                }
                flushDeletes();
                // A script still queued means the prompt never ran; the queue is cleared either
                // way so the next round starts empty.
                EXPECT_TRUE(ui.modalScripts.empty()) << "the save prompt was not shown";
                ui.modalScripts.clear();
                EXPECT_EQ(ui.modalShown, k.asks ? QStringList{"SaveChanges"} : QStringList());
                const bool stays = k.asks && answered == Answer::Cancel;
                EXPECT_EQ(ZelvoData::documentWindows().size(), stays ? 1 : 0);
                // A kept window must still be visible; any other is deleted or at least hidden.
                EXPECT_EQ(bool(guard) && guard->isVisible(), stays);
                const bool saved = k.asks && answered == Answer::Save;
                EXPECT_EQ(QFileInfo::exists(dir.filePath("Out.zd")), saved);
                if (saved && QFileInfo::exists(dir.filePath("Out.zd"))) {
                    auto reread = std::make_shared<Zelvobase>();
                    reread->init();
                    EXPECT_TRUE(
                        storage::readDocumentFile(dir.filePath("Out.zd"), reread, false).ok);
                    EXPECT_EQ(reread->record.count(), records);
                }
                if (stays && guard) {
                    EXPECT_TRUE(guard->document().isModified());
                    // The quit ended with the window: the program goes on.
                    EXPECT_FALSE(app->applicationWindow()->isVisible());
                    // Marked unmodified and with a clean undo stack, the window closes this time
                    // without asking.
                    guard->document().setModifiedApart(false);
                    guard->document().undoStack().setClean();
                    guard->close();
                    flushDeletes();
                }
                EXPECT_TRUE(ZelvoData::documentWindows().isEmpty());
                // Save answers and messages unused by a silent close are dropped before the next
                // round.
                ui.saveAnswers.clear();
                ui.messages.clear();
            }
        }
    }
}

// Quit asks each converted window in turn and the opened one not at all;
// Save in the second prompt writes that window's records, and the program ends.
TEST_F(AppTest, QuitAsksEveryConvertedWindow) {
    // Texts of one and two lines give converted windows of one and two records.
    for (const char* name : {"one.csv", "two.csv"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(name) == "one.csv" ? "a,b\r\n" : "c,d\r\ne,f\r\n");
        f.close();
        ui.openAnswers.push_back(dir.filePath(name));
        ui.dialogAnswers.push_back(platform::DialogButton::Action); // UTF-8
        app->FileConvert_Action();
    }
    app->startWith({document("Kept.zd", 1)});
    ASSERT_EQ(ZelvoData::documentWindows().size(), 3);
    // The window opened last is the active one.
    w_Base* kept = nullptr;
    // Only the opened document has a file path; the converted ones have none.
    for (w_Base* w : ZelvoData::documentWindows())
        if (!w->document().filePath().isEmpty()) kept = w;
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(kept, 2000));
    registry.enablePass();
    // Two prompts in turn: Don't Save for whichever window comes first, Save for the second,
    // written to Second.zd.
    ui.modalScripts = {answer(Answer::DontSave), answer(Answer::Save)};
    ui.saveAnswers = {dir.filePath("Second.zd")};
    QTest::keyClick(kept, Qt::Key_Q, Qt::ControlModifier);
    flushDeletes();
    EXPECT_EQ(ui.modalShown, QStringList({"SaveChanges", "SaveChanges"}));
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_TRUE(ZelvoData::documentWindows().isEmpty());
    EXPECT_FALSE(app->applicationWindow()->isVisible());
    auto reread = std::make_shared<Zelvobase>();
    reread->init();
    ASSERT_TRUE(storage::readDocumentFile(dir.filePath("Second.zd"), reread, false).ok);
    // The windows are asked in the desktop's order: either text's records.
    EXPECT_TRUE(reread->record.count() == 1 || reread->record.count() == 2);
}

// Closing the start window with no documents open quits; it stays hidden even after the deletes
// are flushed.
TEST_F(AppTest, ClosingTheApplicationWindowQuits) {
    app->startWith({});
    ASSERT_TRUE(app->applicationWindow()->isVisible());
    app->applicationWindow()->close();
    EXPECT_FALSE(app->applicationWindow()->isVisible());
    flushDeletes();
    EXPECT_FALSE(app->applicationWindow()->isVisible());
}

} // namespace
