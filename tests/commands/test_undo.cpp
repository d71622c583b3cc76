// Undo and Redo on a shown document window, through real keys and clicks.

#include "commandsfixture.h"

#include "app/menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>

using namespace commandstest;

namespace {

class Undo : public WindowTest {
public:
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QPoint rowPoint(int row) const {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    // A document of five records saved to People.zd and opened in a shown
    // window with the menu bar; the file's bytes as this window writes them.
    QByteArray openSaved() {
        Menu_();
        makeBase({"Name", "N"}, {{"r1", "1"}, {"r2", "2"}, {"r3", "0"}, {"r4", "1"}, {"r5", "2"}});
        EXPECT_TRUE(w->document().save(path("People.zd")).ok);
        restart();
        w->init(w_Base::InitOpenFile, path("People.zd"));
        registry.buildMenuBar(w);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The window stores its own place and column widths: the original is
        // the file as this window saves it.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        return read("People.zd");
    }
    QString undoCaption() const { return registry.item("EditUndo")->action()->text(); }
    QString redoCaption() const { return registry.item("EditRedo")->action()->text(); }
};

TEST_F(Undo, DeleteUndoSaveGivesTheOriginalFileAndRedoDeletesAgain) {
    const QByteArray original = openSaved();
    ASSERT_FALSE(original.isEmpty());
    ASSERT_FALSE(w->document().isModified());
    registry.enablePass();
    EXPECT_FALSE(registry.item("EditUndo")->enabled());
    EXPECT_EQ(undoCaption(), "Undo");

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(1));
    ASSERT_EQ(highlightedPositions(), QList<qint64>{2});
    answerQuestion(true);
    QTest::keyClick(list(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(column(1), (QStringList{"r1", "r3", "r4", "r5"}));
    EXPECT_EQ(list()->model()->rowCount(), 4);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(registry.item("EditUndo")->enabled());
    EXPECT_EQ(undoCaption(), "Undo Delete 1 record");
    EXPECT_FALSE(registry.item("EditRedo")->enabled());

    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(column(1), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(list()->model()->rowCount(), 5);
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(), "r2");
    EXPECT_FALSE(w->document().isModified()) << "back at the saved state";
    EXPECT_EQ(redoCaption(), "Redo Delete 1 record");
    EXPECT_FALSE(registry.item("EditUndo")->enabled());

    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);

    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(column(1), (QStringList{"r1", "r3", "r4", "r5"}));
    EXPECT_EQ(list()->model()->rowCount(), 4);
    EXPECT_TRUE(w->document().isModified());

    // Ctrl+Y redoes too.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->base()->record.count(), 5);
    QTest::keyClick(list(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->base()->record.count(), 4);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

TEST_F(Undo, WhileATextFieldHasTheFocusUndoActsOnItsText) {
    openSaved();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    answerQuestion(true);
    QTest::keyClick(list(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(w->base()->record.count(), 4);

    QLineEdit* filter = w->e_filter();
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, "r3");
    ASSERT_EQ(w->base()->sel.count(), 1);
    registry.enablePass();
    EXPECT_EQ(undoCaption(), "Undo") << "the text's undo has no step name";
    EXPECT_TRUE(registry.item("EditUndo")->enabled());

    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(w->base()->record.count(), 4) << "the document's step stays";
    EXPECT_EQ(w->base()->sel.count(), 4);

    // Through the menu the same: the text's redo, then the document's undo
    // once the field has lost the focus.
    registry.dispatch(QStringLiteral("EditRedo"));
    EXPECT_EQ(filter->text(), "r3");
    filter->clear();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    registry.enablePass();
    EXPECT_EQ(undoCaption(), "Undo Delete 1 record");
    registry.dispatch(QStringLiteral("EditUndo"));
    EXPECT_EQ(w->base()->record.count(), 5);
}

} // namespace
