// The layout view page: choosing a layout, scrolling, drawing the bands,
// clicks on records, the layout buttons and the way into the designer;
// highlight and current row by position.

#include "ui/docwindow/layoutpage.h"

#include "designer/designedit.h"
#include "designer/layoutcommands.h"
#include "document/document.h"
#include "layout/band.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/onscreen.h"
#include "ui/designer/w_layouter.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/pageplace.h"
#include "ui/docwindow/yesno.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;

namespace {

// Limits a 64-bit value to half of int's range on each side, so the sum of two results still fits
// in an int. For example, 5,000,000,000 becomes 1,073,741,823.
int toInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min() / 2,
                                  std::numeric_limits<int>::max() / 2));
}

} // namespace

// Places each control on place.content at a fixed rectangle for the given page. The lock flags
// keep the scroll bars on their edges and let the canvas grow with the window. The canvas and
// button signals are then connected to the handlers below.
LayoutPage::LayoutPage(Document& doc, const PagePlace& place, int page,
                       std::function<void()> buildStandard, QObject* parent)
    : QObject(parent), doc_(doc), buildStandard_(std::move(buildStandard)) {
    QWidget* c = place.content;
    s_y_ = new QScrollBar(Qt::Vertical, c);
    // The vertical bar counts in shown rows. Its range of 0 to 1000 and page step of 10 hold only
    // until refresh sets the real row count and rows per page.
    s_y_->setRange(0, 1000);
    s_y_->setSingleStep(1);
    s_y_->setPageStep(10);
    s_y_->setTracking(true);
    s_y_->setFocusPolicy(Qt::StrongFocus);
    place.put(s_y_, "s_y", {575, 95, 16, 325}, LockTop | LockRight | LockBottom, page);

    s_x_ = new QScrollBar(Qt::Horizontal, c);
    s_x_->setRange(0, 1000);
    // The horizontal bar counts in pixels. An arrow step moves 10 pixels and a page moves 100.
    s_x_->setSingleStep(10);
    s_x_->setPageStep(100);
    s_x_->setTracking(true);
    s_x_->setFocusPolicy(Qt::StrongFocus);
    place.put(s_x_, "s_x", {4, 420, 569, 16}, LockLeft | LockRight | LockBottom, page);

    p_layout_ = new QComboBox(c);
    place.put(p_layout_, "p_layout", {60, 65, 150, 20}, 0, page);

    // The menu bar's letters (File, Edit, Database, Help) are not used again.
    auto* layoutLabel = new QLabel(QStringLiteral("Lay&out:"), c);
    // With the buddy set, the & letter in the label (Alt+O) moves the focus to the layout popup.
    layoutLabel->setBuddy(p_layout_);
    place.put(layoutLabel, "StaticText1", {10, 65, 50, 20}, 0, page);

    layoutCanvas_ = new LayoutCanvas(c);
    // The object name stays the window's own name for the control.
    place.put(layoutCanvas_, "mycanvas", {5, 95, 570, 325},
              LockLeft | LockTop | LockRight | LockBottom, page);

    // "+" opens the new-layout dialog, "-" deletes the current layout, and "Edit" opens the
    // designer on a copy of the current layout.
    layoutNew_ = bevelButton(QStringLiteral("+"), c);
    place.put(layoutNew_, "LayoutNew", {215, 66, 18, 18}, 0, page);
    layoutDelete_ = bevelButton(QStringLiteral("-"), c);
    place.put(layoutDelete_, "LayoutDelete", {263, 66, 18, 18}, 0, page);
    layoutEdit_ = bevelButton(QStringLiteral("Edi&t"), c);
    platform::setPixelFont(layoutEdit_, 9);
    place.put(layoutEdit_, "LayoutEdit", {233, 66, 30, 18}, 0, page);

    // Tab goes from the canvas to the vertical bar, then the horizontal bar, then the popup.
    QWidget::setTabOrder(layoutCanvas_, s_y_);
    QWidget::setTabOrder(s_y_, s_x_);
    QWidget::setTabOrder(s_x_, p_layout_);

    connect(s_y_, &QScrollBar::valueChanged, this, [this] { s_y_ValueChanged(); });
    connect(s_x_, &QScrollBar::valueChanged, this, [this] { s_x_ValueChanged(); });
    connect(p_layout_, &QComboBox::currentIndexChanged, this, [this] { p_layout_Change(); });
    connect(layoutCanvas_, &LayoutCanvas::painted, this, &LayoutPage::layoutCanvas_Paint);
    connect(layoutCanvas_, &LayoutCanvas::clicked, this, &LayoutPage::layoutCanvas_MouseUp);
    // dx arrives in pixels and dy in rows. The two leading zeros fill parameters that the wheel
    // handler ignores.
    connect(layoutCanvas_, &LayoutCanvas::wheelTurned, this,
            [this](int dx, int dy) { layoutCanvas_MouseWheel(0, 0, dx, dy); });
    // The handler's result goes back through *used. A key it does not take is passed on to QWidget
    // by the canvas.
    connect(layoutCanvas_, &LayoutCanvas::keyPressed, this,
            [this](int key, bool* used) { *used = layoutCanvas_KeyDown(key); });
    connect(layoutNew_, &QToolButton::clicked, this, [this] { LayoutNew_Action(); });
    connect(layoutDelete_, &QToolButton::clicked, this, [this] { LayoutDelete_Action(); });
    connect(layoutEdit_, &QToolButton::clicked, this, [this] { LayoutEdit_Action(); });
}

