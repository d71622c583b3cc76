// Undo and Redo on a shown document window, through real keys and clicks.

#include "commandsfixture.h"

#include "app/menu.h"
#include "ui/commands/sortwindow.h"
#include "tests/support/stepcheck.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMenuBar>
#include <QTableView>

#include <functional>
#include <string>

using namespace commandstest;

namespace {

class Undo : public WindowTest {
public:
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QPoint rowPoint(int row) const {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    // A document of two fields (five records unless given) saved to People.zd
    // and opened in a shown window with the menu bar; the file's bytes as this
    // window writes them.
    QByteArray openSaved(const QStringList& fields = {"Name", "N"},
                         const QList<QStringList>& rows = {
                             {"r1", "1"}, {"r2", "2"}, {"r3", "0"}, {"r4", "1"}, {"r5", "2"}}) {
        Menu_();
        makeBase(fields, rows);
        // A layout whose field objects name both fields, one of them both at once.
        auto l = std::make_shared<Layout>();
        l->name = QStringLiteral("Cards");
        for (const QList<qint64>& fields : QList<QList<qint64>>{{1}, {2}, {2, 1}}) {
            auto f = std::make_shared<FieldObject>();
            f->init(w->base(), fields.front(), 10, 10 + 20 * l->lo.count(), 100);
            for (qint64 n : fields.mid(1))
                f->addField(n);
            l->lo.append(f);
        }
        l->base = w->base();
        w->document().layouts().append(l);
        return saveAndOpen(QStringLiteral("People.zd"));
    }
    // The window's document saved as `name` and opened in a new shown window
    // with the menu bar; the file's bytes as that window writes them.
    QByteArray saveAndOpen(const QString& name) {
        EXPECT_TRUE(w->document().save(path(name)).ok);
        restart();
        w->init(w_Base::InitOpenFile, path(name));
        registry.buildMenuBar(w);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The window stores its own place and column widths: the original is
        // the file as this window saves it.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        return read(name);
    }
    // The names the list shows, top to bottom.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data().toString();
        return out;
    }
    QLineEdit* filterBox() const { return w->listPage().e_filter(); }
    void typeFilter(const QString& text) {
        QTest::mouseClick(filterBox(), Qt::LeftButton);
        QTest::keyClicks(filterBox(), text);
    }
    void clearFilter() {
        QTest::mouseClick(filterBox(), Qt::LeftButton);
        QTest::keyClick(filterBox(), Qt::Key_End);
        while (!filterBox()->text().isEmpty())
            QTest::keyClick(filterBox(), Qt::Key_Backspace);
    }
    QString undoCaption() const { return registry.item("EditUndo")->action()->text(); }
    QStringList names() const { return {w->base()->fieldName.begin(), w->base()->fieldName.end()}; }
    QListWidget* fieldList() const { return w->settingsPage().Fieldlist(); }
    void clickField(int row) {
        QTest::mouseClick(fieldList()->viewport(), Qt::LeftButton, {},
                          fieldList()->visualItemRect(fieldList()->item(row)).center());
    }
    // The field numbers of the Cards layout's objects.
    QList<QList<qint64>> cards() const {
        QList<QList<qint64>> out;
        const LayoutRef l = w->document().layouts()[1];
        for (const LayoutObjectRef& o : l->lo)
            if (auto f = asFieldObject(o))
                out.append(QList<qint64>(f->fieldnr.begin(), f->fieldnr.end()));
        return out;
    }
    QString redoCaption() const { return registry.item("EditRedo")->action()->text(); }
    // Ann fruit, Bob veg, Cyd fruit, Dan nut, Eve veg, Fay fruit.
    QByteArray openFruit() {
        return openSaved({"Name", "Kind"}, {{"Ann", "fruit"},
                                            {"Bob", "veg"},
                                            {"Cyd", "fruit"},
                                            {"Dan", "nut"},
                                            {"Eve", "veg"},
                                            {"Fay", "fruit"}});
    }
    // A fresh desktop and window for the next case of a table; the last
    // window goes, so that People.zd is open nowhere.
    void nextCase() {
        delete w;
        w = newWindow();
        restart();
    }
    // Edit > Undo and Edit > Redo as the menu shows them: "Undo Typing|Redo (off)".
    std::string editItems() {
        registry.enablePass();
        QStringList out;
        for (const char* name : {"EditUndo", "EditRedo"}) {
            const platform::MenuItem* it = registry.item(QString::fromLatin1(name));
            out << it->action()->text() + (it->enabled() ? "" : " (off)");
        }
        return out.join('|').toStdString();
    }
    // Database > Set value…: `text` replaces field 2 of the shown records.
    void setValue(const QString& text) { setValueOfShown(2, text); }
    // Database > Delete… of the shown row `row`, answered "Do it!".
    void deleteRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(row));
        answerQuestion(true);
        QTest::keyClick(list(), Qt::Key_D, Qt::ControlModifier);
    }
    // Edit > Undo and Edit > Redo, by their keys in `box` or from the menu.
    enum class Way { Keys, Menu };
    void undo(QWidget* box, Way way) {
        if (way == Way::Keys)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        else
            registry.item(QStringLiteral("EditUndo"))->action()->trigger();
    }
    void redo(QWidget* box, Way way) {
        if (way == Way::Keys)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            registry.item(QStringLiteral("EditRedo"))->action()->trigger();
    }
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

    QLineEdit* filter = w->listPage().e_filter();
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, "r3");
    ASSERT_EQ(w->base()->sel.count(), 1);
    registry.enablePass();
    EXPECT_EQ(undoCaption(), "Undo Typing");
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

