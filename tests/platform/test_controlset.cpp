// Control sets: members by index, one handler per event for every member.

#include "platform/widgets/controlset.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

TEST(ControlSet, MembersByIndexAndOneHandlerPerEvent) {
    QWidget window;
    platform::ControlSet<QLineEdit> set;
    QList<int> edited;
    // Both handlers are bound before the set has any member, so the set must attach them to
    // members added later. The handler gets the member itself, and indexOf turns it back into its
    // index.
    set.on(&QLineEdit::textEdited, [&](QLineEdit* m) { edited << set.indexOf(m); });
    int focusOuts = 0;
    set.onEvent(QEvent::FocusOut, [&](QLineEdit*, QEvent*) {
        ++focusOuts;
        return false;
    });
    set.addAt(0, new QLineEdit(&window));
    EXPECT_EQ(set.add(new QLineEdit(&window)), 1);
    EXPECT_EQ(set.add(new QLineEdit(&window)), 2);
    EXPECT_EQ(set.count(), 3);
    // Indexes out of range, whether past count or negative, give nullptr.
    EXPECT_EQ(set(3), nullptr);
    EXPECT_EQ(set(-1), nullptr);
    QLineEdit outside(&window);
    EXPECT_EQ(set.indexOf(&outside), -1);
    emit set(2)->textEdited("x"); // a member added after the binding reaches the handler
    emit set(0)->textEdited("y");
    EXPECT_EQ(edited, (QList<int>{2, 0}));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(set(1), &out);
    EXPECT_EQ(focusOuts, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set.indexOf(set(i)), i);
    const QObject* gone = set(1);
    // Deleting a member removes it from the set: its index no longer resolves, and looking up the
    // stale pointer gives -1. Only the address of gone is compared afterwards.
    delete set(1);
    EXPECT_EQ(set.indexOf(gone), -1);
    EXPECT_EQ(set(1), nullptr);

    platform::ControlSet<QCheckBox> designed; // the sort dialog's kind: all members by design
    // Members added at descending indexes still list in ascending order, and add then appends
    // after the highest index, 3 here.
    for (int i = 2; i >= 0; --i)
        designed.addAt(i, new QCheckBox(&window));
    EXPECT_EQ(designed.indexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(designed.add(new QCheckBox(&window)), 3);
}

} // namespace
