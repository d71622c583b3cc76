// Which window a command serves: the one whose menu bar or keyboard the user
// used, and the window that was active before a modal window opened gets the
// activation back when it closes.

#include "platform/widgets/menus.h"
#include "platform/widgets/qtui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

struct TwoWindows : ::testing::Test {
    platform::MenuRegistry registry;
    platform::MenuRegistry* previous = nullptr;
    std::unique_ptr<QMainWindow> a, b;
    QStringList ran; // "<window>:<item>" per handled command

    void SetUp() override {
        previous = platform::setMenus(&registry);
        platform::MenuItem* file =
            registry.addMenu(QStringLiteral("FileMenu"), QStringLiteral("File"));
        file->addItem(QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Ctrl+S"));
        a = make(QStringLiteral("a"));
        b = make(QStringLiteral("b"));
    }
    void TearDown() override {
        a.reset();
        b.reset();
        platform::setMenus(previous);
    }
    std::unique_ptr<QMainWindow> make(const QString& name) {
        auto w = std::make_unique<QMainWindow>();
        w->setObjectName(name);
        w->setCentralWidget(new QWidget);
        w->centralWidget()->setFocusPolicy(Qt::StrongFocus);
        registry.buildMenuBar(w.get());
        platform::MenuHandlers& h = registry.handlers(w.get());
        h.enabler = [this] { registry.item(QStringLiteral("FileSave"))->setEnabled(true); };
        h.add(QStringLiteral("FileSave"), [this, name] {
            ran << name + QStringLiteral(":FileSave");
            return true;
        });
        w->show();
        return w;
    }
    static QMenu* fileMenu(QMainWindow* w) { return w->menuBar()->findChild<QMenu*>("FileMenu"); }
};

TEST_F(TwoWindows, AMenuServesTheWindowWhoseBarItOpensFrom) {
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
    for (QMainWindow* w : {b.get(), a.get(), b.get()}) {
        emit fileMenu(w)->aboutToShow();
        EXPECT_EQ(registry.target(), w) << w->objectName().toStdString();
        EXPECT_TRUE(registry.item(QStringLiteral("FileSave"))->enabled());
        registry.dispatch(QStringLiteral("FileSave"));
        EXPECT_EQ(ran.takeLast(), w->objectName() + QStringLiteral(":FileSave"));
    }
}

TEST_F(TwoWindows, AShortcutServesTheWindowThatHasTheKeyboard) {
    emit fileMenu(a.get())->aboutToShow();
    ASSERT_EQ(registry.target(), a.get());
    // A key pressed in b while no window manager moved the activation.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(b->centralWidget(), &key);
    EXPECT_EQ(registry.target(), b.get());
}

TEST_F(TwoWindows, AWindowThatRegisteredNothingServesNoCommand) {
    QMainWindow plain;
    registry.buildMenuBar(&plain);
    plain.show();
    emit fileMenu(&plain)->aboutToShow();
    EXPECT_EQ(registry.target(), nullptr);
    EXPECT_FALSE(registry.item(QStringLiteral("FileSave"))->enabled());
}

// A modal message ends; the window that was active gets the activation back
// even where nothing else (a window manager) would give it.
TEST_F(TwoWindows, TheActiveWindowIsActiveAgainAfterAModalMessage) {
    platform::QtUi qt;
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
    int tries = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        ++tries;
        // Another window takes the activation while the box is open, as a
        // bare X server leaves it after the box is gone.
        b->activateWindow();
        box->done(0);
    });
    timer.start();
    qt.msgBox(QStringLiteral("Done."));
    timer.stop();
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(a.get()));
    EXPECT_EQ(QApplication::activeWindow(), a.get());
}

} // namespace