// The Settings page as a person uses it: each edit is one step, Ctrl+Z takes
// it back also while the name box it left the focus in has nothing of its own
// to undo, and the layouts come back with the fields.
TEST_F(Undo, FieldEditsOnTheSettingsPageAreUndoneByKeys) {
    const QByteArray original = openSaved();
    w->TabPanel1()->setCurrentIndex(w_Base::SettingsPage);
    clickField(1);
    QTest::mouseClick(w->settingsPage().b_add(), Qt::LeftButton); // before N
    ASSERT_EQ(names(), (QStringList{"Name", "Field 3", "N"}));
    ASSERT_TRUE(w->settingsPage().e_fieldname()->hasFocus());
    QTest::keyClicks(w->settingsPage().e_fieldname(), QStringLiteral("City"));
    EXPECT_EQ(names(), (QStringList{"Name", "City", "N"}));
    EXPECT_EQ(cards(), (QList<QList<qint64>>{{1}, {3}, {3, 1}}));
    registry.enablePass();
    EXPECT_EQ(undoCaption(), "Undo Typing") << "the name box's own typing first";

    // The name box undoes its typing; the renames it made go with it.
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"Name", "Field 3", "N"}));
    EXPECT_EQ(w->document().undoStack().count(), 1) << "four keys, one rename, now none";
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(names(), (QStringList{"Name", "City", "N"}));
    EXPECT_EQ(w->document().undoStack().count(), 2);

    clickField(0);
    answerQuestion(true);
    QTest::mouseClick(w->settingsPage().b_delete(), Qt::LeftButton);
    ASSERT_EQ(names(), (QStringList{"City", "N"}));
    EXPECT_EQ(cards(), (QList<QList<qint64>>{{2}, {2}}));
    ASSERT_TRUE(w->settingsPage().e_fieldname()->hasFocus());
    EXPECT_EQ(w->settingsPage().e_fieldname()->text(), "City");
    registry.enablePass();
    EXPECT_EQ(undoCaption(), "Undo Delete Field");

    // The name box was only filled: Ctrl+Z reaches the document.
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"Name", "City", "N"}));
    EXPECT_EQ(column(1), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(cards(), (QList<QList<qint64>>{{1}, {3}, {3, 1}}));
    QStringList rows;
    for (int r = 0; r < fieldList()->count(); ++r)
        rows << fieldList()->item(r)->text();
    EXPECT_EQ(rows, names());
    // The editors stand for the field the list shows selected.
    const QList<QListWidgetItem*> chosen = fieldList()->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(w->settingsPage().e_fieldname()->text(), chosen.front()->text());

    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"Name", "N"}));
    EXPECT_EQ(fieldList()->count(), 2);
    EXPECT_FALSE(w->document().isModified());
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);

    // Ctrl+Y brings all three back.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"City", "N"}));
    EXPECT_EQ(cards(), (QList<QList<qint64>>{{2}, {2}}));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

