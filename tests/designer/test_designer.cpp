// The layout designer, the new-layout dialog and the way into them from the
// document window, driven offscreen through scripted modal runs and real events.

#include "app/menu.h"
#include "ui/designer/designcanvas.h"
#include "ui/designer/w_layouter.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/w_base.h"
#include "designer/designedit.h"
#include "model/globals.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/printersetup.h"
#include "printing/printout.h"
#include "tests/support/fakeui.h"
#include "designfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// The page the document has before any page setup.
QString defaultPageSettings() {
    // Builds a printer setup whose page layout is printing::defaultPage() and returns its settings
    // string. Tests compare this string with what the page-setup dialog was shown when the
    // document had no page settings stored.
    platform::QtPrinterSetup s;
    s.printer().setPageLayout(printing::defaultPage());
    return s.settingsString();
}

// A drop as Qt delivers it: the drag enters first, and only a surface that
// accepted the entry receives the drop.
bool dropOn(QWidget* target, const QMimeData* m, QPoint p) {
    // The drop is sent even when the entry was refused. The result is true only if both events
    // were accepted, so a surface that turns a drag away at entry counts as a refused drop.
    QDragEnterEvent enter(p, Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(p), Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

w_Layouter* designerOf(QWidget* w) {
    // qobject_cast gives null when the modal window is some other widget. EXPECT_TRUE records that
    // as a failure without ending the running script.
    auto* d = qobject_cast<w_Layouter*>(w);
    EXPECT_TRUE(d);
    return d;
}

using designtest::rect;
using designtest::text;

// Each test starts with its own menu registry installed globally, a fixed list of three font
// families, and a fresh document window from makeWindow. TearDown undoes these in reverse order,
// so later tests see the previous registry and font list again.
class Designer : public ::testing::Test {
protected:
    // The fake desktop. It hands queued scripts the modal windows, answers dialogs and page setup
    // from queues, and records messages and dialogs. It also supplies the clock (tick) and the
    // modifier state (mods) that the designer reads.
    testsupport::FakeUi ui;
    platform::MenuRegistry registry;
    platform::MenuRegistry* previousMenus = nullptr;
    // A QPointer turns null when its window is deleted, so dropWindow deletes a window only while
    // it still exists.
    QPointer<w_Base> w;
    OneList<QString> savedFonts;

    void SetUp() override {
        // The registry is installed before Menu_(), so that the menu items are created in it. The
        // registry it replaces is kept and put back in TearDown.
        previousMenus = platform::setMenus(&registry);
        Menu_(); // the menu bar's items in this registry
        savedFonts = Globals::fontname;
        // The font list is cleared and refilled with three families. The designer's font popup
        // then has exactly three installed rows, indices 0 to 2, as FontsAndTexts counts them.
        Globals::fontname = OneList<QString>();
        for (const char* f : {"DejaVu Sans", "DejaVu Serif", "Lucida Grande"})
            Globals::fontname.append(QString::fromLatin1(f));
        makeWindow();
    }
    void TearDown() override {
        dropWindow();
        Globals::fontname = savedFonts;
        platform::setMenus(previousMenus);
    }

    void dropWindow() {
        if (w) {
            // The document is marked unmodified before the window is deleted, whatever state a
            // test left it in.
            w->document().setModifiedApart(false);
            delete w.data();
        }
    }
    // A window with fields Name and City, one record, and the layouts
    // "Standard" (1) and "Mine" (2, current: a text in the head, a rectangle in
    // the detail band).
    void makeWindow() {
        // Numbering starts at 1 throughout the file. layouts()[2] is the second layout appended,
        // and lo[lo.count()] is an object list's last element.
        w = new w_Base;
        w->document().setBase(std::make_shared<Zelvobase>());
        w->base()->init();
        w->base()->addfield(0, QStringLiteral("Name"), 0, false);
        w->base()->addfield(0, QStringLiteral("City"), 0, false);
        // The record's text is split at the tab into the two fields: Name "Ann" and City "Oslo".
        w->base()->makeRecord(QStringLiteral("Ann\tOslo"), QStringLiteral("\t"));

        auto standard = std::make_shared<Layout>();
        // initStandard builds the layout from the base's fields. EditLayoutTakesTheCopy expects it
        // to hold 5 objects, with the second 100 wide.
        standard->initStandard(w->base(), {});
        standard->name = QStringLiteral("Standard");
        auto mine = std::make_shared<Layout>();
        mine->initEmpty(w->base());
        mine->name = QStringLiteral("Mine");
        // Mine's geometry is used across the file. The head band covers surface rows 0..24, the
        // detail band rows 25..49, and there is no foot band. The rectangle at 20, 5 of the detail
        // band covers surface 20..50 x 30..40.
        mine->headheight = 25;
        mine->detailheight = 25;
        mine->lo.append(text(1, 10, 2, QStringLiteral("Title"), QStringLiteral("DejaVu Serif")));
        mine->lo.append(rect(2, 20, 5, 30, 10));
        w->document().layouts().append(standard);
        w->document().layouts().append(mine);
        // Making layout 2 current means editLayout(false, 0, 0) edits "Mine".
        w->document().setCurrentLayoutIndex(2);
    }

    // Runs the next modal window through script after showing it offscreen.
    void onModal(std::function<void(QWidget*)> script) {
        // The script is queued on the fake UI, which hands it the next modal window. Tests check
        // afterwards that modalScripts is empty, which proves each queued script was consumed.
        // Showing and activating the window first lets keys and focus reach it as in a real run.
        ui.modalScripts.push_back([script](QWidget* d) {
            d->show();
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            script(d);
        });
    }

    // A designer on its own, shown, for the surface and panel tests.
    std::unique_ptr<w_Layouter> open(const LayoutRef& l) {
        // This designer runs without a modal loop and edits the given layout object itself, so
        // tests read its changes straight from that object. The unique_ptr destroys the designer
        // at the end of the test.
        auto d = std::make_unique<w_Layouter>();
        d->init(w->base(), l);
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    LayoutRef copyOf(qint64 i) {
        // clone fills a new layout from layout i, so edits through open() never reach the
        // document's own layouts.
        auto l = std::make_shared<Layout>();
        l->clone(*w->document().layouts()[i]);
        return l;
    }
};

// ---- Editing a layout copy --------------------------------------------------------

enum class End { OK, CloseBox, Cancel, Escape };

void endDesigner(w_Layouter* d, End how) {
    // OK and the close box end by taking the copy. Cancel and Escape, which is sent to the name
    // box, end by dropping it, after a Discard question when something changed.
    switch (how) {
    case End::OK:
        d->b_OK()->click();
        break;
    case End::CloseBox:
        d->close();
        break;
    case End::Cancel:
        d->b_cancel()->click();
        break;
    case End::Escape:
        QTest::keyClick(d->e_LayoutName(), Qt::Key_Escape);
        break;
    }
}

// Runs every way into the designer against every way out of it, on a fresh window for each case.
// editLayout's arguments are isNew, kind and source: kind 0 is an empty layout, 1 a standard one,
// 2 a copy of layout number source. An edit of the current layout passes 0, 0.
TEST_F(Designer, EditLayoutTakesTheCopyOnlyOnOkOrCloseBox) {
    struct Case {
        const char* name;
        bool isNew;
        qint64 kind, source;
        End end;
        bool taken;
    } cases[] = {
        {"edit, OK", false, 0, 0, End::OK, true},
        {"edit, close box", false, 0, 0, End::CloseBox, true},
        {"edit, Cancel", false, 0, 0, End::Cancel, false},
        {"edit, Escape", false, 0, 0, End::Escape, false},
        {"empty, OK", true, 0, 1, End::OK, true},
        {"empty, Cancel", true, 0, 1, End::Cancel, false},
        {"standard, close box", true, 1, 1, End::CloseBox, true},
        {"standard, Escape", true, 1, 1, End::Escape, false},
        {"copy of 2, OK", true, 2, 2, End::OK, true},
        {"copy of 2, Cancel", true, 2, 2, End::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        const LayoutRef mine = w->document().layouts()[2];
        const QString before = mine->LayoutToString();
        w->document().setDesignerGeometry({});
        ui.dialogs.clear();
        onModal([&](QWidget* dw) {
            w_Layouter* d = designerOf(dw);
            ASSERT_TRUE(d->lay);
            EXPECT_NE(d->lay, mine);
            // An edit of the current layout, or a copy of it, opens under the name "Mine". An
            // empty or standard new layout opens as "Untitled".
            const QString expectName = !c.isNew || c.kind == 2 ? "Mine" : "Untitled";
            EXPECT_EQ(d->e_LayoutName()->text(), expectName);
            if (c.isNew && c.kind == 1) {
                EXPECT_EQ(d->lay->lo.count(), 5);
                EXPECT_EQ(d->lay->lo[1]->w, 100);
            }
            // Edits go into the copy only, and give an object a negative x.
            d->lay->lo.append(rect(1, -7, 3, 5, 5));
            d->e_LayoutName()->setText(QStringLiteral("Renamed"));
            // While the designer is open, the document's layouts, their count and its modified
            // flag are untouched.
            EXPECT_EQ(mine->LayoutToString(), before);
            EXPECT_EQ(w->document().layouts().count(), 2);
            EXPECT_FALSE(w->document().isModified());
            // Cancel and Escape ask before they drop the edits: Discard.
            if (!c.taken) ui.dialogAnswers.push_back(platform::DialogButton::Action);
            endDesigner(d, c.end);
            EXPECT_EQ(ui.dialogs.size(), c.taken ? 0 : 1);
        });
        w->layoutPage().editLayout(c.isNew, c.kind, c.source);
        EXPECT_TRUE(ui.modalScripts.empty());
        // A new layout that is taken is appended as layout 3; every other case leaves two layouts.
        // The current index follows the count: 3 for a new layout taken, 2 otherwise.
        const qint64 count = c.isNew && c.taken ? 3 : 2;
        ASSERT_EQ(w->document().layouts().count(), count);
        // An edit taken puts the designer's copy in place of the layout.
        if (c.isNew || !c.taken) EXPECT_EQ(w->document().layouts()[2], mine);
        EXPECT_EQ(w->document().currentLayoutIndex(), count);
        EXPECT_EQ(w->document().isModified(), c.taken);
        if (!c.taken) {
            EXPECT_EQ(mine->LayoutToString(), before);
            // A dropped edit records no designer geometry: top and width stay 0, as
            // setDesignerGeometry({}) left them.
            EXPECT_EQ(w->document().windowNumbers().layouter.top, 0);
            EXPECT_EQ(w->document().windowNumbers().layouter.width, 0);
        } else {
            const LayoutRef taken = w->document().layouts()[w->document().currentLayoutIndex()];
            EXPECT_EQ(taken->name, "Renamed");
            // Layout::update ran on the taken layout.
            EXPECT_EQ(taken->lo[taken->lo.count()]->x, 0);
            // A taken edit records where the designer was. It opened at the default 600 x 400
            // because the stored geometry had been cleared.
            EXPECT_EQ(w->document().windowNumbers().layouter.width, 600);
            EXPECT_EQ(w->document().windowNumbers().layouter.height, 400);
            // One step: undone, the document holds the layouts it had.
            EXPECT_EQ(w->document().undoStack().count(), 1);
            EXPECT_EQ(w->document().undoStack().undoText(), c.isNew ? "New layout" : "Edit layout");
            EXPECT_EQ(mine->LayoutToString(), before);
            // Undo restores the two original layouts, with the untouched "Mine" object at 2, and
            // clears the modified flag. Redo puts back the very object that was taken.
            w->document().undoStack().undo();
            EXPECT_EQ(w->document().layouts().count(), 2);
            EXPECT_EQ(w->document().layouts()[2], mine);
            EXPECT_EQ(w->document().currentLayoutIndex(), 2);
            EXPECT_FALSE(w->document().isModified());
            w->document().undoStack().redo();
            EXPECT_EQ(w->document().layouts()[w->document().currentLayoutIndex()], taken);
        }
    }
}

// Checks OK's undo step against the saved file. After a dragged move is undone, the document must
// save to exactly the bytes written before the move.
TEST_F(Designer, OkIsOneStepThatCtrlZTakesBackToTheSavedFile) {
    QTemporaryDir dir;
    // Named after the database, as Save names it.
    const QString file = dir.filePath(w->base()->dbname);
    auto readFile = [&] {
        QFile f(file);
        // A file that cannot be read gives an empty array, which the ASSERT after the first save
        // rejects.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(w->document().save(file).ok);
    // The menu bar is built before any keys are pressed on the window, because Save, Undo and Redo
    // below are reached only by their keys.
    registry.buildMenuBar(w);
    w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // OK without a change is no step; it only remembers where the designer was.
    onModal([](QWidget* dw) { QTest::mouseClick(designerOf(dw)->b_OK(), Qt::LeftButton); });
    QTest::mouseClick(w->layoutPage().LayoutEdit(), Qt::LeftButton);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().undoStack().canUndo());
    // The file as this window writes it.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    const QByteArray original = readFile();
    ASSERT_FALSE(original.isEmpty());

    // The rectangle of "Mine" (detail band at 25) held and dropped 40 further right.
    onModal([&](QWidget* dw) {
        w_Layouter* d = designerOf(dw);
        std::unique_ptr<QMimeData> caught;
        d->startDrag = [&](QMimeData* m) { caught.reset(m); };
        // The point (22, 32) lies inside the rectangle, which covers surface 20..50 x 30..40.
        QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, QPoint(22, 32));
        // The fake clock moves 200 past the press, beyond the 167 that HeldPressDragsTheSelection
        // shows is needed. pressHeld therefore starts the drag, and startDrag catches its data.
        ui.tick += 200;
        d->pressHeld();
        ASSERT_TRUE(caught);
        // Dropping at (62, 32) moves the selection 40 right and 0 down, so x goes from 20 to 60.
        EXPECT_TRUE(dropOn(d->designCanvas(), caught.get(), {62, 32}));
        QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, QPoint(62, 32));
        EXPECT_EQ(d->lay->lo[2]->x, 60);
        QTest::mouseClick(d->b_OK(), Qt::LeftButton);
    });
    QTest::mouseClick(w->layoutPage().LayoutEdit(), Qt::LeftButton);
    EXPECT_TRUE(ui.modalScripts.empty());
    auto rectX = [&] { return w->document().layouts()[2]->lo[2]->x; };
    EXPECT_EQ(rectX(), 60);
    EXPECT_TRUE(w->document().isModified());
    // enablePass refreshes the menu items, so the Undo item's text names the step now on the
    // stack.
    registry.enablePass();
    EXPECT_EQ(registry.item("EditUndo")->action()->text(), "Undo Edit layout");

    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rectX(), 20);
    EXPECT_FALSE(w->document().isModified());
    // The document is saved again after the undo. The bytes must match those written before the
    // edit.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readFile(), original);

    // Ctrl+Shift+Z redoes the step: x is 60 again and the document is modified.
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rectX(), 60);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

// Current layout 7, and source layouts 0 and 3, name none of the two layouts. Each call returns
// without showing a window and without adding a layout.
TEST_F(Designer, EditLayoutIgnoresLayoutNumbersThatNameNone) {
    w->document().setCurrentLayoutIndex(7);
    w->layoutPage().editLayout(false, 0, 0);
    w->layoutPage().editLayout(true, 2, 0);
    w->layoutPage().editLayout(true, 2, 3);
    EXPECT_TRUE(ui.modalShown.isEmpty());
    EXPECT_EQ(w->document().layouts().count(), 2);
}

// For each stored geometry, the modal script captures the designer's rectangle on screen and then
// cancels without a change, so no question is asked.
TEST_F(Designer, RememberedGeometry) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // setDesignerGeometry takes top, left, width, height, while QRect takes left, top, width,
    // height. In the off-screen case the window's bottom right corner is expected on the available
    // area's corner. QRect::right() is left + width - 1, so left = right + 1 - 640.
    struct Case {
        const char* name;
        qint64 top, left, width, height;
        QRect expect; // null: not applied
    } cases[] = {
        {"top 0 applies nothing", 0, 30, 700, 300, {}},
        {"after Reset windows: the minimum size", 50, 10, 0, 0, {10, 50, 600, 220}},
        {"as stored", 60, 20, 640, 300, {20, 60, 640, 300}},
        {"off the screen: brought back",
         100000,
         100000,
         640,
         300,
         {avail.right() + 1 - 640, avail.bottom() + 1 - 300, 640, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->document().setDesignerGeometry({c.top, c.left, c.width, c.height});
        QRect seen;
        ui.modalScripts.push_back([&](QWidget* d) {
            seen = d->geometry();
            designerOf(d)->b_cancel()->click();
        });
        w->layoutPage().editLayout(false, 0, 0);
        // When nothing is applied, the designer keeps its default size of 600 x 400.
        if (c.expect.isNull())
            EXPECT_EQ(seen.size(), QSize(600, 400));
        else
            EXPECT_EQ(seen, c.expect);
    }
}

// ---- Window and keys ------------------------------------------------------------------

TEST_F(Designer, ReturnInAPanelFieldKeepsTheDesignerOpen) {
    auto d = open(copyOf(2));
    EXPECT_EQ(d->windowTitle(), "Layouter");
    EXPECT_EQ(d->minimumSize(), QSize(600, 220));
    // No push button is default or auto-default, so Return in a panel box presses no button and
    // ends nothing.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    for (QLineEdit* e : {d->e_x(), d->e_LayoutName(), d->e_head()}) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << e->objectName().toStdString();
    }
    QTest::keyClick(d->designCanvas(), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    // Escape on the surface of an unchanged layout closes the designer without accepting and
    // without asking.
    QTest::keyClick(d->designCanvas(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->wasAccepted());
}

// Growing the window by 100 x 100 grows the frame, the surface, the scroll bars and the field list
// with it. b_OK and s_y move right, the buttons and s_x move down, and e_x and p_text stay where
// they are. For example, b_OK goes from x 490 to 590 and b_cancel from y 370 to 470.
TEST_F(Designer, ControlsFollowTheirEdgeLocks) {
    auto d = open(copyOf(2));
    struct Case {
        const char* name;
        QRect at600x400, at700x500;
    } cases[] = {
        {"Rectangle1", {200, 100, 390, 266}, {200, 100, 490, 366}},
        {"mycanvas", {201, 101, 373, 249}, {201, 101, 473, 349}},
        {"s_x", {201, 350, 373, 15}, {201, 450, 473, 15}},
        {"s_y", {573, 101, 16, 249}, {673, 101, 16, 349}},
        {"l_fields", {13, 43, 150, 330}, {13, 43, 150, 430}},
        {"b_cancel", {200, 370, 100, 20}, {200, 470, 100, 20}},
        {"b_OK", {490, 370, 100, 20}, {590, 470, 100, 20}},
        {"e_x", {221, 10, 35, 18}, {221, 10, 35, 18}},
        {"p_text", {170, 100, 25, 25}, {170, 100, 25, 25}},
    };
    // A pointer to member walks both expected columns: first at 600 x 400, then at 700 x 500.
    for (QRect Case::*which : {&Case::at600x400, &Case::at700x500}) {
        d->resize(which == &Case::at600x400 ? QSize(600, 400) : QSize(700, 500));
        // processEvents lets the resize reach the controls' layout before their geometries are
        // read.
        QCoreApplication::processEvents();
        for (const Case& c : cases) {
            auto* control = d->findChild<QWidget*>(QString::fromLatin1(c.name));
            ASSERT_TRUE(control) << c.name;
            EXPECT_EQ(control->geometry(), c.*which) << c.name;
        }
    }
    // A request below the minimum leaves the size at 600 x 220.
    d->resize(300, 100);
    EXPECT_EQ(d->size(), QSize(600, 220));
}

// In each case, x 66 is typed into e_x for the rectangle (object 2) while the box keeps the focus.
// The action must write the value back before it changes the selection or ends the designer.
TEST_F(Designer, TypedValuesAreKeptBeforeTheSelectionChangesOrTheDesignerEnds) {
    struct Case {
        const char* name;
        std::function<void(w_Layouter*, std::unique_ptr<QMimeData>&)> act;
    } cases[] = {
        {"a row of the field list is chosen",
         [](w_Layouter* d, auto&) { d->l_fields()->setCurrentRow(1); }},
        {"a field is dropped on empty surface",
         [](w_Layouter* d, std::unique_ptr<QMimeData>& caught) {
             // Starts a drag of field row 0, held at (5, 5) of a 150 x 18 row. The mime data
             // reaches caught through startDrag.
             d->l_fields_DragRow(0, QPoint(5, 5), QSize(150, 18));
             EXPECT_TRUE(dropOn(d->designCanvas(), caught.get(), {300, 200}));
         }},
        {"the close box", [](w_Layouter* d, auto&) { d->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = copyOf(2);
        auto d = open(l);
        std::unique_ptr<QMimeData> caught;
        d->startDrag = [&](QMimeData* m) { caught.reset(m); };
        d->selectedItem.append(2);
        // Setting the selection directly needs updateEditArea, which fills the panel from it.
        d->updateEditArea();
        d->e_x()->setFocus();
        d->e_x()->setText(QStringLiteral("66"));
        c.act(d.get(), caught);
        EXPECT_EQ(l->lo[2]->x, 66);
    }
}

TEST_F(Designer, TabReachesEveryControl) {
    auto l = copyOf(2);
    auto d = open(l);
    // A text selected, so that every box of the panel takes input.
    QTest::mouseClick(d->designCanvas(), Qt::LeftButton, {}, QPoint(15, 5));
    ASSERT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()), QList<qint64>{1});
    // Qt's scroll bars take no focus: they are passed over.
    const QStringList expected = {
        "mycanvas", "e_LayoutName", "l_fields",    "e_x",     "b_cancel", "b_OK",   "e_y",
        "e_w",      "e_h",          "e_text",      "e_size",  "p_Font",   "e_head", "e_detail",
        "e_foot",   "e_width",      "PushButton1", "e_overW", "e_overH",  "p_text", "p_line"};
    QStringList seen;
    // There are as many presses as expected names, so the last press must bring the focus back to
    // the surface.
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f);
        seen << f->objectName();
        // Tab steps through the surface's objects: Ctrl+Tab leaves it.
        QTest::keyClick(f, Qt::Key_Tab,
                        f == d->designCanvas() ? Qt::ControlModifier : Qt::NoModifier);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::focusWidget(), d->designCanvas()) << "round to the start";
    // The focus never ended the designer, nor changed the layout.
    EXPECT_TRUE(d->isVisible());
    // The layout is compared with a fresh copy of layout 2, so no focus change wrote anything into
    // it.
    EXPECT_EQ(l->LayoutToString(), copyOf(2)->LayoutToString());
}

TEST_F(Designer, LongTextsAreNotCut) {
    auto d = open(copyOf(2));
    // The name box writes into lay->name as it changes. Neither it nor the text box cuts the 40000
    // characters.
    const QString longText(40000, QLatin1Char('x'));
    d->e_LayoutName()->setText(longText);
    EXPECT_EQ(d->lay->name.size(), 40000);
    d->e_text()->setText(longText);
    EXPECT_EQ(d->e_text()->text().size(), 40000);
}

TEST_F(Designer, EditMenuItemsAreEnabledForTheDesigner) {
    auto d = open(copyOf(2));
    registry.setTarget(d.get());
    registry.enablePass();
    for (platform::MenuItem* item : {EditCut(), EditCopy(), EditPaste()}) {
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->enabled()) << item->name().toStdString();
    }
    // Releasing the registry's target before the test ends keeps it from pointing at the designer,
    // which is destroyed when d goes out of scope.
    registry.unpinTarget();
}