// Dereferences the document's base without a check, so every caller needs the document to have
// one.
Zelvobase& LayoutPage::db() const {
    return *doc_.base();
}

// Reports only whether the canvas itself is hidden, not whether its window is on screen.
bool LayoutPage::showing() const {
    return !layoutCanvas_->isHidden();
}

// Zeroes only the offsets used for drawing; the scroll bars keep their values.
void LayoutPage::resetScroll() {
    currXScroll_ = 0;
    currYScroll_ = 0;
}

// While refreshing_ is set, painting draws nothing. Lowering a bar's maximum pulls its value down,
// and the valueChanged handlers then update the drawing offsets. The sideways maximum never goes
// below 1000, so the bar can scroll at least that far even for a narrow layout.
void LayoutPage::refresh() {
    refreshing_ = true;
    buildStandard_();
    {
        // Refilling the popup is no choice of the user's: currLay stays.
        const QSignalBlocker blocker(p_layout_);
        p_layout_->clear();
        const OneList<LayoutRef>& lay = doc_.layouts();
        const qint64 currLay = doc_.currentLayoutIndex();
        for (const LayoutRef& l : lay)
            p_layout_->addItem(l ? l->name : QString());
        // The document counts layouts from 1 and the popup from 0, so layout 3 becomes item 2. An
        // index out of range leaves no item chosen (-1).
        p_layout_->setCurrentIndex(lay.inRange(currLay) ? int(currLay - 1) : -1);
    }
    const qint64 shown = db().sel.count();
    const qint64 rows = rowsPerPage();
    // With 50 shown records and 12 rows per page the maximum is 38. A bar value of 38 then shows
    // positions 39 to 50, and the last record sits on the bottom row.
    const qint64 maximum = shown >= rows ? shown - rows : 0;
    s_y_->setMaximum(int(std::clamp<qint64>(maximum, 0, std::numeric_limits<int>::max())));
    // The page step is at least 1, so PageUp and PageDown always move.
    s_y_->setPageStep(int(std::clamp<qint64>(rows, 1, std::numeric_limits<int>::max())));
    // Sideways the view reaches the layout's right edge, however many columns.
    s_x_->setMaximum(int(std::clamp<qint64>(layoutRightEdge() - layoutCanvas_->width(), 1000,
                                            std::numeric_limits<int>::max())));
    refreshing_ = false;
}

