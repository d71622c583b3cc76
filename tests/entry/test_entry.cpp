// The record entry window and the long-text editor, driven through real input
// events offscreen, with the desktop scripted.

#include "app/menu.h"
#include "model/parallel.h"
#include "ui/docwindow/w_base.h"
#include "ui/entry/w_input.h"
#include "ui/entry/w_text.h"
#include "platform/spell/spellchecker.h"
#include "platform/widgets/mnemonic.h"
#include "platform/widgets/textarea.h"
#include "storage/document.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <limits>
#include <optional>
#include <random>

namespace {

// The wheel scrolls by the desktop's setting; the tests count with Qt's default
// of three rows a notch, whatever the desktop running them says.
class WheelLines {
public:
    explicit WheelLines(int lines) : was_(QApplication::wheelScrollLines()) {
        QApplication::setWheelScrollLines(lines);
    }
    ~WheelLines() { QApplication::setWheelScrollLines(was_); }
    WheelLines(const WheelLines&) = delete;
    WheelLines& operator=(const WheelLines&) = delete;

private:
    int was_;
};

struct FieldDef {
    const char* name;
    qint64 type;
    bool pop;
};

class Entry : public testsupport::WindowTest {
protected:
    WheelLines wheelLines_{3};
    w_Base* w = newWindow();

    void makeBase(std::initializer_list<FieldDef> fields, const QStringList& lines) {
        w->document().setBase(std::make_shared<Zelvobase>());
        w->base()->init();
        for (const FieldDef& f : fields)
            w->base()->addfield(0, QString::fromUtf8(f.name), f.type, f.pop);
        for (const QString& line : lines)
            w->base()->makeRecord(line, QStringLiteral("\t"));
        w->initPage();
    }
    // Three text fields, records "a<i>", "b<i>", "c<i>".
    void makeText(int records) {
        QStringList lines;
        for (int i = 1; i <= records; ++i)
            lines << QStringLiteral("a%1\tb%1\tc%1").arg(i);
        makeBase({{"A", 0, false}, {"B", 0, false}, {"C", 0, false}}, lines);
    }
    // The document as if just saved, with no history.
    void saved() {
        w->document().setModifiedApart(false);
        w->document().undoStack().clear();
    }
    void put(qint64 record, qint64 field, const QString& v) {
        w->base()->record[record]->setValue(field, v);
    }
    QString value(qint64 record, qint64 field) const {
        return w->base()->record[record]->valueString(field);
    }
    void script(std::function<void(w_Input*)> f) {
        ui.modalScripts.push_back([f](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            f(in);
        });
    }
    // The next question whether to drop typed work is answered "Discard".
    void discardWhenAsked() { ui.dialogAnswers.push_back(platform::DialogButton::Action); }
    // How the user answers whether typed work is to be dropped.
    enum class Answer { Discard, KeepEditing, Return, SecondEscape };
    // Runs `end`, which may ask; Discard and Keep editing are chosen through
    // the scripted desktop, Return and a second Escape by real keys in the
    // desktop's own message box. Returns the question asked, "" for none.
    QString endAndAnswer(const std::function<void()>& end, std::optional<Answer> answer) {
        using platform::DialogButton;
        if (answer == Answer::Return || answer == Answer::SecondEscape) {
            const QString asked =
                answerDesktopBox(end, answer == Answer::Return ? Qt::Key_Return : Qt::Key_Escape);
            if (asked.isEmpty()) return asked;
            EXPECT_TRUE(asked.endsWith("|&Keep editing")) << asked.toStdString();
            return asked.section(QLatin1Char('|'), 0, 0);
        }
        ui.dialogs.clear();
        if (answer)
            ui.dialogAnswers.push_back(answer == Answer::Discard ? DialogButton::Action
                                                                 : DialogButton::Cancel);
        end();
        EXPECT_TRUE(ui.dialogAnswers.empty());
        ui.dialogAnswers.clear();
        if (ui.dialogs.isEmpty()) return QString();
        const platform::MessageDialogInfo& q = ui.dialogs.last();
        EXPECT_EQ(q.actionCaption, "Discard");
        EXPECT_EQ(q.cancelCaption, "Keep editing");
        EXPECT_TRUE(q.alternateCaption.isEmpty());
        EXPECT_EQ(q.defaultButton, DialogButton::Cancel);
        return q.message;
    }
    // A hurried Escape in the entry window, answered Keep editing by Return:
    // it asked whether to drop the record's changes, and the window has the
    // keys again.
    void escapeAndKeepEditing(w_Input* in) {
        const QString asked = endAndAnswer(
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, Answer::Return);
        EXPECT_EQ(asked, "Discard the changes to this record?");
        takeKeys(in);
    }
    void editorScript(std::function<void(w_Text*)> f) {
        ui.modalScripts.push_back([f](QWidget* d) {
            auto* t = qobject_cast<w_Text*>(d);
            ASSERT_NE(t, nullptr);
            f(t);
        });
    }
    // Opens record nr (0: a new one) and runs the script in its window.
    void edit(qint64 nr, std::function<void(w_Input*)> f, qint64 startfield = -1) {
        w->base()->CrSet(nr);
        script(std::move(f));
        w->editRecord(startfield);
    }
    static void showActive(QWidget* d) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    }
    // Shown and given the keys, as a window manager gives them to a window
    // shown over another or left on top when one closes.
    static void takeKeys(QWidget* d) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
    }
    static void click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A notch of the wheel (angleY 120 up, -120 down) as the desktop hands it
    // over: to the widget under the pointer at `at` in the window, spontaneous,
    // so that Qt also gives the focus to a widget that takes it by the wheel.
    static void turnWheel(QWidget* window, QPoint at, int angleY) {
        QWidget* target = window->childAt(at);
        if (!target) target = window;
        QWheelEvent e(target->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)),
                      QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e);
    }
    static void wheel(QWidget* target, int angleY, int angleX = 0) {
        QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(angleX, angleY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(target, &e);
    }
    // The start document: Name, Qty (a number), Born (a date), Kind (a popup),
    // Done (Boolean) and Notes, six records Ann to Fay; Ann's Notes hold
    // no-break spaces, Bob's 2,400 characters, Cyd's a CR LF. The document
    // window shows it, the entry window opens at 600 x 440.
    static QString bobsNotes() {
        QString notes;
        for (int i = 0; notes.size() < 2400; ++i)
            notes += QStringLiteral("note %1 of Bob, ").arg(i);
        return notes.left(2400);
    }
    static QString startNotes(qint64 record) {
        switch (record) {
        case 1:
            return QStringLiteral("price:\u00A0100\u00A0EUR");
        case 2:
            return bobsNotes();
        case 3:
            return QStringLiteral("line1\r\nline2");
        default:
            return QStringLiteral("notes %1").arg(record);
        }
    }
    static QStringList startRecord(qint64 record) {
        static const char* const names[] = {"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"};
        static const char* const kinds[] = {"fruit", "veg", "fruit", "nut", "veg", "fruit"};
        return {QString::fromLatin1(names[record - 1]),
                QString::number(100000 + record),
                QStringLiteral("04/%1/2011").arg(record, 2, 10, QLatin1Char('0')),
                QString::fromLatin1(kinds[record - 1]),
                record % 2 ? "yes" : "no",
                startNotes(record)};
    }
    void makeStart() {
        makeBase({{"Name", 0, false},
                  {"Qty", 1, false},
                  {"Born", 2, false},
                  {"Kind", 0, true},
                  {"Done", 3, false},
                  {"Notes", 0, false}},
                 {});
        for (qint64 r = 1; r <= 6; ++r) {
            w->base()->makeRecord(QString(5, u'\t'), QStringLiteral("\t"));
            const QStringList values = startRecord(r);
            for (qint64 k = 1; k <= 6; ++k)
                put(r, k, values[int(k - 1)]);
        }
        w->initPage();
        w->document().setInputGeometry({60, 40, 600, 440});
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        saved();
    }
    // A double click on the record's value of field k in the list, which opens
    // the entry window at that row.
    void doubleClick(qint64 record, qint64 k) {
        auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
        const QRect cell = list->visualRect(list->model()->index(int(record - 1), int(k - 1)));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Every value of the start document as it was, but those in `changed`
    // (record, field): the value there.
    void expectStart(const QHash<QPair<qint64, qint64>, QString>& changed = {}) {
        for (qint64 r = 1; r <= 6; ++r) {
            const QStringList values = startRecord(r);
            for (qint64 k = 1; k <= 6; ++k)
                EXPECT_EQ(value(r, k), changed.value({r, k}, values[int(k - 1)]))
                    << "record " << r << ", field " << k;
        }
    }
    bool lastRowInView() const {
        auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        return list->viewport()->rect().contains(list->visualRect(last));
    }
    // A wide document: n fields "Column k", every popEvery-th a popup and
    // every boolEvery-th a Boolean (0: none), and two records. Text and popup
    // values are "r<record> c<k>"; Boolean ones "maybe" (neither true nor
    // false) in record 1 and "yes" in record 2.
    void makeWide(qint64 n, qint64 popEvery, qint64 boolEvery) {
        popEvery_ = popEvery;
        boolEvery_ = boolEvery;
        w->document().setBase(std::make_shared<Zelvobase>());
        Zelvobase& db = *w->base();
        db.init();
        for (qint64 k = 1; k <= n; ++k)
            db.addfield(0, QStringLiteral("Column %1").arg(k), isBoolean(k) ? 3 : 0, isPopup(k));
        for (int r : {1, 2}) {
            QStringList values;
            for (qint64 k = 1; k <= n; ++k)
                values << (isBoolean(k) ? QString(r == 1 ? "maybe" : "yes")
                                        : QStringLiteral("r%1 c%2").arg(r).arg(k));
            db.makeRecord(values.join(u'\t'), QStringLiteral("\t"));
        }
        w->initPage();
    }
    // n fields, field k named name(k), of type typeOf(k) and a popup where
    // popupAt(k); `records` records, record r holding stored(r, k).
    void makeFields(qint64 n, qint64 records, const std::function<QString(qint64)>& name,
                    const std::function<qint64(qint64)>& typeOf,
                    const std::function<bool(qint64)>& popupAt,
                    const std::function<QString(qint64, qint64)>& stored) {
        w->document().setBase(std::make_shared<Zelvobase>());
        Zelvobase& db = *w->base();
        db.init();
        for (qint64 k = 1; k <= n; ++k)
            db.addfield(0, name(k), typeOf(k), popupAt(k));
        for (qint64 r = 1; r <= records; ++r) {
            QStringList values;
            for (qint64 k = 1; k <= n; ++k)
                values << stored(r, k);
            db.makeRecord(values.join(u'\t'), QStringLiteral("\t"));
        }
        w->initPage();
    }
    bool isBoolean(qint64 k) const { return boolEvery_ > 0 && k % boolEvery_ == 0; }
    bool isPopup(qint64 k) const { return !isBoolean(k) && popEvery_ > 0 && k % popEvery_ == 0; }
    // The control that row i of a wide document shows.
    QWidget* rowControl(w_Input* in, qint64 i) const {
        const qint64 k = i + 1;
        return isBoolean(k) ? static_cast<QWidget*>(in->CheckField(i))
               : isPopup(k) ? static_cast<QWidget*>(in->PopField(i))
                            : static_cast<QWidget*>(in->Field(i));
    }
    // Shown among the rows, where the user sees it.
    static bool inRows(const w_Input* in, const QWidget* c) {
        return c->isVisible() && c->y() > 0 && c->y() < in->height() - 55;
    }
    qint64 popEvery_ = 0;
    qint64 boolEvery_ = 0;
    QList<int> selectedRows() const {
        auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
        QList<int> rows;
        for (const QModelIndex& i : list->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }
};

// ---- editRecord ---------------------------------------------------------------

TEST_F(Entry, NoFieldsNoWindow) {
    makeBase({}, {});
    w->base()->CrSet(0);
    w->editRecord(0);
    EXPECT_EQ(ui.messages,
              QStringList{"You have to define at least one field before you can enter data."});
    EXPECT_TRUE(ui.modalShown.isEmpty());
}

TEST_F(Entry, OkWritesTheRecordCancelDropsTheEdit) {
    makeText(3);
    edit(2, [](w_Input* in) {
        EXPECT_EQ(in->windowTitle(), "Record 2 from 3");
        in->Field(1)->setText("edited");
        click(in->bOK());
    });
    EXPECT_EQ(value(2, 2), "edited");
    EXPECT_EQ(ui.modalShown, QStringList{"w_Input"});
    // The record the window ended on is highlighted and current (a position).
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(w->base()->CrGet(), 2);

    edit(2, [this](w_Input* in) {
        in->Field(1)->setText("dropped");
        discardWhenAsked();
        QTest::keyClick(in, Qt::Key_Escape);
    });
    EXPECT_EQ(value(2, 2), "edited");
    EXPECT_EQ(w->base()->record.count(), 3);
}

TEST_F(Entry, PlusEntersRecordsInASeriesUntilCancel) {
    makeText(40); // more than the list shows at once
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    int windows = 0;
    auto typeAndOk = [&](const QString& text) {
        script([&, text](w_Input* in) {
            ++windows;
            EXPECT_EQ(in->base->CrGet(), 0);
            EXPECT_EQ(in->windowTitle(), QStringLiteral("Record 0 from %1").arg(39 + windows));
            if (windows > 1) {
                // The record just made is in view; it is not highlighted, so
                // no row looks selected.
                EXPECT_TRUE(lastRowInView());
                EXPECT_TRUE(selectedRows().isEmpty());
            }
            in->Field(0)->setText(text);
            click(in->bOK());
        });
    };
    typeAndOk("new1");
    typeAndOk("new2");
    script([&](w_Input* in) {
        ++windows;
        EXPECT_TRUE(lastRowInView());
        EXPECT_TRUE(selectedRows().isEmpty());
        in->Field(0)->setText("never");
        discardWhenAsked();
        click(in->bCancel());
    });
    w->listPage().bNewRecord_Action();
    EXPECT_EQ(windows, 3);
    ASSERT_EQ(w->base()->record.count(), 42);
    EXPECT_EQ(value(41, 1), "new1");
    EXPECT_EQ(value(42, 1), "new2");
    EXPECT_EQ(w->base()->sel.count(), 42);
    EXPECT_TRUE(selectedRows().isEmpty());
    // The series brought rows into view; it highlighted none.
    for (const RecordRef& r : w->base()->record)
        EXPECT_FALSE(r->sel());
    // Each record of the series is a step of its own.
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->document().undoStack().count(), 2);
    EXPECT_EQ(w->document().undoStack().undoText(), "New record");
    w->document().undoStack().undo();
    EXPECT_EQ(w->base()->record.count(), 41);
    EXPECT_EQ(w->base()->sel.count(), 41);
    EXPECT_EQ(value(41, 1), "new1");
}

TEST_F(Entry, DoubleClickInTheListOpensTheRecordAtItsColumn) {
    showWith(*w, 5);
    auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
    const QRect cell = list->visualRect(list->model()->index(2, 1));
    script([&](w_Input* in) {
        EXPECT_EQ(in->windowTitle(), "Record 3 from 5");
        EXPECT_EQ(in->startfield, 1);
        EXPECT_EQ(in->focusWidget(), in->Field(1)); // the column's row takes the focus
        showActive(in);
        QTest::keyClicks(in->Field(1), "Rome");
        QTest::keyClick(in->Field(1), Qt::Key_Return);
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ui.modalShown, QStringList{"w_Input"});
    EXPECT_EQ(value(3, 2), "Rome");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->base()->CrGet(), 3); // a position again
    // The click highlighted the record, and the list still shows it so.
    EXPECT_TRUE(w->base()->record[3]->sel());
    EXPECT_EQ(selectedRows(), QList<int>{2});
}

TEST_F(Entry, OkIsOneStepThatCtrlZTakesBackToTheSavedFile) {
    Menu_();
    makeText(3);
    ASSERT_TRUE(w->document().save(path("Entry.zd")).ok);
    w = newWindow();
    w->init(w_Base::InitOpenFile, path("Entry.zd"));
    registry.buildMenuBar(w);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
    const QPoint firstCell = list->visualRect(list->model()->index(0, 0)).center();
    // OK without a change is no step; it only remembers where the window was.
    script([&](w_Input* in) {
        showActive(in);
        click(in->bOK());
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().undoStack().canUndo());
    // The file as this window writes it (its own place, its column widths and
    // the entry window's place).
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    const QByteArray original = read("Entry.zd");
    ASSERT_FALSE(original.isEmpty());

    script([&](w_Input* in) {
        showActive(in);
        EXPECT_EQ(in->focusWidget(), in->Field(0));
        QTest::keyClicks(in->Field(0), "first"); // over the selected "a1"
        click(in->bNext());
        EXPECT_EQ(in->windowTitle(), "Record 2 from 3");
        EXPECT_FALSE(w->document().isModified());
        QTest::mouseClick(in->Field(1), Qt::LeftButton);
        in->Field(1)->selectAll();
        QTest::keyClicks(in->Field(1), "second");
        click(in->bOK());
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_EQ(value(1, 1), "first");
    EXPECT_EQ(value(2, 2), "second");
    EXPECT_TRUE(w->document().isModified());
    registry.enablePass();
    EXPECT_EQ(registry.item("EditUndo")->action()->text(), "Undo Edit 2 records");

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value(1, 1), "a1");
    EXPECT_EQ(value(2, 2), "b2");
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "a1");
    EXPECT_FALSE(w->document().isModified());
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read("Entry.zd"), original);

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(value(1, 1), "first");
    EXPECT_EQ(value(2, 2), "second");
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), "second");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

// ---- Rows ------------------------------------------------------------------------