// ---- "Standard" -----------------------------------------------------------------------

TEST_F(Designer, ACopyNamedStandardCannotBeConfirmedUntilRenamed) {
    // editLayout(true, 2, 1) copies layout 1, "Standard", so the copy opens under that name. OK
    // and the close box each refuse the name with a message and keep the designer open. The check
    // ignores case, as "sTaNdArD" shows. "Standard copy" is taken as layout 3, after two messages:
    // one for each refused end.
    for (End end : {End::OK, End::CloseBox}) {
        dropWindow();
        makeWindow();
        ui.messages.clear();
        onModal([&](QWidget* dw) {
            w_Layouter* d = designerOf(dw);
            EXPECT_EQ(d->e_LayoutName()->text(), "Standard");
            endDesigner(d, end);
            EXPECT_TRUE(d->isVisible());
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_EQ(ui.messages[0],
                      QStringLiteral("A layout named 'Standard' is rebuilt "
                                     "automatically.\rPlease choose another name."));
            d->e_LayoutName()->setText(QStringLiteral("sTaNdArD"));
            endDesigner(d, end);
            EXPECT_TRUE(d->isVisible());
            d->e_LayoutName()->setText(QStringLiteral("Standard copy"));
            endDesigner(d, end);
            EXPECT_FALSE(d->isVisible());
        });
        w->layoutPage().editLayout(true, 2, 1);
        ASSERT_EQ(w->document().layouts().count(), 3);
        EXPECT_EQ(w->document().layouts()[3]->name, "Standard copy");
        EXPECT_EQ(ui.messages.size(), 2);
    }
}

// ---- New-layout dialog ----------------------------------------------------------------

TEST_F(Designer, NewLayoutDialog) {
    // The popup lists the document's two layouts and stays disabled until Duplicate is chosen.
    // kind follows the radio buttons: 2 for Duplicate, 1 for Standard. A row picked before
    // switching to Standard stays picked while the list is disabled.
    w_newLayout n;
    n.init(w->document());
    EXPECT_EQ(n.windowTitle(), "Create new layout");
    EXPECT_EQ(n.p_layout()->count(), 2);
    EXPECT_EQ(n.p_layout()->currentIndex(), 0);
    EXPECT_FALSE(n.p_layout()->isEnabled());
    EXPECT_TRUE(n.r_empty()->isChecked());
    EXPECT_TRUE(n.PushButton1()->isDefault());
    n.show();
    n.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&n));
    n.r_duplicate()->click();
    EXPECT_TRUE(n.p_layout()->isEnabled());
    EXPECT_EQ(n.kind, 2);
    n.p_layout()->setCurrentIndex(1);
    n.r_standard()->click();
    EXPECT_FALSE(n.p_layout()->isEnabled());
    EXPECT_EQ(n.p_layout()->currentIndex(), 1);
    EXPECT_EQ(n.kind, 1);

    // A new window's document has had no layouts added, and its dialog offers no Duplicate.
    w_Base empty;
    w_newLayout none;
    none.init(empty.document());
    EXPECT_FALSE(none.r_duplicate()->isEnabled());
}

TEST_F(Designer, NewLayoutKeys) {
    struct Case {
        const char* name;
        std::function<void(w_newLayout*)> act;
        bool ok;
    } cases[] = {
        {"Return is Create", [](w_newLayout* n) { QTest::keyClick(n->r_empty(), Qt::Key_Return); },
         true},
        {"Escape is Cancel", [](w_newLayout* n) { QTest::keyClick(n->r_empty(), Qt::Key_Escape); },
         false},
        {"close box is Cancel", [](w_newLayout* n) { n->close(); }, false},
    };
    // Each ending hides the dialog. Only Return accepts it. kind stays 0 because Empty is checked
    // when the dialog opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w_newLayout n;
        n.init(w->document());
        n.show();
        n.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&n));
        c.act(&n);
        EXPECT_FALSE(n.isVisible());
        EXPECT_EQ(n.wasAccepted(), c.ok);
        EXPECT_EQ(n.kind, 0);
    }
}

