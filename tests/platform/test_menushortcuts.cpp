// Menu shortcuts against the keys a text box binds itself, and which items a
// modal window leaves on.

#include "platform/widgets/menus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

bool isCtrlE(const QEvent* e) {
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_E && k->modifiers() == Qt::ControlModifier;
}

// Qt's line edit on X11 takes Ctrl+E to the end of the line and claims the key
// before any shortcut; the offscreen platform's key scheme has no such binding.
class EmacsLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && isCtrlE(e)) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (isCtrlE(e))
            end(false);
        else
            QLineEdit::keyPressEvent(e);
    }
};

// A key with Ctrl held, as an X11 keyboard sends it: no printable text.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QTest::sendKeyEvent(QTest::Press, w, key, QString(), mods);
    QTest::sendKeyEvent(QTest::Release, w, key, QString(), mods);
}

struct BoxKeys : ::testing::Test {
    platform::MenuRegistry registry;
    platform::MenuRegistry* previous = nullptr;
    QSet<QString> on; // what the window's pass switches on
    QStringList ran;  // commands handled
    std::unique_ptr<QMainWindow> window;
    EmacsLineEdit* box = nullptr;

    void SetUp() override {
        previous = platform::setMenus(&registry);
        platform::MenuItem* file = registry.addMenu("FileMenu", "File");
        file->addItem("FileSave", "Save", "Ctrl+S");
        file->addItem("FileExport", "Export…", "Ctrl+E");
        file->addItem("FileQuit", "Quit", "Ctrl+Q", true);
        platform::MenuItem* edit = registry.addMenu("EditMenu", "Edit");
        edit->addItem("EditCopy", "Copy", "Ctrl+C");
        edit->addItem("EditSelectall", "Select all", "Ctrl+A");
        edit->addItem("EditUndo", "Undo", "Ctrl+Z");
        edit->addItem("EditRedo", "Redo", "Ctrl+Shift+Z");

        window = std::make_unique<QMainWindow>();
        box = new EmacsLineEdit(QStringLiteral("abcd"));
        window->setCentralWidget(box);
        registry.buildMenuBar(window.get());
        record(registry.handlers(window.get()));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }
    void TearDown() override {
        window.reset();
        platform::setMenus(previous);
    }
    void record(platform::MenuHandlers& h) {
        for (const char* name : {"FileSave", "FileExport", "FileQuit", "EditCopy", "EditSelectall",
                                 "EditUndo", "EditRedo"})
            h.add(name, [this, name] {
                ran << name;
                return true;
            });
        h.enabler = [this] {
            for (const QString& n : std::as_const(on))
                registry.item(n)->setEnabled(true);
        };
    }
    // The names of the items that are on, in menu order.
    std::string enabledItems() const {
        QStringList out;
        for (const char* n : {"FileSave", "FileExport", "FileQuit", "EditCopy", "EditSelectall"})
            if (registry.item(n)->enabled()) out << n;
        return out.join(' ').toStdString();
    }
};

TEST_F(BoxKeys, AnEnabledItemWinsOverTheBoxAndTheEditingKeysStayWithIt) {
    struct Case {
        const char* what;
        QSet<QString> on;
        Qt::Key key;
        const char* ran;
        const char *text, *selected, *clipboard;
        int cursor;
    };
    const Case cases[] = {
        {"the menu's Export, not the end of the line",
         {"FileExport"},
         Qt::Key_E,
         "FileExport",
         "abcd",
         "bc",
         "",
         3},
        {"Export off: the box's own end of the line", {}, Qt::Key_E, "", "abcd", "", "", 4},
        {"a key the box leaves alone", {"FileSave"}, Qt::Key_S, "FileSave", "abcd", "bc", "", 3},
        {"Copy on: the box copies its text", {"EditCopy"}, Qt::Key_C, "", "abcd", "bc", "bc", 3},
        {"Select all on: the box selects its text",
         {"EditSelectall"},
         Qt::Key_A,
         "",
         "abcd",
         "abcd",
         "",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        on = c.on;
        ran.clear();
        QGuiApplication::clipboard()->clear();
        box->setText("abcd");
        box->setSelection(1, 2);
        press(box, c.key);
        EXPECT_EQ(ran.join(' ').toStdString(), c.ran);
        EXPECT_EQ(box->text().toStdString(), c.text);
        EXPECT_EQ(box->selectedText().toStdString(), c.selected);
        EXPECT_EQ(box->cursorPosition(), c.cursor);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard);
    }
}

// The program's keys serve the menu bar of the window the box is in; a box
// in a window without one keeps its own.
TEST_F(BoxKeys, ABoxInAWindowWithoutTheMenuBarKeepsItsKeys) {
    on = {"FileExport"};
    registry.application().enabler = [this] { registry.item("FileExport")->setEnabled(true); };
    QDialog plain;
    auto* other = new EmacsLineEdit(QStringLiteral("abcd"), &plain);
    (new QVBoxLayout(&plain))->addWidget(other);
    plain.show();
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &plain; }));
    other->setFocus();
    other->setCursorPosition(1);
    press(other, Qt::Key_E);
    EXPECT_EQ(ran.join(' ').toStdString(), "");
    EXPECT_EQ(other->cursorPosition(), 4);
    registry.application() = platform::MenuHandlers();
}

// A modal window carries no menu bar and the windows behind it take no
// commands: only what it switches on is on, auto-enabled items included.
TEST_F(BoxKeys, WhileAModalWindowIsOpenOnlyItsOwnItemsAreOn) {
    on = {"FileSave", "FileExport"};
    registry.application().enabler = [this] { registry.item("EditSelectall")->setEnabled(true); };
    registry.enablePass();
    EXPECT_EQ(enabledItems(), "FileSave FileExport FileQuit EditSelectall");

    QDialog dialog(window.get());
    auto* field = new EmacsLineEdit(QStringLiteral("abcd"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    registry.handlers(&dialog).enabler = [this] { registry.item("EditCopy")->setEnabled(true); };
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    registry.enablePass();
    EXPECT_EQ(enabledItems(), "EditCopy");

    field->setFocus();
    for (Qt::Key key : {Qt::Key_S, Qt::Key_E, Qt::Key_Q})
        press(field, key);
    EXPECT_EQ(ran.join(' ').toStdString(), "");
    EXPECT_TRUE(dialog.isVisible());

    dialog.hide();
    EXPECT_EQ(enabledItems(), "FileSave FileExport FileQuit EditSelectall")
        << "the pass when the modal window closes";
    registry.application() = platform::MenuHandlers();
}

// Undo and redo are the box's own while the menu's Undo and Redo are off; an
// item that is on takes its key, and its window decides what it undoes.
TEST_F(BoxKeys, AnEnabledUndoItemTakesTheUndoKeysFromTheBox) {
    for (bool itemsOn : {false, true}) {
        SCOPED_TRACE(itemsOn ? "Undo and Redo on" : "Undo and Redo off");
        on = itemsOn ? QSet<QString>{"EditUndo", "EditRedo"} : QSet<QString>{};
        ran.clear();
        box->setText("abcd");
        box->end(false);
        QTest::keyClicks(box, "ef");
        press(box, Qt::Key_Z);
        EXPECT_EQ(box->text().toStdString(), itemsOn ? "abcdef" : "abcd");
        press(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(box->text().toStdString(), "abcdef");
        EXPECT_EQ(ran.join(' ').toStdString(), itemsOn ? "EditUndo EditRedo" : "");
    }
}

} // namespace