TEST_F(Entry, ControlsByTypeAndPopupFlag) {
    makeBase({{"Text", 0, false},
              {"Number", 1, false},
              {"Date", 2, false},
              {"Bool", 3, false},
              {"BoolPop", 3, true},
              {"Pop", 0, true}},
             {"t\t1\t\tyes\tno\tp"});
    w_Input in(w);
    w->base()->CrSet(1);
    in.init(&w->document(), 0, 0, 0, 0, -1);
    struct Case {
        int row;
        bool field, triangle, popup, check;
    } cases[] = {
        {0, true, true, false, false},  {1, true, true, false, false},
        {2, true, true, false, false},  {3, false, false, false, true},
        {4, false, false, false, true}, {5, false, false, true, false},
    };
    // A control the row does not show is not made.
    const auto shown = [&](QWidget* control, bool expected) {
        if (expected)
            EXPECT_TRUE(control && control->isVisibleTo(&in));
        else
            EXPECT_EQ(control, nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_TRUE(in.FieldName(c.row)->isVisibleTo(&in));
        EXPECT_EQ(in.Field(c.row)->isVisibleTo(&in), c.field);
        shown(in.FieldTriangle(c.row), c.triangle);
        shown(in.PopField(c.row), c.popup);
        shown(in.CheckField(c.row), c.check);
        EXPECT_EQ(in.Field(c.row)->geometry().top(), 25 * c.row + 10);
    }
    EXPECT_EQ(in.FieldName(6), nullptr);
    EXPECT_EQ(in.PopField(4), nullptr); // a Boolean field gets no popup
    EXPECT_FALSE(in.nameScroll()->isVisibleTo(&in));
}

TEST_F(Entry, ScrollingByBarAndWheel) {
    QStringList values;
    for (int i = 0; i < 15; ++i)
        values << QStringLiteral("v%1").arg(i);
    const QString line = values.join(u'\t');
    makeBase({{"f", 0, false}}, {});
    for (int i = 2; i <= 15; ++i)
        w->base()->addfield(0, QStringLiteral("f%1").arg(i), 0, i == 3);
    w->base()->makeRecord(line, QStringLiteral("\t"));
    w->base()->CrSet(1);
    w_Input in(w);
    in.init(&w->document(), 0, 0, 0, 0, -1);
    in.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&in));
    ASSERT_EQ(in.height(), 400);
    EXPECT_TRUE(in.nameScroll()->isVisible());
    EXPECT_EQ(in.nameScroll()->maximum(), 1);
    EXPECT_TRUE(in.Field(13)->isVisible());
    EXPECT_FALSE(in.Field(14)->isVisible());
    EXPECT_FALSE(in.Field(14)->isEnabled());

    wheel(in.Field(0), -40); // a touchpad's small step is not yet a row
    EXPECT_EQ(in.nameScroll()->value(), 0);
    wheel(in.Field(0), -80);
    EXPECT_EQ(in.nameScroll()->value(), 1);
    EXPECT_FALSE(in.FieldName(0)->isVisible());
    EXPECT_TRUE(in.Field(14)->isVisible());
    EXPECT_EQ(in.Field(14)->geometry().top(), 335);
    wheel(in.Field(5), -120); // at the maximum: nothing
    EXPECT_EQ(in.nameScroll()->value(), 1);
    wheel(in.Field(5), 0, -120); // horizontal only: nothing
    EXPECT_EQ(in.nameScroll()->value(), 1);

    // Over a popup the wheel scrolls the rows and leaves the popup's value.
    const int before = in.PopField(2)->currentIndex();
    wheel(in.PopField(2), 120);
    EXPECT_EQ(in.nameScroll()->value(), 0);
    EXPECT_EQ(in.PopField(2)->currentIndex(), before);
    EXPECT_EQ(in.Field(2)->text(), "v2");

    // The bar's own value change lays the rows out.
    in.nameScroll()->setValue(1);
    EXPECT_FALSE(in.FieldName(0)->isVisible());
    // Enlarging until every row fits hides the bar and starts at the top again.
    in.resize(420, 450);
    QCoreApplication::processEvents();
    EXPECT_FALSE(in.nameScroll()->isVisible());
    EXPECT_EQ(in.nameScroll()->value(), 0);
    EXPECT_EQ(in.Field(0)->geometry().top(), 10);
    // Wider: values and triangles follow the right edge.
    in.resize(520, 450);
    QCoreApplication::processEvents();
    EXPECT_EQ(in.Field(0)->width(), 320);
    EXPECT_EQ(in.FieldTriangle(0)->x(), 475);
    EXPECT_EQ(in.bOK()->geometry(), QRect(290, 420, 100, 20));
}

TEST_F(Entry, ScrollingKeepsTheFocusInARowThatStaysInView) {
    makeBase({{"f1", 0, false}}, {});
    for (int i = 2; i <= 20; ++i)
        w->base()->addfield(0, QStringLiteral("f%1").arg(i), 0, false);
    w->base()->makeRecord("x", "\t");
    edit(1, [](w_Input* in) {
        showActive(in);
        in->Field(5)->setFocus();
        QTest::keyClicks(in->Field(5), "typed");
        wheel(in->Field(5), -120);
        EXPECT_EQ(in->nameScroll()->value(), 3);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(5));
        QTest::keyClicks(in->Field(5), "!");
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 6), "typed!");
}

TEST_F(Entry, TabMovesRowByRowAndButtonsTakeNoFocus) {
    makeBase({{"T", 0, false}, {"B", 3, false}, {"P", 0, true}, {"T2", 2, false}}, {"x\tyes\tp\t"});
    edit(
        1,
        [](w_Input* in) {
            showActive(in);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0)); // the start field
            EXPECT_EQ(in->Field(0)->selectedText(), "x");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), in->CheckField(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), in->PopField(2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(3));
            for (QPushButton* b : {in->bOK(), in->bCancel(), in->bFirst(), in->bNext()}) {
                EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
                EXPECT_FALSE(b->autoDefault());
            }
            EXPECT_TRUE(in->bOK()->isDefault());
            EXPECT_EQ(in->nameScroll()->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(in->FieldTriangle(0)->focusPolicy(), Qt::NoFocus);
            // Return means OK wherever the focus is.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        },
        0);
}

// Tab and Shift+Tab, real keys, through more rows than the window shows:
// each row reached comes into view with its value selected, typing lands in
// it, the last row goes on to the first and the first back to the last.
// Escape asks about what was typed in rows long scrolled away; OK stores it.
TEST_F(Entry, TabAndShiftTabGoThroughRowsOutOfView) {
    makeWide(40, 5, 7);
    saved();
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            ASSERT_EQ(in->nameScroll()->maximum(), 26);
            for (qint64 row = 0; row < 40; ++row) {
                QWidget* c = QApplication::focusWidget();
                ASSERT_EQ(c, rowControl(in, row)) << row;
                EXPECT_TRUE(inRows(in, c)) << row;
                EXPECT_TRUE(inRows(in, in->FieldName(row))) << row;
                if (row == 17) {
                    EXPECT_EQ(in->Field(17)->selectedText(), "r1 c18");
                    QTest::keyClicks(c, "typed 18");
                } else if (row == 24) {
                    EXPECT_EQ(in->PopField(24)->lineEdit()->selectedText(), "r1 c25");
                    QTest::keyClicks(c, "Qz");
                } else if (row == 20) {
                    QTest::keyClick(c, Qt::Key_Space);
                }
                QTest::keyClick(c, Qt::Key_Tab);
            }
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
            EXPECT_EQ(in->nameScroll()->value(), 0);
            for (qint64 row = 39; row >= 10; --row) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                ASSERT_EQ(QApplication::focusWidget(), rowControl(in, row)) << row;
                EXPECT_TRUE(inRows(in, QApplication::focusWidget())) << row;
            }
            EXPECT_EQ(in->nameScroll()->value(), 10);
            const QString asked =
                endAndAnswer([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
                             Answer::KeepEditing);
            EXPECT_EQ(asked, "Discard the changes to this record?");
            // Typing goes on in the row the keys reached.
            QTest::keyClicks(QApplication::focusWidget(), "ten");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        },
        0);
    EXPECT_EQ(value(1, 18), "typed 18");
    EXPECT_EQ(value(1, 25), "Qz");
    EXPECT_EQ(value(1, 21), "yes"); // the third state, then Space
    EXPECT_EQ(value(1, 11), "ten");
    EXPECT_EQ(value(1, 19), "r1 c19");
    EXPECT_EQ(w->document().undoStack().count(), 1);
}

// The wheel and the scroll bar over two thousand rows: the rows shown follow
// with their names and values, a row at the far end takes typing, and the
// window makes controls only for the rows that came into view.
TEST_F(Entry, WheelAndScrollBarOverThousandsOfRows) {
    makeWide(2000, 0, 0);
    edit(1, [&](w_Input* in) {
        showActive(in);
        QScrollBar* bar = in->nameScroll();
        ASSERT_EQ(bar->maximum(), 2000 - 14);
        wheel(in->Field(0), -120); // a notch: three rows
        EXPECT_EQ(bar->value(), 3);
        EXPECT_EQ(in->Field(3)->geometry().top(), 10);
        EXPECT_TRUE(inRows(in, in->Field(16)));
        // A row that left the view.
        EXPECT_FALSE(in->FieldName(2)->isVisible());
        EXPECT_FALSE(in->Field(2)->isVisible());
        EXPECT_EQ(platform::withoutMnemonic(in->FieldName(3)->text()), "Column 4");
        // The thumb let go at the bottom.
        bar->setValue(bar->maximum());
        EXPECT_EQ(bar->value(), 1986);
        ValueField* last = in->Field(1999);
        EXPECT_TRUE(inRows(in, last));
        EXPECT_EQ(last->geometry().top(), 335);
        EXPECT_EQ(platform::withoutMnemonic(in->FieldName(1999)->text()), "Column 2000");
        EXPECT_EQ(last->text(), "r1 c2000");
        QTest::mouseClick(last, Qt::LeftButton);
        last->selectAll();
        QTest::keyClicks(last, "last");
        wheel(last, 120);
        EXPECT_EQ(bar->value(), 1983);
        bar->setValue(1000);
        EXPECT_TRUE(inRows(in, in->Field(1000)));
        EXPECT_EQ(in->Field(1000)->text(), "r1 c1001");
        bar->setValue(0);
        EXPECT_TRUE(inRows(in, in->Field(0)));
        // Rows 0 to 16, 1983 to 1999 and 1000 to 1013, and the one asked for.
        EXPECT_LE(in->rowsWithControls(), 17 + 17 + 14 + 1);
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 2000), "last");
    EXPECT_EQ(value(1, 1999), "r1 c1999");
}

// Popup and Boolean rows far down: the popup offers the values in use and
// the box its three states, and after a move to another record and back the
// rows scrolled away show that record's values when they come into view.
// Record 1's rows are changed to values record 2 does not hold, so a row
// showing the other record's value is caught.
TEST_F(Entry, PopupAndBooleanRowsFarDownFollowTheRecord) {
    makeWide(60, 5, 7);
    saved();
    edit(1, [&](w_Input* in) {
        showActive(in);
        QScrollBar* bar = in->nameScroll();
        bar->setValue(40);
        EntryPopup* popup = in->PopField(44); // field 45
        QCheckBox* box = in->CheckField(48);  // field 49
        ASSERT_TRUE(inRows(in, popup));
        ASSERT_TRUE(inRows(in, box));
        EXPECT_EQ(popup->lineEdit()->text(), "r1 c45");
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        popup->showPopup();
        QStringList rows;
        for (int r = 0; r < popup->count(); ++r)
            rows << popup->itemText(r);
        popup->hidePopup();
        EXPECT_EQ(rows, (QStringList{"", "r1 c45", "r2 c45", "", "New entry..."}));
        popup->setFocus();
        QTest::keyClick(popup, Qt::Key_Down);
        EXPECT_EQ(popup->lineEdit()->text(), "r2 c45");
        popup->lineEdit()->selectAll();
        QTest::keyClicks(popup, "own 45");
        click(box);
        EXPECT_EQ(box->checkState(), Qt::Checked);
        click(box);
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        bar->setValue(0);
        click(in->bNext());
        ASSERT_EQ(in->windowTitle(), "Record 2 from 2");
        bar->setValue(40);
        EXPECT_EQ(popup->lineEdit()->text(), "r2 c45");
        EXPECT_EQ(in->Field(40)->text(), "r2 c41");
        EXPECT_EQ(box->checkState(), Qt::Checked);
        EXPECT_FALSE(box->isTristate());
        in->Field(40)->selectAll();
        QTest::keyClicks(in->Field(40), "second");
        bar->setValue(0);
        click(in->bPrev());
        bar->setValue(40);
        EXPECT_EQ(popup->lineEdit()->text(), "own 45");
        EXPECT_EQ(in->Field(40)->text(), "r1 c41");
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 45), "own 45");
    EXPECT_EQ(value(1, 49), "no");
    EXPECT_EQ(value(2, 45), "r2 c45");
    EXPECT_EQ(value(2, 41), "second");
    EXPECT_EQ(value(2, 49), "yes");
}

// Ten thousand fields: the window makes controls only for the rows in view
// and those the keys and the scroll bar reach, never for every field.
TEST_F(Entry, AWideWindowMakesControlsOnlyForTheRowsInView) {
    makeWide(10000, 10, 13);
    edit(1, [&](w_Input* in) {
        showActive(in);
        EXPECT_EQ(in->rowsWithControls(), 14);
        EXPECT_LT(in->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 14 * 3 + 10);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), rowControl(in, 20));
        EXPECT_EQ(in->rowsWithControls(), 21);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        in->nameScroll()->setValue(in->nameScroll()->maximum());
        EXPECT_EQ(in->rowsWithControls(), 35);
        EXPECT_EQ(platform::withoutMnemonic(in->FieldName(9999)->text()), "Column 10000");
        EXPECT_TRUE(inRows(in, in->CheckField(9996))); // field 9997 = 13 * 769
        EXPECT_LT(in->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 35 * 3 + 10);
        click(in->bCancel());
    });
}

// A notch of the wheel scrolls the rows by the desktop's setting, over a row,
// a popup or the window itself; a touchpad's small movements make a notch
// together.
TEST_F(Entry, TheWheelScrollsByTheDesktopsSetting) {
    makeWide(200, 5, 7);
    for (int lines : {1, 3, 5}) {
        SCOPED_TRACE(lines);
        const WheelLines desktop(lines);
        edit(1, [&](w_Input* in) {
            showActive(in);
            QScrollBar* bar = in->nameScroll();
            wheel(in->Field(0), -120);
            EXPECT_EQ(bar->value(), lines);
            EXPECT_TRUE(inRows(in, in->FieldName(lines)));
            EXPECT_FALSE(in->FieldName(lines - 1)->isVisible());
            for (int i = 0; i < 2; ++i)
                wheel(in, -40);
            EXPECT_EQ(bar->value(), lines);
            wheel(in, -40);
            EXPECT_EQ(bar->value(), 2 * lines);
            EntryPopup* popup = in->PopField(14); // field 15
            ASSERT_TRUE(inRows(in, popup));
            wheel(popup, -120);
            EXPECT_EQ(bar->value(), 3 * lines);
            EXPECT_EQ(popup->lineEdit()->text(), "r1 c15");
            wheel(in->FieldName(3 * lines), 240);
            EXPECT_EQ(bar->value(), lines);
            click(in->bCancel());
        });
    }
}

// The middle of the scroll bar's track below (SC_ScrollBarAddPage) or above
// (SC_ScrollBarSubPage) its thumb, as the bar's style draws it.
QPoint inTrack(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
}

// A click in the scroll bar's track moves the rows by as many as are in view;
// the arrows still move one row.
TEST_F(Entry, AClickInTheScrollBarsTrackMovesAPage) {
    makeWide(60, 5, 7);
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            QScrollBar* bar = in->nameScroll();
            ASSERT_EQ(bar->maximum(), 46);
            const auto clickTrack = [&](QStyle::SubControl part) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, inTrack(bar, part));
            };
            clickTrack(QStyle::SC_ScrollBarAddPage);
            EXPECT_EQ(bar->value(), 14);
            EXPECT_TRUE(inRows(in, in->FieldName(14)));
            EXPECT_TRUE(inRows(in, in->FieldName(27)));
            EXPECT_FALSE(in->FieldName(13)->isVisible());
            clickTrack(QStyle::SC_ScrollBarAddPage);
            clickTrack(QStyle::SC_ScrollBarAddPage);
            EXPECT_EQ(bar->value(), 42);
            clickTrack(QStyle::SC_ScrollBarAddPage); // the rest of a page at the end
            EXPECT_EQ(bar->value(), 46);
            clickTrack(QStyle::SC_ScrollBarSubPage);
            EXPECT_EQ(bar->value(), 32);
            clickTrack(QStyle::SC_ScrollBarSubLine);
            EXPECT_EQ(bar->value(), 31);
            // The row with the focus, scrolled out of view, keeps it.
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
            QTest::keyClicks(QApplication::focusWidget(), "w");
            EXPECT_EQ(bar->value(), 0);
            click(in->bOK());
        },
        0);
    EXPECT_EQ(value(1, 1), "w");
}

// Page Down and Page Up take the focus a page of rows down and up, the rows
// with it, from a text row, a popup row and a Boolean row alike; Ctrl+End and
// Ctrl+Home go to the last and the first row. The row reached shows its value
// selected, as after Tab, and typing lands in it. No key changes the value of
// a row it leaves: a popup does not step to a neighbouring value nor a box
// flip.
TEST_F(Entry, PageKeysAndCtrlHomeEndGoThroughTheRows) {
    makeWide(60, 5, 7);
    for (qint64 start : {2, 4, 6}) { // a text, a popup and a Boolean row
        SCOPED_TRACE(start);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                QScrollBar* bar = in->nameScroll();
                ASSERT_EQ(QApplication::focusWidget(), rowControl(in, start));
                const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
                    QTest::keyClick(QApplication::focusWidget(), key, mods);
                };
                const auto at = [&](qint64 row, qint64 barValue) {
                    QWidget* c = QApplication::focusWidget();
                    EXPECT_EQ(c, rowControl(in, row)) << row;
                    EXPECT_EQ(bar->value(), barValue) << row;
                    EXPECT_TRUE(inRows(in, c)) << row;
                    if (auto* field = dynamic_cast<ValueField*>(c)) {
                        EXPECT_EQ(field->selectedText(), field->text()) << row;
                    }
                    if (auto* popup = dynamic_cast<EntryPopup*>(c)) {
                        EXPECT_EQ(popup->lineEdit()->selectedText(), popup->lineEdit()->text())
                            << row;
                    }
                };
                press(Qt::Key_PageDown);
                at(start + 14, 14);
                press(Qt::Key_PageDown);
                at(start + 28, 28);
                press(Qt::Key_PageUp);
                at(start + 14, 14);
                press(Qt::Key_End, Qt::ControlModifier);
                at(59, 46);
                press(Qt::Key_PageDown); // at the last row: nothing moves
                at(59, 46);
                press(Qt::Key_PageUp);
                at(45, 32);
                press(Qt::Key_Home, Qt::ControlModifier);
                at(0, 0);
                press(Qt::Key_PageUp);
                at(0, 0);
                QTest::keyClicks(QApplication::focusWidget(), "first");
                click(in->bOK());
            },
            start);
        EXPECT_EQ(value(1, 1), "first");
        EXPECT_EQ(value(1, start + 1), isBoolean(start + 1)
                                           ? QStringLiteral("maybe")
                                           : QStringLiteral("r1 c%1").arg(start + 1));
        put(1, 1, "r1 c1");
    }
}

// Page Down from a row that the wheel took out of view goes on from that
// row, which then leaves the window; typing lands in the row reached.
TEST_F(Entry, PageDownFromARowScrolledAwayGoesOnFromIt) {
    makeWide(60, 0, 0);
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            ValueField* row2 = in->Field(2);
            ASSERT_EQ(QApplication::focusWidget(), row2);
            wheel(row2, -480);
            ASSERT_EQ(in->nameScroll()->value(), 12);
            ASSERT_FALSE(inRows(in, row2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(16));
            EXPECT_TRUE(inRows(in, in->Field(16)));
            EXPECT_FALSE(row2->isVisible());
            QTest::keyClicks(QApplication::focusWidget(), "sixteen");
            click(in->bOK());
        },
        2);
    EXPECT_EQ(value(1, 17), "sixteen");
    EXPECT_EQ(value(1, 3), "r1 c3");
}