TEST_F(Designer, PlusButtonRunsTheDialogThenTheDesigner) {
    // Escape in the dialog: nothing happens.
    onModal([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    w->layoutPage().LayoutNew_Action();
    EXPECT_EQ(w->document().layouts().count(), 2);
    EXPECT_FALSE(w->document().isModified());

    // Duplicate of the picked row: layout 2 is copied.
    onModal([](QWidget* dw) {
        // Row 1 of the popup is the second layout, "Mine", so the designer that follows shows its
        // two objects.
        auto* n = qobject_cast<w_newLayout*>(dw);
        ASSERT_TRUE(n);
        n->r_duplicate()->click();
        n->p_layout()->setCurrentIndex(1);
        n->PushButton1()->click();
    });
    onModal([](QWidget* dw) {
        w_Layouter* d = designerOf(dw);
        EXPECT_EQ(d->lay->lo.count(), 2);
        d->e_LayoutName()->setText(QStringLiteral("Mine 2"));
        d->b_OK()->click();
    });
    w->layoutPage().LayoutNew_Action();
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_TRUE(w->document().isModified());
    bool found = false;
    for (const LayoutRef& l : w->document().layouts())
        if (l->name == "Mine 2") {
            found = true;
            EXPECT_EQ(l->lo.count(), 2);
        }
    EXPECT_TRUE(found);
}

// ---- Design surface ---------------------------------------------------------------

TEST_F(Designer, SurfacePicture) {
    auto l = copyOf(2); // head 25, detail 25, foot 0
    l->lo.clear();
    l->lo.append(rect(2, 20, 5, 30, 10)); // surface (20, 30)
    auto d = open(l);
    // The colour constants' top byte is masked off, so only red, green and blue are compared.
    const QRgb green = Globals::green & 0xffffff, red = Globals::red & 0xffffff,
               blue = Globals::blue & 0xffffff, black = Globals::black & 0xffffff;
    auto pixel = [&](int x, int y) {
        return d->designCanvas()->grab().toImage().pixel(x, y) & 0xffffff;
    };
    // The band lines are green: the head's bottom at surface row 24, and the detail band's at row
    // 49, which is 25 + 25 - 1. Row 23 is not a band line.
    EXPECT_EQ(pixel(100, 24), green);
    EXPECT_EQ(pixel(100, 49), green);
    EXPECT_NE(pixel(100, 23), green);
    // The rectangle's left edge at x 20 is drawn black, and blue once it is selected. update()
    // schedules the repaint that the next grab renders.
    EXPECT_EQ(pixel(20, 35), black);
    d->selectedItem.append(1);
    d->designCanvas()->update();
    EXPECT_EQ(pixel(20, 35), blue);

    // Scrolling 10 down moves both band lines up by 10, to rows 14 and 39.
    d->s_y()->setValue(10);
    EXPECT_EQ(pixel(100, 14), green);
    EXPECT_EQ(pixel(100, 39), green);
    // Scrolled 300 to the right, surface x 250 shows layout x 550, which is the layout's width,
    // drawn red.
    d->s_x()->setValue(300);
    EXPECT_EQ(pixel(250, 5), red);
    EXPECT_EQ(d->currXScroll, 300);
    EXPECT_EQ(d->currYScroll, 10);
}

TEST_F(Designer, ClicksSelect) {
    auto l = copyOf(2);
    l->lo.clear();
    l->lo.append(rect(1, 10, 0, 20, 10)); // 1: surface 10..30, 0..10
    l->lo.append(rect(1, 50, 0, 20, 10)); // 2
    l->lo.append(rect(1, 90, 0, 20, 10)); // 3
    l->lo.append(rect(1, 95, 5, 20, 10)); // 4: over 3
    auto d = open(l);
    auto click = [&](QPoint p, bool shift) {
        // Shift is read from the fake UI's modifier state, not from the mouse event. It is set
        // around the click and cleared right after.
        ui.mods.shift = shift;
        QTest::mouseClick(d->designCanvas(), Qt::LeftButton, {}, p);
        ui.mods.shift = false;
    };
    // A plain click replaces the selection, and where objects overlap it picks the later one (4
    // over 3). Shift adds an unselected object and leaves a selected one selected. A click on
    // empty surface keeps the selection. Hits include the far edge: object 1 spans x 10..30, so x
    // 30 hits and x 31 misses. After every click the surface has the focus and focusObject is
    // "Canvas".
    struct Case {
        const char* name;
        QList<qint64> before;
        QPoint at;
        bool shift;
        QList<qint64> after;
    } cases[] = {
        {"plain click", {1, 2}, {92, 2}, false, {3}},
        {"overlap: the one on top", {}, {100, 7}, false, {4}},
        {"shift adds", {1, 2}, {92, 2}, true, {1, 2, 3}},
        {"shift on a selected one", {1, 2}, {12, 2}, true, {1, 2}},
        {"empty surface", {1, 2}, {200, 100}, false, {1, 2}},
        {"right edge included", {}, {30, 10}, false, {1}},
        {"one past the edge", {}, {31, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->selectedItem.clear();
        for (qint64 i : c.before)
            d->selectedItem.append(i);
        click(c.at, c.shift);
        EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()), c.after);
        EXPECT_TRUE(d->designCanvas()->hasFocus());
        EXPECT_EQ(d->focusObject, "Canvas");
    }
}

TEST_F(Designer, HeldPressDragsTheSelectionAndDropMovesIt) {
    auto l = copyOf(2);
    l->lo.clear();
    l->lo.append(rect(1, 10, 0, 20, 10));
    l->lo.append(rect(1, 50, 0, 20, 10));
    l->lo.append(rect(2, 90, 0, 20, 10));
    auto d = open(l);
    std::unique_ptr<QMimeData> caught;
    d->startDrag = [&](QMimeData* m) { caught.reset(m); };
    // The selection is 3 then 1, in that order, and the press lands on object 1 at (12, 2).
    d->selectedItem = OneList<qint64>();
    d->selectedItem.append(3);
    d->selectedItem.append(1);
    QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, QPoint(12, 2));
    EXPECT_TRUE(d->pressTimer()->isActive());
    EXPECT_EQ(d->pressTimer()->interval(), 167);
    // Not held long enough on the clock: no drag yet.
    ui.tick += 100;
    d->pressHeld();
    EXPECT_FALSE(caught);
    EXPECT_TRUE(d->pressTimer()->isActive());
    ui.tick += 67;
    d->pressHeld();
    ASSERT_TRUE(caught);
    const auto drag = designedit::decodeDrag(caught->data(designedit::kMimeType));
    ASSERT_TRUE(drag);
    ASSERT_EQ(drag->items.size(), 2);
    // The payloads name the dragged objects in selection order, object 3 first.
    EXPECT_EQ(drag->items[0].payload, "03");
    EXPECT_EQ(drag->items[1].payload, "01");

    // Dropped 40 to the right and 30 down: both move by that much.
    EXPECT_TRUE(dropOn(d->designCanvas(), caught.get(), {52, 32}));
    // Object 1 moves by (40, 30): surface (10, 0) becomes (50, 30), which lies in the detail band,
    // starting at row 25, at y 5.
    EXPECT_EQ(l->lo[1]->x, 50);
    EXPECT_EQ(l->lo[1]->area, 2);
    EXPECT_EQ(l->lo[1]->y, 5);
    // Object 3 moves from surface (90, 25) to (130, 55), below the detail band, which ends at row
    // 50. It lands on the band's bottom: y = 25 - 10 = 15.
    EXPECT_EQ(l->lo[3]->x, 130);
    // Below the detail band, with a foot band 0 high: on the detail band's bottom.
    EXPECT_EQ(l->lo[3]->area, 2);
    EXPECT_EQ(l->lo[3]->y, 15);
    EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()), (QList<qint64>{3, 1}));
    QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, QPoint(52, 32));

    // A held press on an unselected object drags it alone.
    QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, QPoint(52, 2));
    ui.tick += 200;
    d->pressHeld();
    // A held press on an unselected object replaces the selection with that object, and the panel
    // shows its x.
    EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()), QList<qint64>{2});
    EXPECT_EQ(d->e_x()->text(), "50");
    QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, QPoint(52, 2));
}

TEST_F(Designer, DropsFromToolsFieldsAndStrangers) {
    auto l = copyOf(2);
    l->lo.clear();
    auto d = open(l);
    std::unique_ptr<QMimeData> caught;
    d->startDrag = [&](QMimeData* m) { caught.reset(m); };
    auto dropAt = [&](QMimeData* m, QPoint p) { return dropOn(d->designCanvas(), m, p); };

    // A press on the text tool starts its drag at once, with no hold.
    QTest::mousePress(d->p_text(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(caught);
    EXPECT_TRUE(dropAt(caught.get(), {100, 40}));
    ASSERT_EQ(l->lo.count(), 1);
    EXPECT_EQ(asTextObject(l->lo[1])->text, "New text");
    EXPECT_EQ(l->lo[1]->x, 50);
    EXPECT_EQ(d->e_text()->text(), "New text");

    // Field row 1 (City) is held 10 from the row's left, so dropped at x 300 it lands at 290.
    // Dropped over the head at y 10, it still goes into the detail band at y 0.
    d->l_fields_DragRow(1, QPoint(10, 5), QSize(150, 18));
    EXPECT_TRUE(dropAt(caught.get(), {300, 10}));
    ASSERT_EQ(l->lo.count(), 2);
    auto f = asFieldObject(l->lo[2]);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fieldnr[1], 2);
    EXPECT_EQ(f->area, 2);
    EXPECT_EQ(f->y, 0);
    EXPECT_EQ(f->x, 290);

    // Another designer's drag, and bytes from elsewhere, are refused.
    w_Layouter other;
    QMimeData foreign;
    // The payload is built with another designer's dragToken, and this surface refuses it.
    foreign.setData(designedit::kMimeType,
                    designedit::encodeDrag(other.dragToken(), {designedit::ruleToolItem()}));
    EXPECT_FALSE(dropAt(&foreign, {100, 40}));
    QMimeData garbage;
    // A hand-written payload under the designer's mime type is refused.
    garbage.setData(designedit::kMimeType, "zdlo 1\n1\t0\t0\t1\t1\n");
    EXPECT_FALSE(dropAt(&garbage, {100, 40}));
    QMimeData plain;
    // Plain text without the designer's mime type is refused.
    plain.setText(QStringLiteral("1"));
    EXPECT_FALSE(dropAt(&plain, {100, 40}));
    // Our own drag with damaged items: those are passed over.
    QMimeData damaged;
    // "07" and "35" name no object of the two, and "x" is not a number. None of them is placed,
    // yet the drop itself is accepted.
    damaged.setData(
        designedit::kMimeType,
        designedit::encodeDrag(d->dragToken(),
                               {{"07", 0, 0, 1, 1}, {"35", 0, 0, 1, 1}, {"x", 0, 0, 1, 1}}));
    EXPECT_TRUE(dropAt(&damaged, {100, 40}));
    EXPECT_EQ(l->lo.count(), 2);
}

// Objects 5 and 2 are selected among six rectangles at x 10..60. Deleting 5 first leaves 2 where
// it is; deleting 2 first would shift old 5 to index 4 and remove old 6 instead. So lo[2] must be
// old 3 (x 30) and lo[4] old 6 (x 60). Afterwards the selection is empty, e_x is disabled and
// blank, and the designer stays open.
TEST_F(Designer, BackspaceAndDeleteDeleteHighestFirst) {
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(key);
        auto l = copyOf(2);
        l->lo.clear();
        for (int i = 1; i <= 6; ++i)
            l->lo.append(rect(1, i * 10, 0, 5, 5));
        auto d = open(l);
        d->designCanvas()->setFocus();
        d->selectedItem.append(5);
        d->selectedItem.append(2);
        QTest::keyClick(d->designCanvas(), key);
        ASSERT_EQ(l->lo.count(), 4);
        EXPECT_EQ(l->lo[2]->x, 30);
        EXPECT_EQ(l->lo[4]->x, 60);
        EXPECT_TRUE(d->selectedItem.isEmpty());
        EXPECT_FALSE(d->e_x()->isEnabled());
        EXPECT_TRUE(d->e_x()->text().isEmpty());
        EXPECT_TRUE(d->isVisible());
    }
}

// ---- Property panel ---------------------------------------------------------------

TEST_F(Designer, PanelShowsTheSelection) {
    auto l = copyOf(2); // 1: text "Title" in DejaVu Serif, 2: a rectangle
    auto d = open(l);
    // With nothing selected, the object boxes and the font popup are disabled and no font row is
    // current. The layout's own boxes, such as e_head, stay enabled.
    EXPECT_FALSE(d->e_x()->isEnabled());
    EXPECT_FALSE(d->p_Font()->isEnabled());
    EXPECT_EQ(d->p_Font()->currentIndex(), -1);
    EXPECT_TRUE(d->e_head()->isEnabled());

    d->selectedItem.append(2);
    d->updateEditArea();
    EXPECT_EQ(d->e_x()->text(), "20");
    EXPECT_EQ(d->e_h()->text(), "10");
    EXPECT_TRUE(d->e_x()->isEnabled());

    d->selectedItem.clear();
    d->selectedItem.append(1);
    d->updateEditArea();
    EXPECT_EQ(d->e_text()->text(), "Title");
    EXPECT_EQ(d->p_Font()->currentText(), "DejaVu Serif");
    EXPECT_EQ(d->e_size()->text(), "12");

    // With two objects selected, each box shows "-" and stays enabled, so one value can be typed
    // for all of them. No font row is current.
    d->selectedItem.append(2);
    d->updateEditArea();
    for (QLineEdit* e : {d->e_x(), d->e_y(), d->e_w(), d->e_h(), d->e_text(), d->e_size()}) {
        EXPECT_EQ(e->text(), "-");
        EXPECT_TRUE(e->isEnabled());
    }
    EXPECT_EQ(d->p_Font()->currentIndex(), -1);
}

