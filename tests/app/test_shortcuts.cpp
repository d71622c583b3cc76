// Every menu shortcut from the boxes that hold the keyboard: the filter box of
// a document window, a value field of the record entry window, the long-text
// editor and the designer's panel. An enabled item's shortcut runs its
// command, whatever the box binds to the same key; the editing keys, and the
// keys of items that are off, stay the box's own. Typing in the boxes is as
// before. The cases run once more on a virtual X display, where Qt's text
// boxes bind keys of their own (Ctrl+E: end of line) that offscreen lacks.

#include "app/menu.h"
#include "app/zelvodata.h"
#include "model/filetype.h"
#include "platform/widgets/menus.h"
#include "tests/app/appsupport.h"
#include "tests/support/fakeui.h"
#include "ui/designer/w_layouter.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/recordlist.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "ui/entry/w_input.h"
#include "ui/entry/w_text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// A key with Ctrl, Alt or Meta as an X11 keyboard sends it: no printable text.
void press(QWidget* box, const QKeySequence& keys) {
    // Only the first chord of the sequence is sent. An empty text keeps a text box from typing a
    // character, as on X11, where a Ctrl combination carries none.
    const QKeyCombination k = keys[0];
    QTest::sendKeyEvent(QTest::Press, box, k.key(), QString(), k.keyboardModifiers());
    QTest::sendKeyEvent(QTest::Release, box, k.key(), QString(), k.keyboardModifiers());
}

// Undo, redo, cut, copy, paste and select all: the keys of the Edit menu's
// work on text, which the box with the focus does itself.
bool isEditingKey(const QKeySequence& keys) {
    // Every binding of each standard key counts, not only the first, since a platform may give one
    // action two keys.
    for (QKeySequence::StandardKey k :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy,
          QKeySequence::Paste, QKeySequence::SelectAll})
        if (QKeySequence::keyBindings(k).contains(keys)) return true;
    return false;
}

// An item with two shortcuts gives two entries, one per key.
struct Shortcut {
    QString item;
    QKeySequence keys;
    std::string name() const {
        // Used as the trace label of each case, for example "FileSaveas Ctrl+Shift+S".
        return (item + u' ' + keys.toString(QKeySequence::PortableText)).toStdString();
    }
};

// Every item of the menu bar that has a shortcut, once per key.
QList<Shortcut> everyShortcut() {
    QList<Shortcut> out;
    // Submenus are walked recursively, so items at any depth are found; separators carry no action
    // and are skipped.
    std::function<void(const platform::MenuItem*)> walk = [&](const platform::MenuItem* menu) {
        for (const platform::MenuItem* it : menu->items()) {
            if (it->isMenu())
                walk(it);
            else if (!it->isSeparator())
                for (const QKeySequence& k : it->action()->shortcuts())
                    out.append({it->name(), k});
        }
    };
    for (const platform::MenuItem* m : platform::menus().menus())
        walk(m);
    return out;
}

// The items with a shortcut that are on, in menu order.
std::string enabledShortcutItems() {
    QStringList on;
    for (const Shortcut& s : everyShortcut())
        if (platform::menus().item(s.item)->enabled() && !on.contains(s.item)) on << s.item;
    return on.join(' ').toStdString();
}

// What a text box shows.
struct BoxState {
    QString text;
    int cursor = 0;
    QString selected;
    bool operator==(const BoxState&) const = default;
};

void PrintTo(const BoxState& s, std::ostream* os) {
    *os << '"' << s.text.toStdString() << "\" cursor " << s.cursor << " selected \""
        << s.selected.toStdString() << '"';
}

BoxState stateOf(const QWidget* box) {
    // Callers pass only line edits and plain-text edits, so anything that is not a line edit is
    // read as the latter.
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return {e->text(), e->cursorPosition(), e->selectedText()};
    const auto* p = qobject_cast<const QPlainTextEdit*>(box);
    return {p->toPlainText(), p->textCursor().position(), p->textCursor().selectedText()};
}