// A window whose rows all fit does not scroll: no scroll bar, the wheel
// moves nothing, and the page keys go to the last and the first row.
TEST_F(Entry, ASmallWindowPagesToItsEndsWithoutScrolling) {
    makeWide(5, 0, 0);
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            EXPECT_FALSE(in->nameScroll()->isVisible());
            wheel(in->Field(1), -120);
            EXPECT_EQ(in->nameScroll()->value(), 0);
            EXPECT_EQ(in->Field(0)->geometry().top(), 10);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(4));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(4));
            EXPECT_FALSE(in->nameScroll()->isVisible());
            for (qint64 row = 0; row < 5; ++row) {
                EXPECT_EQ(in->Field(row)->geometry().top(), 25 * row + 10);
            }
            // Home and End without Ctrl stay within the field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTest::keyClicks(QApplication::focusWidget(), ">");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClicks(QApplication::focusWidget(), "<");
            click(in->bOK());
        },
        1);
    EXPECT_EQ(value(1, 5), ">r1 c5<");
}

// Ten thousand fields: the page keys, Ctrl+End and Ctrl+Home and the track
// make controls only for the rows they show.
TEST_F(Entry, PagingTenThousandRowsMakesOnlyTheRowsShown) {
    makeWide(10000, 10, 13);
    edit(1, [&](w_Input* in) {
        showActive(in);
        QScrollBar* bar = in->nameScroll();
        ASSERT_EQ(in->rowsWithControls(), 14);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), 9986);
        EXPECT_EQ(QApplication::focusWidget(), rowControl(in, 9999));
        EXPECT_EQ(in->rowsWithControls(), 28);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), 9972);
        EXPECT_EQ(QApplication::focusWidget(), rowControl(in, 9985));
        EXPECT_EQ(in->rowsWithControls(), 42);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          inTrack(bar, QStyle::SC_ScrollBarSubPage));
        EXPECT_EQ(bar->value(), 9958);
        EXPECT_EQ(in->rowsWithControls(), 56);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(QApplication::focusWidget(), rowControl(in, 0));
        EXPECT_EQ(in->rowsWithControls(), 56);
        EXPECT_LT(in->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 56 * 3 + 10);
        click(in->bCancel());
    });
}

// The start row (the column double-clicked in the list) out of view: the
// window opens scrolled to it, its control focused with its value selected.
TEST_F(Entry, TheStartRowOutOfViewComesIntoView) {
    makeWide(40, 5, 7);
    for (qint64 start : {25, 29, 34, 39, 3}) {
        SCOPED_TRACE(start);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                QWidget* c = QApplication::focusWidget();
                ASSERT_EQ(c, rowControl(in, start));
                EXPECT_TRUE(inRows(in, c));
                if (auto* field = dynamic_cast<QLineEdit*>(c)) {
                    EXPECT_EQ(field->selectedText(), field->text());
                }
                if (auto* popup = dynamic_cast<EntryPopup*>(c)) {
                    EXPECT_EQ(popup->lineEdit()->selectedText(), popup->lineEdit()->text());
                }
                click(in->bCancel());
            },
            start);
    }
}

// A window made smaller as it opens (fitted to its screen) still shows the
// start row, focused with its value selected.
TEST_F(Entry, TheStartRowStaysInViewWhenTheWindowOpensSmaller) {
    makeWide(40, 0, 0);
    w->base()->CrSet(1);
    w_Input in(w);
    in.init(&w->document(), 0, 0, 0, 0, 20);
    ASSERT_TRUE(in.Field(20)->geometry().bottom() > 330 - 55);
    in.resize(420, 330);
    showActive(&in);
    EXPECT_EQ(QApplication::focusWidget(), in.Field(20));
    EXPECT_TRUE(inRows(&in, in.Field(20)));
    EXPECT_EQ(in.Field(20)->selectedText(), "r1 c21");
}

// A row with the focus scrolled out of view by the wheel keeps it, out of
// sight; a key typed there brings the row back into view and lands in it.
TEST_F(Entry, TypingInAFocusedRowScrolledAwayBringsItBack) {
    makeWide(40, 0, 0);
    edit(1, [&](w_Input* in) {
        showActive(in);
        ValueField* row2 = in->Field(2);
        QTest::mouseClick(row2, Qt::LeftButton);
        QTest::keyClick(row2, Qt::Key_End);
        QTest::keyClicks(row2, " ab");
        wheel(row2, -480);
        EXPECT_EQ(in->nameScroll()->value(), 12);
        EXPECT_EQ(QApplication::focusWidget(), row2);
        EXPECT_FALSE(inRows(in, row2));
        EXPECT_FALSE(in->FieldName(2)->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), "c");
        EXPECT_TRUE(inRows(in, row2));
        EXPECT_EQ(in->nameScroll()->value(), 2);
        EXPECT_EQ(row2->text(), "r1 c3 abc");
        // Scrolled away again, Tab goes on from it to the next row.
        in->nameScroll()->setValue(20);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(3));
        EXPECT_TRUE(inRows(in, in->Field(3)));
        EXPECT_FALSE(row2->isVisible());
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 3), "r1 c3 abc");
}

// Typing in the start row goes on after the wheel scrolled the rows, by a
// notch (three rows) that leaves the start row in view (rows 4 and 7) or takes
// row 2 out of it, or far enough that it left the view:
// the window selected the row's value as it opened, and never again.
TEST_F(Entry, TypingInTheStartRowGoesOnAfterTheWheel) {
    struct Case {
        qint64 start; // a text row, a popup row
        int angle;
    } cases[] = {{2, -120}, {2, -1200}, {4, -120}, {4, -1200}, {7, -120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.start << ", wheel " << c.angle);
        makeWide(40, 5, 0);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                QWidget* control = QApplication::focusWidget();
                ASSERT_EQ(control, rowControl(in, c.start));
                QTest::keyClick(control, Qt::Key_End);
                QTest::keyClicks(control, " ab");
                wheel(control, c.angle);
                EXPECT_EQ(QApplication::focusWidget(), control);
                QTest::keyClicks(QApplication::focusWidget(), "c");
                EXPECT_TRUE(inRows(in, control));
                click(in->bOK());
            },
            c.start);
        EXPECT_EQ(value(1, c.start + 1), QStringLiteral("r1 c%1 abc").arg(c.start + 1));
    }
}

// A popup row's "New entry..." field keeps the focus and what was typed in
// it when the wheel scrolls the rows, and the next key lands in it.
TEST_F(Entry, TypingANewEntryGoesOnAfterTheWheel) {
    for (int angle : {-120, -1200}) {
        SCOPED_TRACE(angle);
        makeWide(40, 5, 0);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                EntryPopup* popup = in->PopField(4);
                ASSERT_EQ(QApplication::focusWidget(), popup);
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Down); // over the separator to "New entry..."
                ValueField* field = in->Field(4);
                ASSERT_EQ(QApplication::focusWidget(), field);
                QTest::keyClicks(field, "xyz");
                wheel(field, angle);
                EXPECT_EQ(QApplication::focusWidget(), field);
                QTest::keyClicks(QApplication::focusWidget(), "w");
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_TRUE(inRows(in, field));
                EXPECT_FALSE(popup->isVisible());
                EXPECT_EQ(field->text(), "xyzw");
                click(in->bOK());
            },
            4);
        EXPECT_EQ(value(1, 5), "xyzw");
    }
}

// A focused row scrolled out of view waits out of sight; once a click gives
// the focus to a row in view, it is gone from the window.
TEST_F(Entry, ARowScrolledAwayGoesWhenAClickTakesTheFocus) {
    makeWide(40, 5, 7);
    for (qint64 start : {2, 4, 6}) { // a text, a popup and a Boolean row
        SCOPED_TRACE(start);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                QWidget* control = QApplication::focusWidget();
                ASSERT_EQ(control, rowControl(in, start));
                wheel(control, -480);
                ASSERT_EQ(QApplication::focusWidget(), control);
                ASSERT_FALSE(inRows(in, control));
                ValueField* other = in->Field(12);
                QTest::mouseClick(other, Qt::LeftButton);
                EXPECT_EQ(QApplication::focusWidget(), other);
                EXPECT_FALSE(control->isVisible());
                EXPECT_FALSE(in->FieldName(start)->isVisible());
                click(in->bCancel());
            },
            start);
    }
}

// The long-text triangle of a row that scrolling brought into view edits
// that row, and typing goes on after its text.
TEST_F(Entry, TheTriangleOfARowReachedByScrollingEditsThatRow) {
    makeWide(40, 0, 0);
    script([&](w_Input* in) {
        showActive(in);
        wheel(in->Field(0), -120 * 24);
        QToolButton* triangle = in->FieldTriangle(35);
        ASSERT_TRUE(inRows(in, triangle));
        click(triangle);
        takeKeys(in);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(35));
        EXPECT_TRUE(inRows(in, in->Field(35)));
        QTest::keyClicks(QApplication::focusWidget(), "!");
        click(in->bOK());
    });
    editorScript([](w_Text* t) {
        EXPECT_EQ(t->windowTitle(), "Column 36");
        EXPECT_EQ(t->tw_text()->toPlainText(), "r1 c36");
        showActive(t);
        QTest::keyClick(t->tw_text(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(t->tw_text(), " long");
        click(t->b_OK());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_EQ(value(1, 36), "r1 c36 long!");
    EXPECT_EQ(value(1, 35), "r1 c35");
}

// A Date row scrolled out of view with the focus and left by Tab is
// normalised as a row left in view is, and leaves the window.
TEST_F(Entry, ADateRowLeftByTabOutOfViewIsNormalised) {
    makeBase({{"f1", 0, false}}, {});
    for (int i = 2; i <= 40; ++i)
        w->base()->addfield(0, QStringLiteral("f%1").arg(i), i == 6 ? 2 : 0, false);
    w->base()->makeRecord("x", "\t");
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            ValueField* date = in->Field(5);
            ASSERT_EQ(QApplication::focusWidget(), date);
            QTest::keyClicks(date, "5/6");
            wheel(date, -120 * 20);
            ASSERT_EQ(QApplication::focusWidget(), date);
            ASSERT_FALSE(inRows(in, date));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(6));
            EXPECT_EQ(date->text(), "05/06/2024");
            EXPECT_FALSE(date->isVisible());
            click(in->bOK());
        },
        5);
    EXPECT_EQ(value(1, 6), "05/06/2024");
}

// Alt and a name's letter reach a row out of view too: the rows scroll to
// it. A Boolean row's box is clicked, as the letter of a row in view does.
TEST_F(Entry, MnemonicOfARowOutOfViewScrollsToIt) {
    makeBase({{"Ready", 3, false}, {"Xenon", 0, false}}, {});
    for (int i = 3; i <= 30; ++i)
        w->base()->addfield(0, QStringLiteral("Item %1").arg(i), 0, false);
    w->base()->addfield(0, "Zebra", 0, false);
    w->base()->addfield(0, "Quiet", 3, false);
    w->base()->makeRecord(QStringList(32, "no").join(u'\t'), "\t");
    w->initPage();
    edit(1, [&](w_Input* in) {
        showActive(in);
        EXPECT_EQ(in->FieldName(0)->text(), "&Ready");
        EXPECT_EQ(in->FieldName(30)->text(), "&Zebra");
        EXPECT_EQ(in->FieldName(31)->text(), "&Quiet");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(30));
        EXPECT_TRUE(inRows(in, in->Field(30)));
        EXPECT_EQ(in->Field(30)->selectedText(), "no");
        EXPECT_FALSE(inRows(in, in->CheckField(31)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), in->CheckField(31));
        EXPECT_TRUE(inRows(in, in->CheckField(31)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return in->CheckField(31)->isChecked(); }));
        // Rows in view: the labels' own shortcuts.
        in->nameScroll()->setValue(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), in->CheckField(0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return in->CheckField(0)->isChecked(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(1));
        EXPECT_EQ(in->nameScroll()->value(), 0);
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 1), "yes");
    EXPECT_EQ(value(1, 32), "yes");
}

// ---- Content -----------------------------------------------------------------------

// A Boolean row shows what Find reads: ticked is found by Yes, unticked by No,
// and the third state, a value that reads as neither, by none.
TEST_F(Entry, BooleanRowShowsWhatFindReads) {
    struct Case {
        const char* stored;
        Qt::CheckState shown;
        const char* afterClick;
    };
    const Case cases[] = {
        {"yes", Qt::Checked, "no"},
        {"Yes", Qt::Checked, "no"},
        {"TrUe", Qt::Checked, "no"},
        {"1", Qt::Checked, "no"},
        {"no", Qt::Unchecked, "yes"},
        {"FALSE", Qt::Unchecked, "yes"},
        {"", Qt::PartiallyChecked, "yes"},
        {"0", Qt::Unchecked, "yes"},
        {"maybe", Qt::PartiallyChecked, "yes"},
        {"Yes ", Qt::PartiallyChecked, "yes"},
    };
    const qint64 n = qint64(std::size(cases));
    QStringList lines;
    for (const Case& c : cases)
        lines << QStringLiteral("r%1\t%2").arg(lines.size() + 1).arg(QString::fromUtf8(c.stored));
    makeBase({{"Name", 0, false}, {"Done", 3, false}}, lines);
    for (qint64 r = 1; r <= n; ++r) {
        const Case& c = cases[r - 1];
        const QString stored = QString::fromUtf8(c.stored);
        const QString clicked = QString::fromUtf8(c.afterClick);
        const Qt::CheckState clickedState = clicked == "yes" ? Qt::Checked : Qt::Unchecked;
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(value(r, 2), stored);
        saved();
        edit(r, [&](w_Input* in) {
            showActive(in);
            EXPECT_EQ(in->CheckField(1)->checkState(), c.shown);
            EXPECT_EQ(in->Field(1)->value(), stored);
            click(in->bOK());
        });
        EXPECT_EQ(value(r, 2), stored);
        EXPECT_FALSE(w->document().isModified());
        EXPECT_EQ(w->document().undoStack().count(), 0);

        edit(r, [&](w_Input* in) {
            showActive(in);
            QCheckBox* box = in->CheckField(1);
            click(box);
            EXPECT_EQ(box->checkState(), clickedState);
            EXPECT_EQ(in->Field(1)->value(), clicked);
            // The keyboard goes back and forth between the two states only.
            const Qt::CheckState other = clickedState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            QTest::keyClick(box, Qt::Key_Space);
            EXPECT_EQ(box->checkState(), other);
            QTest::keyClick(box, Qt::Key_Space);
            EXPECT_EQ(box->checkState(), clickedState);
            EXPECT_EQ(in->Field(1)->value(), clicked);
            click(in->bOK());
        });
        EXPECT_EQ(value(r, 2), clicked);
        EXPECT_EQ(w->document().undoStack().count(), 1);
        w->document().undoStack().undo();
        EXPECT_EQ(value(r, 2), stored);
    }

    auto found = [&](const char* operand) {
        w->base()->zd_search(2, "=", QString::fromUtf8(operand), "", 0, "", "");
        QList<qint64> records;
        for (qint64 i = 1; i <= w->base()->sel.count(); ++i)
            records << w->base()->sel[i];
        return records;
    };
    QList<qint64> ticked, unticked;
    for (qint64 r = 1; r <= n; ++r) {
        if (cases[r - 1].shown == Qt::Checked) ticked << r;
        if (cases[r - 1].shown == Qt::Unchecked) unticked << r;
    }
    EXPECT_EQ(found("Yes"), ticked);
    EXPECT_EQ(found("No"), unticked);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

// The third state belongs to the record that showed it: the next record's
// box goes only between ticked and unticked.
TEST_F(Entry, ThirdStateDoesNotCarryToTheNextRecord) {
    makeBase({{"Done", 3, false}}, {"maybe", "no"});
    saved();
    edit(1, [&](w_Input* in) {
        showActive(in);
        EXPECT_EQ(in->CheckField(0)->checkState(), Qt::PartiallyChecked);
        click(in->bNext());
        EXPECT_EQ(in->windowTitle(), "Record 2 from 2");
        EXPECT_EQ(in->CheckField(0)->checkState(), Qt::Unchecked);
        for (Qt::CheckState next : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
            click(in->CheckField(0));
            EXPECT_EQ(in->CheckField(0)->checkState(), next);
        }
        discardWhenAsked();
        click(in->bCancel());
    });
    EXPECT_EQ(value(1, 1), "maybe");
    EXPECT_EQ(value(2, 1), "no");
    EXPECT_EQ(w->document().undoStack().count(), 0);
}

// Ctrl+N, a name typed, the box left unticked: the record says "no" and Find
// for No finds it.
TEST_F(Entry, NewRecordLeftUntickedStoresNo) {
    Menu_();
    makeBase({{"Name", 0, false}, {"Done", 3, false}, {"Flag", 3, true}}, {"old\t\tyes"});
    registry.buildMenuBar(w);
    showActive(w);
    auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        const qint64 before = w->base()->record.count();
        script([&](w_Input* in) {
            showActive(in);
            EXPECT_EQ(in->windowTitle(), QStringLiteral("Record 0 from %1").arg(before));
            for (QPushButton* b : {in->bFirst(), in->bPrev(), in->bNext(), in->bLast()})
                EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(in->Field(0)->value(), "");
            for (int row : {1, 2}) {
                EXPECT_EQ(in->CheckField(row)->checkState(), Qt::Unchecked) << row;
                EXPECT_EQ(in->Field(row)->value(), "no") << row;
            }
            QTest::keyClicks(in->Field(0), tick ? "ticked" : "unticked");
            if (tick) QTest::keyClick(in->CheckField(1), Qt::Key_Space);
            click(in->bOK());
        });
        // The series goes on with the next new record; it is not wanted.
        script([&](w_Input* in) {
            EXPECT_EQ(in->CheckField(1)->checkState(), Qt::Unchecked);
            click(in->bCancel());
        });
        QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(ui.modalScripts.empty());
        ASSERT_EQ(w->base()->record.count(), before + 1);
        EXPECT_EQ(value(before + 1, 1), tick ? "ticked" : "unticked");
        EXPECT_EQ(value(before + 1, 2), tick ? "yes" : "no");
        EXPECT_EQ(value(before + 1, 3), "no");
    }
    w->base()->zd_search(2, "=", "No", "", 0, "", "");
    ASSERT_EQ(w->base()->sel.count(), 1);
    EXPECT_EQ(w->base()->sel[1], 2);
    w->base()->zd_search(2, "=", "Yes", "", 0, "", "");
    ASSERT_EQ(w->base()->sel.count(), 1);
    EXPECT_EQ(w->base()->sel[1], 3);
    w->base()->zd_search(3, "=", "No", "", 0, "", "");
    EXPECT_EQ(w->base()->sel.count(), 2);
}

