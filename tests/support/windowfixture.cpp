/*
 * Gives every window test its own menu registry while it runs and puts the previous one back at
 * the end, after deleting each window that newWindow handed out. fillBase and fillFruit replace a
 * window's database with a fresh two-field one, and showWith and showFruit also fill its pages and
 * show it. answerQuestion and setValueOfShown push callbacks onto the fake desktop's modalScripts
 * queue, where each acts on the modal widget it is given. answerDesktopBox instead installs a real
 * desktop for a moment and polls with a timer for the message box that comes up.
 */
#include "tests/support/windowfixture.h"

#include "app/menu.h"
#include "model/filetype.h"
#include "ui/commands/w_setvalue.h"
#include "ui/docwindow/yesno.h"
#include "platform/widgets/qtui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace testsupport {

WindowTest::WindowTest() {
    // setMenus returns the registry that was set before; it is kept so the destructor can put it
    // back.
    previousMenus_ = platform::setMenus(&registry);
    // Registered as at start-up: the document choosers are filtered by it.
    if (!FileTypes::ZelvoDataType()) FileTypes::Initialize();
    // Nothing a test before remembered (the settings are the test program's own).
    QSettings(QStringLiteral("ZelvoData"), QStringLiteral("ZelvoData")).clear();
}

WindowTest::~WindowTest() {
    // Before the menus and the scripted desktop go: a window may still use them.
    for (const QPointer<w_Base>& w : windows_) {
        // The QPointer becomes null when a test has already deleted its window, and skipping it
        // then avoids a second delete.
        if (!w) continue;
        // The modified flag is cleared first, so deleting the window does not stop on the save
        // prompt.
        w->document().setModifiedApart(false);
        delete w.data();
    }
    // Restored only after every window is gone, because a window may still use the registry while
    // it is deleted.
    platform::setMenus(previousMenus_);
}

w_Base* WindowTest::newWindow() {
    auto* w = new w_Base;
    windows_ << w;
    return w;
}

void WindowTest::fillBase(w_Base& w, int n) {
    // A new base replaces whatever the window held, and init runs before any field is added.
    w.document().setBase(std::make_shared<Zelvobase>());
    w.base()->init();
    w.base()->addfield(0, QStringLiteral("Name"), 0, false);
    w.base()->addfield(0, QStringLiteral("City"), 0, false);
    // For example, i = 4 gives "rec4\tcity1". When n is 0 there are no records, only the two
    // fields.
    for (int i = 1; i <= n; ++i)
        w.base()->makeRecord(QStringLiteral("rec%1\tcity%2").arg(i).arg(i % 3),
                             QStringLiteral("\t"));
}

void WindowTest::fillFruit(w_Base& w, int n) {
    w.document().setBase(std::make_shared<Zelvobase>());
    w.base()->init();
    w.base()->addfield(0, QStringLiteral("Name"), 0, false);
    w.base()->addfield(0, QStringLiteral("Kind"), 0, false);
    const char* six[] = {"Ann\tfruit", "Bob\tveg", "Cyd\tfruit",
                         "Dan\tnut",   "Eve\tveg", "Fay\tfruit"};
    // Records past the sixth take the generated form, so i = 7 gives "N7\tmisc".
    for (int i = 1; i <= n; ++i)
        w.base()->makeRecord(i <= 6 ? QString::fromLatin1(six[i - 1])
                                    : QStringLiteral("N%1\tmisc").arg(i),
                             QStringLiteral("\t"));
}

void WindowTest::showFruit(w_Base& w, int n) {
    Menu_();
    registry.buildMenuBar(&w);
    fillFruit(w, n);
    w.initPage();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A failing ASSERT returns only from this helper, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_EQ(w.contentGeometry().size(), QSize(600, 440));
}

void WindowTest::showWith(w_Base& w, int n) {
    fillBase(w, n);
    w.initPage();
    w.show();
    // Waits only until the window is exposed, not active, unlike showFruit.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

QString WindowTest::path(const QString& name) const {
    return dir.filePath(name);
}

void WindowTest::write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray WindowTest::read(const QString& name) const {
    QFile f(path(name));
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WindowTest::answerQuestion(bool yes) {
    ui.modalScripts.push_back([this, yes](QWidget* w) {
        auto* d = qobject_cast<YesNo*>(w);
        ASSERT_NE(d, nullptr) << "expected the yes/no question";
        questions << d->st_question()->text();
        (yes ? d->b_OK() : d->b_cancel())->click();
    });
}

void WindowTest::setValueOfShown(int field, const QString& text) {
    ui.modalScripts.push_back([field, text](QWidget* d) {
        auto* s = qobject_cast<w_setvalue*>(d);
        ASSERT_NE(s, nullptr);
        // Fields count from 1 and combo rows from 0, so field 2 selects row 1.
        s->p_field()->setCurrentIndex(field - 1);
        s->e_content()->setText(text);
        s->b_overwrite()->setChecked(true);
        s->b_OK()->click();
    });
    registry.item(QStringLiteral("DatabaseSetvalue"))->action()->trigger();
    // The script is used up while the triggered action runs its dialog, so a script still queued
    // means no dialog was opened.
    EXPECT_TRUE(ui.modalScripts.empty()) << "Set value did not ask";
}

QString WindowTest::answerDesktopBox(const std::function<void()>& ask, Qt::Key key,
                                     Qt::KeyboardModifiers modifiers, platform::Ui* desktop) {
    platform::QtUi qt;
    // setUi returns the desktop that was set before; it is put back once ask returns.
    platform::Ui* scripted = platform::setUi(desktop ? desktop : &qt);
    QString asked;
    int tries = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // After 100 ticks, about a second at 10 ms each, the box is closed with -1.
        if (++tries > 100) return box->done(-1); // never hang: the caller's check fails instead
        // Once: Alt presses its button after a moment, as a click shows itself.
        if (!asked.isEmpty() || !box->isActiveWindow()) return;
        asked = box->text() + QLatin1Char('|') +
                (box->defaultButton() ? box->defaultButton()->text() : QString());
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key, modifiers);
    });
    timer.start();
    // ask runs synchronously, so the timer fires from inside the modal box's own event loop.
    ask();
    timer.stop();
    platform::setUi(scripted);
    return asked;
}

} // namespace testsupport