TEST_F(Designer, TypedValuesAreWrittenBackWhenTheFieldLosesTheFocus) {
    // The rectangle: x 20, y 5, w 30, h 10.
    const QString pageRange = QStringLiteral("takes a whole number from 0 to 100,000.");
    // The rectangle's boxes take whole numbers from 0 to 100,000, and "1,000" with a group
    // separator counts as 1000. Fractions, trailing letters, empty text, negatives and a 20-digit
    // number are refused. A refusal brings one message naming the field, and the box shows the
    // object's value again. "-" is taken without a message and leaves x at 20, while the box keeps
    // "-".
    struct Case {
        const char* field;
        const char* typed;
        qint64 LayoutObject::*property;
        qint64 expect;
        const char* message; // "" for none; else the field it names
        const char* shown;   // the field's text afterwards
    } cases[] = {
        {"e_x", "12", &LayoutObject::x, 12, "", "12"},
        {"e_x", "100000", &LayoutObject::x, 100000, "", "100000"},
        {"e_x", "12.7", &LayoutObject::x, 20, "x", "20"},
        {"e_x", "12abc", &LayoutObject::x, 20, "x", "20"},
        {"e_x", "abc", &LayoutObject::x, 20, "x", "20"},
        {"e_x", "", &LayoutObject::x, 20, "x", "20"},
        {"e_x", "-", &LayoutObject::x, 20, "", "-"},
        {"e_y", "1,000", &LayoutObject::y, 1000, "", "1,000"},
        {"e_y", "-3", &LayoutObject::y, 5, "y", "5"},
        {"e_w", "-100", &LayoutObject::w, 30, "w", "30"},
        {"e_h", "99999999999999999999", &LayoutObject::h, 10, "h", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        ui.messages.clear();
        auto l = copyOf(2);
        auto d = open(l);
        d->selectedItem.append(2);
        d->updateEditArea();
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        e->setFocus();
        e->setText(QString::fromUtf8(c.typed));
        // Moving the focus to the name box is what writes the typed value back.
        d->e_LayoutName()->setFocus();
        EXPECT_EQ((*l->lo[2]).*c.property, c.expect);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        if (*c.message)
            EXPECT_EQ(ui.messages,
                      QStringList(
                          {QStringLiteral("The field \"%1\" ").arg(QString::fromLatin1(c.message)) +
                           pageRange}));
        else
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
}

TEST_F(Designer, SeveralSelectedKeepTheirValuesWhenANumberIsRefused) {
    auto l = copyOf(2);
    l->lo.append(rect(2, 40, 6, 30, 10));
    auto d = open(l);
    d->selectedItem.append(2);
    d->selectedItem.append(3);
    d->updateEditArea();
    d->e_w()->setFocus();
    // A refused w leaves both rectangles 30 wide, and with two selected the box returns to "-".
    // The x typed next applies to both, and the message count stays at one.
    d->e_w()->setText(QStringLiteral("-100"));
    d->e_x()->setFocus();
    EXPECT_EQ(l->lo[2]->w, 30);
    EXPECT_EQ(l->lo[3]->w, 30);
    EXPECT_EQ(d->e_w()->text(), "-");
    EXPECT_EQ(ui.messages,
              QStringList({"The field \"w\" takes a whole number from 0 to 100,000."}));
    d->e_x()->setText(QStringLiteral("7"));
    d->e_y()->setFocus();
    EXPECT_EQ(l->lo[2]->x, 7);
    EXPECT_EQ(l->lo[3]->x, 7);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(Designer, TypedValueGoesToTheObjectsItWasTypedFor) {
    auto l = copyOf(2);
    l->lo.append(rect(2, 200, 5, 30, 10)); // 3: surface (200, 30)
    auto d = open(l);
    d->selectedItem.append(2);
    d->updateEditArea();
    d->e_x()->setFocus();
    d->e_x()->setText(QStringLiteral("77"));
    // A click on another object: the typed x belongs to object 2, not to 3.
    QTest::mouseClick(d->designCanvas(), Qt::LeftButton, {}, QPoint(205, 33));
    EXPECT_EQ(l->lo[2]->x, 77);
    EXPECT_EQ(l->lo[3]->x, 200);
    EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()), QList<qint64>{3});
    EXPECT_EQ(d->e_x()->text(), "200");

    // Typed, then OK straight away: kept.
    d->e_y()->setFocus();
    d->e_y()->setText(QStringLiteral("9"));
    // The OK click writes the y typed for object 3 into the layout before the designer ends.
    d->b_OK()->click();
    EXPECT_EQ(l->lo[3]->y, 9);
}

TEST_F(Designer, FontsAndTexts) {
    auto l = copyOf(2);
    asTextObject(l->lo[1])->font = QStringLiteral("No Such Font");
    auto d = open(l);
    d->selectedItem.append(1);
    d->updateEditArea();
    // The popup shows the stored name and what the desktop draws it with, in
    // a row of its own below the installed fonts and a separator.
    const QString drawn = platform::drawnFamily(QStringLiteral("No Such Font"));
    // drawnFamily gives the family the desktop draws an unknown name with, and here it differs
    // from the stored name.
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NE(drawn, "No Such Font");
    // The popup has five rows: the three installed families, a separator, and the extra row at
    // index 4.
    ASSERT_EQ(d->p_Font()->count(), 5);
    EXPECT_EQ(d->p_Font()->currentIndex(), 4);
    EXPECT_EQ(d->p_Font()->currentText(), drawn + " (for No Such Font)");
    EXPECT_EQ(d->p_Font()->toolTip(), "No Such Font is not installed; the text is drawn with " +
                                          drawn + ". Choose a font above to replace it.");
    // Writing another field back keeps the unknown font, and so does saving.
    d->e_size()->setFocus();
    d->e_size()->setText(QStringLiteral("14"));
    d->e_text()->setFocus();
    EXPECT_EQ(asTextObject(l->lo[1])->font, "No Such Font");
    EXPECT_EQ(asTextObject(l->lo[1])->size, 14);
    EXPECT_TRUE(l->LayoutToString().contains(QStringLiteral("\tNo Such Font\t14\t")));
    // "-" in the text box leaves the text as "Title".
    d->e_text()->setText(QStringLiteral("-"));
    d->e_x()->setFocus();
    EXPECT_EQ(asTextObject(l->lo[1])->text, "Title");

    // A font picked while the surface has the focus is written.
    d->designCanvas()->setFocus();
    EXPECT_EQ(d->focusObject, "Canvas");
    // Index 2 is "Lucida Grande", the third installed family. The rectangle's x stays 20, so
    // picking the font wrote nothing else.
    d->p_Font()->setCurrentIndex(2);
    EXPECT_EQ(asTextObject(l->lo[1])->font, "Lucida Grande");
    EXPECT_EQ(l->lo[2]->x, 20);
    // Once the font is one of the list, the extra row goes.
    d->updateEditArea();
    EXPECT_EQ(d->p_Font()->count(), 3);
    EXPECT_EQ(d->p_Font()->currentIndex(), 2);
    EXPECT_TRUE(d->p_Font()->toolTip().isEmpty());
    // With nothing selected, no font row is current.
    d->selectedItem.clear();
    d->updateEditArea();
    EXPECT_EQ(d->p_Font()->currentIndex(), -1);
}

// PushButton1 runs page setup with the queued answers. nullopt is a cancel and shows "w: ? h: ?";
// the landscape settings show their printable area. This designer was opened without page
// settings, so both runs start from the default page. Neither run changes the layout, whose width
// stays 550.
TEST_F(Designer, PrintableArea) {
    auto l = copyOf(2);
    const QString before = l->LayoutToString();
    auto d = open(l);
    platform::QtPrinterSetup landscape;
    landscape.printer().setPageOrientation(QPageLayout::Landscape);
    ui.pageSetupAnswers.push_back(std::nullopt);
    ui.pageSetupAnswers.push_back(landscape.settingsString());
    d->PushButton1()->click();
    EXPECT_EQ(d->s_printarea()->text(), "w: ? h: ?");
    d->PushButton1()->click();
    EXPECT_EQ(d->s_printarea()->text(), QStringLiteral("w: %1,h: %2")
                                            .arg(landscape.printableWidth())
                                            .arg(landscape.printableHeight()));
    EXPECT_GT(landscape.printableWidth(), landscape.printableHeight());
    // Without page settings given, it starts from the default page.
    EXPECT_EQ(ui.printSettingsShown, QStringList({defaultPageSettings(), defaultPageSettings()}));
    EXPECT_EQ(l->LayoutToString(), before);
    EXPECT_EQ(d->e_width()->text(), "550");
}

// "Printable area:" shows and sets up the document's page: what Page setup
// chose is there when the designer opens, and a page set up here is the one
// Print then uses, kept whether the designer ends with OK or Cancel.
TEST_F(Designer, PrintableAreaIsTheDocumentsPageSetup) {
    // Builds PDF page settings from a page size, an orientation and margins in millimetres.
    // QMarginsF takes left, top, right, bottom.
    auto settings = [](QPageSize::PageSizeId size, QPageLayout::Orientation o, QMarginsF mm) {
        platform::QtPrinterSetup s;
        s.printer().setOutputFormat(QPrinter::PdfFormat);
        s.printer().setPageLayout(QPageLayout(QPageSize(size), o, mm, QPageLayout::Millimeter));
        return s.settingsString();
    };
    // Reads a settings string back and formats its printable area as s_printarea shows it.
    auto area = [](const QString& settings) {
        platform::QtPrinterSetup s;
        EXPECT_TRUE(s.setSettingsString(settings));
        return QStringLiteral("w: %1,h: %2").arg(s.printableWidth()).arg(s.printableHeight());
    };
    const QString a4Wide = settings(QPageSize::A4, QPageLayout::Landscape, {30, 40, 30, 40});
    const QString letter = settings(QPageSize::Letter, QPageLayout::Portrait, {10, 10, 10, 10});
    // A4 landscape is 297 x 210 mm. Margins of 30 + 30 across and 40 + 40 down leave 237 x 130 mm,
    // which at 72 points per inch rounds to 672 x 369.
    EXPECT_EQ(area(a4Wide), "w: 672,h: 369");
    const QString defaults = defaultPageSettings();

    // Settings chosen in page setup are stored on the document at once and survive Escape and OK
    // alike. A cancelled dialog keeps what was stored. With nothing stored, the dialog opens on
    // the default page, and cancelling it leaves the settings empty.
    struct Case {
        const char* name;
        QString stored;                // the document's page settings before
        std::optional<QString> chosen; // the page-setup dialog's answer; none: Cancel
        End end;
        QString opensOn, after; // s_printarea when the designer opens, and at its end
        QString startsFrom;     // the settings the page-setup dialog showed
        QString stays;          // the document's page settings afterwards
    } cases[] = {
        {"set up, changed, Escape", a4Wide, letter, End::Escape, area(a4Wide), area(letter), a4Wide,
         letter},
        {"set up, changed, OK", a4Wide, letter, End::OK, area(a4Wide), area(letter), a4Wide,
         letter},
        {"set up, dialog cancelled", a4Wide, std::nullopt, End::Cancel, area(a4Wide), area(a4Wide),
         a4Wide, a4Wide},
        {"none yet, chosen", "", a4Wide, End::CloseBox, "w: ? h: ?", area(a4Wide), defaults,
         a4Wide},
        {"none yet, dialog cancelled", "", std::nullopt, End::Cancel, "w: ? h: ?", "w: ? h: ?",
         defaults, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        ui.printSettingsShown.clear();
        // Settings stored before the designer opens are shown in s_printarea as soon as it opens.
        w->document().setPageSettings(c.stored);
        onModal([&](QWidget* dw) {
            w_Layouter* d = designerOf(dw);
            EXPECT_EQ(d->s_printarea()->text(), c.opensOn);
            ui.pageSetupAnswers.push_back(c.chosen);
            QTest::mouseClick(d->PushButton1(), Qt::LeftButton);
            EXPECT_EQ(d->s_printarea()->text(), c.after);
            EXPECT_EQ(w->document().pageSettings(), c.stays) << "at once, as Page setup does";
            endDesigner(d, c.end);
            EXPECT_FALSE(d->isVisible());
        });
        w->layoutPage().editLayout(false, 0, 0);
        EXPECT_EQ(ui.printSettingsShown, QStringList{c.startsFrom});
        EXPECT_EQ(w->document().pageSettings(), c.stays);
        // The page settings are no change of the document, nor any of the layout.
        EXPECT_FALSE(w->document().isModified());
        EXPECT_FALSE(w->document().undoStack().canUndo());
        EXPECT_TRUE(ui.dialogs.isEmpty());
        // With no page settings kept, Print has none to use, so the print check is skipped.
        if (c.stays.isEmpty()) continue;
        // Print asks for no page setup now and prints on these settings.
        ui.printSettingsShown.clear();
        // An answer for the print dialog is queued, so Print runs without waiting. Only the
        // settings it was shown are checked.
        ui.printAnswers.push_back(QString());
        w->actions().FilePrint_Action();
        EXPECT_EQ(ui.printSettingsShown, QStringList{c.stays});
    }
}

TEST_F(Designer, LayoutHalf) {
    auto l = copyOf(2);
    auto d = open(l);
    EXPECT_EQ(d->e_head()->text(), "25");
    EXPECT_EQ(d->e_width()->text(), "550");
    // The band heights and the width take 0 to 100,000, the overlaps -100,000 to 100,000. "1e30",
    // "12.5", values past the range and a 20-digit number are refused, while "100,000" with a
    // separator is taken. A refusal brings one message naming the field, and the box shows the old
    // value again.
    const struct {
        const char* field;
        const char* typed;
        qint64 Layout::*property;
        qint64 expect;
        const char* message; // "" for none
    } cases[] = {
        {"e_head", "abc", &Layout::headheight, 25,
         "The field \"head\" takes a whole number from 0 to 100,000."},
        {"e_head", "40", &Layout::headheight, 40, ""},
        {"e_detail", "1e30", &Layout::detailheight, 25,
         "The field \"detail\" takes a whole number from 0 to 100,000."},
        {"e_detail", "0", &Layout::detailheight, 0, ""},
        {"e_foot", "100001", &Layout::footheight, 0,
         "The field \"foot\" takes a whole number from 0 to 100,000."},
        {"e_width", "-5", &Layout::width, 550,
         "The field \"width\" takes a whole number from 0 to 100,000."},
        {"e_width", "100,000", &Layout::width, 100000, ""},
        {"e_overW", "15", &Layout::overlapW, 15, ""},
        {"e_overW", "-100000", &Layout::overlapW, -100000, ""},
        {"e_overH", "99999999999999999999", &Layout::overlapH, 0,
         "The field \"overlap h\" takes a whole number from -100,000 to 100,000."},
        {"e_overH", "12.5", &Layout::overlapH, 0,
         "The field \"overlap h\" takes a whole number from -100,000 to 100,000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        ui.messages.clear();
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        e->setFocus();
        e->setText(QString::fromUtf8(c.typed));
        d->e_LayoutName()->setFocus();
        // A pointer to member reads the layout property that each case names.
        EXPECT_EQ((*l).*c.property, c.expect);
        if (*c.message) {
            EXPECT_EQ(ui.messages, QStringList({QString::fromUtf8(c.message)}));
            EXPECT_EQ(e->text(), QString::number(c.expect)) << "the old value stays";
        } else {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        }
    }
    // An empty name is written as it is, with no refusal.
    d->e_LayoutName()->setText(QString());
    EXPECT_EQ(l->name, "");
    // A tab in the name becomes a space. The layout's string form separates its values with tabs,
    // as the font check in FontsAndTexts shows.
    d->e_LayoutName()->setText(QStringLiteral("A\tB"));
    EXPECT_EQ(l->name, "A B");
}

// ---- As a user on Linux works it: keys, handles, bands ------------------------------

// An object's band and box.
struct Geo {
    // The defaulted == compares all five values, so EXPECT_EQ can compare boxes. operator<< prints
    // a box when a check fails.
    qint64 area, x, y, w, h;
    bool operator==(const Geo&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Geo& g) {
    return os << "{area " << g.area << ", " << g.x << ", " << g.y << ", " << g.w << " x " << g.h
              << "}";
}
Geo geo(const LayoutObject& o) {
    return {o.area, o.x, o.y, o.w, o.h};
}
// Lists every object's box in layout order.
QList<Geo> geos(const Layout& l) {
    QList<Geo> out;
    for (const LayoutObjectRef& o : l.lo)
        out << geo(*o);
    return out;
}

// "Mine" (head 25, detail 25, foot 0) is edited through the document window's
// way in: 1 the text "Title" in the head at 10, 2 (80 x 20, surface 10..90 x
// 2..22), 2 a rectangle in the detail band at 20, 5 (30 x 10, surface 20..50 x
// 30..40).
class DesignerAsUser : public Designer {
protected:
    // The current document's layout 2. After each makeWindow, this names the new window's "Mine".
    LayoutRef mine() { return w->document().layouts()[2]; }

    // Runs the designer on "Mine": the script acts with real events, then OK
    // ends it. OK makes at most one step, and exactly one when something
    // changed (steps 1) or none (0). Returns "Mine" as the saved file holds it.
    LayoutRef designAndSave(const std::function<void(w_Layouter*)>& script, int steps = 1) {
        // The undo count is read before the run, so the check afterwards counts only OK's step.
        const qint64 before = w->document().undoStack().count();
        onModal([&](QWidget* dw) {
            w_Layouter* d = designerOf(dw);
            script(d);
            EXPECT_TRUE(d->isVisible()) << "nothing but OK ends the designer";
            QTest::mouseClick(d->b_OK(), Qt::LeftButton);
        });
        w->layoutPage().editLayout(false, 0, 0);
        EXPECT_TRUE(ui.modalScripts.empty());
        EXPECT_EQ(w->document().undoStack().count(), before + steps);
        if (steps > 0) EXPECT_EQ(w->document().undoStack().undoText(), "Edit layout");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Test.zd"));
        EXPECT_TRUE(w->document().save(path).ok);
        // A fresh Document reads the saved file. The layout returned is therefore the one the file
        // holds, not the one in memory.
        Document reread;
        EXPECT_TRUE(reread.open(path, false).ok);
        for (const LayoutRef& l : reread.layouts())
            if (l && l->name == "Mine") return l;
        ADD_FAILURE() << "no layout Mine in the saved file";
        // An empty layout is returned once the failure is recorded.
        return std::make_shared<Layout>();
    }

    static void click(w_Layouter* d, QPoint at) {
        QTest::mouseClick(d->designCanvas(), Qt::LeftButton, {}, at);
    }
    // Presses Tab until the widget has the focus, Ctrl+Tab on the surface,
    // where Tab selects; false when it never does.
    static bool tabTo(w_Layouter* d, QWidget* target) {
        // At most 40 presses. When nothing has the focus, the key goes to the designer itself.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : d;
            QTest::keyClick(f, Qt::Key_Tab,
                            f == d->designCanvas() ? Qt::ControlModifier : Qt::NoModifier);
        }
        return QApplication::focusWidget() == target;
    }
    // Clicks into a panel field and types over its text.
    static void typeInto(QLineEdit* e, const QString& text) {
        QTest::mouseClick(e, Qt::LeftButton);
        // Ctrl+A selects the box's whole text, so the typed text replaces it.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
    }
};

TEST_F(DesignerAsUser, DeleteAndBackspaceDeleteTheSelection) {
    // A click at (35, 35) selects the rectangle, and a shift-click at (65, 35) adds object 3. A
    // click at (300, 150) hits nothing, so Delete removes nothing and OK makes no step. In the
    // Text box, Delete removes one character, turning "Title" into "itle", and Return applies it.
    struct Case {
        const char* name;
        std::function<void(w_Layouter*)> act;
        QList<Geo> after;
        QString title; // the head text afterwards
        int steps;
    } cases[] = {
        {"Delete deletes the clicked object",
         [](w_Layouter* d) {
             click(d, {35, 35});
             QTest::keyClick(d->designCanvas(), Qt::Key_Delete);
         },
         {{1, 10, 2, 80, 20}, {2, 60, 5, 10, 10}},
         "Title",
         1},
        {"Backspace does too",
         [](w_Layouter* d) {
             click(d, {35, 35});
             QTest::keyClick(d->designCanvas(), Qt::Key_Backspace);
         },
         {{1, 10, 2, 80, 20}, {2, 60, 5, 10, 10}},
         "Title",
         1},
        {"Delete deletes every selected object",
         [this](w_Layouter* d) {
             click(d, {35, 35});
             ui.mods.shift = true;
             click(d, {65, 35});
             ui.mods.shift = false;
             QTest::keyClick(d->designCanvas(), Qt::Key_Delete);
         },
         {{1, 10, 2, 80, 20}},
         "Title",
         1},
        {"Delete with nothing selected deletes nothing",
         [](w_Layouter* d) {
             click(d, {300, 150});
             QTest::keyClick(d->designCanvas(), Qt::Key_Delete);
         },
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}, {2, 60, 5, 10, 10}},
         "Title",
         0},
        {"Delete in the Text box deletes a character",
         [](w_Layouter* d) {
             click(d, {50, 10});
             QTest::mouseClick(d->e_text(), Qt::LeftButton);
             QTest::keyClick(d->e_text(), Qt::Key_Home);
             QTest::keyClick(d->e_text(), Qt::Key_Delete);
             QTest::keyClick(d->e_text(), Qt::Key_Return);
         },
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}, {2, 60, 5, 10, 10}},
         "itle",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        // Object 3 is a second rectangle at surface 60..70 x 30..40.
        mine()->lo.append(rect(2, 60, 5, 10, 10)); // 3: surface 60..70 x 30..40
        const LayoutRef saved = designAndSave(
            [&](w_Layouter* d) {
                c.act(d);
                // The designer's copy is checked before OK, and the file saved after OK is checked
                // against the same boxes.
                EXPECT_EQ(geos(*d->lay), c.after);
                EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
            },
            c.steps);
        EXPECT_EQ(geos(*saved), c.after);
        EXPECT_EQ(asTextObject(saved->lo[1])->text, c.title);
    }
}