// Type `fruit` in the filter, take a step, click into the filter box: the
// first Undo takes back the typing, the next one the step, also while the box
// still has the typing to redo. Redo then retraces the undos backwards: the
// step first, then the typing. The Edit menu names what its keys will do.
TEST_F(Undo, TheFilterBoxLeavesUndoAndRedoToTheDocumentWhenItHasNothingLeft) {
    struct Step {
        const char* name;
        std::function<void(Undo&)> take;
        QStringList names, kinds; // all records' after the step
        QStringList shown;        // the names shown after it with the filter `fruit`
    };
    const QStringList names{"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"};
    const QStringList kinds{"fruit", "veg", "fruit", "nut", "veg", "fruit"};
    const Step steps[] = {
        {"Set value", [](Undo& t) { t.setValue(QStringLiteral("dried fruit")); }, names,
         QStringList{"dried fruit", "veg", "dried fruit", "nut", "veg", "dried fruit"},
         QStringList{"Ann", "Cyd", "Fay"}},
        {"Delete 1 record", [](Undo& t) { t.deleteRow(1); },
         QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"},
         QStringList{"fruit", "veg", "nut", "veg", "fruit"}, QStringList{"Ann", "Fay"}},
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    for (const Step& step : steps)
        for (Way way : {Way::Keys, Way::Menu}) {
            SCOPED_TRACE(std::string(step.name) + (way == Way::Keys ? " by keys" : " by menu"));
            nextCase();
            openFruit();
            QLineEdit* filter = w->listPage().e_filter();
            QTest::mouseClick(filter, Qt::LeftButton);
            QTest::keyClicks(filter, "fruit");
            ASSERT_EQ(shownColumn(1), (QStringList{"Ann", "Cyd", "Fay"}));
            step.take(*this);
            ASSERT_EQ(column(1), step.names);
            ASSERT_EQ(column(2), step.kinds);
            const std::string undoStep = "Undo " + std::string(step.name);
            const std::string redoStep = "Redo " + std::string(step.name);

            QTest::mouseClick(filter, Qt::LeftButton);
            ASSERT_TRUE(filter->hasFocus());
            EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");
            undo(filter, way);
            EXPECT_EQ(filter->text(), "");
            EXPECT_EQ(column(2), step.kinds) << "the step stays";
            EXPECT_EQ(shownColumn(1), step.names);
            EXPECT_EQ(editItems(), undoStep + "|Redo Typing");

            undo(filter, way);
            EXPECT_EQ(sorted(column(1)), names);
            EXPECT_EQ(column(2), kinds);
            EXPECT_EQ(filter->text(), "");
            EXPECT_FALSE(w->document().isModified());
            EXPECT_EQ(editItems(), "Undo (off)|" + redoStep);

            redo(filter, way);
            EXPECT_EQ(column(1), step.names);
            EXPECT_EQ(column(2), step.kinds);
            EXPECT_EQ(filter->text(), "") << "the step first";
            EXPECT_EQ(editItems(), undoStep + "|Redo Typing");

            redo(filter, way);
            EXPECT_EQ(filter->text(), "fruit");
            EXPECT_EQ(column(2), step.kinds);
            EXPECT_EQ(shownColumn(1), step.shown);
            EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");

            // Nothing left to redo: the keys and the item do nothing.
            redo(filter, way);
            EXPECT_EQ(filter->text(), "fruit");
            EXPECT_EQ(column(1), step.names);
            EXPECT_EQ(column(2), step.kinds);
            EXPECT_TRUE(filter->hasFocus());
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
        }
}

// Undos made in the list and in the filter box, one after the other: Redo in
// the box makes them again newest first, whichever history each went to.
TEST_F(Undo, RedoInTheFilterBoxRetracesTheUndosBackwards) {
    openFruit();
    QLineEdit* filter = w->listPage().e_filter();
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, "fruit");
    setValue(QStringLiteral("dried fruit"));
    deleteRow(1); // Cyd
    ASSERT_EQ(column(1), (QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"}));
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(w->base()->record.count(), 6);

    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(filter->text(), "");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(column(2), (QStringList{"fruit", "veg", "fruit", "nut", "veg", "fruit"}));
    EXPECT_EQ(editItems(), "Undo (off)|Redo Set value");

    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(column(2),
              (QStringList{"dried fruit", "veg", "dried fruit", "nut", "veg", "dried fruit"}));
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(filter->text(), "fruit");
    EXPECT_EQ(w->base()->record.count(), 6);
    EXPECT_EQ(editItems(), "Undo Typing|Redo Delete 1 record");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(column(1), (QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"}));
    EXPECT_EQ(shownColumn(1), (QStringList{"Ann", "Fay"}));
    EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");

    // New typing ends the box's redo, not the document's.
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(w->base()->record.count(), 6);
    QTest::keyClicks(filter, "Ann");
    EXPECT_EQ(editItems(), "Undo Typing|Redo Delete 1 record");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");
}

// The box's typing undone, then a new step and its undo: Redo makes the step
// again first, then the typing, as they were undone.
TEST_F(Undo, RedoInTheFilterBoxMakesAStepUndoneAfterTheTypingFirst) {
    openFruit();
    QLineEdit* filter = w->listPage().e_filter();
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, "fruit");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(filter->text(), "");
    setValue(QStringLiteral("dried fruit"));
    const QStringList dried(6, QStringLiteral("dried fruit"));
    ASSERT_EQ(column(2), dried);
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");

    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(column(2), (QStringList{"fruit", "veg", "fruit", "nut", "veg", "fruit"}));
    EXPECT_EQ(editItems(), "Undo (off)|Redo Set value");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(column(2), dried);
    EXPECT_EQ(filter->text(), "") << "the step first";
    EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(filter->text(), "fruit");
    EXPECT_EQ(column(2), dried);
    EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");
}

// The Settings page's field-name box: its typing is a rename of the field,
// taken back with it; with no typing left, Undo and Redo reach the document,
// and Redo retraces the undos backwards.
TEST_F(Undo, TheFieldNameBoxLeavesUndoAndRedoToTheDocumentWhenItHasNothingLeft) {
    for (Way way : {Way::Keys, Way::Menu}) {
        SCOPED_TRACE(way == Way::Keys ? "by keys" : "by menu");
        nextCase();
        openSaved();
        setValue(QStringLiteral("7"));
        w->TabPanel1()->setCurrentIndex(w_Base::SettingsPage);
        clickField(1);
        QLineEdit* box = w->settingsPage().e_fieldname();
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(editItems(), "Undo Set value|Redo (off)") << "the box was only filled";
        QTest::keyClicks(box, QStringLiteral("Count"));
        ASSERT_EQ(names(), (QStringList{"Name", "Count"}));
        EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");

        undo(box, way);
        EXPECT_EQ(names(), (QStringList{"Name", "N"}));
        EXPECT_EQ(column(2), (QStringList{"7", "7", "7", "7", "7"}));
        EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");

        undo(box, way);
        EXPECT_EQ(column(2), (QStringList{"1", "2", "0", "1", "2"}));
        EXPECT_EQ(box->text(), "N");
        EXPECT_FALSE(w->document().isModified());
        EXPECT_EQ(editItems(), "Undo (off)|Redo Set value");

        redo(box, way);
        EXPECT_EQ(column(2), (QStringList{"7", "7", "7", "7", "7"}));
        EXPECT_EQ(names(), (QStringList{"Name", "N"})) << "the step first";
        EXPECT_EQ(editItems(), "Undo Set value|Redo Typing");

        redo(box, way);
        EXPECT_EQ(names(), (QStringList{"Name", "Count"}));
        EXPECT_EQ(box->text(), "Count");
        EXPECT_EQ(editItems(), "Undo Typing|Redo (off)");
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    }
}

// Sorting all records changes the order Save writes; Ctrl+Z gives the file
// back byte for byte.
TEST_F(Undo, SortIsUndoneAndSaveWritesTheOldOrder) {
    const QByteArray original = openSaved();
    ui.modalScripts.push_back([](QWidget* d) {
        auto* s = qobject_cast<Sortwindow*>(d);
        s->p_field(0)->setCurrentIndex(1);
        s->descending()->setChecked(true);
        s->b_ok()->click();
    });
    QTest::keyClick(list(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(shownColumn(1), (QStringList{"r2", "r5", "r1", "r4", "r3"}));
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "r2");
    EXPECT_TRUE(w->document().isModified());
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(read("People.zd"), original);

    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownColumn(1), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "r1");
    EXPECT_TRUE(w->document().isModified()) << "saved sorted";
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownColumn(1), (QStringList{"r2", "r5", "r1", "r4", "r3"}));
}

// Undo of a Delete made under the filter puts the record back at its place
// among all records, also once the filter is cleared; Save then writes the
// file as it was opened, and Redo deletes the same record again.
TEST_F(Undo, UndoOfADeleteUnderTheFilterPutsTheRecordBackInItsPlace) {
    const QByteArray original = openFruit();
    const QStringList all = {"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"};
    ASSERT_EQ(rows(), all);
    typeFilter(QStringLiteral("fruit"));
    ASSERT_EQ(rows(), (QStringList{"Ann", "Cyd", "Fay"}));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(1));
    ASSERT_EQ(highlightedPositions(), QList<qint64>{2});
    answerQuestion(true);
    registry.dispatch(QStringLiteral("DatabaseDeleteSelection"));
    ASSERT_EQ(questions.size(), 1);
    ASSERT_EQ(rows(), (QStringList{"Ann", "Fay"}));

    clearFilter();
    EXPECT_EQ(rows(), (QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"}));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), all);
    EXPECT_FALSE(w->document().isModified());
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);

    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), (QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"}));
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testsupport::firstValuesWritten(read("People.zd")),
              (QStringList{"Ann", "Bob", "Dan", "Eve", "Fay"}));
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), all);
    // The record back is highlighted beside Ann; Ann, clicked last, stays
    // current, so Duplicate copies Ann, not the record at Cyd's old place in
    // the filtered list.
    EXPECT_EQ(highlightedPositions(), (QList<qint64>{1, 3}));
    EXPECT_EQ(w->base()->CrGet(), 1);
    QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(rows(), all + QStringList{"Ann"});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