// Gives the larger of the layout's stated width and its content's right edge. Without a layout it
// gives 0, which leaves the sideways maximum at 1000.
qint64 LayoutPage::layoutRightEdge() const {
    const LayoutRef l = doc_.currentLayout();
    if (!l) return 0;
    return std::max(l->width, contentRight(*l));
}

// Counts whole detail rows between head and foot; integer division drops a partial row. For a
// canvas 325 high with head 40, foot 25 and detail 20: (325 - 40 - 25) / 20 = 13. Without a layout
// or a detail height, every shown record counts as one page.
qint64 LayoutPage::rowsPerPage() const {
    const LayoutRef l = doc_.currentLayout();
    if (!l || l->detailheight < 1) return db().sel.count();
    return (layoutCanvas_->height() - l->headheight - l->footheight) / l->detailheight;
}
// ---- Highlight and current row ----------------------------------------------

void LayoutPage::DeselectAll() {
    shownset::deselectAll(db());
}

// Here n is a position in the shown set, and sel maps it to a record number. A position outside 1
// to count becomes 0, which chooses no record. Otherwise the record's highlight is flipped, so
// clicking a highlighted record clears it.
void LayoutPage::SetCr(qint64 n) {
    if (n < 1 || n > db().sel.count()) {
        n = 0;
    } else {
        const qint64 nr = db().sel[n];
        if (db().record.inRange(nr) && db().record[nr]) {
            Record& r = *db().record[nr];
            if (r.sel())
                r.dodeselect();
            else
                r.doselect();
        }
    }
    // The clicked record is the one chosen; it is current only while highlighted.
    shownset::chooseCurrent(db(), n);
    // When a current row remains, it is scrolled into view.
    if (db().CrGet() > 0) DrawSelRecord(db().CrGet());
}

// Does nothing while the canvas is hidden. A position outside the shown set gets a message box
// instead of a scroll.
void LayoutPage::DrawSelRecord(qint64 n) {
    if (!showing()) return;
    if (n < 1 || n > db().sel.count()) {
        platform::ui().msgBox(QStringLiteral("Error in DrawSelRecord: record nr. ") +
                              QString::number(n) +
                              QStringLiteral(" not in selection. Please notify ") +
                              Globals::supportContact + QStringLiteral("."));
        return;
    }
    const qint64 rows = rowsPerPage();
    // Positions currYScroll_ + 1 to currYScroll_ + rows are on screen. With offset 10 and 12 rows,
    // positions 11 to 22 show. Position 30 sets the bar to 29, which puts that record on the top
    // row.
    if (n < currYScroll_ + 1 || n > currYScroll_ + rows) {
        s_y_->setValue(int(std::clamp<qint64>(n - 1, 0, std::numeric_limits<int>::max())));
        // The bar keeps its value within its range; the view follows the bar.
        currYScroll_ = s_y_->value();
    }
    // Repaints even when nothing scrolled, so a changed highlight shows.
    layoutCanvas_->update();
}

// ---- Drawing ----------------------------------------------------------------

void LayoutPage::layoutCanvas_Paint(platform::Graphics& g) {
    // refresh is rebuilding the popup and bars, so this paint is skipped.
    if (refreshing_) return;
    const LayoutRef l = doc_.currentLayout();
    if (!l) {
        // Said on the canvas: a message box from inside painting would come back
        // with every repaint.
        g.setForeColor(Globals::black);
        g.setTextFont(QApplication::font().family());
        g.setTextSize(12);
        // The baseline sits one ascent below y 10, so the top of the text lands near y 10.
        g.drawString(noLayoutWarning(doc_.currentLayoutIndex()), 10, 10 + g.textAscent());
        return;
    }
    // The foot is drawn last, over any detail row that reaches into it.
    drawHead(g, *l);
    // Bands without height would all lie on one line; there is nothing to draw.
    if (l->detailheight >= 1) {
        const qint64 rows = rowsPerPage();
        // One row beyond the whole rows covers the partly visible row at the bottom.
        for (qint64 k = 1; k <= rows + 1; ++k)
            drawDetail(g, *l, k);
    }
    drawFoot(g, *l);
}

