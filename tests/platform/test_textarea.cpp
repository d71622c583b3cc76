// The multi-line editor with clipboard and drop data that holds no format at
// all, which Qt 6.4's own editor dereferences and crashes on.

#include "platform/widgets/textarea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace {

struct Paste {
    const char* name;
    std::function<QMimeData*()> data; // what the clipboard holds; nullptr: nothing
    const char* after;
};

// Each case starts from "ab" with the cursor at the end, so any paste is appended. Only a
// non-empty text changes the result ("ab" becomes "ab+x"). No clipboard data, a QMimeData with no
// format, and an empty text all leave "ab".
TEST(TextArea, CtrlVTakesOnlyDataThatHoldsSomething) {
    const Paste cases[] = {
        {"an empty clipboard", [] { return nullptr; }, "ab"},
        {"data without any format", [] { return new QMimeData; }, "ab"},
        {"an empty text",
         [] {
             auto* m = new QMimeData;
             m->setText(QString());
             return m;
         },
         "ab"},
        {"a text",
         [] {
             auto* m = new QMimeData;
             m->setText(QStringLiteral("+x"));
             return m;
         },
         "ab+x"},
    };
    for (const Paste& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each case, so no earlier paste carries into the next case.
        platform::TextArea area;
        area.setPlainText(QStringLiteral("ab"));
        area.moveCursor(QTextCursor::End);
        area.show();
        // Key clicks only reach a widget that is shown, so the test waits until the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // Cleared first so that a case whose factory returns nullptr sees an empty clipboard, not
        // the previous case's data; QClipboard takes ownership of data it is given.
        QGuiApplication::clipboard()->clear();
        if (QMimeData* m = c.data()) QGuiApplication::clipboard()->setMimeData(m);
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(area.toPlainText(), QString::fromLatin1(c.after));
    }
    // Leaves the clipboard empty for whatever runs next.
    QGuiApplication::clipboard()->clear();
}

TEST(TextArea, RefusesADropWithoutAnyFormat) {
    platform::TextArea area;
    area.setPlainText(QStringLiteral("ab"));
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Drag and drop events of a scroll area go to its viewport, so the events are sent there and
    // not to the editor itself.
    QWidget* target = area.viewport();
    QMimeData empty;
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // An enter with no format must be refused, and a drop sent anyway must still leave "ab".
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(area.toPlainText(), QStringLiteral("ab"));

    // The same enter with a text is accepted, so the refusal depends on the data, not on drops
    // being switched off.
    QMimeData text;
    text.setText(QStringLiteral("z"));
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enterText);
    EXPECT_TRUE(enterText.isAccepted());
}

} // namespace