TEST_F(DesignerAsUser, ReturnInThePanelAppliesTheValue) {
    const QString refused = QStringLiteral("takes a whole number from 0 to 100,000.");
    // Return, or Enter on the keypad, applies the value at once and keeps the focus in the box.
    // The click picks what the box belongs to: (35, 35) the rectangle, (50, 10) the text, (300,
    // 150) nothing, which leaves the layout's bands. A refusal names the field, "Size" for the
    // size box.
    struct Case {
        const char* name;
        QPoint select; // a click on the surface first
        const char* field;
        const char* typed;
        Qt::Key key;
        std::function<qint64(const Layout&)> read;
        qint64 expect;
        const char* message; // the field the message names, or ""
        const char* shown;   // the box afterwards
    } cases[] = {
        {"w of the rectangle",
         {35, 35},
         "e_w",
         "150",
         Qt::Key_Return,
         [](const Layout& l) { return l.lo[2]->w; },
         150,
         "",
         "150"},
        {"x refused",
         {35, 35},
         "e_x",
         "-5",
         Qt::Key_Return,
         [](const Layout& l) { return l.lo[2]->x; },
         20,
         "x",
         "20"},
        {"h with Enter",
         {35, 35},
         "e_h",
         "30",
         Qt::Key_Enter,
         [](const Layout& l) { return l.lo[2]->h; },
         30,
         "",
         "30"},
        {"Size of the text",
         {50, 10},
         "e_size",
         "18",
         Qt::Key_Return,
         [](const Layout& l) { return asTextObject(l.lo[1])->size; },
         18,
         "",
         "18"},
        {"Size refused",
         {50, 10},
         "e_size",
         "big",
         Qt::Key_Return,
         [](const Layout& l) { return asTextObject(l.lo[1])->size; },
         12,
         "Size",
         "12"},
        {"detail height",
         {300, 150},
         "e_detail",
         "40",
         Qt::Key_Return,
         [](const Layout& l) { return l.detailheight; },
         40,
         "",
         "40"},
        {"head height refused",
         {300, 150},
         "e_head",
         "abc",
         Qt::Key_Return,
         [](const Layout& l) { return l.headheight; },
         25,
         "head",
         "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        ui.messages.clear();
        // A case changes the layout exactly when no message is expected, and only then does OK
        // make a step.
        const bool changes = *c.message == 0;
        const LayoutRef saved = designAndSave(
            [&](w_Layouter* d) {
                click(d, c.select);
                auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
                ASSERT_TRUE(e);
                typeInto(e, QString::fromLatin1(c.typed));
                QTest::keyClick(e, c.key);
                // Applied at once, with the box still holding the focus.
                EXPECT_EQ(c.read(*d->lay), c.expect);
                EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
                EXPECT_TRUE(e->hasFocus());
                EXPECT_TRUE(d->isVisible());
                if (*c.message)
                    EXPECT_EQ(ui.messages, QStringList({QStringLiteral("The field \"%1\" ")
                                                            .arg(QString::fromLatin1(c.message)) +
                                                        refused}));
                else
                    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
                // Leaving the box now changes nothing more.
                QTest::keyClick(e, Qt::Key_Tab);
                EXPECT_EQ(c.read(*d->lay), c.expect);
                // Leaving the box brings no second message.
                EXPECT_EQ(ui.messages.size(), changes ? 0 : 1);
            },
            changes ? 1 : 0);
        EXPECT_EQ(c.read(*saved), c.expect);
    }
}

TEST_F(DesignerAsUser, HandlesResizeTheSelectedObject) {
    // The rectangle: surface 20..50 x 30..40. A neighbour's top left corner
    // touches its bottom right one at (50, 40).
    struct Case {
        // The rectangle is 30 x 10 at 20, 5. Bottom right by (30, 10) gives 60 x 20. The right
        // edge follows x only: 30 + 20 = 50. The left edge to 10 gives x 10, w 40. Top left by (5,
        // 3) gives 25, 8, 25 x 7. The top edge is held at the band's top, y 0, so h is 15. The
        // bottom edge keeps h at least 1. A left edge dragged past the right one keeps the right
        // edge at 50, giving x 49, w 1.
        const char* name;
        QPoint from, to;
        Geo expect;
    } cases[] = {
        {"bottom right, where the neighbour touches", {50, 40}, {80, 50}, {2, 20, 5, 60, 20}},
        {"right edge", {50, 35}, {70, 99}, {2, 20, 5, 50, 10}},
        {"left edge: the right one stays", {20, 35}, {10, 35}, {2, 10, 5, 40, 10}},
        {"top left", {20, 30}, {25, 33}, {2, 25, 8, 25, 7}},
        {"top edge: not above the band", {35, 30}, {35, 10}, {2, 20, 0, 30, 15}},
        {"bottom edge: at least 1 high", {35, 40}, {35, 0}, {2, 20, 5, 30, 1}},
        {"left edge past the right one: 1 wide", {20, 35}, {200, 35}, {2, 49, 5, 1, 10}},
        {"a point off every handle moves nothing", {35, 35}, {36, 36}, {2, 20, 5, 30, 10}},
    };
    // The neighbour covers surface 50..70 x 40..50 and must end unchanged.
    const Geo neighbour{2, 50, 15, 20, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        mine()->lo.append(rect(2, 50, 15, 20, 10));
        // Only the case off every handle leaves the rectangle as it was, and then OK makes no
        // step.
        const bool changes = !(c.expect == Geo{2, 20, 5, 30, 10});
        const LayoutRef saved = designAndSave(
            [&](w_Layouter* d) {
                std::unique_ptr<QMimeData> caught;
                d->startDrag = [&](QMimeData* m) { caught.reset(m); };
                click(d, {35, 35});
                ASSERT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()),
                          QList<qint64>{2});
                // At (50, 40) the press is also on the neighbour's corner. The selected
                // rectangle's handle wins.
                QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, c.from);
                QTest::mouseMove(d->designCanvas(), c.to);
                // The panel follows while the button is held.
                const Geo during = geo(*d->lay->lo[2]);
                EXPECT_EQ(during, c.expect);
                EXPECT_EQ(d->e_w()->text(), QString::number(during.w));
                EXPECT_EQ(d->e_h()->text(), QString::number(during.h));
                EXPECT_EQ(d->e_x()->text(), QString::number(during.x));
                QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, c.to);
                // A press off the handles starts the hold timer. Stopping it keeps a move drag
                // from starting later.
                d->pressTimer()->stop(); // a press off the handles waits for no drag here
                EXPECT_FALSE(caught) << "resizing starts no move drag";
                EXPECT_EQ(geo(*d->lay->lo[2]), c.expect);
                EXPECT_EQ(geo(*d->lay->lo[3]), neighbour);
                EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()),
                          QList<qint64>{2});
            },
            changes ? 1 : 0);
        EXPECT_EQ(geo(*saved->lo[2]), c.expect);
        EXPECT_EQ(geo(*saved->lo[3]), neighbour);
    }
}