// Clears the head area to white across the canvas width. The head band is then shifted left by the
// sideways offset; position 0 means the band shows no record.
void LayoutPage::drawHead(platform::Graphics& g, const Layout& layout) {
    const Layout* l = &layout;
    g.setForeColor(Globals::white);
    g.fillRect(0, 0, layoutCanvas_->width(), l->headheight);
    g.setForeColor(Globals::black);
    drawBand(g, *l, AreaHead, -currXScroll_, 0, 0, DrawNormal, layoutCanvas_->width());
}

// Here n is the screen row, counted from 1. With head 40, detail 20, n 3 and offset 10, the row's
// top is 80 and it shows shown-set position 13. A position past the shown set gives record number
// 0.
void LayoutPage::drawDetail(platform::Graphics& g, const Layout& layout, qint64 n) {
    const Layout* l = &layout;
    const qint64 p = currYScroll_ + n;
    const qint64 top = l->headheight + l->detailheight * (n - 1);
    const qint64 nr = db().sel.inRange(p) ? db().sel[p] : 0;
    // A row without a usable record is just blanked white.
    if (!db().record.inRange(nr) || !db().record[nr]) {
        g.setForeColor(Globals::white);
        g.fillRect(0, top, layoutCanvas_->width(), l->detailheight);
        return;
    }
    // A highlighted record gets a blue background and is drawn in DrawHighlighted mode.
    const bool highlighted = db().record[nr]->sel();
    const qint64 mode = highlighted ? DrawHighlighted : DrawNormal;
    g.setForeColor(highlighted ? Globals::blue : Globals::white);
    g.fillRect(0, top, layoutCanvas_->width(), l->detailheight);
    drawBand(g, *l, AreaDetail, -currXScroll_, top, p, mode, layoutCanvas_->width());
}

void LayoutPage::drawFoot(platform::Graphics& g, const Layout& layout) {
    const Layout* l = &layout;
    g.setForeColor(Globals::black);
    // The foot is anchored to the canvas bottom. For a height of 325 and a foot height of 25, it
    // starts at y 300.
    const qint64 y0 = layoutCanvas_->height() - l->footheight;
    drawBand(g, *l, AreaFoot, -currXScroll_, y0, 0, DrawNormal, layoutCanvas_->width());
}

// ---- Scrolling and the layout popup ------------------------------------------

void LayoutPage::s_y_ValueChanged() {
    // Any vertical change repaints the whole canvas.
    currYScroll_ = s_y_->value();
    layoutCanvas_->update();
}

void LayoutPage::s_x_ValueChanged() {
    const int v = s_x_->value();
    // Shift what is drawn and let only the uncovered strip be painted anew.
    layoutCanvas_->scroll(int(currXScroll_ - v), 0);
    currXScroll_ = v;
}

bool LayoutPage::layoutCanvas_MouseWheel(int, int, int deltaX, int deltaY) {
    // setValue clamps to the bar's range, so turning past either end stops there. The wheel
    // handler always reports the event as used.
    if (deltaY != 0) s_y_->setValue(s_y_->value() + deltaY);
    if (deltaX != 0) s_x_->setValue(s_x_->value() + deltaX);
    return true;
}