// The text, with `length` characters selected from `start`; no history.
void setState(QWidget* box, const QString& text, int start, int length) {
    // setText and setPlainText both start a fresh undo history, so undo and redo in a case can
    // only undo that case's own typing.
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(text);
        e->setSelection(start, length);
        return;
    }
    auto* p = qobject_cast<QPlainTextEdit*>(box);
    p->setPlainText(text);
    QTextCursor c = p->textCursor();
    // The anchor is placed first and the cursor moved with KeepAnchor, so the cursor ends after
    // the selection: start 3 and length 2 on "hello world" select "lo" with the cursor at 5.
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    p->setTextCursor(c);
}

// What the box's own key handling makes of a key: a box of its kind, alone,
// in the same state, given the key with no menu and no shortcut around it.
BoxState ownKey(const QWidget* box, const QKeySequence& keys) {
    // A fresh, unparented box of the same kind has no window, menu or actions around it, so any
    // effect it shows comes from its own key handling.
    std::unique_ptr<QWidget> alone;
    if (qobject_cast<const QLineEdit*>(box))
        alone = std::make_unique<QLineEdit>();
    else
        alone = std::make_unique<QPlainTextEdit>();
    const BoxState s = stateOf(box);
    // The cursor is taken to be at the selection's end, where setState leaves it: cursor 5 with
    // "lo" selected gives anchor 3.
    const int anchor = s.selected.isEmpty() ? s.cursor : s.cursor - int(s.selected.size());
    setState(alone.get(), s.text, anchor, int(s.selected.size()));
    const QKeyCombination k = keys[0];
    // As in press, the event carries no text; it is sent straight to the box instead of through a
    // window.
    QKeyEvent down(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QApplication::sendEvent(alone.get(), &down);
    return stateOf(alone.get());
}

// Shows a window as exec() shows it: modal, in front, with the keyboard.
void showModal(QWidget* d) {
    // Application modality makes activeModalWidget() report this window, which the walks compare
    // against after each key.
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
    d->activateWindow();
    // The keys that follow go to the active window, so nothing is pressed until this one is
    // active.
    ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
}

void focus(QWidget* box) {
    // A click takes the focus as a person would; the case stops if the box does not accept it.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
}

void flushDeletes() {
    // Deferred deletes are not run by processEvents alone, so they are sent explicitly; after
    // this, a closed window is gone and a QPointer to it is null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Typing in a box that holds "abc" with the cursor at its end, the clipboard "pq".
struct Typing {
    const char* what;
    std::function<void(QWidget*)> keys;
    const char* text;
    const char* clipboard;
};

// Each case starts from "abc", cursor at the end, clipboard "pq". For the arrows: two Lefts put
// the cursor after "a", "x" gives "ax|bc", Right moves past "b", and "y" gives "axbyc".
const Typing typing[] = {
    {"letters", [](QWidget* b) { QTest::keyClicks(b, "de"); }, "abcde", "pq"},
    {"shift and a letter", [](QWidget* b) { QTest::keyClick(b, 'D', Qt::ShiftModifier); }, "abcD",
     "pq"},
    {"arrows",
     [](QWidget* b) {
         QTest::keyClick(b, Qt::Key_Left);
         QTest::keyClick(b, Qt::Key_Left);
         QTest::keyClicks(b, "x");
         QTest::keyClick(b, Qt::Key_Right);
         QTest::keyClicks(b, "y");
     },
     "axbyc", "pq"},
    {"home and end",
     [](QWidget* b) {
         QTest::keyClick(b, Qt::Key_Home);
         QTest::keyClicks(b, "x");
         QTest::keyClick(b, Qt::Key_End);
         QTest::keyClicks(b, "y");
     },
     "xabcy", "pq"},
    {"backspace", [](QWidget* b) { QTest::keyClick(b, Qt::Key_Backspace); }, "ab", "pq"},
    {"delete",
     [](QWidget* b) {
         QTest::keyClick(b, Qt::Key_Home);
         QTest::keyClick(b, Qt::Key_Delete);
     },
     "bc", "pq"},
    {"select all, then a letter",
     [](QWidget* b) {
         press(b, QKeySequence::SelectAll);
         QTest::keyClicks(b, "z");
     },
     "z", "pq"},
    {"copy",
     [](QWidget* b) {
         press(b, QKeySequence::SelectAll);
         press(b, QKeySequence::Copy);
     },
     "abc", "abc"},
    {"cut",
     [](QWidget* b) {
         press(b, QKeySequence::SelectAll);
         press(b, QKeySequence::Cut);
     },
     "", "abc"},
    {"paste", [](QWidget* b) { press(b, QKeySequence::Paste); }, "abcpq", "pq"},
    {"undo",
     [](QWidget* b) {
         QTest::keyClicks(b, "de");
         press(b, QKeySequence::Undo);
     },
     "abc", "pq"},
    {"redo",
     [](QWidget* b) {
         QTest::keyClicks(b, "de");
         press(b, QKeySequence::Undo);
         // Redo is pressed as Ctrl+Shift+Z itself, since the first binding of the standard Redo
         // key depends on the platform.
         press(b, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
     },
     "abcde", "pq"},
};

class Shortcuts : public ::testing::Test {
public:
    void SetUp() override {
        // Under X11 the clash being tested must really exist: Ctrl+E is also the Export item's key
        // in the table below.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine)
                            .contains(QKeySequence(Qt::CTRL | Qt::Key_E)))
                << "on X11 a text box's Ctrl+E is its end of the line";
        }
        // Test mode sends QStandardPaths to test locations, so the run touches no real user files.
        QStandardPaths::setTestModeEnabled(true);
        // A fresh registry is installed for each test and the previous one is kept, so TearDown
        // can put it back.
        previousMenus = platform::setMenus(&registry);
        // The file types are set up once per process; later tests find them present.
        if (!FileTypes::ZelvoDataType()) FileTypes::Initialize();
        app = std::make_unique<ZelvoData>();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // Windows go before the application, and the deletes are flushed before the old registry
        // returns, so nothing made during the test outlives it.
        closeAll();
        app.reset();
        flushDeletes();
        platform::setMenus(previousMenus);
    }

    // A new document of five records whose names all hold "rec", in a window
    // of its own, in front.
    w_Base* open() {
        auto db = std::make_shared<Zelvobase>();
        db->init();
        db->addfield(0, QStringLiteral("Name"), 0, false);
        db->addfield(0, QStringLiteral("City"), 0, false);
        // Each record is one tab-separated line, such as "rec3\tcity3", so all five names hold
        // "rec".
        for (int i = 1; i <= 5; ++i)
            db->makeRecord(QStringLiteral("rec%1\tcity%1").arg(i), QStringLiteral("\t"));
        // The counter gives each document of a test a new file name, Walk1.zd, Walk2.zd and so on.
        const QString path = dir.filePath(QStringLiteral("Walk%1.zd").arg(++documents));
        if (!apptest::writeDocument(path, db)) {
            ADD_FAILURE() << "no document";
            return nullptr;
        }
        app->Event_OpenDocument(path);
        const QList<w_Base*> windows = ZelvoData::documentWindows();
        // Failures are added rather than asserted, so the function can still return null to its
        // caller.
        if (windows.isEmpty()) {
            ADD_FAILURE() << "the document did not open";
            return nullptr;
        }
        // The newest document window is taken to be the last in the list.
        w_Base* w = windows.last();
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
        return w;
    }
    // Without the save prompt.
    void closeAll() {
        // Deleting the windows directly sends no close event, which is why no save prompt appears.
        for (w_Base* w : ZelvoData::documentWindows())
            delete w;
        flushDeletes();
    }
    // Nothing queued for the next case.
    void dropAnswers() {
        // Answers a case queued but never used would otherwise feed the next case's dialogs.
        ui.modalScripts.clear();
        ui.openAnswers.clear();
        ui.saveAnswers.clear();
        ui.pageSetupAnswers.clear();
    }
    // A fresh desktop record for the next case.
    void forget() {
        ui.modalShown.clear();
        ui.openTitles.clear();
        ui.saveTitles.clear();
        ui.printDialogsShown.clear();
        ui.messages.clear();
        ui.dialogs.clear();
        ui.urls.clear();
    }
    // Everything a command could have done.
    std::string happenings() const {
        // One string captures every record the fake desktop keeps and each window's data, so
        // comparing it before and after a key shows whether anything happened at all.
        QStringList s = {
            "modal " + ui.modalShown.join(','),  "open " + ui.openTitles.join(','),
            "save " + ui.saveTitles.join(','),   "print " + ui.printDialogsShown.join(','),
            "messages " + ui.messages.join(','), "dialogs " + QString::number(ui.dialogs.size()),
            "urls " + ui.urls.join(',')};
        for (w_Base* w : ZelvoData::documentWindows())
            s << QStringLiteral("window: %1 records, %2 steps, %3 highlighted")
                     .arg(w->base()->record.count())
                     .arg(w->document().undoStack().count())
                     .arg(highlighted(w));
        return s.join(" | ").toStdString();
    }
    static int highlighted(const w_Base* w) {
        int n = 0;
        // Among the records listed in sel, those whose own sel() is set are counted.
        for (qint64 s : w->base()->sel)
            n += w->base()->record[s]->sel() ? 1 : 0;
        return n;
    }
    static void clickRow(w_Base* w, int row) {
        QTableView* list = w->listPage().recordList();
        // The click lands in the centre of the row's first cell, as a person would click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    void answerQuestion(bool yes) {
        // The script runs when the next modal window shows, clicking OK or Cancel; a wrong window
        // fails the assertion inside the script only.
        ui.modalScripts.push_back([yes](QWidget* d) {
            auto* q = qobject_cast<YesNo*>(d);
            ASSERT_NE(q, nullptr) << "expected the yes/no question";
            (yes ? q->b_OK() : q->b_cancel())->click();
        });
    }

    // Every shortcut from a box of a modal window: none runs a command, and
    // each key does what the box alone does with it. `on` names the items
    // the window leaves on.
    void walkModal(QWidget* box, const std::string& on) {
        // The enabled states are recomputed first, for the window now in front.
        registry.enablePass();
        EXPECT_EQ(enabledShortcutItems(), on);
        for (const Shortcut& s : everyShortcut()) {
            SCOPED_TRACE(s.name());
            ASSERT_TRUE(box->hasFocus());
            // Each key starts from "hello world" with "lo" selected and the cursor at 5, so cut,
            // copy and delete have something to act on.
            setState(box, QStringLiteral("hello world"), 3, 2);
            // The expected result is taken before the real press changes the box.
            const BoxState own = ownKey(box, s.keys);
            const std::string before = happenings();
            press(box, s.keys);
            EXPECT_EQ(happenings(), before);
            EXPECT_EQ(stateOf(box), own);
            // The modal window must still be in front: no key closed it or opened another.
            EXPECT_EQ(QApplication::activeModalWidget(), box->window());
            EXPECT_EQ(enabledShortcutItems(), on);
        }
    }
    // The typing cases in a box, which then holds "abc" with the cursor at its end.
    void typeIn(QWidget* box) {
        for (const Typing& c : typing) {
            SCOPED_TRACE(c.what);
            // The clipboard is reset for each case, since copy and cut change it.
            QGuiApplication::clipboard()->setText(QStringLiteral("pq"));
            setState(box, QStringLiteral("abc"), 3, 0);
            c.keys(box);
            EXPECT_EQ(stateOf(box).text.toStdString(), c.text);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard);
            EXPECT_TRUE(box->hasFocus());
        }
        setState(box, QStringLiteral("abc"), 3, 0);
    }

    // Runs f in the first value field of the entry window, opened by a double
    // click on the first record.
    void inEntry(const std::function<void(w_Input*, QWidget*)>& f) {
        w_Base* w = open();
        ASSERT_NE(w, nullptr);
        // The script is queued before the double click because the entry window runs modally: the
        // fake desktop runs it while the window is shown, so f executes inside it, and the empty
        // queue below proves the window came up.
        ui.modalScripts.push_back([f](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            showModal(in);
            focus(in->Field(0));
            f(in, in->Field(0));
        });
        QTableView* list = w->listPage().recordList();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualRect(list->model()->index(0, 0)).center());
        EXPECT_TRUE(ui.modalScripts.empty()) << "the entry window did not open";
    }
    // Runs f in the long-text editor of the entry window's first field.
    void inEditor(const std::function<void(w_Text*, QWidget*)>& f) {
        inEntry([this, f](w_Input* in, QWidget*) {
            // The editor's own script is queued from within the entry window's script, just before
            // the triangle click that opens it.
            ui.modalScripts.push_back([f](QWidget* d) {
                auto* t = qobject_cast<w_Text*>(d);
                ASSERT_NE(t, nullptr);
                showModal(t);
                focus(t->tw_text());
                f(t, t->tw_text());
            });
            QTest::mouseClick(in->FieldTriangle(0), Qt::LeftButton);
            EXPECT_TRUE(ui.modalScripts.empty()) << "the long-text editor did not open";
        });
    }
    // Runs f in the designer of a new layout.
    void inDesigner(const std::function<void(w_Layouter*)>& f) {
        w_Base* w = open();
        ASSERT_NE(w, nullptr);
        ui.modalScripts.push_back([f](QWidget* d) {
            auto* l = qobject_cast<w_Layouter*>(d);
            ASSERT_NE(l, nullptr);
            showModal(l);
            f(l);
        });
        w->layoutPage().editLayout(true, 0, 0);
        EXPECT_TRUE(ui.modalScripts.empty()) << "the designer did not open";
    }

    testsupport::FakeUi ui;
    platform::MenuRegistry registry;
    platform::MenuRegistry* previousMenus = nullptr;
    QTemporaryDir dir;
    int documents = 0;
    std::unique_ptr<ZelvoData> app;
};