TEST_F(DesignerAsUser, HandlesShowAndThePointerTellsTheirWay) {
    auto d = open(copyOf(2));
    const QRgb blue = Globals::blue & 0xffffff;
    auto pixel = [&](int x, int y) {
        return d->designCanvas()->grab().toImage().pixel(x, y) & 0xffffff;
    };
    EXPECT_NE(pixel(51, 41), blue) << "no handles before a selection";
    click(d.get(), {35, 35});
    // Handles are drawn just outside the box: (19, 29) outside the top left corner, (51, 41)
    // outside the bottom right, (35, 29) at the top edge's middle, (51, 35) at the right edge's
    // middle.
    for (QPoint p : {QPoint(19, 29), QPoint(51, 41), QPoint(35, 29), QPoint(51, 35)})
        EXPECT_EQ(pixel(p.x(), p.y()), blue) << p.x() << "," << p.y();
    // Top left and bottom right corners show SizeFDiagCursor, the other two corners
    // SizeBDiagCursor. An edge shows the cursor across it, and the inside shows an arrow.
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {{50, 40}, Qt::SizeFDiagCursor}, {{20, 30}, Qt::SizeFDiagCursor},
        {{50, 30}, Qt::SizeBDiagCursor}, {{20, 40}, Qt::SizeBDiagCursor},
        {{35, 30}, Qt::SizeVerCursor},   {{20, 35}, Qt::SizeHorCursor},
        {{35, 35}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(d->designCanvas(), c.at);
        EXPECT_EQ(d->designCanvas()->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    // Two selected: no handles.
    ui.mods.shift = true;
    // A shift-click adds the text, so two objects are selected and no handles are drawn.
    click(d.get(), {50, 10});
    ui.mods.shift = false;
    EXPECT_NE(pixel(51, 41), blue);
}

TEST_F(DesignerAsUser, DropsAndMovesStayInABandThatShowsThem) {
    const QString noBand = QStringLiteral("Nothing was placed: no band that could show it has a "
                                          "height.\rPlease give the detail band a height first.");
    // Worked numbers. The text tool dropped at y 120 lands below the detail band (rows 25..49), so
    // it goes to the band's bottom: y = 25 - 20 = 5. The rectangle moved 118 rows down ends at y =
    // 25 - 10 = 15. With the head at 0, the detail band starts at row 0, and the text lands there
    // at y 0. Without a detail band a field is refused with the noBand message, and OK makes no
    // step.
    struct Case {
        const char* name;
        qint64 head, detail;
        std::function<void(w_Layouter*, std::unique_ptr<QMimeData>&)> drag;
        QPoint dropAt;
        qint64 index; // the object to look at afterwards
        Geo expect;
        bool refused;
    } cases[] = {
        {"the text tool under the last band: on the detail band's bottom",
         25,
         25,
         [](w_Layouter* d, auto&) { QTest::mousePress(d->p_text(), Qt::LeftButton); },
         {100, 120},
         3,
         {2, 50, 5, 80, 20},
         false},
        {"the rectangle moved under the last band",
         25,
         25,
         [this](w_Layouter* d, auto&) {
             QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, QPoint(22, 32));
             ui.tick += 200;
             d->pressHeld();
         },
         {22, 150},
         2,
         {2, 20, 15, 30, 10},
         false},
        {"head 0: the text tool at the top lands in the detail band",
         0,
         25,
         [](w_Layouter* d, auto&) { QTest::mousePress(d->p_text(), Qt::LeftButton); },
         {100, 7},
         3,
         {2, 50, 0, 80, 20},
         false},
        {"a field dragged from the list into the head goes to the detail band's top",
         25,
         25,
         [](w_Layouter* d, auto&) {
             // A real press and moves in the list's viewport let the list start its own drag,
             // which hands the data to startDrag.
             QWidget* rows = d->l_fields()->viewport();
             // Held 5 from the row's left: the field lands 5 left of the pointer.
             const QRect row = d->l_fields()->visualItemRect(d->l_fields()->item(1));
             const QPoint at(row.left() + 5, row.top() + 9);
             QTest::mousePress(rows, Qt::LeftButton, {}, at);
             QTest::mouseMove(rows, at + QPoint(40, 0));
             QTest::mouseMove(rows, at + QPoint(80, 0));
         },
         {300, 10},
         3,
         {2, 295, 0, 100, 20},
         false},
        {"no detail band: a field is refused",
         25,
         0,
         [](w_Layouter* d, auto&) { d->l_fields_DragRow(0, QPoint(5, 5), QSize(150, 18)); },
         {300, 10},
         3,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        ui.messages.clear();
        mine()->headheight = c.head;
        mine()->detailheight = c.detail;
        const LayoutRef saved = designAndSave(
            [&](w_Layouter* d) {
                std::unique_ptr<QMimeData> caught;
                d->startDrag = [&](QMimeData* m) { caught.reset(m); };
                c.drag(d, caught);
                ASSERT_TRUE(caught);
                EXPECT_TRUE(dropOn(d->designCanvas(), caught.get(), c.dropAt));
                QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, c.dropAt);
                if (c.refused) {
                    EXPECT_EQ(d->lay->lo.count(), 2);
                    EXPECT_EQ(ui.messages, QStringList{noBand});
                    // The refused case stops here. designAndSave still ends the designer with OK.
                    return;
                }
                EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
                ASSERT_TRUE(d->lay->lo.inRange(c.index));
                EXPECT_EQ(geo(*d->lay->lo[c.index]), c.expect);
                // e_y shows the object's y, so the drop or move selected it.
                EXPECT_EQ(d->e_y()->text(), QString::number(c.expect.y));
            },
            c.refused ? 0 : 1);
        if (!c.refused)
            EXPECT_EQ(geo(*saved->lo[c.index]), c.expect);
        else
            EXPECT_EQ(saved->lo.count(), 2);
    }
}

TEST_F(DesignerAsUser, TheKeyboardAlonePlacesAndMoves) {
    // Worked numbers. The rectangle ends at x 50, so a placed object goes beside it at x 52, y 1.
    // The rule tool places at 1, 1, 100 x 1. Right adds 1 (x 21), Shift+Right adds 10 (x 30).
    // Shift+Up takes y 5 to -5, out of the detail band and into the 25-high head at y 20. Five
    // Shift+Downs take y to 55, which is held at 24, the 25-high band's last row; the plain Down
    // keeps it there. Two Shift+Lefts take the text from x 10 to 0, then 0 again, and Up takes y
    // from 2 to 1.
    struct Case {
        const char* name;
        std::function<void(w_Layouter*)> act;
        qint64 index;
        Geo expect;
        QList<qint64> fields; // of a new field object
    } cases[] = {
        {"Tab into the field list and Return place the first field beside the rectangle",
         [](w_Layouter* d) {
             ASSERT_TRUE(tabTo(d, d->l_fields()));
             QTest::keyClick(d->l_fields(), Qt::Key_Return);
             EXPECT_TRUE(d->l_fields()->hasFocus()) << "ready for the next field";
         },
         3,
         {2, 52, 1, 100, 20},
         {1}},
        {"Down and Return place the second field",
         [](w_Layouter* d) {
             ASSERT_TRUE(tabTo(d, d->l_fields()));
             QTest::keyClick(d->l_fields(), Qt::Key_Down);
             QTest::keyClick(d->l_fields(), Qt::Key_Return);
         },
         3,
         {2, 52, 1, 100, 20},
         {2}},
        {"Return on the text tool",
         [](w_Layouter* d) {
             ASSERT_TRUE(tabTo(d, d->p_text()));
             QTest::keyClick(d->p_text(), Qt::Key_Return);
         },
         3,
         {2, 52, 1, 80, 20},
         {}},
        {"Space on the rule tool",
         [](w_Layouter* d) {
             ASSERT_TRUE(tabTo(d, d->p_line()));
             QTest::keyClick(d->p_line(), Qt::Key_Space);
         },
         3,
         {2, 1, 1, 100, 1},
         {}},
        {"Right moves the selected object a point",
         [](w_Layouter* d) {
             click(d, {35, 35});
             QTest::keyClick(d->designCanvas(), Qt::Key_Right);
         },
         2,
         {2, 21, 5, 30, 10},
         {}},
        {"Shift+Right ten",
         [](w_Layouter* d) {
             click(d, {35, 35});
             QTest::keyClick(d->designCanvas(), Qt::Key_Right, Qt::ShiftModifier);
         },
         2,
         {2, 30, 5, 30, 10},
         {}},
        {"Shift+Up out of the detail band into the head",
         [](w_Layouter* d) {
             click(d, {35, 35});
             QTest::keyClick(d->designCanvas(), Qt::Key_Up, Qt::ShiftModifier);
         },
         2,
         {1, 20, 20, 30, 10},
         {}},
        {"Down stops on the last band's last row",
         [](w_Layouter* d) {
             click(d, {35, 35});
             for (int i = 0; i < 5; ++i)
                 QTest::keyClick(d->designCanvas(), Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(d->designCanvas(), Qt::Key_Down);
         },
         2,
         {2, 20, 24, 30, 10},
         {}},
        {"Left stops at the page's edge",
         [](w_Layouter* d) {
             click(d, {50, 10});
             QTest::keyClick(d->designCanvas(), Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(d->designCanvas(), Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(d->designCanvas(), Qt::Key_Up);
         },
         1,
         {1, 0, 1, 80, 20},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        const LayoutRef saved = designAndSave([&](w_Layouter* d) {
            c.act(d);
            ASSERT_TRUE(d->lay->lo.inRange(c.index));
            EXPECT_EQ(geo(*d->lay->lo[c.index]), c.expect);
            // The panel shows what the keys did.
            EXPECT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()),
                      QList<qint64>{c.index});
            EXPECT_EQ(d->e_x()->text(), QString::number(c.expect.x));
            EXPECT_EQ(d->e_y()->text(), QString::number(c.expect.y));
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        });
        ASSERT_TRUE(saved->lo.inRange(c.index));
        EXPECT_EQ(geo(*saved->lo[c.index]), c.expect);
        // A placed field object must hold exactly the expected field numbers. Any other object
        // must expect none.
        if (auto f = asFieldObject(saved->lo[c.index]))
            EXPECT_EQ(QList<qint64>(f->fieldnr.begin(), f->fieldnr.end()), c.fields);
        else
            EXPECT_TRUE(c.fields.isEmpty());
    }
}

TEST_F(DesignerAsUser, KeyboardPlacingScrollsItIntoSight) {
    auto l = copyOf(2);
    l->width = 2000;
    for (int i = 0; i < 6; ++i)
        l->lo.append(rect(2, 60 + i * 102, 1, 100, 20));
    auto d = open(l);
    ASSERT_TRUE(tabTo(d.get(), d->l_fields()));
    QTest::keyClick(d->l_fields(), Qt::Key_Down);
    QTest::keyClick(d->l_fields(), Qt::Key_Return);
    const LayoutObject& placed = *l->lo[l->lo.count()];
    // The field goes at 60 + 6 * 102 = 672. That lies past the surface's 373 columns at the
    // default size, so the designer must scroll to show it.
    EXPECT_EQ(placed.x, 60 + 6 * 102);
    EXPECT_LE(d->s_x()->value(), placed.x);
    EXPECT_GE(d->s_x()->value() + d->designCanvas()->width(), placed.x + placed.w);
    // With no detail band, nothing is placed and the user is told.
    auto none = copyOf(2);
    // With the detail band at 0 high, Return on the list places nothing and brings one message.
    none->detailheight = 0;
    auto e = open(none);
    ASSERT_TRUE(tabTo(e.get(), e->l_fields()));
    QTest::keyClick(e->l_fields(), Qt::Key_Down);
    QTest::keyClick(e->l_fields(), Qt::Key_Return);
    EXPECT_EQ(none->lo.count(), 2);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(DesignerAsUser, FieldObjectsKeepTheBandLineAndNameTheirFields) {
    // A field object whose text is taller than its box, in the detail band
    // (surface 10..110 x 27..47); the detail band's bottom line is row 49.
    struct Case {
        const char* name;
        qint64 size;
        QList<qint64> fields;
        QString text;
    } cases[] = {
        {"12 points", 12, {1}, "Name"},
        {"18 points", 18, {1}, "Name"},
        {"18 points, two fields", 18, {1, 2}, "Name, City"},
    };
    const QRgb green = Globals::green & 0xffffff, blue = Globals::blue & 0xffffff;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        auto f = std::make_shared<FieldObject>();
        // The field object is built with field c.fields[0] at x 10, y 2, 100 wide. addField
        // appends the other fields.
        f->init(w->base(), c.fields[0], 10, 2, 100);
        for (qsizetype i = 1; i < c.fields.size(); ++i)
            f->addField(c.fields[i]);
        f->font = QStringLiteral("DejaVu Sans");
        f->size = c.size;
        mine()->lo.append(f);
        // The first column not green (the blue of a handle may lie on it).
        auto lineIsWhole = [&](w_Layouter* d) {
            const QImage img = d->designCanvas()->grab().toImage();
            // From 2: column 0 holds the focus ring while the surface has the focus.
            for (int x = 2; x < 200; ++x) {
                const QRgb p = img.pixel(x, 49) & 0xffffff;
                if (p != green && p != blue) return x;
            }
            return -1;
        };
        // Both sessions run on the same document, so the second edits what the first one's OK
        // took. x becomes 11, then 12.
        for (int session = 1; session <= 2; ++session) {
            SCOPED_TRACE(session);
            designAndSave(
                [&](w_Layouter* d) {
                    EXPECT_EQ(lineIsWhole(d), -1) << "a gap in the band's line";
                    // The point (60, 30) lies in the field object, surface 10..110 x 27..47, and
                    // outside the rectangle, 20..50.
                    click(d, {60, 30});
                    ASSERT_EQ(QList<qint64>(d->selectedItem.begin(), d->selectedItem.end()),
                              QList<qint64>{3});
                    // The text box names the object's fields and is disabled. Size and font stay
                    // editable.
                    EXPECT_EQ(d->e_text()->text(), c.text);
                    EXPECT_FALSE(d->e_text()->isEnabled());
                    EXPECT_TRUE(d->e_size()->isEnabled());
                    EXPECT_TRUE(d->p_Font()->isEnabled());
                    // Selected, with its handles and frame: still whole.
                    EXPECT_EQ(lineIsWhole(d), -1);
                    // A change, so that OK takes the layout.
                    typeInto(d->e_x(), QString::number(10 + session));
                    QTest::keyClick(d->e_x(), Qt::Key_Return);
                },
                1);
        }
        const LayoutRef saved = mine();
        // The stored text of the field object is ", " in every case. x is 12, from the second
        // session.
        EXPECT_EQ(asFieldObject(saved->lo[3])->text, ", ");
        EXPECT_EQ(saved->lo[3]->x, 12);
    }
}

// ---- The surface by keyboard ----------------------------------------------------------

// A key as the desktop delivers it: through the window, to its focus widget,
// past the shortcuts.
void press(w_Layouter* d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(d->windowHandle(), key, mods);
}

QList<qint64> selectionOf(const w_Layouter* d) {
    return QList<qint64>(d->selectedItem.begin(), d->selectedItem.end());
}

// Whether the object's box shows whole on the surface.
bool inSight(const w_Layouter* d, qint64 index) {
    // An object's surface top is its band's top plus its y. The whole box must lie in the
    // viewport: x from s_x to s_x plus the surface width, y from s_y to s_y plus its height.
    const LayoutObject& o = *d->lay->lo[index];
    const qint64 top = designedit::bandTop(*d->lay, o) + o.y;
    return o.x >= d->s_x()->value() &&
           o.x + o.w <= d->s_x()->value() + d->designCanvas()->width() &&
           top >= d->s_y()->value() && top + o.h <= d->s_y()->value() + d->designCanvas()->height();
}

TEST_F(DesignerAsUser, TabShiftTabAndCtrlASelectOnTheSurface) {
    // "Mine" and three more rectangles in the detail band. Tab's order: 1 the
    // head's text, then the detail band by rows: 3 (top 1), 2 and 4 (top 5,
    // left to right), 5 (top 10, far right).
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    // Shift+Tab arrives as Key_Backtab with Shift held.
    const Key tab{Qt::Key_Tab}, backtab{Qt::Key_Backtab, Qt::ShiftModifier};
    // From the clicked rectangle (object 2), Tab goes on to 4 and Shift+Tab back to 3. From the
    // text (object 1), Shift+Tab wraps to 5. Ctrl+A then Tab wraps to 1. Once every object is
    // deleted, Tab leaves for e_LayoutName. Ctrl+Shift+Tab leaves backwards to p_line, the last
    // control of the tab chain. Object 5 at x 900 lies past the surface's right edge, so reaching
    // it must scroll it into sight.
    struct Case {
        const char* name;
        std::optional<QPoint> click; // on the surface first
        QList<Key> keys;
        QList<qint64> selected;
        const char* focus;
        qint64 objects = 5;
    } cases[] = {
        {"Tab: the head's text first", {}, {tab}, {1}, "mycanvas"},
        {"Tab, Tab: the detail band's top row", {}, {tab, tab}, {3}, "mycanvas"},
        {"along a row from left to right", {}, {tab, tab, tab, tab}, {4}, "mycanvas"},
        {"to the far object", {}, {tab, tab, tab, tab, tab}, {5}, "mycanvas"},
        {"round to the first", {}, {tab, tab, tab, tab, tab, tab}, {1}, "mycanvas"},
        {"Shift+Tab: the last", {}, {backtab}, {5}, "mycanvas"},
        {"Tab goes on from a clicked object", QPoint(35, 35), {tab}, {4}, "mycanvas"},
        {"Shift+Tab goes back from it", QPoint(35, 35), {backtab}, {3}, "mycanvas"},
        {"Shift+Tab round from the first", QPoint(50, 10), {backtab}, {5}, "mycanvas"},
        {"Ctrl+A selects every object",
         {},
         {{Qt::Key_A, Qt::ControlModifier}},
         {1, 2, 3, 4, 5},
         "mycanvas"},
        {"Ctrl+A, Tab: after the last of them, round to the first",
         {},
         {{Qt::Key_A, Qt::ControlModifier}, tab},
         {1},
         "mycanvas"},
        {"Ctrl+A, Delete: every object goes",
         {},
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete}},
         {},
         "mycanvas",
         0},
        {"with no objects left, Tab leaves",
         {},
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete}, tab},
         {},
         "e_LayoutName",
         0},
        {"Ctrl+Tab leaves", {}, {{Qt::Key_Tab, Qt::ControlModifier}}, {}, "e_LayoutName"},
        {"Ctrl+Shift+Tab leaves backwards",
         QPoint(35, 35),
         {{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}},
         {2},
         "p_line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = copyOf(2);
        l->lo.append(rect(2, 100, 1, 10, 10));  // 3
        l->lo.append(rect(2, 60, 5, 10, 10));   // 4
        l->lo.append(rect(2, 900, 10, 10, 10)); // 5: beyond the surface's right edge
        auto d = open(l);
        // The click gives the surface the focus. Without a click point, (300, 150) hits nothing.
        click(d.get(), c.click.value_or(QPoint(300, 150))); // empty surface: nothing selected
        ASSERT_EQ(QApplication::focusWidget(), d->designCanvas());
        for (const Key& k : c.keys)
            press(d.get(), k.key, k.mods);
        EXPECT_EQ(selectionOf(d.get()), c.selected);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(l->lo.count(), c.objects);
        // The panel shows the selection, and one selected object is in sight.
        if (c.selected.size() == 1) {
            EXPECT_EQ(d->e_x()->text(), QString::number(l->lo[c.selected[0]]->x));
            EXPECT_TRUE(inSight(d.get(), c.selected[0]));
        } else if (c.selected.size() > 1) {
            EXPECT_EQ(d->e_x()->text(), "-");
        } else {
            EXPECT_FALSE(d->e_x()->isEnabled());
        }
        EXPECT_TRUE(d->isVisible());
    }
}