bool LayoutPage::layoutCanvas_KeyDown(int key) {
    // Rows per page, but at least 1, so PageUp and PageDown always move.
    const int page = int(std::clamp<qint64>(rowsPerPage(), 1, std::numeric_limits<int>::max()));
    switch (key) {
    case Qt::Key_Up:
        s_y_->setValue(s_y_->value() - 1);
        return true;
    case Qt::Key_Down:
        s_y_->setValue(s_y_->value() + 1);
        return true;
    case Qt::Key_PageUp:
        s_y_->setValue(s_y_->value() - page);
        return true;
    case Qt::Key_PageDown:
        s_y_->setValue(s_y_->value() + page);
        return true;
    case Qt::Key_Home:
        s_y_->setValue(s_y_->minimum());
        return true;
    case Qt::Key_End:
        s_y_->setValue(s_y_->maximum());
        return true;
    // Left and Right move by the bar's single step of 10 pixels.
    case Qt::Key_Left:
        s_x_->setValue(s_x_->value() - s_x_->singleStep());
        return true;
    case Qt::Key_Right:
        s_x_->setValue(s_x_->value() + s_x_->singleStep());
        return true;
    default:
        // Other keys go back to the canvas unused.
        return false;
    }
}

void LayoutPage::p_layout_Change() {
    // An empty popup gives index -1, which becomes layout 1. Otherwise item k becomes layout k +
    // 1.
    doc_.setCurrentLayoutIndex(std::max<qint64>(1, p_layout_->currentIndex() + 1));
}

// ---- Clicks -----------------------------------------------------------------

void LayoutPage::layoutCanvas_MouseUp(int, int y) {
    // Only the vertical position of the click matters; the x coordinate is ignored.
    const LayoutRef l = doc_.currentLayout();
    if (l) {
        const qint64 height = layoutCanvas_->height();
        // A click in the head, or lower than the foot's top edge, falls outside the records.
        if (y < l->headheight || y > height - l->footheight) {
            DeselectAll();
            SetCr(0);
            // A click off the records parts two clicks on one record.
            clickRecord_ = RecordRef();
        } else {
            const platform::Modifiers mods = platform::ui().modifiers();
            const bool extend = mods.control || mods.shift;
            // Without detail height no band shows a record: the click is below them all.
            const qint64 p =
                l->detailheight >= 1 ? (y - l->headheight) / l->detailheight + currYScroll_ + 1 : 0;
            // Ctrl or Shift keeps the other highlights, so SetCr flips only the clicked one. A
            // plain click clears them all first, so SetCr highlights the clicked record. The
            // position is counted the same way as in drawing: with head 40, detail 20, y 95 and
            // offset 10, it is 55 / 20 + 10 + 1 = 13.
            if (!extend) DeselectAll();
            if (p >= 1 && p <= db().sel.count()) {
                SetCr(p);
                // A double click needs a plain click on the same record as the remembered one,
                // within QApplication::doubleClickInterval of the remembered time.
                const qint64 now = platform::ui().ticks();
                const RecordNo nr = db().sel[p];
                const RecordRef clicked = db().record.inRange(nr) ? db().record[nr] : RecordRef();
                // Two quick clicks on two records are two clicks.
                if (!extend && clicked && clicked == clickRecord_ &&
                    now - clickTicks_ <= QApplication::doubleClickInterval()) {
                    // The entry window reads the current row as a record number;
                    // the document window shows the record it ends on.
                    db().CrSet(db().sel[p]);
                    emit recordOpened(-1);
                } else {
                    clickTicks_ = now;
                    clickRecord_ = clicked;
                }
            } else {
                // A click below the last shown record clears every highlight and lets shownset
                // settle the current row.
                DeselectAll();
                shownset::settleCurrent(db());
                clickRecord_ = RecordRef();
            }
        }
        layoutCanvas_->update();
    }
    // The focus leaves every other control (no typing goes on in the filter),
    // and the view keeps it so the keys scroll it.
    if (QWidget* f = layoutCanvas_->window()->focusWidget(); f && f != layoutCanvas_)
        f->clearFocus();
    // The canvas takes the focus even when no layout exists, so the arrow keys still reach it.
    layoutCanvas_->setFocus(Qt::MouseFocusReason);
    // Sent after every click, whether or not anything changed.
    emit statusChanged();
}

// ---- Layout buttons ----------------------------------------------------------