// A sort of the records the filter shows orders those alone: cleared, the
// filter shows every record in the file's order, and neither Undo nor Redo
// changes it; Redo shows the sorted records in their sorted order again.
TEST_F(Undo, UndoAndRedoOfASortUnderTheFilterLeaveTheOtherRecordsInPlace) {
    const QByteArray original = openFruit();
    const QStringList all = {"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"};
    typeFilter(QStringLiteral("fruit"));
    ASSERT_EQ(rows(), (QStringList{"Ann", "Cyd", "Fay"}));
    ui.modalScripts.push_back([](QWidget* d) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        auto* first = qobject_cast<QComboBox*>(d->focusWidget());
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->currentText(), "Name");
        QRadioButton* descending = qobject_cast<Sortwindow*>(d)->descending();
        QTest::mouseClick(descending, Qt::LeftButton);
        ASSERT_TRUE(descending->isChecked());
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(filterBox(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(ui.modalScripts.empty());
    const QStringList sorted = {"Fay", "Cyd", "Ann"};
    ASSERT_EQ(rows(), sorted);

    clearFilter();
    EXPECT_EQ(rows(), all);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"Ann", "Cyd", "Fay"})) << "as shown before the sort";
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), sorted) << "as shown right after the sort";
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);

    QTest::keyClick(list(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(rows(), all) << "Show all";
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"Ann", "Cyd", "Fay"}));
    QTest::keyClick(list(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), sorted);
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("People.zd"), original);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

} // namespace
