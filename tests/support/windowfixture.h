#pragma once
// The fixture of every document-window test: the scripted desktop, a menu
// registry of the test's own, a folder for files, windows that are deleted
// after the test without the save prompt, and the usual small databases.

#include "ui/docwindow/w_base.h"
#include "platform/widgets/menus.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    FakeUi ui;
    platform::MenuRegistry registry;
    QTemporaryDir dir;

    // A new document window (nothing initialised) that the fixture deletes
    // after the test; its unsaved changes are dropped then.
    w_Base* newWindow();

    // The window's database becomes two text fields, Name and City, and n
    // records "rec<i>" / "city<i mod 3>", all shown.
    static void fillBase(w_Base& w, int n);
    // fillBase, then the pages filled and the window shown on the screen.
    static void showWith(w_Base& w, int n);
    // The window's database becomes Name / Kind: Ann fruit, Bob veg, Cyd
    // fruit, Dan nut, Eve veg, Fay fruit, then "N<i>" "misc" up to n records.
    static void fillFruit(w_Base& w, int n = 6);
    // fillFruit, then the window with its menu bar, its pages filled, shown
    // and active at its 600 x 440.
    void showFruit(w_Base& w, int n = 6);

    // Files in the test's folder.
    QString path(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

    // Queues the answer to the next yes/no question; its text is kept in questions.
    QStringList questions;
    void answerQuestion(bool yes);
    // Database > Set value… from the menu: field `field` (from 1) of the shown
    // records becomes `text`.
    void setValueOfShown(int field, const QString& text);

    // Runs `ask` with the desktop's own message boxes (or those `desktop`
    // shows), and answers the first that comes up by the key. Returns its text
    // and the caption of its default button as "text|caption", or "" when none
    // came up.
    static QString answerDesktopBox(const std::function<void()>& ask, Qt::Key key,
                                    Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                    platform::Ui* desktop = nullptr);

private:
    platform::MenuRegistry* previousMenus_ = nullptr;
    QList<QPointer<w_Base>> windows_;
};

} // namespace testsupport