void LayoutPage::LayoutNew_Action() {
    w_newLayout dialog(layoutCanvas_->window());
    dialog.init(doc_);
    platform::ui().runModal(&dialog);
    if (!dialog.wasAccepted()) return;
    // The popup item becomes a 1-based layout index, used only when the chosen kind copies a
    // layout.
    editLayout(true, dialog.kind, dialog.p_layout()->currentIndex() + 1);
}

void LayoutPage::LayoutEdit_Action() {
    const LayoutRef l = doc_.currentLayout();
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return;
    }
    // A layout with the standard name is rebuilt automatically, so the designer is refused for it.
    if (designedit::isStandardName(l->name)) {
        platform::ui().msgBox(QStringLiteral("The Standard-layout is created automatically and") +
                              QChar(13) + QStringLiteral("can't be edited."));
        return;
    }
    editLayout(false, 0, 0);
}

void LayoutPage::LayoutDelete_Action() {
    // At least one layout must remain.
    if (doc_.layouts().count() < 2) {
        platform::ui().msgBox(QStringLiteral("Can't delete the last layout."));
        return;
    }
    const LayoutRef l = doc_.currentLayout();
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return;
    }
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete the layout '") +
                           l->name + QStringLiteral("'?")))
        return;
    // The layout is removed only after the user confirms, and it is always the current one.
    layoutcommands::deleteLayout(doc_, doc_.currentLayoutIndex());
}

// ---- The designer ------------------------------------------------------------

// A working copy of a layout is edited in a modal w_Layouter and taken back,
// as one step, only when the designer ends with OK or its close box.
void LayoutPage::editLayout(bool isNew, qint64 kind, qint64 source) {
    // Kind 0 starts empty, 1 starts from the standard layout with an empty list, and 2 copies the
    // layout chosen in the dialog. Any other kind keeps a default Layout. A missing current or
    // source layout ends without opening the designer.
    auto copy = std::make_shared<Layout>();
    if (!isNew) {
        const LayoutRef current = doc_.currentLayout();
        if (!current) return;
        copy->clone(*current);
    } else if (kind == 0) {
        copy->initEmpty(doc_.base());
    } else if (kind == 1) {
        copy->initStandard(doc_.base(), OneList<qint64>());
    } else if (kind == 2) {
        const OneList<LayoutRef>& lay = doc_.layouts();
        if (!lay.inRange(source) || !lay[source]) return;
        copy->clone(*lay[source]);
    }

    QWidget* window = layoutCanvas_->window();
    w_Layouter designer(window);
    const storage::Geometry& remembered = doc_.windowNumbers().layouter;
    // A top above 0 marks a stored geometry; otherwise the designer keeps its own placement.
    if (remembered.top > 0) {
        // A remembered geometry may come from a larger screen, or be 0 x 0 after
        // Reset windows: keep it usable and within reach.
        designer.setGeometry(
            platform::keepOnScreen(QRect(toInt(remembered.left), toInt(remembered.top),
                                         toInt(remembered.width), toInt(remembered.height)),
                                   designer.minimumSize(), window));
    }
    designer.init(doc_.base(), copy);
    designer.setPageSettings(doc_.pageSettings());
    // Page settings reach the document whenever the signal comes, even if the designer is later
    // cancelled.
    QObject::connect(&designer, &w_Layouter::pageSettingsChosen, &designer,
                     [this](const QString& settings) { doc_.setPageSettings(settings); });
    platform::ui().runModal(&designer);
    // Without a window manager nothing would give the document window the focus back.
    if (window->isVisible()) window->activateWindow();
    // On cancel the copy is dropped and the designer's geometry is not stored.
    if (!designer.wasAccepted()) return;

    const QRect g = designer.geometry();
    // The stored order is top, left, width, height, matching the fields read back above.
    doc_.setDesignerGeometry({g.top(), g.left(), g.width(), g.height()});
    // A new layout is added. An edited one replaces the current index, which the modal designer
    // could not change.
    if (isNew)
        layoutcommands::addLayout(doc_, copy);
    else
        layoutcommands::takeEdited(doc_, doc_.currentLayoutIndex(), copy);
}