TEST_F(DesignerAsUser, ReturnOnTheFieldListPlacesInsideTheWidth) {
    // Fields 100 wide, 20 high, beside the rectangle at 20..50, 5..15 of the
    // detail band; a full band takes more over the others, a step apart.
    using XY = std::pair<qint64, qint64>;
    // Worked numbers. Fields go beside the rectangle at x 52, 154, 256 and 358, each 100 + 2 past
    // the last. The next would reach 560, past 550. A second row would start at y 23 (1 + 20 + 2)
    // and end at 43, too low for 25, so fields go over the others at 1, 1, then 11 and 21. At 50
    // high the second row fits: x 1 to 409. 160 wide fits one beside. At 90 wide, narrower than a
    // field, each goes to x 0.
    struct Case {
        const char* name;
        qint64 width, detail;
        QList<XY> placed;
    } cases[] = {
        {"550 wide, 25 high: four beside the rectangle, then over the others",
         550,
         25,
         {{52, 1}, {154, 1}, {256, 1}, {358, 1}, {1, 1}, {11, 1}, {21, 1}}},
        {"50 high: a second row below the first",
         550,
         50,
         {{52, 1},
          {154, 1},
          {256, 1},
          {358, 1},
          {1, 23},
          {103, 23},
          {205, 23},
          {307, 23},
          {409, 23},
          {1, 1}}},
        {"160 wide: one beside, then over the others", 160, 25, {{52, 1}, {1, 1}, {11, 1}}},
        {"90 wide, narrower than a field: at the left edge", 90, 25, {{0, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = copyOf(2);
        l->width = c.width;
        l->detailheight = c.detail;
        auto d = open(l);
        ASSERT_TRUE(tabTo(d.get(), d->l_fields()));
        for (qsizetype i = 0; i < c.placed.size(); ++i) {
            SCOPED_TRACE(i);
            press(d.get(), Qt::Key_Return);
            ASSERT_EQ(l->lo.count(), 3 + i);
            const LayoutObject& o = *l->lo[3 + i];
            EXPECT_EQ(XY(o.x, o.y), c.placed[i]);
            EXPECT_EQ(o.area, 2);
            // A field wider than the page may stand past it from x 0. Otherwise it must end within
            // the width.
            EXPECT_LE(o.x + o.w, std::max<qint64>(c.width, o.w)) << "past the page's width";
            EXPECT_LE(o.y + o.h, c.detail) << "below the band";
            // Each placed field is selected and in sight, and the list keeps the focus for the
            // next Return.
            EXPECT_EQ(selectionOf(d.get()), QList<qint64>{3 + i});
            EXPECT_TRUE(inSight(d.get(), 3 + i));
            EXPECT_EQ(QApplication::focusWidget(), d->l_fields()) << "ready for the next";
        }
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    }
}

// The field list of a document of thousands of fields is filled in one insert
// and takes its rows' height from the first row (measured one by one, the
// rows took most of the designer's opening); End and Return place the last.
TEST_F(DesignerAsUser, ThousandsOfFieldsFillTheFieldListInOneInsertWithRowsAlike) {
    const qint64 fields = 3000;
    // The base already has two fields. Q3 to Q3000 bring it to 3000.
    for (qint64 f = 3; f <= fields; ++f)
        w->base()->addfield(0, QStringLiteral("Q%1").arg(f), 0, false);
    auto l = copyOf(2);
    auto d = std::make_unique<w_Layouter>();
    // The spy is made before init, so it counts the rowsInserted signals of filling the list:
    // exactly one.
    QSignalSpy inserts(d->l_fields()->model(), &QAbstractItemModel::rowsInserted);
    d->init(w->base(), l);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_TRUE(d->l_fields()->uniformItemSizes());
    ASSERT_EQ(d->l_fields()->count(), fields);
    // List rows count from 0: row 1 is City, and row 2999 is Q3000.
    EXPECT_EQ(d->l_fields()->item(1)->text(), "City");
    EXPECT_EQ(d->l_fields()->item(int(fields) - 1)->text(), "Q3000");
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    ASSERT_TRUE(tabTo(d.get(), d->l_fields()));
    // End goes to the last row, and Return places field 3000 as object 3.
    press(d.get(), Qt::Key_End);
    press(d.get(), Qt::Key_Return);
    ASSERT_EQ(l->lo.count(), 3);
    const auto placed = asFieldObject(l->lo[3]);
    ASSERT_TRUE(placed);
    EXPECT_EQ(QList<qint64>(placed->fieldnr.begin(), placed->fieldnr.end()), QList<qint64>{fields});
    EXPECT_TRUE(inSight(d.get(), 3));
}

TEST_F(DesignerAsUser, ToolsPlaceIntoABandWithHeight) {
    const QString noBand = QStringLiteral("Nothing was placed: no band that could show it has a "
                                          "height.\rPlease give the detail band a height first.");
    // The title spans x 10..90, so a tool in the head places at x 92, y 1. With the rectangle
    // selected, the text goes into the detail band beside it at x 52. A field needs a detail band
    // with height, so a head alone refuses it. With no band that has height, everything is
    // refused. A box with area 0 marks a refusal.
    struct Case {
        const char* name;
        qint64 head, detail;
        std::optional<QPoint> select; // a click on the surface first
        const char* tool;             // what Return is pressed on
        Geo expect;                   // {0, ...}: refused
    } cases[] = {
        {"text tool, head 30, detail 0: into the head beside the title",
         30,
         0,
         {},
         "p_text",
         {1, 92, 1, 80, 20}},
        {"rule tool, head 30, detail 0", 30, 0, {}, "p_line", {1, 92, 1, 100, 1}},
        {"text tool with the head's title selected: into the head",
         25,
         25,
         QPoint(50, 10),
         "p_text",
         {1, 92, 1, 80, 20}},
        {"text tool with the rectangle selected: into the detail band",
         25,
         25,
         QPoint(35, 35),
         "p_text",
         {2, 52, 1, 80, 20}},
        {"a field, head 30, detail 0: refused", 30, 0, {}, "l_fields", {}},
        {"text tool, no band with height: refused", 0, 0, {}, "p_text", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        ui.messages.clear();
        mine()->headheight = c.head;
        mine()->detailheight = c.detail;
        const bool placed = c.expect.area != 0;
        const LayoutRef saved = designAndSave(
            [&](w_Layouter* d) {
                // The selection picks the band a tool places into.
                if (c.select) click(d, *c.select);
                auto* target = d->findChild<QWidget*>(QString::fromLatin1(c.tool));
                ASSERT_TRUE(target);
                ASSERT_TRUE(tabTo(d, target));
                press(d, Qt::Key_Return);
                if (!placed) {
                    EXPECT_EQ(d->lay->lo.count(), 2);
                    EXPECT_EQ(ui.messages, QStringList{noBand});
                    return;
                }
                EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
                ASSERT_EQ(d->lay->lo.count(), 3);
                EXPECT_EQ(geo(*d->lay->lo[3]), c.expect);
                EXPECT_EQ(selectionOf(d), QList<qint64>{3});
            },
            placed ? 1 : 0);
        ASSERT_EQ(saved->lo.count(), placed ? 3 : 2);
        if (placed) {
            EXPECT_EQ(geo(*saved->lo[3]), c.expect);
        }
    }
}

TEST_F(DesignerAsUser, ADropSelectsWhatItPutAndTheKeysActOnItAtOnce) {
    // "Mine" with a field object (Name) in the detail band at 150, 2
    // (surface 150..250 x 27..47).
    struct Case {
        // The text tool, the rule tool and a field row dropped on empty surface each add object 4
        // and select it, and Delete removes it again. A field row dropped on the field object adds
        // City to it, selects object 3, and Delete then removes that object. The moved rectangle
        // is selected, so Delete removes it.
        const char* name;
        std::function<void(w_Layouter*)> drag;
        QPoint dropAt;
        qint64 selected;  // afterwards
        QList<Geo> after; // Delete pressed at once
    } cases[] = {
        {"the text tool",
         [](w_Layouter* d) { QTest::mousePress(d->p_text(), Qt::LeftButton); },
         {300, 40},
         4,
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}, {2, 150, 2, 100, 20}}},
        {"the rule tool",
         [](w_Layouter* d) { QTest::mousePress(d->p_line(), Qt::LeftButton); },
         {300, 40},
         4,
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}, {2, 150, 2, 100, 20}}},
        {"a field row onto empty surface",
         [](w_Layouter* d) {
             QWidget* rows = d->l_fields()->viewport();
             const QRect row = d->l_fields()->visualItemRect(d->l_fields()->item(1));
             const QPoint at(row.left() + 5, row.top() + 9);
             QTest::mousePress(rows, Qt::LeftButton, {}, at);
             QTest::mouseMove(rows, at + QPoint(40, 0));
             QTest::mouseMove(rows, at + QPoint(80, 0));
         },
         {300, 40},
         4,
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}, {2, 150, 2, 100, 20}}},
        {"a field row onto the field object: that object",
         [](w_Layouter* d) {
             QWidget* rows = d->l_fields()->viewport();
             const QRect row = d->l_fields()->visualItemRect(d->l_fields()->item(1));
             const QPoint at(row.left() + 5, row.top() + 9);
             QTest::mousePress(rows, Qt::LeftButton, {}, at);
             QTest::mouseMove(rows, at + QPoint(40, 0));
             QTest::mouseMove(rows, at + QPoint(80, 0));
         },
         {200, 35},
         3,
         {{1, 10, 2, 80, 20}, {2, 20, 5, 30, 10}}},
        {"the rectangle moved",
         [this](w_Layouter* d) {
             QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, QPoint(22, 32));
             ui.tick += 200;
             d->pressHeld();
         },
         {62, 32},
         2,
         {{1, 10, 2, 80, 20}, {2, 150, 2, 100, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = copyOf(2);
        auto f = std::make_shared<FieldObject>();
        f->init(w->base(), 1, 150, 2, 100);
        l->lo.append(f);
        auto d = open(l);
        std::unique_ptr<QMimeData> caught;
        d->startDrag = [&](QMimeData* m) { caught.reset(m); };
        // The focus is elsewhere when the drag starts.
        QTest::mouseClick(d->e_LayoutName(), Qt::LeftButton);
        c.drag(d.get());
        ASSERT_TRUE(caught);
        EXPECT_TRUE(dropOn(d->designCanvas(), caught.get(), c.dropAt));
        QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, c.dropAt);
        EXPECT_EQ(selectionOf(d.get()), QList<qint64>{c.selected});
        // The drop moves the focus to the surface, so the Delete sent through the window acts on
        // the selection.
        EXPECT_EQ(QApplication::focusWidget(), d->designCanvas());
        EXPECT_EQ(d->focusObject, "Canvas");
        EXPECT_EQ(d->e_x()->text(), QString::number(l->lo[c.selected]->x));
        if (c.selected == 3) {
            EXPECT_EQ(QList<qint64>(f->fieldnr.begin(), f->fieldnr.end()), (QList<qint64>{1, 2}));
        }
        press(d.get(), Qt::Key_Delete);
        EXPECT_EQ(geos(*l), c.after);
        EXPECT_TRUE(d->selectedItem.isEmpty());
    }
}

