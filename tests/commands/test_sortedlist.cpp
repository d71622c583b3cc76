// A sort of every record in a shown window, through real keys: the order
// stays through Show all and the filter box, Save writes it, and Undo Sort
// gives the file back as it was.

#include "commandsfixture.h"

#include "app/menu.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace commandstest;

namespace {

// Fixture helpers that read the window's list, filter box, undo caption and saved file, so each
// step can be checked against a name order.
class SortedList : public WindowTest {
public:
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QLineEdit* filterBox() const { return w->listPage().e_filter(); }
    // The names the list shows, top to bottom.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data().toString();
        return out;
    }
    QString undoCaption() {
        // The enable pass runs before the caption is read, so the text checked is the one that
        // pass leaves.
        registry.enablePass();
        return registry.item("EditUndo")->action()->text();
    }
    // The names in the order the file holds them.
    static QStringList namesIn(const QByteArray& file, const QStringList& names) {
        // Searches start at the first '\x01' byte, so text before it cannot match a record.
        const qsizetype records = file.indexOf('\x01');
        const auto at = [&](const QString& name) {
            // The trailing tab keeps one name from matching as the start of another, longer name.
            return file.indexOf((name + u'\t').toUtf8(), records);
        };
        QStringList out = names;
        // Names are ordered by their byte offsets; a name that is not found gets -1 and sorts
        // first.
        std::sort(out.begin(), out.end(),
                  [&](const QString& a, const QString& b) { return at(a) < at(b); });
        return out;
    }
};

TEST_F(SortedList, SortStaysThroughShowAllAndTheFilterUntilUndone) {
    Menu_();
    makeBase(
        {"Name", "City"},
        {{"Ann", "Rome"}, {"Bob", "Bern"}, {"Cid", "Oslo"}, {"Dan", "Berlin"}, {"Eve", "Athens"}});
    ASSERT_TRUE(w->document().save(path("People.zd")).ok);
    // The base is saved, then reopened after a restart, so the sort works on records loaded from
    // disk.
    restart();
    w->init(w_Base::InitOpenFile, path("People.zd"));
    registry.buildMenuBar(w);
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // This first save makes `original` exactly what Save writes before any sort.
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray original = read("People.zd");
    const QStringList storageOrder = {"Ann", "Bob", "Cid", "Dan", "Eve"};
    const QStringList cityOrder = {"Eve", "Dan", "Bob", "Cid", "Ann"};
    ASSERT_EQ(namesIn(original, storageOrder), storageOrder);

    // The sort dialog opens on the first key's popup: Down picks City, Return sorts.
    ui.modalScripts.push_back([](QWidget* d) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        auto* first = qobject_cast<QComboBox*>(d->focusWidget());
        ASSERT_NE(first, nullptr);
        QTest::keyClick(first, Qt::Key_Down);
        ASSERT_EQ(first->currentText(), "City");
        QTest::keyClick(first, Qt::Key_Return);
    });
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(ui.modalScripts.empty());
    EXPECT_EQ(rows(), cityOrder);
    EXPECT_EQ(undoCaption(), "Undo Sort");

    QTest::keyClick(list(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(rows(), cityOrder) << "Show all";

    // "ber" matches Berlin and Bern, giving Dan then Bob, since Berlin sorts before Bern.
    QTest::keyClicks(filterBox(), QStringLiteral("ber"));
    EXPECT_EQ(rows(), (QStringList{"Dan", "Bob"}));
    // Three backspaces remove the three typed letters.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(filterBox(), Qt::Key_Backspace);
    ASSERT_TRUE(filterBox()->text().isEmpty());
    EXPECT_EQ(rows(), cityOrder) << "the filter emptied";
    EXPECT_EQ(undoCaption(), "Undo Sort");

    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray sorted = read("People.zd");
    EXPECT_EQ(namesIn(sorted, storageOrder), cityOrder);
    EXPECT_FALSE(w->document().isModified());

    // Undo restores storage order, and saving after Show all must give back the original bytes
    // exactly.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), storageOrder);
    QTest::keyClick(list(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(rows(), storageOrder);
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);

    // Ctrl+Shift+Z redoes the sort, so the next save must match the earlier sorted bytes.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), cityOrder);
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), sorted);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

} // namespace