// What each enabled item's command shows when its shortcut is pressed in the
// filter box.
struct Command {
    const char* item;
    const char* keys;
    // prepare may be null; it runs before the filter box takes the focus, and check runs after the
    // key.
    std::function<void(Shortcuts&, w_Base*)> prepare;
    std::function<void(Shortcuts&, const QPointer<w_Base>&)> check;
};

TEST_F(Shortcuts, FromTheFilterBoxEveryEnabledItemRunsItsCommand) {
    using S = Shortcuts;
    using W = const QPointer<w_Base>&;
    const auto modal = [](const char* item, const char* keys, const char* window) {
        return Command{
            item, keys, [](S& t, w_Base*) { t.ui.modalScripts.push_back([](QWidget*) {}); },
            [window](S& t, W) { EXPECT_EQ(t.ui.modalShown.join(',').toStdString(), window); }};
    };
    const auto chooser = [](const char* item, const char* keys) {
        // One empty answer is queued for the open dialog; exactly one dialog title and still only
        // one document window must follow.
        return Command{item, keys, [](S& t, w_Base*) { t.ui.openAnswers = {QString()}; },
                       [](S& t, W) {
                           EXPECT_EQ(t.ui.openTitles.size(), 1);
                           EXPECT_EQ(ZelvoData::documentWindows().size(), 1);
                       }};
    };
    const auto saveAs = [](const char* keys) {
        return Command{"FileSaveas", keys, [](S& t, w_Base*) { t.ui.saveAnswers = {QString()}; },
                       [](S& t, W) { EXPECT_EQ(t.ui.saveTitles.size(), 1); }};
    };
    const auto pageSetup = [](const char* item, const char* keys) {
        // FilePrint is expected to show the page setup as well, with nothing answered.
        return Command{item, keys, [](S& t, w_Base*) { t.ui.pageSetupAnswers = {std::nullopt}; },
                       [](S& t, W) {
                           EXPECT_EQ(t.ui.printDialogsShown.join(',').toStdString(), "pageSetup");
                       }};
    };
    const auto withRow = [](const char* item, const char* keys, qint64 shown, int marked,
                            qint64 records) {
        // Row 1, the second record, is clicked first. For Ctrl+2, that leaves 1 shown, 1
        // highlighted and 5 records; Ctrl+4 leaves 5 shown with 4 highlighted.
        return Command{item, keys, [](S&, w_Base* w) { S::clickRow(w, 1); },
                       [=](S&, W w) {
                           ASSERT_TRUE(w);
                           EXPECT_EQ(w->base()->sel.count(), shown);
                           EXPECT_EQ(S::highlighted(w), marked);
                           EXPECT_EQ(w->base()->record.count(), records);
                       }};
    };
    const QList<Command> commands = {
        chooser("FileOpen", "Ctrl+O"),
        chooser("FileConvert", "Ctrl+Alt+O"),
        chooser("FileImport", "Ctrl+I"),
        {"FileClose", "Ctrl+W", nullptr,
         [](S&, W w) { EXPECT_TRUE(w.isNull()) << "the window closed"; }},
        {"FileSave", "Ctrl+S",
         [](S& t, w_Base* w) {
             // Duplicating a record through the registry, not a key, makes the document modified;
             // the check wants it saved in place, with no save dialog.
             S::clickRow(w, 0);
             t.registry.dispatch(QStringLiteral("DatabaseDuplicateRecord"));
             ASSERT_TRUE(w->document().isModified());
         },
         [](S& t, W w) {
             ASSERT_TRUE(w);
             EXPECT_FALSE(w->document().isModified()) << "saved";
             EXPECT_TRUE(t.ui.saveTitles.isEmpty());
         }},
        saveAs("Ctrl+Alt+S"),
        saveAs("Ctrl+Shift+S"),
        modal("FileExport", "Ctrl+E", "w_export"),
        pageSetup("FilePageSetup", "Ctrl+Alt+P"),
        pageSetup("FilePrint", "Ctrl+P"),
        modal("FilePrintPreview", "Ctrl+Shift+P", "PrintPreview"),
        modal("FilePrintLabel", "Ctrl+L", "LabelWindow"),
        {"FileQuit", "Ctrl+Q", nullptr,
         [](S&, W) { EXPECT_TRUE(ZelvoData::documentWindows().isEmpty()) << "quit"; }},
        modal("DatabaseNewrecord", "Ctrl+N", "w_Input"),
        withRow("DatabaseDuplicateRecord", "Ctrl+Alt+N", 6, 1, 6),
        modal("DatabaseFind", "Ctrl+F", "w_Search"),
        modal("DatabaseSort", "Ctrl+R", "Sortwindow"),
        {"DatabaseShowall", "Ctrl+1",
         [](S& t, w_Base* w) {
             // One record is hidden first, leaving 4 shown; Ctrl+1 must bring all 5 back.
             S::clickRow(w, 1);
             t.registry.dispatch(QStringLiteral("DatabaseHideselection"));
             ASSERT_EQ(w->base()->sel.count(), 4);
         },
         [](S&, W w) {
             ASSERT_TRUE(w);
             EXPECT_EQ(w->base()->sel.count(), 5);
         }},
        withRow("DatabaseShowselection", "Ctrl+2", 1, 1, 5),
        withRow("DatabaseHideselection", "Ctrl+3", 4, 0, 5),
        withRow("DatabaseInvertSelection", "Ctrl+4", 5, 4, 5),
        {"DatabaseDeleteSelection", "Ctrl+D",
         [](S& t, w_Base* w) {
             S::clickRow(w, 1);
             // The deletion's question is answered yes, so one of the five records goes.
             t.answerQuestion(true);
         },
         [](S&, W w) {
             ASSERT_TRUE(w);
             EXPECT_EQ(w->base()->record.count(), 4);
         }},
        modal("AppleAboutZelvoData", "Ctrl+0", "AboutWindow"),
    };
    // A shortcut matches a row only if both the item and the key match, the key parsed as portable
    // text; any other shortcut gets null and is treated as the box's own key.
    const auto commandOf = [&](const Shortcut& s) -> const Command* {
        for (const Command& c : commands)
            if (s.item == QLatin1String(c.item) &&
                s.keys ==
                    QKeySequence::fromString(QLatin1String(c.keys), QKeySequence::PortableText))
                return &c;
        return nullptr;
    };

    // Every item with a shortcut is on but the editing keys': the box has no
    // text, so no undo.
    {
        w_Base* w = open();
        ASSERT_NE(w, nullptr);
        focus(w->listPage().e_filter());
        // With the box empty and focused, the enabled items must be exactly the table's items, in
        // menu order.
        registry.enablePass();
        QStringList expected;
        for (const Shortcut& e : everyShortcut())
            if (commandOf(e) && !expected.contains(e.item)) expected << e.item;
        EXPECT_EQ(enabledShortcutItems(), expected.join(' ').toStdString());
    }

    // Quit last: it ends the program's windows.
    QList<Shortcut> shortcuts = everyShortcut();
    // The partition is stable, so the other shortcuts keep their menu order.
    std::stable_partition(shortcuts.begin(), shortcuts.end(),
                          [](const Shortcut& s) { return s.item != QLatin1String("FileQuit"); });
    int ran = 0;
    for (const Shortcut& s : std::as_const(shortcuts)) {
        SCOPED_TRACE(s.name());
        // Each shortcut starts without windows, queued answers or desktop records, and on a fresh
        // document.
        closeAll();
        dropAnswers();
        forget();
        QPointer<w_Base> w = open();
        ASSERT_TRUE(w);
        const Command* command = commandOf(s);
        // prepare runs before the focus, since clicking a row takes the focus to the list.
        if (command && command->prepare) command->prepare(*this, w);
        QLineEdit* filter = w->listPage().e_filter();
        focus(filter);
        if (command) {
            // A table command must never share a key with text editing, which belongs to the box.
            ASSERT_FALSE(isEditingKey(s.keys));
            // Records left by prepare are dropped, so the check sees only what the key did.
            forget();
            press(filter, s.keys);
            // Deletes are flushed so that a window closed by Ctrl+W or Ctrl+Q makes w null before
            // the check.
            flushDeletes();
            command->check(*this, w);
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
            // Any answer left unused would mean the command never asked the question it was
            // expected to.
            EXPECT_TRUE(ui.modalScripts.empty() && ui.openAnswers.empty() &&
                        ui.saveAnswers.empty() && ui.pageSetupAnswers.empty())
                << "every queued answer was asked for";
            // When the window survives, the filter must stay empty: the key typed nothing.
            if (w) {
                EXPECT_EQ(filter->text().toStdString(), "");
            }
            ++ran;
        } else {
            // An editing key, or an item that is off (no undo yet): the box's own key.
            setState(filter, QStringLiteral("rec"), 1, 2);
            const BoxState own = ownKey(filter, s.keys);
            const std::string before = happenings();
            press(filter, s.keys);
            EXPECT_EQ(happenings(), before);
            EXPECT_EQ(stateOf(filter), own);
        }
    }
    // A table row whose key is not in the menus never runs, so the count falls short.
    EXPECT_EQ(ran, commands.size()) << "every command of the table has its shortcut";
}