TEST_F(DesignerAsUser, HandlesKeepATextOneCharacterWideAndOneLineHigh) {
    // One object in the detail band at 20, 5, 80 x 30: surface 20..100 x 30..60.
    enum Kind { Text, Field, Rule };
    struct Case {
        const char* name;
        Kind kind;
        qint64 size;
        QPoint from, to;
        // Worked cases. An edge dragged far past the other stops one character wide or one line
        // high, with the other edge kept: a left edge dragged right keeps the right edge at x 100.
        // A larger font keeps a larger least box. A rule has no such floor: its top right corner
        // dragged to x 0 leaves 1 x 1 at x 20.
        bool leastW, leastH; // the width, the height end at the least
    } cases[] = {
        {"a text's right edge far left", Text, 12, {100, 45}, {0, 45}, true, false},
        {"a text's bottom edge far up", Text, 12, {60, 60}, {60, 0}, false, true},
        {"a text's left edge far right", Text, 12, {20, 45}, {300, 45}, true, false},
        {"a text's top edge far down", Text, 12, {60, 30}, {60, 200}, false, true},
        {"a field object's corner to a point", Field, 12, {100, 60}, {1, 1}, true, true},
        {"a larger font keeps more", Text, 30, {100, 60}, {1, 1}, true, true},
        {"a rule: down to 1", Rule, 0, {100, 30}, {0, 30}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = copyOf(2);
        l->lo.clear();
        l->detailheight = 200;
        LayoutObjectRef o;
        if (c.kind == Field) {
            auto f = std::make_shared<FieldObject>();
            f->init(w->base(), 1, 20, 5, 80);
            f->font = QStringLiteral("DejaVu Sans");
            o = f;
        } else if (c.kind == Text) {
            o = text(2, 20, 5, QStringLiteral("Title"));
        } else {
            o = rect(2, 20, 5, 80, 1);
        }
        // The height is set after the object is built: 30 (surface rows 30..60), or 1 for the
        // rule.
        o->h = c.kind == Rule ? 1 : 30;
        if (auto t = asTextObject(o)) t->size = c.size;
        l->lo.append(o);
        auto d = open(l);
        click(d.get(), {60, 31});
        ASSERT_EQ(selectionOf(d.get()), QList<qint64>{1});
        // The right and bottom edges are kept, so that after a left or top drag the edge that
        // should stay can be checked.
        const qint64 right = o->x + o->w, bottom = o->y + o->h;
        QTest::mousePress(d->designCanvas(), Qt::LeftButton, {}, c.from);
        QTest::mouseMove(d->designCanvas(), c.to);
        QTest::mouseRelease(d->designCanvas(), Qt::LeftButton, {}, c.to);
        // Stops the hold timer started by the press, so no move drag follows.
        d->pressTimer()->stop();
        // One character: the widest letter of the font at its size, one line its height.
        QFont font(platform::drawnFamily(QStringLiteral("DejaVu Sans")));
        // The least box is measured with the family DejaVu Sans is drawn with. The pixel size is
        // held at no less than 1.
        font.setPixelSize(int(std::max<qint64>(c.size, 1)));
        const QFontMetricsF fm(font);
        const double letter = fm.horizontalAdvance(QLatin1Char('W'));
        const double line = fm.ascent() + fm.descent();
        if (c.kind == Rule) {
            EXPECT_EQ(geo(*o), (Geo{2, 20, 5, 1, 1}));
        } else {
            // The width may exceed one 'W' by up to 1, and the height may exceed ascent plus
            // descent by up to 3.
            if (c.leastW) {
                EXPECT_GE(double(o->w), letter);
                EXPECT_LE(double(o->w), letter + 1);
            } else {
                EXPECT_EQ(o->w, 80);
            }
            if (c.leastH) {
                EXPECT_GE(double(o->h), line);
                EXPECT_LE(double(o->h), line + 3);
            } else {
                EXPECT_EQ(o->h, 30);
            }
            // The edge that stays, stays.
            if (c.from.x() == 20) {
                EXPECT_EQ(o->x + o->w, right);
            }
            if (c.from.y() == 30) {
                EXPECT_EQ(o->y + o->h, bottom);
            }
        }
        EXPECT_EQ(d->e_w()->text(), QString::number(o->w));
        EXPECT_EQ(d->e_h()->text(), QString::number(o->h));
        // The panel still takes any width and height in its range.
        typeInto(d->e_w(), QStringLiteral("1"));
        press(d.get(), Qt::Key_Return);
        typeInto(d->e_h(), QStringLiteral("1"));
        press(d.get(), Qt::Key_Return);
        EXPECT_EQ(o->w, 1);
        EXPECT_EQ(o->h, 1);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    }
}

// ---- Leaving without OK ----------------------------------------------------------------

TEST_F(DesignerAsUser, EscapeAndCancelAskBeforeTheyDropWork) {
    using platform::DialogButton;
    using Act = std::function<void(w_Layouter*)>;
    const Act none = [](w_Layouter*) {};
    const Act deleteRect = [](w_Layouter* d) {
        click(d, {35, 35});
        QTest::keyClick(d->designCanvas(), Qt::Key_Delete);
    };
    // The reported case: a value typed into a box, and Escape to leave it.
    const Act typeX = [](w_Layouter* d) {
        click(d, {35, 35});
        typeInto(d->e_x(), QStringLiteral("66"));
    };
    const Act renamed = [](w_Layouter* d) { typeInto(d->e_LayoutName(), QStringLiteral("Other")); };
    // The name returns to "Mine", so the layout compares equal and no question is asked.
    const Act renamedBack = [](w_Layouter* d) {
        typeInto(d->e_LayoutName(), QStringLiteral("Other"));
        typeInto(d->e_LayoutName(), QStringLiteral("Mine"));
    };
    // Right then Left leaves x at 20, so no question is asked.
    const Act movedBack = [](w_Layouter* d) {
        click(d, {35, 35});
        QTest::keyClick(d->designCanvas(), Qt::Key_Right);
        QTest::keyClick(d->designCanvas(), Qt::Key_Left);
    };
    const Act escape = [](w_Layouter* d) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->window(), d);
        QTest::keyClick(f, Qt::Key_Escape);
    };
    const Act cancel = [](w_Layouter* d) { QTest::mouseClick(d->b_cancel(), Qt::LeftButton); };
    const Act closeBox = [](w_Layouter* d) { d->close(); };
    const Act ok = [](w_Layouter* d) { QTest::mouseClick(d->b_OK(), Qt::LeftButton); };

    // Discard (Action) drops the work and closes. Keep editing (Cancel), the default button,
    // leaves the designer open with all its work, including a typed x, and OK then takes it. The
    // question names the current name, so after a rename it reads "Other". The close box and OK
    // take the work without asking.
    struct Case {
        const char* name;
        Act work, end;
        std::optional<DialogButton> answer; // none: no question is asked
        QString asked;
        bool taken;   // the document holds the work afterwards
        qint64 rectX; // the rectangle's x in the document afterwards; -1: deleted
    } cases[] = {
        {"no change, Escape", none, escape, {}, "", false, 20},
        {"no change, Cancel", none, cancel, {}, "", false, 20},
        {"Delete, Escape on the surface, Discard", deleteRect, escape, DialogButton::Action,
         "Discard the changes to layout Mine?", false, 20},
        {"Delete, Cancel, Keep editing, OK", deleteRect, cancel, DialogButton::Cancel,
         "Discard the changes to layout Mine?", true, -1},
        {"x typed, Escape in its box, Keep editing, OK", typeX, escape, DialogButton::Cancel,
         "Discard the changes to layout Mine?", true, 66},
        {"x typed, Escape in its box, Discard", typeX, escape, DialogButton::Action,
         "Discard the changes to layout Mine?", false, 20},
        {"renamed, Escape, Discard", renamed, escape, DialogButton::Action,
         "Discard the changes to layout Other?", false, 20},
        {"renamed and back, Escape", renamedBack, escape, {}, "", false, 20},
        {"moved and back, Escape", movedBack, escape, {}, "", false, 20},
        {"Delete, close box", deleteRect, closeBox, {}, "", true, -1},
        {"Delete, OK", deleteRect, ok, {}, "", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        makeWindow();
        ui.dialogs.clear();
        const QString before = mine()->LayoutToString();
        QString designed;
        onModal([&](QWidget* dw) {
            w_Layouter* d = designerOf(dw);
            c.work(d);
            // The layout is read before the end. When editing goes on, it is read again, with the
            // typed value written back.
            designed = d->lay->LayoutToString();
            if (c.answer) ui.dialogAnswers.push_back(*c.answer);
            c.end(d);
            ASSERT_EQ(ui.dialogs.size(), c.answer ? 1 : 0);
            // Only a Keep editing answer leaves the designer open.
            const bool keepEditing = c.answer == DialogButton::Cancel;
            EXPECT_EQ(d->isVisible(), keepEditing);
            if (c.answer) {
                const platform::MessageDialogInfo& q = ui.dialogs[0];
                EXPECT_EQ(q.message, c.asked);
                EXPECT_EQ(q.actionCaption, "Discard");
                EXPECT_EQ(q.cancelCaption, "Keep editing");
                EXPECT_TRUE(q.alternateCaption.isEmpty());
                EXPECT_EQ(q.defaultButton, DialogButton::Cancel);
            }
            if (!keepEditing) return;
            // The work is all there, also what was typed: OK takes it.
            designed = d->lay->LayoutToString();
            EXPECT_NE(designed, before);
            QTest::mouseClick(d->b_OK(), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        w->layoutPage().editLayout(false, 0, 0);
        EXPECT_TRUE(ui.modalScripts.empty());
        // Every queued dialog answer was consumed.
        EXPECT_TRUE(ui.dialogAnswers.empty());
        EXPECT_EQ(mine()->LayoutToString(), c.taken ? designed : before);
        EXPECT_EQ(w->document().isModified(), c.taken);
        // Fewer than two objects means the rectangle was deleted, which reads as -1.
        EXPECT_EQ(mine()->lo.count() >= 2 ? mine()->lo[2]->x : -1, c.rectX);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    }
}

} // namespace