TEST_F(Entry, PopupOffersDistinctValuesAndNewEntry) {
    makeBase({{"Fruit", 0, true}}, {"pear", "Apple", "", "banana", "apple"});
    edit(5, [&](w_Input* in) {
        EntryPopup* p = in->PopField(0);
        ASSERT_EQ(p->count(), 6);
        const QStringList rows{"", "Apple", "banana", "pear", "", "New entry..."};
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(p->itemText(r), rows[r]) << r;
        EXPECT_EQ(p->currentIndex(), 1);
        EXPECT_EQ(in->Field(0)->text(), "apple"); // kept unless picked
        EXPECT_FALSE(p->model()->flags(p->model()->index(4, 0)) & Qt::ItemIsEnabled);
        EXPECT_TRUE(in->isInPopField(0, "BANANA"));
        EXPECT_FALSE(in->isInPopField(0, "kiwi"));
        showActive(in);
        p->setFocus();
        QTest::keyClick(p, Qt::Key_Down); // a pick by the keyboard
        EXPECT_EQ(p->currentIndex(), 2);
        EXPECT_EQ(in->Field(0)->text(), "banana");
        EXPECT_FALSE(w->document().isModified()); // the step of OK marks it
        QTest::keyClick(p, Qt::Key_Down);
        QTest::keyClick(p, Qt::Key_Down); // over the separator to "New entry..."
        EXPECT_EQ(p->currentIndex(), 5);
        EXPECT_EQ(in->Field(0)->text(), "");
        EXPECT_TRUE(in->Field(0)->isVisible());
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
        QTest::keyClicks(in->Field(0), "kiwi");
        click(in->bOK());
    });
    EXPECT_EQ(value(5, 1), "kiwi");
    EXPECT_TRUE(w->document().isModified());
}