TEST_F(Shortcuts, TheEntryWindowLeavesEveryItemOff) {
    bool walked = false;
    inEntry([&](w_Input*, QWidget* field) {
        // The empty string means no item is on while the entry window is in front.
        walkModal(field, "");
        walked = true;
    });
    EXPECT_TRUE(walked);
}

TEST_F(Shortcuts, TheLongTextEditorLeavesEveryItemOff) {
    bool walked = false;
    inEditor([&](w_Text*, QWidget* text) {
        walkModal(text, "");
        walked = true;
    });
    EXPECT_TRUE(walked);
}

TEST_F(Shortcuts, TheDesignerLeavesOnlyCutCopyAndPasteOnAndTheyActOnTheField) {
    bool walked = false;
    inDesigner([&](w_Layouter* l) {
        // Both fields are walked; each is given back its old text with no selection, so the second
        // walk and the designer see what they had.
        for (QLineEdit* field : {l->e_head(), l->e_LayoutName()}) {
            SCOPED_TRACE(field->objectName().toStdString());
            const QString was = field->text();
            focus(field);
            walkModal(field, "EditCut EditCopy EditPaste");
            setState(field, was, 0, 0);
        }
        walked = true;
    });
    EXPECT_TRUE(walked);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

TEST_F(Shortcuts, TypingInTheBoxesIsTheirOwn) {
    {
        SCOPED_TRACE("filter box");
        w_Base* w = open();
        ASSERT_NE(w, nullptr);
        QLineEdit* filter = w->listPage().e_filter();
        focus(filter);
        typeIn(filter);
        // Return in the filter box neither changes the text nor closes the window.
        QTest::keyClick(filter, Qt::Key_Return);
        EXPECT_EQ(filter->text().toStdString(), "abc");
        EXPECT_TRUE(w->isVisible());
        closeAll();
    }
    {
        SCOPED_TRACE("entry window");
        bool typed = false;
        inEntry([&](w_Input* in, QWidget* field) {
            typeIn(field);
            // Return in a value field acts as OK, and the typed "abc" is then read back from the
            // document's data.
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_FALSE(in->isVisible()) << "Return is OK";
            EXPECT_TRUE(in->wasAccepted());
            typed = true;
        });
        EXPECT_TRUE(typed);
        const QList<w_Base*> windows = ZelvoData::documentWindows();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows.first()->base()->record[1]->valueString(1).toStdString(), "abc");
        closeAll();
    }
    {
        SCOPED_TRACE("long-text editor");
        bool typed = false;
        inEditor([&](w_Text* t, QWidget* text) {
            typeIn(text);
            // In the long-text editor, Return adds a line break, and the editor stays open.
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_EQ(stateOf(text).text.toStdString(), "abc\n");
            EXPECT_TRUE(t->isVisible());
            typed = true;
        });
        EXPECT_TRUE(typed);
        closeAll();
    }
    {
        SCOPED_TRACE("designer");
        bool typed = false;
        inDesigner([&](w_Layouter* l) {
            focus(l->e_LayoutName());
            typeIn(l->e_LayoutName());
            QTest::keyClick(l->e_LayoutName(), Qt::Key_Return);
            EXPECT_TRUE(l->isVisible()) << "Return is no OK";
            EXPECT_EQ(l->e_LayoutName()->text().toStdString(), "abc");
            typed = true;
        });
        EXPECT_TRUE(typed);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

// The boxes' own bindings come from the desktop's key scheme, and the
// offscreen platform has none of X11's: the cases above, once more on a
// virtual X display.
TEST(ShortcutsOnX11, TheCasesHoldWithTheKeysOfX11) {
    // The run it starts is itself on xcb, so this check keeps that run from starting another.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "on X11 already";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";

    QProcess server;
    // With -displayfd 1 Xvfb picks a free display and writes its number to its standard output;
    // -noreset keeps the server up between clients.
    server.start(
        xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    // Reading stops at the first line break, or after 10 seconds with no output.
    while (!number.contains('\n') && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    number = number.trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A number such as "42" becomes the display ":42".
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The X libraries keep what they allocate to the end.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    // Without SESSION_MANAGER, the child run does not try to reach the desktop's session manager.
    env.remove(QStringLiteral("SESSION_MANAGER"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The same test program runs again with only the Shortcuts tests, five in all, which the
    // summary line below must report.
    run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Shortcuts.*"});
    ASSERT_TRUE(run.waitForStarted(5000));
    const bool finished = run.waitForFinished(240000);
    const QString out = QString::fromLocal8Bit(run.readAll());
    // The run is killed before the server is stopped, and the server is stopped whether or not the
    // run finished.
    if (!finished) run.kill();
    server.terminate();
    if (!server.waitForFinished(3000)) server.kill();
    ASSERT_TRUE(finished) << out.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 5 tests."))) << out.toStdString();
}

} // namespace