// Over many records a popup's list is built only when it opens. Built at once
// or when opened, the popups show, propose and choose the same, also while
// the window moves between records and writes them (spellings that change
// with them).
TEST_F(Entry, PopupsBuiltWhenOpenedShowWhatPopupsBuiltAtOnceShow) {
    const QStringList words = {"Apple",
                               "apple",
                               "APPLE",
                               "banana",
                               "Banana",
                               "",
                               "kiwi",
                               QString(QChar(0x212A)) + "IWI",
                               QString(QChar(0xC4)) + "pfel",
                               QString(QChar(0xE4)) + "pfel",
                               QString(QChar(0x17F)) + "un",
                               "sun",
                               QString::fromUtf8("\xF0\x90\x90\x80x"),
                               QString::fromUtf8("\xF0\x90\x90\xA8X")};
    std::mt19937 rnd(23);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << words[qsizetype(rnd() % unsigned(words.size()))] + "\t" +
                     words[qsizetype(rnd() % unsigned(words.size()))] + "\tt" + QString::number(i);
    // What a user sees of the popups, and what picking does.
    auto closed = [](w_Input& in) {
        QStringList out;
        for (int i = 0; i < 2; ++i)
            out << in.PopField(i)->currentText() + "|" + in.Field(i)->value();
        return out.join(", ");
    };
    auto opened = [](w_Input& in, int i) {
        EntryPopup* p = in.PopField(i);
        p->showPopup();
        QStringList out{QString::number(p->currentIndex())};
        for (int r = 0; r < p->count(); ++r)
            out << p->itemText(r);
        p->hidePopup();
        return out.join("|");
    };
    // Small pieces on several threads: the search for a spelling runs in
    // pieces even over these few records.
    parallel::setPieceMinimum(3);
    for (const auto& [threads, start] :
         std::vector<std::pair<int, qint64>>{{1, 1}, {2, 2}, {8, 30}, {8, 59}, {2, 60}, {8, 7}}) {
        parallel::setThreads(threads);
        QStringList seen[2];
        for (int lazy : {0, 1}) {
            entry::setEagerPopupRecords(lazy ? 0 : -1);
            makeBase({{"P", 0, true}, {"Q", 0, true}, {"T", 0, false}}, lines);
            w->base()->sel.clear();
            for (qint64 nr : {30, 2, 59, 1, 60, 7})
                w->base()->sel.append(nr);
            QStringList& trace = seen[lazy];
            {
                w_Input in(w);
                w->base()->CrSet(start);
                in.init(&w->document(), 0, 0, 0, 0, -1);
                EXPECT_EQ(in.PopField(0)->rows()->provisional(), bool(lazy));
                trace << closed(in);
                // A step by the keyboard on the closed popup writes the value.
                QTest::keyClick(in.PopField(0), Qt::Key_Down);
                trace << closed(in);
                // Values whose spelling another record gives, written on the
                // moves, and new ones in spellings of their own.
                const QStringList written = {"BANANA", "Cherry", "CHERRY", "cherry", "apple"};
                for (const QString& v : written) {
                    in.Field(1)->setValue(v);
                    click(in.bNext()->isEnabled() ? in.bNext() : in.bFirst());
                    trace << in.windowTitle() + ": " + closed(in);
                }
                for (QPushButton* b : {in.bFirst(), in.bNext(), in.bNext(), in.bNext(), in.bLast(),
                                       in.bPrev(), in.bPrev()}) {
                    if (b->isEnabled()) click(b);
                    trace << in.windowTitle() + ": " + closed(in);
                }
                // Typing proposes the same value, and a step by the keyboard
                // goes on from the same row.
                in.PopField(1)->lineEdit()->selectAll();
                QTest::keyClicks(in.PopField(1), "b");
                trace << closed(in) + "|" + in.PopField(1)->lineEdit()->selectedText();
                QTest::keyClick(in.PopField(1), Qt::Key_Down);
                trace << closed(in);
                trace << opened(in, 0) << opened(in, 1);
                trace << QString::number(in.isInPopField(1, QStringLiteral("banana")));
                discardWhenAsked();
                click(in.bCancel());
            }
            for (qint64 r = 1; r <= w->base()->record.count(); ++r)
                trace << value(r, 1) + "|" + value(r, 2);
        }
        EXPECT_EQ(seen[0], seen[1]) << "record " << start;
    }
    entry::setEagerPopupRecords(-1);
    parallel::setThreads(0);
    parallel::setPieceMinimum(0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Keys typed into a row: '\b' is Backspace, '\x1b' Escape, '\x03' End.
void typeKeys(QWidget* target, const QString& keys) {
    for (QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == u'\x1b')
            QTest::keyClick(target, Qt::Key_Escape);
        else if (c == u'\x03')
            QTest::keyClick(target, Qt::Key_End);
        else
            QTest::keyClicks(target, QString(c));
    }
}

// Records entered by keyboard: New record, a name, Tab to the popup row, keys
// there, then OK or Return, which both store the record and open the next new
// one. While typing, the rest of a value in use is proposed, selected; taking
// it (Return, OK, End, leaving the row) stores that value as the list spells
// it. Otherwise what was typed is stored as typed.
TEST_F(Entry, TypingInAPopupRowStoresWhatWasTyped) {
    struct Case {
        const char* name;
        bool values; // the records hold "Alpine" and "Beta"; else nothing
        const char* keys;
        const char* shown;    // the row's line after the keys
        const char* proposed; // the part of it selected
        const char* stored;   // nullptr: the window was cancelled
    } cases[] = {
        {"a new value", true, "Gamma", "Gamma", "", "Gamma"},
        {"an existing value", true, "Beta", "Beta", "", "Beta"},
        {"an existing value in other letter case", true, "beta", "beta", "", "beta"},
        {"the start of a value, then other letters", true, "Alpha", "Alpha", "", "Alpha"},
        {"the start of a value", true, "Alp", "Alpine", "ine", "Alpine"},
        {"the start in other letter case", true, "aLP", "aLPine", "ine", "Alpine"},
        {"Backspace over a proposal", true, "Alp\b", "Alp", "", "Alp"},
        {"Backspace, then typing on", true, "Alp\bi", "Alpine", "ne", "Alpine"},
        {"Backspace into the letters typed", true, "Alp\b\b", "Al", "", "Al"},
        {"End takes the proposal, typing goes on", true, "alp\x03s", "Alpines", "", "Alpines"},
        {"Escape over a proposal", true, "Alp\x1b", "Alp", "", "Alp"},
        {"Escape with nothing proposed", true, "Gam\x1b", "Gam", "", nullptr},
        {"Escape over a proposal, then again", true, "Alp\x1b\x1b", "Alp", "", nullptr},
        {"an empty popup", false, "Alpha", "Alpha", "", "Alpha"},
    };
    for (const Case& c : cases) {
        // Return stores and starts the next new record; leaving the row by Tab
        // takes the proposal as OK does. A cancelled window is cancelled once.
        enum Way { ByOK, ByReturn, ByTabThenOK };
        for (Way way : {ByOK, ByReturn, ByTabThenOK}) {
            if (!c.stored && way != ByOK) continue;
            const bool byReturn = way == ByReturn;
            SCOPED_TRACE(testing::Message() << c.name
                                            << (byReturn      ? ", Return"
                                                : way == ByOK ? ", OK"
                                                              : ", Tab, OK"));
            makeBase({{"Name", 0, false}, {"Group", 0, true}},
                     c.values ? QStringList{"x\tAlpine", "y\tBeta"} : QStringList{"x\t", "y\t"});
            const QString stored = QString::fromUtf8(c.stored);
            script([&](w_Input* in) {
                showActive(in);
                QTest::keyClicks(QApplication::focusWidget(), "Ann");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EntryPopup* group = in->PopField(1);
                ASSERT_EQ(QApplication::focusWidget(), group);
                if (!c.stored) discardWhenAsked();
                typeKeys(group, QString::fromUtf8(c.keys));
                if (!c.stored) {
                    EXPECT_FALSE(in->isVisible());
                    EXPECT_FALSE(in->wasAccepted());
                    return;
                }
                EXPECT_TRUE(in->isVisible());
                EXPECT_EQ(group->lineEdit()->text(), QString::fromUtf8(c.shown));
                EXPECT_EQ(group->lineEdit()->selectedText(), QString::fromUtf8(c.proposed));
                if (way == ByTabThenOK) {
                    QTest::keyClick(group, Qt::Key_Tab);
                    EXPECT_NE(QApplication::focusWidget(), group);
                    EXPECT_EQ(group->lineEdit()->text(), stored);
                }
                if (byReturn)
                    QTest::keyClick(group, Qt::Key_Return);
                else
                    click(in->bOK());
            });
            if (c.stored) {
                script([&](w_Input* in) {
                    // The next new record: the row is empty and offers the value stored.
                    EXPECT_EQ(in->windowTitle(), "Record 0 from 3");
                    EXPECT_EQ(in->PopField(1)->lineEdit()->text(), "");
                    EXPECT_EQ(in->Field(1)->value(), "");
                    EXPECT_TRUE(in->isInPopField(1, stored));
                    showActive(in);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                });
            }
            w->actions().DatabaseNewRecord_Action(); // Ctrl+N
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            // Typed work went only after "Discard".
            EXPECT_TRUE(ui.dialogAnswers.empty());
            ui.dialogAnswers.clear();
            if (!c.stored) {
                EXPECT_EQ(w->base()->record.count(), 2);
                continue;
            }
            ASSERT_EQ(w->base()->record.count(), 3);
            EXPECT_EQ(value(3, 1), "Ann");
            EXPECT_EQ(value(3, 2), stored);
            // One step, as any new record.
            EXPECT_EQ(w->document().undoStack().undoText(), "New record");
            w->document().undoStack().undo();
            EXPECT_EQ(w->base()->record.count(), 2);
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A date typed into a popup row is normalised as in a text row: when the
// row is left and on OK.
TEST_F(Entry, DateTypedInAPopupRowIsNormalisedAsInATextRow) {
    struct Case {
        const char* keys;
        bool leaveByTab;
        const char* stored;
        int beeps;
    } cases[] = {
        {"5/6", true, "05/06/2024", 0},
        {"5/6", false, "05/06/2024", 0},
        {"circa 1900", true, "circa 1900", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << (c.leaveByTab ? ", Tab" : ", Return"));
        makeBase({{"D", 2, true}, {"T", 0, false}}, {"12/25/2023\tx"});
        ui.beeps = 0;
        edit(1, [&](w_Input* in) {
            showActive(in);
            EntryPopup* date = in->PopField(0);
            QTest::mouseClick(date->lineEdit(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), date);
            date->lineEdit()->selectAll();
            typeKeys(date, QString::fromUtf8(c.keys));
            if (c.leaveByTab) {
                QTest::keyClick(date, Qt::Key_Tab);
                EXPECT_EQ(date->lineEdit()->text(), QString::fromUtf8(c.stored));
                EXPECT_EQ(in->Field(0)->value(), QString::fromUtf8(c.stored));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(value(1, 1), QString::fromUtf8(c.stored));
        EXPECT_EQ(ui.beeps, c.beeps);
    }
}

TEST_F(Entry, PopupOfOnlyEmptyValues) {
    makeBase({{"P", 0, true}, {"Q", 0, false}}, {"\tx", "\ty"});
    w_Input in(w);
    w->base()->CrSet(2);
    in.init(&w->document(), 0, 0, 0, 0, -1);
    ASSERT_EQ(in.PopField(0)->count(), 3);
    EXPECT_EQ(in.PopField(0)->currentIndex(), 0);
    EXPECT_EQ(in.PopField(0)->itemText(2), "New entry...");
}

TEST_F(Entry, NavigationButtonsFollowThePositionInTheShownSet) {
    makeText(9);
    w->base()->sel.clear();
    for (qint64 nr : {5, 2, 9})
        w->base()->sel.append(nr);
    struct Case {
        qint64 nr;
        bool back, forward;
    } cases[] = {{2, true, true}, {5, false, true}, {9, true, false}, {7, false, false}};
    for (const Case& c : cases) {
        w_Input in(w);
        w->base()->CrSet(c.nr);
        in.init(&w->document(), 0, 0, 0, 0, -1);
        EXPECT_EQ(in.bFirst()->isEnabled(), c.back) << c.nr;
        EXPECT_EQ(in.bPrev()->isEnabled(), c.back) << c.nr;
        EXPECT_EQ(in.bNext()->isEnabled(), c.forward) << c.nr;
        EXPECT_EQ(in.bLast()->isEnabled(), c.forward) << c.nr;
    }
    w->base()->sel.clear();
    w->base()->sel.append(4);
    w_Input one(w);
    w->base()->CrSet(4);
    one.init(&w->document(), 0, 0, 0, 0, -1);
    for (QPushButton* b : {one.bFirst(), one.bPrev(), one.bNext(), one.bLast()})
        EXPECT_FALSE(b->isEnabled());
}

// ---- Writing back and navigation ----------------------------------------------------

TEST_F(Entry, MovesWriteBackAndCancelKeepsWhatWasWritten) {
    makeText(9);
    w->base()->sel.clear();
    for (qint64 nr : {3, 7, 1})
        w->base()->sel.append(nr);
    edit(7, [&](w_Input* in) {
        in->Field(0)->setText("seven");
        click(in->bPrev());
        EXPECT_EQ(in->windowTitle(), "Record 3 from 9");
        EXPECT_EQ(in->Field(0)->text(), "a3");
        click(in->bLast());
        EXPECT_EQ(in->windowTitle(), "Record 1 from 9");
        click(in->bFirst());
        click(in->bNext());
        EXPECT_EQ(in->windowTitle(), "Record 7 from 9");
        click(in->bNext());
        EXPECT_EQ(in->windowTitle(), "Record 1 from 9");
        in->Field(0)->setText("lost");
        discardWhenAsked();
        click(in->bCancel());
    });
    EXPECT_EQ(value(7, 1), "seven");
    EXPECT_EQ(value(1, 1), "a1");
    // The window ended on record 1, which is current at its place in the shown set.
    EXPECT_EQ(w->base()->CrGet(), 3);
    EXPECT_EQ(selectedRows(), QList<int>{2});
    // What the move wrote is a step, which marks the document.
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->document().undoStack().count(), 1);
    EXPECT_EQ(w->document().undoStack().undoText(), "Edit record");
    EXPECT_TRUE(ui.messages.isEmpty());
    // A move without a target (the buttons are disabled then) says so and reloads.
    edit(1, [&](w_Input* in) {
        in->bNext_Action();
        EXPECT_EQ(in->windowTitle(), "Record 1 from 9");
        click(in->bCancel());
    });
    EXPECT_EQ(ui.messages, QStringList{"Error in bNext"});
    // A shown-set entry that names no record is no target either.
    w->base()->sel.append(99);
    edit(1, [&](w_Input* in) {
        click(in->bNext());
        EXPECT_EQ(in->windowTitle(), "Record 1 from 9");
        click(in->bCancel());
    });
    EXPECT_EQ(ui.messages, (QStringList{"Error in bNext", "Error in bNext"}));
    EXPECT_EQ(w->base()->CrGet(), 3);
}

// After a move with any of the four buttons the row that has the focus shows
// the new record's value selected, as on opening: the next key replaces it.
// A hurried Escape answered Keep editing by Return loses nothing typed.
TEST_F(Entry, TypingAfterAMoveReplacesTheFocusedValue) {
    struct Case {
        int listRow; // the record double-clicked, by its row in the list
        int column;  // 0: Name, 1: Kind, a popup
        const char* button;
        qint64 target;
    } cases[] = {
        {0, 0, ">", 2}, {2, 0, "<", 2},  {2, 0, "|<", 1}, {0, 0, ">|", 6}, {3, 1, ">", 5},
        {3, 1, "<", 3}, {4, 1, "|<", 1}, {1, 1, ">|", 6}, {2, 1, "|<", 1}, // fruit to fruit: the
                                                                           // popup's row stays
    };
    const QStringList records{"Ann\tfruit", "Bob\tveg", "Cyd\tfruit",
                              "Dan\tnut",   "Eve\tveg", "Fay\tfruit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "list row " << c.listRow << ", column " << c.column << ", " << c.button);
        makeBase({{"Name", 0, false}, {"Kind", 0, true}}, records);
        w->document().setInputGeometry({60, 40, 600, 440});
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QString loaded = records[int(c.target - 1)].section(u'\t', c.column, c.column);
        script([&](w_Input* in) {
            takeKeys(in);
            QWidget* row = c.column == 0 ? static_cast<QWidget*>(in->Field(0)) : in->PopField(1);
            QLineEdit* line = c.column == 0 ? in->Field(0) : in->PopField(1)->lineEdit();
            ASSERT_EQ(QApplication::focusWidget(), row);
            QPushButton* button = nullptr;
            for (QPushButton* b : {in->bFirst(), in->bPrev(), in->bNext(), in->bLast()})
                if (b->text() == c.button) button = b;
            ASSERT_NE(button, nullptr);
            click(button);
            ASSERT_EQ(in->windowTitle(), QStringLiteral("Record %1 from 6").arg(c.target));
            EXPECT_EQ(QApplication::focusWidget(), row);
            EXPECT_EQ(line->selectedText(), loaded);
            QTest::keyClicks(row, "Z");
            escapeAndKeepEditing(in);
            ASSERT_EQ(QApplication::focusWidget(), row);
            QTest::keyClicks(row, "a");
            QTest::keyClick(row, Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        });
        auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
        const QRect cell = list->visualRect(list->model()->index(c.listRow, c.column));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        for (qint64 r = 1; r <= 6; ++r) {
            QStringList expected = records[int(r - 1)].split(u'\t');
            if (r == c.target) expected[c.column] = "Za";
            EXPECT_EQ(value(r, 1) + "\t" + value(r, 2), expected.join(u'\t')) << r;
        }
    }
}

// The same in every kind of row, near the top and far down a document of ten
// thousand fields, with the row reached by Tab, by its name's letter or by
// the scroll bar and a click, then scrolled out of view: the row takes the
// value of the record moved to, selected, and typing replaces it; a Boolean
// row keeps its box.
TEST_F(Entry, AMoveSelectsTheFocusedValueInEveryKindOfRow) {
    constexpr qint64 n = 10000;
    // Text, Number, Date, a Text popup and Boolean, in turn.
    const auto typeOf = [](qint64 k) -> qint64 {
        switch (k % 5) {
        case 2:
            return 1;
        case 3:
            return 2;
        case 0:
            return 3;
        default:
            return 0;
        }
    };
    const auto popupAt = [](qint64 k) { return k % 5 == 4; };
    const QHash<qint64, QString> names{
        {1, "Bees"},    {2, "Dots"},    {3, "Figs"},    {4, "Gems"},    {5, "Hats"},
        {9001, "Pegs"}, {9002, "Quay"}, {9003, "Rays"}, {9004, "Skis"}, {9005, "Tins"}};
    const auto stored = [&](qint64 r, qint64 k) {
        switch (typeOf(k)) {
        case 1:
            return QString::number(r * 100000 + k);
        case 2:
            return QStringLiteral("%1/02/2020").arg(r, 2, 10, QLatin1Char('0'));
        case 3:
            return QStringLiteral("yes");
        default:
            return QStringLiteral("r%1 c%2").arg(r).arg(k);
        }
    };
    makeFields(
        n, 5, [&](qint64 k) { return names.value(k, QStringLiteral("Column %1").arg(k)); }, typeOf,
        popupAt, stored);
    const auto rowControl = [&](w_Input* in, qint64 row) -> QWidget* {
        const qint64 k = row + 1;
        return typeOf(k) == 3 ? static_cast<QWidget*>(in->CheckField(row))
               : popupAt(k)   ? static_cast<QWidget*>(in->PopField(row))
                              : static_cast<QWidget*>(in->Field(row));
    };
    enum class Reach { Tab, Letter, Scrolled };
    struct Move {
        QPushButton* (w_Input::*button)() const;
        qint64 target;
    };
    const Move moves[] = {
        {&w_Input::bFirst, 1}, {&w_Input::bPrev, 2}, {&w_Input::bNext, 4}, {&w_Input::bLast, 5}};
    int caseNo = 0;
    for (qint64 first : {0, 9000}) {
        for (Reach reach : {Reach::Tab, Reach::Letter, Reach::Scrolled}) {
            for (qint64 row = first; row < first + 5; ++row, ++caseNo) {
                const qint64 k = row + 1;
                const Move move = moves[caseNo % 4];
                const bool box = typeOf(k) == 3;
                SCOPED_TRACE(testing::Message() << "row " << row << ", reach " << int(reach)
                                                << ", to record " << move.target);
                // Tab from the row above (Shift+Tab from below for the first),
                // a letter from row 5, or no row focused.
                const qint64 start = reach == Reach::Tab      ? (row > 0 ? row - 1 : row + 1)
                                     : reach == Reach::Letter ? 5
                                                              : -1;
                edit(
                    3,
                    [&](w_Input* in) {
                        showActive(in);
                        QWidget* focused = QApplication::focusWidget();
                        switch (reach) {
                        case Reach::Tab:
                            if (row > 0)
                                QTest::keyClick(focused, Qt::Key_Tab);
                            else
                                QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
                            break;
                        case Reach::Letter:
                            QTest::keyClick(focused, names[k].at(0).toLatin1(), Qt::AltModifier);
                            break;
                        case Reach::Scrolled: {
                            in->nameScroll()->setValue(int(std::max<qint64>(row - 3, 0)));
                            QWidget* c = rowControl(in, row);
                            ASSERT_TRUE(inRows(in, c));
                            if (auto* p = dynamic_cast<EntryPopup*>(c)) c = p->lineEdit();
                            QTest::mouseClick(c, Qt::LeftButton);
                            in->nameScroll()->setValue(int(row + 30));
                            break;
                        }
                        }
                        QWidget* control = rowControl(in, row);
                        ASSERT_EQ(QApplication::focusWidget(), control);
                        EXPECT_EQ(inRows(in, control), reach != Reach::Scrolled);
                        click((in->*move.button)());
                        ASSERT_EQ(in->windowTitle(),
                                  QStringLiteral("Record %1 from 5").arg(move.target));
                        EXPECT_EQ(QApplication::focusWidget(), control);
                        if (auto* p = dynamic_cast<EntryPopup*>(control)) {
                            EXPECT_EQ(p->lineEdit()->selectedText(), stored(move.target, k));
                        } else if (!box) {
                            EXPECT_EQ(in->Field(row)->selectedText(), stored(move.target, k));
                        }
                        if (box)
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                        else
                            QTest::keyClicks(QApplication::focusWidget(), "Z");
                        EXPECT_TRUE(inRows(in, control));
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        EXPECT_TRUE(in->wasAccepted());
                    },
                    start);
                EXPECT_EQ(value(move.target, k), box ? "no" : "Z");
                // A box clicked to reach it changed the record moved from.
                EXPECT_EQ(value(3, k), box && reach == Reach::Scrolled ? "no" : stored(3, k));
                put(move.target, k, stored(move.target, k));
                put(3, k, stored(3, k));
            }
        }
    }
}

TEST_F(Entry, GeometryIsStoredOnOkOnlyAndReopensInPlace) {
    makeText(2);
    w->document().setInputGeometry({50, 10, 500, 300});
    edit(1, [](w_Input* in) {
        EXPECT_EQ(in->geometry(), QRect(10, 50, 500, 300));
        in->resize(600, 350);
        click(in->bCancel());
    });
    EXPECT_EQ(w->document().windowNumbers().input.width, 500);
    edit(1, [](w_Input* in) { click(in->bOK()); });
    EXPECT_EQ(QRect(int(w->document().windowNumbers().input.left),
                    int(w->document().windowNumbers().input.top),
                    int(w->document().windowNumbers().input.width),
                    int(w->document().windowNumbers().input.height)),
              QRect(10, 50, 500, 300));
    edit(1, [](w_Input* in) {
        in->resize(600, 350);
        click(in->bOK());
    });
    EXPECT_EQ(w->document().windowNumbers().input.width, 600);
    EXPECT_EQ(w->document().windowNumbers().input.height, 350);
}

TEST_F(Entry, StoredGeometryOffTheScreenOrEmptyStaysUsable) {
    makeText(2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        qint64 top, left, width, height;
    } cases[] = {{50, 10, 0, 0}, {5000, 9000, 500, 300}, {30, -4000, 100000, 100000}};
    for (const Case& c : cases) {
        w->document().setInputGeometry({c.top, c.left, c.width, c.height});
        edit(1, [&](w_Input* in) {
            const QRect g = in->geometry();
            EXPECT_GE(g.width(), std::min(420, screen.width())) << c.top;
            EXPECT_GE(g.height(), std::min(200, screen.height())) << c.top;
            EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y();
            click(in->bCancel());
        });
    }
}

TEST_F(Entry, DateIsNormalisedOnOkAndOnAMove) {
    makeBase({{"D", 2, false}, {"T", 0, false}}, {"\tone", "\ttwo"});
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            in->Field(0)->setFocus();
            QTest::keyClicks(in->Field(0), "5/6");
            click(in->bNext());
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0)); // the button took no focus
            in->Field(0)->selectAll();
            QTest::keyClicks(in->Field(0), "12.25.23");
            click(in->bOK());
        },
        0);
    EXPECT_EQ(value(1, 1), "05/06/2024");
    EXPECT_EQ(value(2, 1), "12/25/2023");
}

TEST_F(Entry, NormalisingOnOkIsAStepThatCanBeUndone) {
    makeBase({{"D", 2, false}}, {"5/6"});
    edit(
        1,
        [](w_Input* in) {
            showActive(in);
            click(in->bOK());
        },
        0);
    EXPECT_EQ(value(1, 1), "05/06/2024");
    // The value written differs from the saved one: the document says so.
    EXPECT_TRUE(w->document().isModified());
    w->document().undoStack().undo();
    EXPECT_EQ(value(1, 1), "5/6");
    EXPECT_FALSE(w->document().isModified());
}

// ---- Events --------------------------------------------------------------------------

TEST_F(Entry, NameLabelOpensTheRowsTextAsALink) {
    makeBase({{"Web", 0, false}, {"Empty", 0, false}, {"Flag", 3, false}}, {"example.org\t\tyes"});
    edit(1, [&](w_Input* in) {
        showActive(in);
        in->Field(0)->setText("https://zelvo.invalid/x"); // the row's text, not the record's
        click(in->FieldName(0));
        click(in->FieldName(1));
        click(in->FieldName(2));
        discardWhenAsked();
        click(in->bCancel());
    });
    EXPECT_EQ(ui.urls, QStringList{"https://zelvo.invalid/x"});
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.messages, QStringList{"'yes'\rdoes not look like a valid URL to me."});
}

TEST_F(Entry, DatesLeftByTheUser) {
    struct Case {
        const char* typed;
        const char* after;
        int beeps;
    } cases[] = {
        {"", "", 0},
        {"5/6", "05/06/2024", 0},
        {"12/25/2023", "12/25/2023", 0},
        {"circa 1900", "circa 1900", 1},
        {"2024-03-05", "2024-03-05", 1}, // a day-first or year-first date is kept, not destroyed
        {"25.12", "25.12", 1},
    };
    makeBase({{"D", 2, false}, {"T", 0, false}}, {"\tx"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        put(1, 1, QString::fromUtf8(c.typed));
        ui.beeps = 0;
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
                QTest::keyClick(in->Field(0), Qt::Key_Tab); // leave the field
                EXPECT_EQ(in->Field(0)->text(), QString::fromUtf8(c.after));
                EXPECT_EQ(in->startfield, -1);
                click(in->bOK());
            },
            0);
        EXPECT_EQ(value(1, 1), QString::fromUtf8(c.after));
        EXPECT_EQ(ui.beeps, c.beeps);
    }
}

TEST_F(Entry, UserEditsMarkTheDocumentOnlyThroughTheStepOfOk) {
    makeText(1);
    struct Case {
        const char* name;
        std::function<void(w_Input*)> act;
        const char* after; // the value OK writes
    };
    const Case cases[] = {
        {"arrow key", [](w_Input* in) { QTest::keyClick(in->Field(0), Qt::Key_Left); }, "a1"},
        {"paste",
         [](w_Input* in) {
             QGuiApplication::clipboard()->setText("pasted");
             in->Field(0)->paste();
         },
         "pasted"},
        {"input method",
         [](w_Input* in) {
             QInputMethodEvent e;
             e.setCommitString("ü");
             QApplication::sendEvent(in->Field(0), &e);
         },
         "ü"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool ok : {false, true}) {
            saved();
            edit(
                1,
                [&](w_Input* in) {
                    showActive(in);
                    c.act(in);
                    // The window has written nothing yet.
                    EXPECT_FALSE(w->document().isModified());
                    if (!ok && QString::fromUtf8(c.after) != "a1") discardWhenAsked();
                    click(ok ? in->bOK() : in->bCancel());
                },
                0);
            const bool changes = ok && QString::fromUtf8(c.after) != "a1";
            EXPECT_EQ(value(1, 1), changes ? QString::fromUtf8(c.after) : "a1");
            EXPECT_EQ(w->document().isModified(), changes);
            EXPECT_EQ(w->document().undoStack().count(), changes ? 1 : 0);
            if (changes) {
                w->document().undoStack().undo();
                EXPECT_EQ(value(1, 1), "a1");
                EXPECT_FALSE(w->document().isModified());
            }
        }
    }
}

TEST_F(Entry, CheckBoxWritesYesOrNo) {
    makeBase({{"B", 3, false}}, {"TRUE"});
    edit(1, [&](w_Input* in) {
        click(in->CheckField(0));
        EXPECT_EQ(in->Field(0)->text(), "no");
        click(in->CheckField(0));
        EXPECT_EQ(in->Field(0)->text(), "yes");
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 1), "yes");
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(Entry, PassingFocusLossesDoNotNormalise) {
    makeBase({{"D", 2, false}}, {"5/6"});
    edit(
        1,
        [&](w_Input* in) {
            showActive(in);
            for (Qt::FocusReason why : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
                QFocusEvent out(QEvent::FocusOut, why);
                QApplication::sendEvent(in->Field(0), &out);
                EXPECT_EQ(in->Field(0)->text(), "5/6");
                EXPECT_EQ(in->startfield, 0);
            }
            // A real context menu on the field.
            auto closeMenu = [] {
                if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            };
            QTimer::singleShot(100, closeMenu); // should the menu run its own loop
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                        in->Field(0)->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(in->Field(0), &menuEvent);
            QCoreApplication::processEvents();
            closeMenu();
            QCoreApplication::processEvents();
            EXPECT_EQ(in->Field(0)->text(), "5/6");
            EXPECT_EQ(in->startfield, 0);
            click(in->bCancel());
        },
        0);
    EXPECT_EQ(ui.beeps, 0);
}

// ---- Long-text editor -------------------------------------------------------------

TEST_F(Entry, EditorTakesBackOnlyWhatTheUserEdited) {
    makeText(1);
    struct Case {
        const char* name;
        std::function<void(w_Text*)> act;
        const char* row;
        bool changed;
    };
    const Case cases[] = {
        {"OK without a key", [](w_Text* t) { click(t->b_OK()); }, "a1", false},
        {"typing then Cancel",
         [this](w_Text* t) {
             QTest::keyClicks(t->tw_text(), "zz");
             discardWhenAsked();
             click(t->b_cancel());
         },
         "a1", false},
        {"typing then Escape",
         [this](w_Text* t) {
             QTest::keyClicks(t->tw_text(), "zz");
             discardWhenAsked();
             QTest::keyClick(t->tw_text(), Qt::Key_Escape);
             EXPECT_FALSE(t->isVisible());
         },
         "a1", false},
        {"line breaks",
         [](w_Text* t) {
             QTest::keyClick(t->tw_text(), Qt::Key_Return);
             QTest::keyClicks(t->tw_text(), "line");
             EXPECT_TRUE(t->isVisible()); // Return typed a line break
             click(t->b_OK());
         },
         "a1\nline", true},
        {"a paste then OK",
         [](w_Text* t) {
             QGuiApplication::clipboard()->setText(" pasted");
             t->tw_text()->paste();
             click(t->b_OK());
         },
         "a1 pasted", true},
        {"a key that changes nothing",
         [](w_Text* t) {
             QTest::keyClick(t->tw_text(), Qt::Key_Left);
             click(t->b_OK());
         },
         "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saved();
        script([&](w_Input* in) {
            click(in->FieldTriangle(0));
            EXPECT_FALSE(in->FieldTriangle(0)->isChecked());
            EXPECT_EQ(in->Field(0)->text(), QString::fromUtf8(c.row));
            click(in->bOK());
        });
        editorScript([&](w_Text* t) {
            EXPECT_EQ(t->windowTitle(), "A");
            EXPECT_EQ(t->size(), QSize(500, 400));
            EXPECT_EQ(t->tw_text()->toPlainText(), "a1");
            EXPECT_EQ(t->tw_text()->textCursor().position(), 2);
            showActive(t);
            c.act(t);
        });
        w->base()->CrSet(1);
        w->editRecord(-1);
        EXPECT_EQ(value(1, 1), QString::fromUtf8(c.row));
        EXPECT_EQ(w->document().isModified(), c.changed);
        put(1, 1, "a1");
    }
}

// The editor checks spelling with the program's dictionary: underlining and
// opening the corrections are no edit, a correction chosen is one.
TEST_F(Entry, EditorChecksSpellingAndTakesBackACorrection) {
    makeText(1);
    const QString misspelt = QStringLiteral("a lazzy dog");
    struct Case {
        const char* name;
        bool correct;
        bool changed;
    };
    for (const Case c :
         {Case{"OK after the menu", false, false}, Case{"a correction", true, true}}) {
        SCOPED_TRACE(c.name);
        put(1, 1, misspelt);
        saved();
        QString corrected = misspelt;
        script([&](w_Input* in) {
            click(in->FieldTriangle(0));
            click(in->bOK());
        });
        editorScript([&](w_Text* t) {
            showActive(t);
            auto* area = qobject_cast<platform::TextArea*>(t->tw_text());
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->checksSpelling()) << "no dictionary: scripts/deps.sh installs one";
            ASSERT_TRUE(platform::SpellChecker::shared().waitUntilReady());
            const QList<QTextLayout::FormatRange> marks =
                area->document()->firstBlock().layout()->formats();
            ASSERT_EQ(marks.size(), 1);
            EXPECT_EQ(marks[0].start, 2);
            EXPECT_EQ(marks[0].length, 5);
            QTextCursor at(area->document());
            at.setPosition(3);
            const std::unique_ptr<QMenu> menu(area->contextMenuAt(area->cursorRect(at).center()));
            QAction* first = menu->actions().value(0);
            ASSERT_NE(first, nullptr);
            if (c.correct) {
                corrected = QStringLiteral("a ") + first->text() + QStringLiteral(" dog");
                first->trigger();
            }
            click(t->b_OK());
        });
        w->base()->CrSet(1);
        w->editRecord(-1);
        EXPECT_EQ(value(1, 1), corrected);
        EXPECT_EQ(w->document().isModified(), c.changed);
    }
    EXPECT_NE(value(1, 1), misspelt);
}

// Words typed fast into a freshly opened editor, by keys or an input method,
// each underlined once left, with the underlines there before; the
// dictionary may still be loading when the typing starts.
TEST_F(Entry, EditorUnderlinesEveryWordTypedFast) {
    makeText(1);
    struct Way {
        const char* name;
        std::function<void(QWidget*, QChar)> type;
    };
    const Way ways[] = {
        {"keys", [](QWidget* area, QChar c) { QTest::keyClicks(area, QString(c), {}, 40); }},
        {"an input method",
         [](QWidget* area, QChar c) {
             QInputMethodEvent e;
             e.setCommitString(QString(c));
             QApplication::sendEvent(area, &e);
             QTest::qWait(40);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        put(1, 1, QStringLiteral("Some lazzy text.\nAnd a secnd line"));
        script([&](w_Input* in) {
            click(in->FieldTriangle(0));
            click(in->bOK());
        });
        editorScript([&](w_Text* t) {
            showActive(t);
            QPlainTextEdit* area = t->tw_text();
            QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
            for (QChar c : QStringLiteral(" Teh quik brwn "))
                way.type(area, c);
            ASSERT_TRUE(platform::SpellChecker::shared().waitUntilReady());
            QStringList underlined;
            for (QTextBlock b = area->document()->firstBlock(); b.isValid(); b = b.next())
                for (const QTextLayout::FormatRange& r : b.layout()->formats())
                    underlined << b.text().mid(r.start, r.length);
            EXPECT_EQ(underlined, QStringList({"lazzy", "secnd", "Teh", "quik", "brwn"}));
            click(t->b_OK());
        });
        w->base()->CrSet(1);
        w->editRecord(-1);
        EXPECT_EQ(value(1, 1), QStringLiteral("Some lazzy text.\nAnd a secnd line Teh quik brwn "));
    }
}

TEST_F(Entry, LongValueSurvivesTheRowAndTheEditor) {
    QString longText;
    for (int i = 0; i < 5000; ++i)
        longText += QStringLiteral("%1 words.\n").arg(i % 10, 0, 10);
    longText = longText.left(40000);
    ASSERT_EQ(longText.size(), 40000);
    makeText(1);
    put(1, 2, longText);
    edit(1, [](w_Input* in) { click(in->bOK()); });
    EXPECT_EQ(value(1, 2), longText);
    script([&](w_Input* in) {
        click(in->FieldTriangle(1));
        click(in->bOK());
    });
    editorScript([&](w_Text* t) {
        EXPECT_EQ(t->tw_text()->toPlainText(), longText);
        QTest::keyClicks(t->tw_text(), "!");
        click(t->b_OK());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_EQ(value(1, 2), longText + "!");
}

// Ctrl+V with nothing on the clipboard, as an X11 clipboard that nobody owns
// presents it (data without any format), ended the program in Qt's editor.
TEST_F(Entry, CtrlVWithAnEmptyClipboardInTheEditorKeepsTheWork) {
    makeText(1);
    script([](w_Input* in) {
        click(in->FieldTriangle(0));
        EXPECT_EQ(in->Field(0)->text(), "a1 typed");
        click(in->bOK());
    });
    editorScript([](w_Text* t) {
        showActive(t);
        QTest::keyClicks(t->tw_text(), " typed");
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(t->tw_text(), Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(t->tw_text(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(t->tw_text()->toPlainText(), "a1 typed");
        click(t->b_OK());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_EQ(value(1, 1), "a1 typed");
    QGuiApplication::clipboard()->clear();
}

// A row shows only the start of a very long value, with an ellipsis for the
// rest, and looks as the whole value would; the value itself stays whole through OK, the
// navigation and the editor, which edits all of it.
TEST_F(Entry, VeryLongValueShowsItsStartAndStaysWhole) {
    // Narrow letters: a start measured too short would show less than the row.
    QString longText;
    while (longText.size() < 100000)
        longText += QStringLiteral("lil ill, ");
    makeText(2);
    put(1, 2, longText);
    script([&](w_Input* in) {
        showActive(in);
        ValueField* row = in->Field(1);
        EXPECT_TRUE(row->showsStart());
        EXPECT_EQ(row->value(), longText);
        EXPECT_LT(row->text().size(), 1000);
        EXPECT_TRUE(longText.startsWith(row->text()));
        // What the row shows is what a row holding all of it shows, but for
        // the ellipsis at its end.
        QLineEdit whole(in);
        whole.setMaxLength(std::numeric_limits<int>::max());
        whole.setText(longText);
        whole.setCursorPosition(0);
        whole.setTextMargins(row->textMargins());
        whole.setGeometry(row->geometry());
        in->setFocus(); // no caret in either
        const QRect text(0, 0, row->contentsRect().right() + 1 - row->textMargins().right(),
                         row->height());
        EXPECT_EQ(whole.grab(text).toImage(), row->grab(text).toImage());
        // Where the line of all of it stays blank, the row draws its ellipsis.
        const QRect rest(text.right() + 1, 0, row->width() - text.width(), row->height());
        EXPECT_NE(whole.grab(rest).toImage(), row->grab(rest).toImage());
        // A wider window shows more of the start.
        in->resize(in->width() + 600, in->height());
        EXPECT_GT(QFontMetricsF(row->font()).horizontalAdvance(row->text()), row->width());
        // Typed at the start, and taken back.
        QTest::keyClicks(row, "typed");
        EXPECT_EQ(row->value(), "typed" + longText);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(row, Qt::Key_Backspace);
        EXPECT_EQ(row->value(), longText);
        click(in->bNext());
        EXPECT_FALSE(in->Field(1)->showsStart()); // record 2 is short
        click(in->bPrev());
        EXPECT_EQ(in->Field(1)->value(), longText);
        click(in->bOK());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_EQ(value(1, 2), longText);

    // Opened at the long value's row, it is all selected and shows its start.
    script([&](w_Input* in) {
        showActive(in);
        EXPECT_EQ(in->focusWidget(), in->Field(1));
        EXPECT_EQ(in->Field(1)->selectedText(), in->Field(1)->text());
        EXPECT_EQ(in->Field(1)->cursorPosition(), 0);
        click(in->bCancel());
    });
    w->base()->CrSet(1);
    w->editRecord(1);

    script([&](w_Input* in) {
        click(in->FieldTriangle(1));
        // The row shows the end, where typing goes on.
        EXPECT_TRUE(in->Field(1)->showsEnd());
        EXPECT_EQ(in->Field(1)->value(), "head " + longText);
        click(in->bOK());
    });
    editorScript([&](w_Text* t) {
        EXPECT_EQ(t->tw_text()->toPlainText(), longText);
        showActive(t);
        QTest::keyClick(t->tw_text(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(t->tw_text(), "head ");
        click(t->b_OK());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_EQ(value(1, 2), "head " + longText);
}

// A popup shows the start of a long value and chooses the whole of it.
TEST_F(Entry, PopupShowsTheStartOfALongValue) {
    const QString longText = QString(5000, QLatin1Char('x')) + " end";
    makeBase({{"Text", 0, true}}, {longText, "short"});
    edit(2, [&](w_Input* in) {
        EntryPopup* p = in->PopField(0);
        int row = -1;
        for (int r = 0; r < p->count(); ++r)
            if (p->rows()->text(r) == longText) row = r;
        ASSERT_GE(row, 0);
        EXPECT_LT(p->itemText(row).size(), 1000);
        EXPECT_TRUE(longText.startsWith(p->itemText(row)));
        EXPECT_TRUE(in->isInPopField(0, longText));
        p->setCurrentIndex(row);
        EXPECT_TRUE(longText.startsWith(p->currentText()));
        click(in->bOK());
    });
    EXPECT_EQ(value(2, 1), longText);
}

// ---- Leaving without OK ----------------------------------------------------------

// Escape or Cancel, in the entry window and in the long-text editor, with
// and without typed changes: a change is dropped only after "Discard".
TEST_F(Entry, EscapeAndCancelAskBeforeTheyDropTypedText) {
    enum class Window { Record, NewRecord, RecordAfterAMove, Editor };
    enum class Typed { Nothing, Text, TypedBack };
    struct Case {
        Window window;
        bool escape; // else the Cancel button
        Typed typed;
        std::optional<Answer> answer;
    };
    std::vector<Case> cases;
    for (Window window :
         {Window::Record, Window::NewRecord, Window::RecordAfterAMove, Window::Editor}) {
        for (bool escape : {true, false}) {
            cases.push_back({window, escape, Typed::Nothing, std::nullopt});
            cases.push_back({window, escape, Typed::TypedBack, std::nullopt});
            for (Answer a :
                 {Answer::Discard, Answer::KeepEditing, Answer::Return, Answer::SecondEscape})
                cases.push_back({window, escape, Typed::Text, a});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "window " << int(c.window) << (c.escape ? ", Escape" : ", Cancel")
                     << ", typed " << int(c.typed) << ", answer "
                     << (c.answer ? int(*c.answer) : -1));
        makeBase({{"Name", 0, false}, {"Group", 0, true}, {"Notes", 0, false}},
                 {"Anna\tAlpine\tsee notes", "Bert\tBeta\tmore"});
        saved();
        const bool asks = c.typed == Typed::Text;
        const bool kept = asks && c.answer != Answer::Discard;
        const auto end = [&c](QWidget* cancel) {
            if (c.escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                click(cancel);
        };
        // A letter typed at the end of the text and taken back.
        const auto typeBack = [](QWidget* field) {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, "x");
            QTest::keyClick(field, Qt::Key_Backspace);
        };
        // Ends the window, answers the question it asks, and checks that it
        // asked only after typing and stays open only while kept; a window
        // kept open ends with OK.
        const auto endAndCheck = [&](QWidget* window, QWidget* cancel, QWidget* ok,
                                     const char* question) {
            const QString asked = endAndAnswer([&] { end(cancel); }, c.answer);
            EXPECT_EQ(asked, asks ? question : "");
            EXPECT_EQ(window->isVisible(), kept);
            if (kept) click(ok);
        };
        if (c.window == Window::Editor) {
            script([&](w_Input* in) {
                showActive(in);
                click(in->FieldTriangle(2));
                // However the editor ended, typing goes on after the row's text.
                ValueField* notes = in->Field(2);
                EXPECT_EQ(in->focusWidget(), notes);
                EXPECT_FALSE(notes->hasSelectedText());
                EXPECT_EQ(notes->cursorPosition(), notes->text().size());
                click(in->bOK());
            });
            editorScript([&](w_Text* t) {
                takeKeys(t);
                QPlainTextEdit* area = t->tw_text();
                ASSERT_EQ(QApplication::focusWidget(), area);
                if (c.typed == Typed::Text) QTest::keyClicks(area, ", more");
                if (c.typed == Typed::TypedBack) typeBack(area);
                endAndCheck(t, t->b_cancel(), t->b_OK(), "Discard the text you typed?");
            });
            w->base()->CrSet(1);
            w->editRecord(-1);
        } else {
            script([&](w_Input* in) {
                showActive(in);
                ValueField* name = in->Field(0);
                ASSERT_EQ(QApplication::focusWidget(), name);
                if (c.window == Window::RecordAfterAMove) {
                    name->selectAll();
                    QTest::keyClicks(name, "Moved");
                    click(in->bNext());
                    ASSERT_EQ(in->windowTitle(), "Record 2 from 2");
                }
                if (c.typed == Typed::Text) {
                    // A name, and a group that nothing is proposed for.
                    name->selectAll();
                    QTest::keyClicks(name, "Zed");
                    QTest::keyClick(name, Qt::Key_Tab);
                    ASSERT_EQ(QApplication::focusWidget(), in->PopField(1));
                    QTest::keyClicks(in->PopField(1), "Qu");
                    ASSERT_FALSE(in->PopField(1)->proposing());
                }
                if (c.typed == Typed::TypedBack) typeBack(name);
                endAndCheck(in, in->bCancel(), in->bOK(), "Discard the changes to this record?");
            });
            if (c.window == Window::NewRecord) {
                if (kept) {
                    // The next new record of the series, left untouched: Escape closes it.
                    script([&](w_Input* in) {
                        showActive(in);
                        end(in->bCancel());
                        EXPECT_FALSE(in->isVisible());
                    });
                }
                w->actions().DatabaseNewRecord_Action(); // Ctrl+N
            } else {
                w->base()->CrSet(1);
                w->editRecord(-1);
            }
        }
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        EXPECT_TRUE(ui.messages.isEmpty());
        const bool moved = c.window == Window::RecordAfterAMove;
        ASSERT_EQ(w->base()->record.count(), c.window == Window::NewRecord && kept ? 3 : 2);
        // The record the move left keeps what the move wrote.
        if (moved) {
            EXPECT_EQ(value(1, 1), "Moved");
        }
        if (c.window == Window::Editor) {
            EXPECT_EQ(value(1, 1) + "|" + value(1, 3),
                      kept ? "Anna|see notes, more" : "Anna|see notes");
        } else if (c.window != Window::NewRecord || kept) {
            const qint64 edited = moved ? 2 : c.window == Window::NewRecord ? 3 : 1;
            const QString before = moved ? "Bert|Beta" : "Anna|Alpine";
            EXPECT_EQ(value(edited, 1) + "|" + value(edited, 2), kept ? "Zed|Qu" : before);
        }
        EXPECT_EQ(w->document().isModified(), kept || moved);
    }
}

// The keys of a hurried user in the long-text editor: Tab to OK, a space
// presses it, and typing goes on at once. It lands after the text of the row
// just edited, not over the row the window opened on.
TEST_F(Entry, TypingAfterTheEditorGoesOnInTheRowItEdited) {
    makeBase({{"Name", 0, false}, {"Group", 0, true}, {"Notes", 0, false}},
             {"Anna\tAlpine\tsee notes"});
    script([](w_Input* in) {
        showActive(in);
        ASSERT_EQ(QApplication::focusWidget(), in->Field(0));
        ASSERT_EQ(in->Field(0)->selectedText(), "Anna");
        click(in->FieldTriangle(2));
        takeKeys(in);
        QTest::keyClicks(QApplication::focusWidget(), "one");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    editorScript([](w_Text* t) {
        takeKeys(t);
        QTest::keyClicks(t->tw_text(), ", see list:");
        QTest::keyClick(t->tw_text(), Qt::Key_Return);
        QTest::keyClick(t->tw_text(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), t->b_OK());
        QTest::keyClicks(QApplication::focusWidget(), "item ");
        EXPECT_FALSE(t->isVisible());
    });
    w->base()->CrSet(1);
    w->editRecord(0); // as a double click on the name opens it
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_EQ(value(1, 1), "Anna");
    EXPECT_EQ(value(1, 3), "see notes, see list:\none");
}

// However the long-text editor ends, the keys typed next go on at the end of
// the value it edited, in sight: for a short value, and for one of more than
// 2,000 characters, whose row then shows its end. A hurried Escape answered
// Keep editing loses none of them, and Return stores them all.
TEST_F(Entry, KeysAfterTheEditorGoOnAtTheEndOfTheValue) {
    enum class Ending { Ok, CloseBox, Cancel, Escape, CancelDiscarding };
    QString longText;
    while (longText.size() < 3000)
        longText += QStringLiteral("many words, ");
    for (bool isLong : {false, true}) {
        for (Ending ending :
             {Ending::Ok, Ending::CloseBox, Ending::Cancel, Ending::Escape, Ending::CancelDiscarding}) {
            SCOPED_TRACE(testing::Message() << (isLong ? "long" : "short") << ", ending "
                                            << int(ending));
            const QString notes = isLong ? longText : QStringLiteral("see notes");
            makeBase({{"Name", 0, false}, {"Notes", 0, false}}, {"Anna\t" + notes});
            const bool typed = ending == Ending::Ok || ending == Ending::CloseBox ||
                               ending == Ending::CancelDiscarding;
            const bool kept = ending == Ending::Ok || ending == Ending::CloseBox;
            const QString edited = notes + (kept ? "END" : "");
            script([&](w_Input* in) {
                showActive(in);
                ASSERT_EQ(QApplication::focusWidget(), in->Field(0));
                click(in->FieldTriangle(1));
                takeKeys(in);
                ValueField* row = in->Field(1);
                ASSERT_EQ(QApplication::focusWidget(), row);
                QTest::keyClicks(row, "zz");
                EXPECT_EQ(row->value(), edited + "zz");
                EXPECT_TRUE(row->text().endsWith(kept ? "ENDzz" : "zz"));
                EXPECT_EQ(row->cursorPosition(), row->text().size());
                EXPECT_FALSE(row->isReadOnly());
                escapeAndKeepEditing(in);
                ASSERT_EQ(QApplication::focusWidget(), row);
                QTest::keyClicks(row, "!");
                QTest::keyClick(row, Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            });
            editorScript([&](w_Text* t) {
                takeKeys(t);
                if (typed) QTest::keyClicks(t->tw_text(), "END");
                switch (ending) {
                case Ending::Ok:
                    click(t->b_OK());
                    break;
                case Ending::CloseBox:
                    t->close();
                    break;
                case Ending::Cancel:
                    click(t->b_cancel());
                    break;
                case Ending::Escape:
                    QTest::keyClick(t->tw_text(), Qt::Key_Escape);
                    break;
                case Ending::CancelDiscarding:
                    discardWhenAsked();
                    click(t->b_cancel());
                    break;
                }
                EXPECT_FALSE(t->isVisible());
            });
            w->base()->CrSet(1);
            w->editRecord(0);
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            EXPECT_EQ(value(1, 1), "Anna");
            EXPECT_EQ(value(1, 2), edited + "zz!");
            // Opened again, a long value shows its start once more.
            edit(1, [&](w_Input* in) {
                EXPECT_EQ(in->Field(1)->showsStart(), isLong);
                EXPECT_EQ(in->Field(1)->value(), edited + "zz!");
                click(in->bCancel());
            });
        }
    }
}

// In a row that shows the start of a long value, End shows its end, where
// typing goes on as in any row; Home and leaving the row show the start again,
// and the value is kept whole throughout.
TEST_F(Entry, EndShowsTheEndOfALongValueWhereTypingGoesOn) {
    QString longText;
    while (longText.size() < 3000)
        longText += QStringLiteral("many words, ");
    longText += "last";
    makeBase({{"Name", 0, false}, {"Notes", 0, false}}, {"Anna\t" + longText});
    edit(1, [&](w_Input* in) {
        showActive(in);
        ValueField* row = in->Field(1);
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), row);
        // A key typed in the start goes in where the click put the cursor.
        const int at = row->cursorPosition();
        EXPECT_GT(at, 0);
        QTest::keyClicks(row, "x");
        EXPECT_EQ(row->value(), QString(longText).insert(at, u'x'));
        EXPECT_TRUE(row->showsStart());
        QTest::keyClick(row, Qt::Key_Backspace);
        EXPECT_EQ(row->value(), longText);
        QTest::keyClick(row, Qt::Key_End);
        EXPECT_FALSE(row->showsStart());
        EXPECT_FALSE(row->isReadOnly());
        EXPECT_TRUE(row->text().endsWith("many words, last"));
        EXPECT_LT(row->text().size(), 1000);
        QTest::keyClicks(row, " one");
        QTest::keyClick(row, Qt::Key_Backspace);
        EXPECT_EQ(row->value(), longText + " on");
        EXPECT_TRUE(row->text().endsWith("last on"));
        QTest::keyClick(row, Qt::Key_Home);
        EXPECT_TRUE(row->showsStart());
        EXPECT_EQ(row->value(), longText + " on");
        QTest::keyClick(row, Qt::Key_End);
        QTest::keyClicks(row, "e");
        QTest::keyClick(row, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
        EXPECT_TRUE(row->showsStart());
        EXPECT_EQ(row->value(), longText + " one");
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 2), longText + " one");
    EXPECT_EQ(value(1, 1), "Anna");
}

// ---- Keys where the user sees them -------------------------------------------------

// The wheel turned over any kind of row, without a click, scrolls the rows
// where there is anything to scroll and takes no focus: the row the user was
// in keeps it and the next key replaces its value. Over a popup it changes no
// value either. In a window whose rows all fit.
TEST_F(Entry, TheWheelOverARowTakesNoFocus) {
    makeStart();
    for (qint64 k = 1; k <= 6; ++k) {
        SCOPED_TRACE(testing::Message() << "over field " << k);
        script([&](w_Input* in) {
            takeKeys(in);
            ASSERT_EQ(QApplication::focusWidget(), in->Field(0));
            ASSERT_EQ(in->Field(0)->selectedText(), "Bob");
            QWidget* over = k == 4   ? static_cast<QWidget*>(in->PopField(3))
                            : k == 5 ? static_cast<QWidget*>(in->CheckField(4))
                                     : static_cast<QWidget*>(in->Field(k - 1));
            const QPoint at = over->mapTo(in, over->rect().center());
            QWidget* under = in->childAt(at);
            ASSERT_TRUE(under == over || over->isAncestorOf(under));
            ASSERT_EQ(in->nameScroll()->maximum(), 0); // nothing to scroll
            for (int angle : {-120, -120, 120, 360})
                turnWheel(in, at, angle);
            EXPECT_EQ(in->nameScroll()->value(), 0);
            EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
            EXPECT_EQ(in->PopField(3)->lineEdit()->text(), "veg");
            EXPECT_EQ(in->CheckField(4)->checkState(), Qt::Unchecked);
            QTest::keyClicks(QApplication::focusWidget(), "Q");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        });
        doubleClick(2, 1);
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        expectStart({{{2, 1}, "Q"}});
        put(2, 1, "Bob");
    }
}

// The same in a window of ten thousand rows of every kind, near the top, the
// middle and the end: ten notches over the values column scroll thirty rows
// and move no focus, whichever rows pass under the pointer; typing then
// brings the row that has the focus back and goes into it.
TEST_F(Entry, TheWheelOverTenThousandRowsTakesNoFocus) {
    constexpr qint64 n = 10000;
    // Text, Number, Date, a popup, Boolean and a long text, in turn.
    const auto typeOf = [](qint64 k) -> qint64 {
        return k % 6 == 2 ? 1 : k % 6 == 3 ? 2 : k % 6 == 5 ? 3 : 0;
    };
    const auto popupAt = [](qint64 k) { return k % 6 == 4; };
    const QString longText = QString(2100, u'w');
    // Long values only where the pointer goes: each record is one step to undo.
    const auto isLong = [](qint64 k) { return k < 40 || (k > 4990 && k < 5040) || k > 9960; };
    const auto stored = [&](qint64 r, qint64 k) {
        switch (k % 6) {
        case 2:
            return QString::number(r * 100000 + k);
        case 3:
            return QStringLiteral("%1/02/2020").arg(r, 2, 10, QLatin1Char('0'));
        case 5:
            return QStringLiteral("yes");
        case 0:
            return (isLong(k) ? longText : QStringLiteral("short ")) + QString::number(k);
        default:
            return QStringLiteral("r%1 c%2").arg(r).arg(k);
        }
    };
    makeFields(
        n, 2, [](qint64 k) { return QStringLiteral("Column %1").arg(k); }, typeOf, popupAt, stored);
    for (qint64 first : {0, 4995, 9970}) {
        SCOPED_TRACE(testing::Message() << "from row " << first);
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                ASSERT_EQ(QApplication::focusWidget(), in->Field(0));
                QScrollBar* bar = in->nameScroll();
                for (qint64 kind = 1; kind <= 6; ++kind) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind);
                    bar->setValue(int(first)); // the bar's thumb dragged there
                    // The pointer over the value of the row of that kind in view.
                    qint64 row = first + 1;
                    while ((row + 1) % 6 != kind % 6)
                        ++row;
                    const QPoint at(158, int(25 * (row - first) + 20));
                    QWidget* under = in->childAt(at);
                    QWidget* control = kind == 4   ? static_cast<QWidget*>(in->PopField(row))
                                       : kind == 5 ? static_cast<QWidget*>(in->CheckField(row))
                                                   : static_cast<QWidget*>(in->Field(row));
                    ASSERT_TRUE(control && (under == control || control->isAncestorOf(under)));
                    const int down = first < 9970 ? 10 : 1;
                    for (int notch = 0; notch < down; ++notch)
                        turnWheel(in, at, -120);
                    EXPECT_EQ(bar->value(), std::min<qint64>(first + 3 * down, bar->maximum()));
                    turnWheel(in, at, 120);
                    EXPECT_EQ(QApplication::focusWidget(), in->Field(0));
                }
                QTest::keyClicks(QApplication::focusWidget(), "Hello");
                EXPECT_TRUE(inRows(in, in->Field(0)));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            },
            0);
        EXPECT_EQ(value(1, 1), "Hello");
        for (qint64 k = 2; k <= n; ++k)
            if (value(1, k) != stored(1, k))
                ADD_FAILURE() << "field " << k << ": " << value(1, k).left(40).toStdString();
        put(1, 1, stored(1, 1));
    }
}

// A row holding more than 2,000 characters, reached by a move, Tab, Shift+Tab,
// Ctrl+End, Page Down, its name's letter or a double click, shows the start of
// its value, all of it selected: a key typed replaces all of it, as in any row,
// one Undo gives it back, and Escape asks before the typing goes. The same in a
// popup row holding such a value.
TEST_F(Entry, TypingOnALongRowReplacesItsValueHoweverItWasReached) {
    const QString longKind = QStringLiteral("kinds ") + QString(2200, u'k');
    struct Case {
        const char* name;
        qint64 record, field; // double-clicked
        std::function<void(w_Input*)> reach;
        qint64 row = 5;
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        return [k, mods](w_Input*) { QTest::keyClick(QApplication::focusWidget(), k, mods); };
    };
    const Case cases[] = {
        {"> from Ann's Notes", 1, 6, [](w_Input* in) { click(in->bNext()); }},
        {"< from Cyd's Notes", 3, 6, [](w_Input* in) { click(in->bPrev()); }},
        {"Tab from Done", 2, 5, key(Qt::Key_Tab)},
        {"Shift+Tab from Name", 2, 1, key(Qt::Key_Backtab, Qt::ShiftModifier)},
        {"Ctrl+End from Name", 2, 1, key(Qt::Key_End, Qt::ControlModifier)},
        {"Page Down from Name", 2, 1, key(Qt::Key_PageDown)},
        {"its name's letter from Name", 2, 1,
         [](w_Input* in) {
             const QChar letter = platform::mnemonicOf(in->FieldName(5)->text());
             ASSERT_FALSE(letter.isNull());
             QTest::keyClick(QApplication::focusWidget(), letter.toLatin1(), Qt::AltModifier);
         }},
        {"a double click on it", 2, 6, [](w_Input*) {}},
        {"a popup row, Tab from Born", 6, 3, key(Qt::Key_Tab), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeStart();
        put(6, 4, longKind);
        const qint64 target = c.row == 3 ? 6 : 2;
        const QString was = c.row == 3 ? longKind : bobsNotes();
        script([&](w_Input* in) {
            takeKeys(in);
            c.reach(in);
            ASSERT_EQ(in->windowTitle(), QStringLiteral("Record %1 from 6").arg(target));
            // A popup's line is such a field too.
            auto* row =
                c.row == 3 ? dynamic_cast<ValueField*>(in->PopField(3)->lineEdit()) : in->Field(5);
            ASSERT_NE(row, nullptr);
            QWidget* control = c.row == 3 ? static_cast<QWidget*>(in->PopField(3)) : row;
            ASSERT_EQ(QApplication::focusWidget(), control);
            // Its start, all selected.
            EXPECT_TRUE(row->showsStart());
            EXPECT_TRUE(was.startsWith(row->text()));
            EXPECT_EQ(row->cursorPosition(), 0);
            EXPECT_EQ(row->selectedText(), row->text());
            EXPECT_LT(row->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
            QTest::keyClicks(control, "A");
            EXPECT_EQ(row->value(), "A");
            EXPECT_EQ(row->text(), "A");
            QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(row->value(), was);
            EXPECT_EQ(in->Field(c.row)->value(), was); // what the record gets
            EXPECT_TRUE(row->showsStart());
            QTest::keyClicks(control, "BC");
            escapeAndKeepEditing(in);
            ASSERT_EQ(QApplication::focusWidget(), control);
            QTest::keyClicks(control, "D");
            EXPECT_EQ(row->value(), "BCD");
            QTest::keyClick(control, Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        });
        doubleClick(c.record, c.field);
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        expectStart({{{target, c.row + 1}, "BCD"}, {{6, 4}, c.row == 3 ? "BCD" : longKind}});
    }
}

// A popup row holding a long value, all of it selected: letters typed that
// begin a value of its list replace all of the long value, whatever follows,
// and nothing of it comes back unless an undo goes back to before the typing.
TEST_F(Entry, LettersOfAListValueTypedOverALongPopupValueReplaceAllOfIt) {
    const QString longKind = QStringLiteral("kinds ") + QString(2200, u'k');
    const auto text = [](const char* s) {
        return [s](QWidget* popup) { QTest::keyClicks(popup, s); };
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        return [k, mods](QWidget* popup) { QTest::keyClick(popup, k, mods); };
    };
    struct Case {
        const char* name;
        std::vector<std::function<void(QWidget*)>> keys;
        QString stored;
    } const cases[] = {
        {"the list value typed whole", {text("fruit")}, "fruit"},
        {"two letters taken back, another typed",
         {text("fr"), key(Qt::Key_Backspace), key(Qt::Key_Backspace), text("x")},
         "fx"},
        {"the proposal deleted, then undone",
         {text("f"), key(Qt::Key_Backspace), key(Qt::Key_Z, Qt::ControlModifier)},
         "fruit"},
        {"the proposal taken back by Escape", {text("v"), key(Qt::Key_Escape)}, "v"},
        {"a letter no value begins with, undone",
         {text("q"), key(Qt::Key_Z, Qt::ControlModifier)},
         longKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeStart();
        put(6, 4, longKind);
        script([&](w_Input* in) {
            takeKeys(in);
            EntryPopup* kind = in->PopField(3);
            ASSERT_EQ(QApplication::focusWidget(), kind);
            ASSERT_TRUE(kind->line()->showsStart());
            ASSERT_TRUE(kind->line()->valueSelected());
            for (const auto& k : c.keys)
                k(kind);
            EXPECT_EQ(in->Field(3)->value(), c.stored);
            QTest::keyClick(kind, Qt::Key_Return);
            EXPECT_TRUE(in->wasAccepted());
        });
        doubleClick(6, 4);
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        expectStart({{{6, 4}, c.stored}});
    }
}

// The right-click menu of a row, opened as a right click opens it; `name` is
// the item's text without its letter mark and shortcut. The item is chosen,
// and the menu closes.
void chooseFromContextMenu(QWidget* row, const QString& name) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(row, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().section(u'\t', 0, 0).remove(u'&') == name) chosen = a;
    ASSERT_NE(chosen, nullptr) << name.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << name.toStdString();
    chosen->trigger();
    menu->close();
}

// With all of a long value selected, the right-click menu's Cut, Copy, Paste
// and Delete act on all of it, as their keys do, and Undo gives it back.
TEST_F(Entry, TheContextMenuActsOnAllOfALongValue) {
    struct Case {
        const char* item;
        QString row;       // the value then
        QString clipboard; // the clipboard then
    } const cases[] = {
        {"Paste", "PASTED", "PASTED"},
        {"Delete", "", "PASTED"},
        {"Cut", "", bobsNotes()},
        {"Copy", bobsNotes(), bobsNotes()},
    };
    for (const Case& c : cases) {
        for (bool undo : {false, true}) {
            if (undo && c.row == bobsNotes()) continue; // nothing to undo
            SCOPED_TRACE(testing::Message() << c.item << (undo ? ", undone" : ""));
            makeStart();
            script([&](w_Input* in) {
                takeKeys(in);
                ValueField* row = in->Field(5);
                ASSERT_EQ(QApplication::focusWidget(), row);
                ASSERT_TRUE(row->showsStart());
                ASSERT_TRUE(row->valueSelected());
                QGuiApplication::clipboard()->setText("PASTED");
                chooseFromContextMenu(row, c.item);
                EXPECT_EQ(row->value(), c.row);
                EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
                if (undo) {
                    chooseFromContextMenu(row, "Undo");
                    EXPECT_EQ(row->value(), bobsNotes());
                }
                QTest::keyClick(row, Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            });
            doubleClick(2, 6);
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            expectStart({{{2, 6}, undo ? bobsNotes() : c.row}});
        }
    }
}

// Undo after typing over all of a long value gives it back; Redo, by either of
// its keys or the right-click menu, gives the typed text back, also after the
// cursor moved.
TEST_F(Entry, RedoTypesOverAllOfALongValueAgain) {
    makeStart();
    const auto redoes = std::vector<std::function<void(ValueField*)>>{
        [](ValueField* row) { QTest::keyClick(row, Qt::Key_Y, Qt::ControlModifier); },
        [](ValueField* row) {
            QTest::keyClick(row, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        },
        [](ValueField* row) { chooseFromContextMenu(row, "Redo"); },
        [](ValueField* row) {
            QTest::keyClick(row, Qt::Key_Right);
            QTest::keyClick(row, Qt::Key_Y, Qt::ControlModifier);
        },
    };
    script([&](w_Input* in) {
        takeKeys(in);
        ValueField* row = in->Field(5);
        ASSERT_TRUE(row->valueSelected());
        QTest::keyClicks(row, "A");
        for (const auto& redo : redoes) {
            QTest::keyClick(row, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(row->value(), bobsNotes());
            EXPECT_TRUE(row->showsStart());
            redo(row);
            EXPECT_EQ(row->value(), "A");
            EXPECT_EQ(in->Field(5)->value(), "A");
        }
        QTest::keyClick(row, Qt::Key_Return);
        EXPECT_TRUE(in->wasAccepted());
    });
    doubleClick(2, 6);
    EXPECT_TRUE(ui.modalScripts.empty());
    ui.modalScripts.clear();
    expectStart({{{2, 6}, "A"}});
}

// The long-text editor changes only what the user typed: no-break spaces,
// tabs, line and paragraph separators and the value's own line ends stay as
// they were, and a line break typed takes the value's line end (LF in a
// value without one). Each value with each of the keys, through every way
// the editor closes, in one entry window per value, which then stores what
// the editor gave back last.
TEST_F(Entry, TheEditorChangesOnlyWhatWasTyped) {
    makeStart();
    const QChar nbsp(0x00A0);
    QString longValue;
    while (longValue.size() < 3000)
        longValue += QStringLiteral("word") + nbsp + QStringLiteral("word\tmore\r\n");
    longValue = longValue.left(2998) + "\r\n";
    struct Value {
        const char* name;
        QString text;
        QString lineEnd;
    } const values[] = {
        {"no-break spaces", "price:" + QString(nbsp) + "100" + nbsp + "EUR", "\n"},
        {"CR LF", "line1\r\nline2", "\r\n"},
        {"lone CR", "line1\rline2\r", "\r"},
        {"line separator",
         "line1" + QString(QChar::LineSeparator) + "line2" + QChar::ParagraphSeparator + "line3",
         QString(QChar::LineSeparator)},
        {"tabs", "a\tb\t\tc", "\n"},
        {"3,000 characters", longValue, "\r\n"},
    };
    enum class Keys { None, End, AtStart, AtEnd, NewLine, ShiftReturn };
    enum class Ending { Ok, AltO, CloseBox, Cancel, AltC, Escape, CtrlPeriod, KeepEditingThenOk };
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        put(1, 6, v.text);
        QString expected;
        script([&](w_Input* in) {
            showActive(in);
            for (Keys keys : {Keys::None, Keys::End, Keys::AtStart, Keys::AtEnd, Keys::NewLine,
                              Keys::ShiftReturn}) {
                for (Ending ending :
                     {Ending::Ok, Ending::AltO, Ending::CloseBox, Ending::Cancel, Ending::AltC,
                      Ending::Escape, Ending::CtrlPeriod, Ending::KeepEditingThenOk}) {
                    SCOPED_TRACE(testing::Message()
                                 << "keys " << int(keys) << ", ending " << int(ending));
                    const bool typed = keys == Keys::AtStart || keys == Keys::AtEnd ||
                                       keys == Keys::NewLine || keys == Keys::ShiftReturn;
                    // Nothing to keep editing: Escape closes at once, as the case before.
                    if (ending == Ending::KeepEditingThenOk && !typed) continue;
                    // Alt+O and Alt+C press their buttons a tenth of a second
                    // later: once without typing, once after.
                    if ((ending == Ending::AltO || ending == Ending::AltC) && keys != Keys::None &&
                        keys != Keys::AtEnd)
                        continue;
                    const bool kept = ending == Ending::Ok || ending == Ending::AltO ||
                                      ending == Ending::CloseBox ||
                                      ending == Ending::KeepEditingThenOk;
                    expected = v.text;
                    if (kept && keys == Keys::AtStart) expected = "X" + v.text;
                    if (kept && keys == Keys::AtEnd) expected = v.text + "X";
                    if (kept && (keys == Keys::NewLine || keys == Keys::ShiftReturn))
                        expected = v.text + v.lineEnd + "Y";
                    // The row as the record holds it, for each case.
                    in->Field(5)->setValue(v.text);
                    editorScript([&](w_Text* t) {
                        takeKeys(t);
                        QWidget* area = t->tw_text();
                        switch (keys) {
                        case Keys::None:
                            break;
                        case Keys::End:
                            QTest::keyClick(area, Qt::Key_End);
                            QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
                            break;
                        case Keys::AtStart:
                            QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
                            QTest::keyClicks(area, "X");
                            break;
                        case Keys::AtEnd:
                            QTest::keyClicks(area, "X");
                            break;
                        case Keys::NewLine:
                            QTest::keyClick(area, Qt::Key_Return);
                            QTest::keyClicks(area, "Y");
                            break;
                        case Keys::ShiftReturn:
                            QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
                            QTest::keyClicks(area, "Y");
                            break;
                        }
                        ui.dialogs.clear();
                        switch (ending) {
                        case Ending::Ok:
                            click(t->b_OK());
                            break;
                        case Ending::AltO:
                            // The button's letter presses it as a click does, a moment later.
                            QTest::keyClick(area, Qt::Key_O, Qt::AltModifier);
                            EXPECT_TRUE(QTest::qWaitFor([t] { return !t->isVisible(); }));
                            break;
                        case Ending::CloseBox:
                            t->close();
                            break;
                        case Ending::Cancel:
                            if (typed) discardWhenAsked();
                            click(t->b_cancel());
                            break;
                        case Ending::AltC:
                            if (typed) discardWhenAsked();
                            QTest::keyClick(area, Qt::Key_C, Qt::AltModifier);
                            EXPECT_TRUE(QTest::qWaitFor([t] { return !t->isVisible(); }));
                            break;
                        case Ending::Escape:
                            if (typed) discardWhenAsked();
                            QTest::keyClick(area, Qt::Key_Escape);
                            break;
                        case Ending::CtrlPeriod:
                            if (typed) discardWhenAsked();
                            QTest::keyClick(area, Qt::Key_Period, Qt::ControlModifier);
                            break;
                        case Ending::KeepEditingThenOk:
                            ui.dialogAnswers.push_back(platform::DialogButton::Cancel);
                            QTest::keyClick(area, Qt::Key_Escape);
                            EXPECT_TRUE(t->isVisible());
                            ui.dialogAnswers.clear();
                            click(t->b_OK());
                            break;
                        }
                        EXPECT_FALSE(t->isVisible());
                        // Only typed text is asked about.
                        EXPECT_EQ(ui.dialogs.size(), typed && ending != Ending::Ok &&
                                                         ending != Ending::AltO &&
                                                         ending != Ending::CloseBox);
                    });
                    click(in->FieldTriangle(5));
                    EXPECT_TRUE(ui.modalScripts.empty());
                    ui.modalScripts.clear();
                    EXPECT_EQ(in->Field(5)->value(), expected);
                }
            }
            click(in->bOK());
        });
        w->base()->CrSet(1);
        w->editRecord(-1);
        // What the editor gave back last is what the record stores; a stored
        // value never holds a Tab, the file's separator.
        EXPECT_EQ(value(1, 6), storage::safeValue(expected));
    }
}

// Through the file: the editor left with End and Alt+O, the record written
// by Return, the document saved and read again: every value is as it was.
TEST_F(Entry, AValueTheEditorLeftIsSavedByteForByte) {
    makeStart();
    ASSERT_TRUE(w->document().save(path("Start.zd")).ok);
    for (qint64 r : {1, 3}) {
        script([&](w_Input* in) {
            takeKeys(in);
            click(in->FieldTriangle(5));
            takeKeys(in);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        editorScript([](w_Text* t) {
            takeKeys(t);
            QTest::keyClick(t->tw_text(), Qt::Key_End);
            QTest::keyClick(t->tw_text(), Qt::Key_O, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([t] { return !t->isVisible(); }));
        });
        doubleClick(r, 6);
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
    }
    ASSERT_TRUE(w->document().save(path("Start.zd")).ok);
    w = newWindow();
    w->init(w_Base::InitOpenFile, path("Start.zd"));
    expectStart();
}

// Line breaks in a value: CR LF counts as one, as the editor shows it.
int lineBreaksIn(const QString& s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n') ++i;
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            ++n;
    }
    return n;
}

bool isAreaBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Random edits, undos and redos in the editor's text area over random values
// with every kind of line end: the value given back has as many line breaks
// as the area shows, holds what the area holds, and each character of the
// value the edits left, or an undo brought back, is as it was, byte for byte.
// A line break typed is the value's first line end, unless that would join a
// neighbour into a CR LF.
TEST_F(Entry, TheEditorGivesBackEachLineBreakItShowsAndWhatWasNotEdited) {
    const QString pieces[] = {"a",      "b",  "\r\n", "\n",     "\r",     "\u2028",    "\u2029",
                              "\u00A0", "\t", " ",    "\uFDD0", "\uFDD1", "\U0001F600"};
    const QString typedPieces[] = {"X", "\n", "\u00A0", "\u2028"};
    // A character of the area's raw text and what it stands for in the
    // value, nothing for a typed one.
    struct Token {
        QChar raw;
        QString bytes;
    };
    const auto rawOf = [](const std::vector<Token>& tokens) {
        QString raw;
        for (const Token& t : tokens)
            raw += t.raw;
        return raw;
    };
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        const auto pick = [&](size_t n) { return int(rng() % n); };
        for (int trial = 0; trial < 150; ++trial) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", trial " << trial);
            QString value;
            std::vector<Token> tokens;
            for (int i = 0, n = 1 + pick(10); i < n; ++i) {
                const QString& p = pieces[pick(std::size(pieces))];
                if (value.endsWith(u'\r') && p.startsWith(u'\n')) continue; // that is one CR LF
                value += p;
                if (p == "\r\n" || p == "\n" || p == "\r" || p == "\uFDD0" || p == "\uFDD1" ||
                    p == "\u2029")
                    tokens.push_back({QChar::ParagraphSeparator, p});
                else
                    for (QChar c : p)
                        tokens.push_back({c, QString(c)});
            }
            const qsizetype first =
                std::find_if(value.begin(), value.end(),
                             [](QChar c) { return c == u'\r' || c == u'\n' || isAreaBreak(c); }) -
                value.begin();
            const QString own = first == value.size()                 ? QString("\n")
                                : value.mid(first).startsWith("\r\n") ? QString("\r\n")
                                                                      : value.mid(first, 1);
            w_Text editor;
            editor.setText(value);
            QTextDocument* doc = editor.tw_text()->document();
            ASSERT_EQ(doc->toRawText(), rawOf(tokens));
            // The area's undo history, an edit a step.
            std::vector<std::vector<Token>> states{tokens};
            size_t at = 0;
            QString done; // for a failure's message
            for (int op = 0, ops = 1 + pick(10); op < ops; ++op) {
                const int size = int(tokens.size());
                const int kind = pick(6);
                if (kind == 0 && at > 0) {
                    doc->undo();
                    tokens = states[--at];
                    done += "undo; ";
                } else if (kind == 1 && at + 1 < states.size()) {
                    doc->redo();
                    tokens = states[++at];
                    done += "redo; ";
                } else if (kind >= 2) {
                    // Typed at a place, or a stretch deleted or typed over.
                    int from = pick(size + 1);
                    int to = from;
                    QString added;
                    if (kind <= 3) {
                        for (int k = 0, n = 1 + pick(3); k < n; ++k)
                            added += typedPieces[pick(std::size(typedPieces))];
                    } else if (size > 0) {
                        from = pick(size);
                        to = from + 1 + pick(size - from);
                        if (kind == 5) added = "Y";
                    }
                    if (from == to && added.isEmpty()) continue;
                    QTextCursor c(doc);
                    c.beginEditBlock();
                    c.setPosition(from);
                    c.setPosition(to, QTextCursor::KeepAnchor);
                    c.insertText(added);
                    c.endEditBlock();
                    done += QStringLiteral("%1..%2 by %3; ")
                                .arg(from)
                                .arg(to)
                                .arg(QString::fromLatin1(added.toUtf8().toHex()));
                    // What stays alike at either end of the stretch is kept.
                    const QString put = QString(added).replace(u'\n', QChar::ParagraphSeparator);
                    const QString was = rawOf({tokens.begin() + from, tokens.begin() + to});
                    const qsizetype most = std::min(was.size(), put.size());
                    qsizetype prefix = 0;
                    while (prefix < most && was.at(prefix) == put.at(prefix))
                        ++prefix;
                    qsizetype suffix = 0;
                    while (suffix < most - prefix &&
                           was.at(was.size() - 1 - suffix) == put.at(put.size() - 1 - suffix))
                        ++suffix;
                    std::vector<Token> next(tokens.begin(), tokens.begin() + from + prefix);
                    for (QChar ch : put.mid(prefix, put.size() - prefix - suffix))
                        next.push_back({ch, QString()});
                    next.insert(next.end(), tokens.begin() + to - suffix, tokens.end());
                    tokens = std::move(next);
                    states.resize(++at);
                    states.push_back(tokens);
                }
                ASSERT_EQ(doc->toRawText(), rawOf(tokens));
            }
            const QString given = editor.tw_text_Text();
            const QString raw = doc->toRawText();
            SCOPED_TRACE(testing::Message()
                         << "value " << value.toUtf8().toHex().toStdString() << ", "
                         << done.toStdString() << "given " << given.toUtf8().toHex().toStdString());
            ASSERT_EQ(lineBreaksIn(given), std::count_if(raw.begin(), raw.end(), isAreaBreak));
            if (raw == rawOf(states.front())) {
                ASSERT_EQ(given, value); // back to what it was filled with
                continue;
            }
            // The value given back, cut into what each character of the area stands for.
            QStringList units;
            qsizetype i = 0;
            for (QChar r : raw) {
                const qsizetype n = isAreaBreak(r) && given.mid(i, 2) == "\r\n" ? 2 : 1;
                units << given.mid(i, n);
                i += n;
            }
            ASSERT_EQ(i, given.size());
            for (size_t j = 0; j < tokens.size(); ++j) {
                const Token& t = tokens[j];
                const QString& unit = units[qsizetype(j)];
                const bool crBefore = j > 0 && units[qsizetype(j) - 1].endsWith(u'\r');
                const bool lfAfter =
                    j + 1 < tokens.size() && units[qsizetype(j) + 1].startsWith(u'\n');
                QString expected = own;
                if (!isAreaBreak(t.raw))
                    expected = t.raw;
                else if (t.bytes == "\n" && crBefore)
                    expected = "\r"; // an LF an edit brought after another CR
                else if (!t.bytes.isEmpty())
                    expected = t.bytes;
                else if (crBefore || lfAfter)
                    continue; // a line break typed there takes another kind
                ASSERT_EQ(unit, expected) << j;
            }
        }
    }
}

// An input method's text, which Qt reports as a change of its whole
// paragraph, changes only what it typed: the paragraph's line end stays.
TEST_F(Entry, TextFromAnInputMethodKeepsTheLineEndsAroundIt) {
    w_Text editor;
    editor.setText("a\rbc\nd");
    showActive(&editor);
    QPlainTextEdit* area = editor.tw_text();
    QTextCursor at = area->textCursor();
    at.setPosition(3); // between b and c
    area->setTextCursor(at);
    QInputMethodEvent preedit("z", {});
    QApplication::sendEvent(area, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString("Z");
    QApplication::sendEvent(area, &commit);
    EXPECT_EQ(editor.tw_text_Text(), "a\rbZc\nd");
}

// A date typed and left with |<, <, > or >| is normalised as Tab and OK
// normalise it, in the record left; so is one written by OK or Return, and
// in the new records of a series opened by "+" or Ctrl+N. The row keeps the
// focus after a move, and the next date typed is normalised in its turn.
TEST_F(Entry, ADateIsNormalisedHoweverTheRecordIsWritten) {
    Menu_();
    registry.buildMenuBar(w);
    makeStart();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Move {
        const char* button;
        qint64 from, to;
    } const moves[] = {{">", 1, 2}, {"|<", 3, 1}, {"<", 3, 2}, {">", 3, 4}, {">|", 3, 6}};
    for (const Move& m : moves) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << m.button << " from " << m.from << ", then " << (ok ? "OK" : "Return"));
            script([&](w_Input* in) {
                takeKeys(in);
                ASSERT_EQ(QApplication::focusWidget(), in->Field(2));
                QTest::keyClicks(in->Field(2), "5/6");
                for (QPushButton* b : {in->bFirst(), in->bPrev(), in->bNext(), in->bLast()})
                    if (b->text() == m.button) click(b);
                ASSERT_EQ(in->windowTitle(), QStringLiteral("Record %1 from 6").arg(m.to));
                EXPECT_EQ(QApplication::focusWidget(), in->Field(2));
                EXPECT_EQ(value(m.from, 3), "05/06/2024");
                QTest::keyClicks(in->Field(2), "7/8");
                if (ok)
                    click(in->bOK());
                else
                    QTest::keyClick(in->Field(2), Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            });
            doubleClick(m.from, 3);
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            expectStart({{{m.from, 3}, "05/06/2024"}, {{m.to, 3}, "07/08/2024"}});
            put(m.from, 3, startRecord(m.from)[2]);
            put(m.to, 3, startRecord(m.to)[2]);
        }
    }

    // New records, by "+" and by Ctrl+N; a second Ctrl+N in the entry window
    // does nothing there, and the date typed is written with the record.
    for (bool plus : {true, false}) {
        SCOPED_TRACE(plus ? "+" : "Ctrl+N");
        const qint64 records = w->base()->record.count();
        for (const char* date : {"5/6", "7/8"}) {
            script([date](w_Input* in) {
                takeKeys(in);
                ASSERT_EQ(QApplication::focusWidget(), in->Field(0));
                QTest::keyClicks(in->Field(0), "Gus");
                QTest::keyClick(in->Field(0), Qt::Key_Tab);
                QTest::keyClick(in->Field(1), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), in->Field(2));
                QTest::keyClicks(in->Field(2), date);
                QTest::keyClick(in->Field(2), Qt::Key_N, Qt::ControlModifier);
                EXPECT_TRUE(in->isVisible());
                if (QLatin1String(date) == "5/6")
                    click(in->bOK());
                else
                    QTest::keyClick(in->Field(2), Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            });
        }
        script([](w_Input* in) {
            takeKeys(in);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        takeKeys(w);
        if (plus)
            click(w->listPage().bNewRecord());
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        ASSERT_EQ(w->base()->record.count(), records + 2);
        EXPECT_EQ(value(records + 1, 3), "05/06/2024");
        EXPECT_EQ(value(records + 2, 3), "07/08/2024");
    }
}

// Moving through the records with the focus in a Date row writes no date the
// user did not type: stored dates in another spelling, and texts that give no
// date, stay as they are, without a beep and without a step to undo.
TEST_F(Entry, MovesLeaveTheDatesNobodyTyped) {
    makeStart();
    put(1, 3, "4/1/2011");
    put(2, 3, "circa 1900");
    put(3, 3, "4/3/11");
    saved();
    ui.beeps = 0;
    script([&](w_Input* in) {
        takeKeys(in);
        ASSERT_EQ(QApplication::focusWidget(), in->Field(2));
        for (QPushButton* b : {in->bNext(), in->bNext(), in->bNext(), in->bPrev(), in->bFirst(),
                               in->bLast(), in->bFirst()}) {
            click(b);
            ASSERT_EQ(QApplication::focusWidget(), in->Field(2));
        }
        QTest::keyClick(in->Field(2), Qt::Key_Escape);
        EXPECT_FALSE(in->isVisible());
    });
    doubleClick(1, 3);
    EXPECT_TRUE(ui.modalScripts.empty());
    ui.modalScripts.clear();
    expectStart({{{1, 3}, "4/1/2011"}, {{2, 3}, "circa 1900"}, {{3, 3}, "4/3/11"}});
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_EQ(w->document().undoStack().count(), 0);
}

// In a popup row Page Up and Page Down with any modifier move through the
// rows as the plain keys do and write no value; the arrow keys still step
// through the values. In a window whose rows fit and in a wide one.
TEST_F(Entry, PageKeysWithAModifierInAPopupWriteNoValue) {
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier,
                                               Qt::ShiftModifier,
                                               Qt::ControlModifier,
                                               Qt::AltModifier,
                                               Qt::MetaModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier,
                                               Qt::AltModifier | Qt::ShiftModifier};
    makeStart();
    for (Qt::KeyboardModifiers mods : modifiers) {
        for (Qt::Key page : {Qt::Key_PageDown, Qt::Key_PageUp}) {
            SCOPED_TRACE(testing::Message() << "modifiers " << int(mods) << ", key " << page);
            script([&](w_Input* in) {
                takeKeys(in);
                EntryPopup* kind = in->PopField(3);
                ASSERT_EQ(QApplication::focusWidget(), kind);
                QTest::keyClick(kind, page, mods);
                EXPECT_EQ(in->Field(3)->value(), "fruit");
                EXPECT_EQ(kind->lineEdit()->text(), "fruit");
                // A window whose rows fit pages to its first and last row.
                EXPECT_EQ(QApplication::focusWidget(),
                          page == Qt::Key_PageDown ? in->Field(5) : in->Field(0));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(in->wasAccepted());
            });
            doubleClick(1, 4);
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            expectStart();
        }
    }
    // The arrow keys step through the values: "", fruit, nut, veg.
    script([&](w_Input* in) {
        takeKeys(in);
        QTest::keyClick(in->PopField(3), Qt::Key_Down);
        EXPECT_EQ(in->Field(3)->value(), "nut");
        QTest::keyClick(in->PopField(3), Qt::Key_Return);
    });
    doubleClick(1, 4);
    expectStart({{{1, 4}, "nut"}});

    makeWide(200, 5, 7);
    for (Qt::KeyboardModifiers mods : modifiers) {
        SCOPED_TRACE(testing::Message() << "wide, modifiers " << int(mods));
        edit(
            1,
            [&](w_Input* in) {
                showActive(in);
                EntryPopup* popup = in->PopField(4); // field 5
                ASSERT_EQ(QApplication::focusWidget(), popup);
                const qint64 page = entry::planRows(200, in->height(), 0).pageRows();
                QTest::keyClick(popup, Qt::Key_PageDown, mods);
                EXPECT_EQ(in->Field(4)->value(), "r1 c5");
                EXPECT_EQ(QApplication::focusWidget(), rowControl(in, 4 + page));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, mods);
                EXPECT_EQ(QApplication::focusWidget(), popup);
                EXPECT_EQ(in->Field(4)->value(), "r1 c5");
                click(in->bOK());
            },
            4);
        for (qint64 k = 1; k <= 200; ++k)
            EXPECT_EQ(value(1, k), isBoolean(k) ? "maybe" : QStringLiteral("r1 c%1").arg(k)) << k;
    }
}

// ---- Faults ----------------------------------------------------------------------

TEST_F(Entry, PastedTabInANewRecordStaysInItsField) {
    makeText(1);
    script([](w_Input* in) {
        QGuiApplication::clipboard()->setText(QString("x\ty") + QChar(0) + "z" + QChar(1));
        in->Field(0)->paste();
        in->Field(2)->setText("last");
        click(in->bOK());
    });
    script([](w_Input* in) { click(in->bCancel()); }); // the next window of the series
    w->base()->CrSet(0);
    w->editRecord(0);
    EXPECT_EQ(w->base()->fieldName.count(), 3);
    ASSERT_EQ(w->base()->record.count(), 2);
    EXPECT_EQ(value(2, 1), "x  yz");
    EXPECT_EQ(value(2, 2), "");
    EXPECT_EQ(value(2, 3), "last");
    EXPECT_TRUE(w->document().isModified());
    // Existing records get the same treatment.
    edit(1, [](w_Input* in) {
        in->Field(1)->setText("p\tq");
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 2), "p  q");
}

TEST_F(Entry, ShortRecordIsWrittenWithoutReadingPastItsValues) {
    makeText(1);
    w->base()->record[1]->removefield(3);
    w->base()->record[1]->removefield(2);
    edit(1, [](w_Input* in) {
        EXPECT_EQ(in->Field(2)->text(), "");
        in->Field(2)->setText("third");
        click(in->bOK());
    });
    EXPECT_EQ(value(1, 1), "a1");
    EXPECT_EQ(value(1, 3), "third");
}

// The entry window's is Cancel; the editor's takes the text back, as OK does.
TEST_F(Entry, WindowManagerCloseCancelsTheEntryWindowAndKeepsTheEditorsText) {
    makeText(1);
    edit(1, [this](w_Input* in) {
        showActive(in);
        in->Field(0)->setText("gone");
        discardWhenAsked();
        in->close();
        EXPECT_FALSE(in->isVisible());
        EXPECT_FALSE(in->wasAccepted());
    });
    EXPECT_EQ(value(1, 1), "a1");
    script([](w_Input* in) {
        showActive(in);
        click(in->FieldTriangle(0));
        EXPECT_EQ(in->focusWidget(), in->Field(0));
        EXPECT_FALSE(in->Field(0)->hasSelectedText());
        EXPECT_EQ(in->Field(0)->cursorPosition(), 3);
        click(in->bOK());
    });
    editorScript([](w_Text* t) {
        showActive(t);
        QTest::keyClicks(t->tw_text(), "x");
        t->close();
        EXPECT_TRUE(t->wasAccepted());
    });
    w->base()->CrSet(1);
    w->editRecord(-1);
    EXPECT_EQ(value(1, 1), "a1x");
    EXPECT_EQ(ui.dialogs.size(), 1);
}

} // namespace
