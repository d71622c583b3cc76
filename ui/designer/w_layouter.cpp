/*
 * Edits a Layout in place through a shared pointer: the surface draws its objects, band lines and
 * handles; presses select, resize from a handle, or start a drag of the selection when held past
 * kDragDelayMs; drops, Return on a field row and the tool placards add objects through designedit.
 * The property panel mirrors the selection: updateEditArea fills it with externalchange set so its
 * own changes write nothing back, and updateLayout writes it into the objects when a field loses
 * focus or gets Return. Every drag carries a random nonzero token, and only this window's drags
 * are taken. OK and the close box accept unless nameRefused objects; Cancel asks only when the
 * layout's text differs from the snapshot init took.
 */
#include "ui/designer/w_layouter.h"

#include "ui/designer/designcanvas.h"
#include "designer/designedit.h"
#include "model/globals.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/longlists.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/printersetup.h"
#include "ui/printing/pagesetup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// The value focusObject holds while the surface has the focus.
const QString kCanvas = QStringLiteral("Canvas");

// A new QMimeData for each drag, handed to the QDrag or the startDrag hook in runDrag.
QMimeData* dragData(quint64 token, const QList<designedit::DragItem>& items) {
    auto* data = new QMimeData;
    data->setData(designedit::kMimeType, designedit::encodeDrag(token, items));
    return data;
}

DialogFrame designerFrame() {
    DialogFrame f =
        dialogFrame(QStringLiteral("w_Layouter"), QStringLiteral("Layouter"), QSize(600, 400));
    // Resizable, with a close box that counts as accepting.
    f.fixedSize = false;
    f.flags = kCloseBoxFlags;
    // The close box confirms like OK; closeEvent runs Event_Close for it.
    f.closeBox = DialogKey::Accept;
    return f;
}

} // namespace

w_Layouter::w_Layouter(QWidget* parent) : ButtonDialog(parent, designerFrame()) {
    // The panel above the surface needs 600 pixels across; the height can shrink to 220.
    setMinimumSize(600, 220);
    setMaximumSize(32000, 32000);

    // Drawn again until it is nonzero.
    do {
        dragToken_ = QRandomGenerator::global()->generate64();
    } while (dragToken_ == 0);

    pressTimer_ = new QTimer(this);
    // Single-shot and precise: pressHeld runs once after the delay and checks the clock itself.
    pressTimer_->setSingleShot(true);
    pressTimer_->setTimerType(Qt::PreciseTimer);
    pressTimer_->setInterval(kDragDelayMs);
    connect(pressTimer_, &QTimer::timeout, this, &w_Layouter::pressHeld);

    CreateControls();
    // The menus ask this window which items to enable while it is in front.
    menus().handlers(this).enabler = [this] { Event_EnableMenuItems(); };
}

w_Layouter::~w_Layouter() {
    // Children are destroyed after this object's members: none of their last
    // signals or lost-focus events may reach the handlers any more.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        child->disconnect(this);
    }
    // Blocking their signals stops the surface and the list reaching the handlers while the
    // children are torn down.
    designCanvas_->detach();
    l_fields_->detach();
}

QListWidget* w_Layouter::l_fields() const {
    return l_fields_;
}

void w_Layouter::CreateControls() {
    // Places are given for a 600 x 400 window; each lock says which edges follow a resize, so
    // "all" grows with the window.
    auto* locks = new EdgeLocks(this, QSize(600, 400));
    const int all = LockLeft | LockTop | LockRight | LockBottom;
    const int lt = LockLeft | LockTop;
    auto place = [&](QWidget* w, const char* name, int x, int y, int wd, int ht, int lk) {
        w->setObjectName(QString::fromLatin1(name));
        locks->add(w, QRect(x, y, wd, ht), lk);
    };
    auto field = [&](const char* name, int x, int y, int wd, int ht, const char* text, int lk,
                     bool small = true) {
        auto* e = new QLineEdit(QString::fromLatin1(text), this);
        place(e, name, x, y, wd, ht, lk);
        if (small) setPixelFont(e, 11);
        // Every panel field passes through eventFilter, which writes it back on focus loss or
        // Return.
        e->installEventFilter(this);
        return e;
    };
    auto label = [&](const char* name, int x, int y, int wd, int ht, const char* caption, int lk,
                     bool small = true) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        place(l, name, x, y, wd, ht, lk);
        if (small) setPixelFont(l, 11);
        // The captions are plain text: they take no clicks or selection.
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    };

    rectangle1_ = new QFrame(this);
    rectangle1_->setFrameShape(QFrame::Box);
    rectangle1_->setLineWidth(1);
    {
        QPalette p = rectangle1_->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        rectangle1_->setPalette(p);
        rectangle1_->setAutoFillBackground(true);
    }
    // The white box behind the surface and its scroll bars.
    place(rectangle1_, "Rectangle1", 200, 100, 390, 266, all);

    s_x_ = new QScrollBar(Qt::Horizontal, this);
    s_y_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* s : {s_x_, s_y_}) {
        // Values 0 to 1000 in layout units: painting subtracts them, hit tests add them.
        s->setRange(0, 1000);
        s->setValue(0);
        s->setSingleStep(10);
        s->setPageStep(100);
        s->setTracking(true);
    }
    place(s_x_, "s_x", 201, 350, 373, 15, LockLeft | LockRight | LockBottom);
    place(s_y_, "s_y", 573, 101, 16, 249, LockTop | LockRight | LockBottom);
    connect(s_x_, &QScrollBar::valueChanged, this, &w_Layouter::s_x_ValueChanged);
    connect(s_y_, &QScrollBar::valueChanged, this, &w_Layouter::s_y_ValueChanged);

    designCanvas_ = new DesignCanvas(dragToken_, this);
    // One pixel inside Rectangle1 on the left and top, so the box's border shows around the
    // surface.
    place(designCanvas_, "mycanvas", 201, 101, 373, 249, all);
    designCanvas_Open();
    connect(designCanvas_, &DesignCanvas::painted, this, &w_Layouter::designCanvas_Paint);
    // The lambdas turn each handler's bool result into the answer the canvas signal asks for.
    connect(designCanvas_, &DesignCanvas::pressed, this,
            [this](int x, int y, bool* accepted) { *accepted = designCanvas_MouseDown(x, y); });
    connect(designCanvas_, &DesignCanvas::released, this, &w_Layouter::designCanvas_MouseUp);
    connect(designCanvas_, &DesignCanvas::keyPressed, this,
            [this](int key, bool* used) { *used = designCanvas_KeyDown(key); });
    connect(designCanvas_, &DesignCanvas::gotFocus, this, &w_Layouter::designCanvas_GotFocus);
    connect(designCanvas_, &DesignCanvas::lostFocus, this, &w_Layouter::designCanvas_LostFocus);
    connect(designCanvas_, &DesignCanvas::dropped, this, &w_Layouter::designCanvas_DropObject);
    connect(designCanvas_, &DesignCanvas::mouseMoved, this, &w_Layouter::designCanvas_MouseMove);
    connect(designCanvas_, &DesignCanvas::moveKey, this, &w_Layouter::designCanvas_MoveKey);
    connect(designCanvas_, &DesignCanvas::stepKey, this,
            [this](bool forward, bool* used) { *used = designCanvas_StepKey(forward); });
    connect(designCanvas_, &DesignCanvas::selectAllKey, this, &w_Layouter::designCanvas_SelectAll);
    designCanvas_->setAccessibleDescription(
        QStringLiteral("Tab and Shift+Tab select the next and the previous object, Ctrl+A all; "
                       "the arrow keys move them, Delete deletes them. Ctrl+Tab leaves."));

    l_fields_ = new FieldList(this);
    alikeRows(l_fields_);
    connect(l_fields_, &FieldList::rowDragged, this, &w_Layouter::l_fields_DragRow);
    place(l_fields_, "l_fields", 13, 43, 150, 330, LockLeft | LockTop | LockBottom);
    connect(l_fields_, &QListWidget::itemSelectionChanged, this, &w_Layouter::l_fields_Change);
    connect(l_fields_, &FieldList::returnPressed, this, &w_Layouter::l_fields_ReturnKey);

    e_LayoutName_ = field("e_LayoutName", 69, 13, 94, 20, "", LockNone, false);
    e_LayoutName_->setMaxLength(std::numeric_limits<int>::max());
    connect(e_LayoutName_, &QLineEdit::textChanged, this, &w_Layouter::e_LayoutName_TextChange);
    e_x_ = field("e_x", 221, 10, 35, 18, "000", lt);

    // No button is the default: Return in a panel field must not end the designer.
    b_cancel_ = plainButton(QStringLiteral("&Cancel"), this);
    place(b_cancel_, "b_cancel", 200, 370, 100, 20, LockBottom);
    b_OK_ = plainButton(QStringLiteral("&OK"), this);
    place(b_OK_, "b_OK", 490, 370, 100, 20, LockRight | LockBottom);
    connect(b_cancel_, &QPushButton::clicked, this, &w_Layouter::b_cancel_Action);
    connect(b_OK_, &QPushButton::clicked, this, &w_Layouter::b_OK_Action);
    setCancelButton(b_cancel_);
    setAcceptButton(b_OK_);
    // No button reacts to Return, and Return in a panel field is consumed by eventFilter.
    setDefaultButton(nullptr);

    e_y_ = field("e_y", 221, 30, 35, 18, "000", lt);
    e_w_ = field("e_w", 221, 50, 35, 18, "000", lt);
    e_h_ = field("e_h", 221, 70, 35, 18, "000", lt);
    e_text_ = field("e_text", 296, 10, 100, 18, "", lt);
    e_text_->setMaxLength(std::numeric_limits<int>::max());
    e_size_ = field("e_size", 296, 50, 27, 18, "000", lt);

    p_Font_ = new QComboBox(this);
    place(p_Font_, "p_Font", 296, 30, 100, 18, LockNone);
    setPixelFont(p_Font_, 11);
    connect(p_Font_, &QComboBox::currentIndexChanged, this, &w_Layouter::p_Font_Change);

    e_head_ = field("e_head", 445, 10, 30, 18, "0", lt);
    e_detail_ = field("e_detail", 445, 30, 30, 18, "0", lt);
    e_foot_ = field("e_foot", 445, 50, 30, 18, "0", lt);
    e_width_ = field("e_width", 445, 70, 30, 18, "0", lt);

    pushButton1_ = plainButton(QStringLiteral("&Printable area:"), this);
    place(pushButton1_, "PushButton1", 485, 10, 100, 18, LockNone);
    setPixelFont(pushButton1_, 11);
    connect(pushButton1_, &QPushButton::clicked, this, &w_Layouter::PushButton1_Action);
    s_printarea_ = label("s_printarea", 485, 31, 100, 18, "w: ? h: ?", LockNone);

    // A little right of where a narrower font had them: the labels before
    // them need the room to show "overlap w:" whole.
    e_overW_ = field("e_overW", 547, 50, 30, 18, "0", lt);
    e_overH_ = field("e_overH", 547, 70, 30, 18, "0", lt);

    // Each callback starts a drag of its tool and returns false.
    p_text_ = new ToolPlacard([this] { return p_text_MouseDown(); }, this);
    place(p_text_, "p_text", 170, 100, 25, 25, LockNone);
    p_line_ = new ToolPlacard([this] { return p_line_MouseDown(); }, this);
    place(p_line_, "p_line", 170, 124, 25, 25, LockNone);
    connect(p_text_, &ToolPlacard::activated, this, &w_Layouter::p_text_Activate);
    connect(p_line_, &ToolPlacard::activated, this, &w_Layouter::p_line_Activate);
    auto* line1 = new LineShape(this);
    place(line1, "Line1", 176, 129, 15, 15, LockNone);
    // The line picture and the "A" ignore the mouse, so presses reach the placard under them.
    line1->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto separator = [&](const char* name, int x, int wd) {
        auto* s = new QFrame(this);
        s->setFrameShape(QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        place(s, name, x, 5, wd, 90, LockNone);
    };
    separator("Separator1", 396, 7);
    separator("Separator2", 200, 1);
    separator("Separator3", 590, 1);

    label("s_LayoutName", 13, 13, 50, 20, "&Layout:", LockNone, false)->setBuddy(e_LayoutName_);
    label("s_x", 208, 10, 12, 18, "&x:", lt)->setBuddy(e_x_);
    label("s_y", 208, 30, 12, 18, "&y:", lt)->setBuddy(e_y_);
    label("s_w", 208, 50, 12, 18, "&w:", lt)->setBuddy(e_w_);
    label("s_h", 208, 70, 12, 18, "&h:", lt)->setBuddy(e_h_);
    label("s_text", 263, 10, 30, 18, "&Text:", lt)->setBuddy(e_text_);
    label("s_Font", 263, 30, 30, 18, "Fo&nt:", lt)->setBuddy(p_Font_);
    label("s_size", 263, 50, 30, 18, "&Size:", lt)->setBuddy(e_size_);
    label("s_head", 405, 10, 35, 18, "h&ead:", lt)->setBuddy(e_head_);
    label("s_detail", 405, 30, 35, 18, "&detail:", lt)->setBuddy(e_detail_);
    label("s_foot", 405, 50, 35, 18, "&foot:", lt)->setBuddy(e_foot_);
    label("s_width", 405, 70, 35, 18, "w&idth:", lt)->setBuddy(e_width_);
    label("s_overW", 485, 50, 61, 18, "o&verlap w:", lt)->setBuddy(e_overW_);
    label("s_overH", 485, 70, 61, 18, "ove&rlap h:", lt)->setBuddy(e_overH_);
    QLabel* a = label("s_textTool", 177, 106, 13, 14, "A", LockNone, false);
    a->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The pictures lie on top of their placards.
    a->raise();
    line1->raise();

    // The scroll bars come next in the order but, as Qt's scroll bars do, take
    // no focus: the surface scrolls to what the keyboard places or moves. The
    // field list follows the name above it, so the keyboard reaches every field.
    const QList<QWidget*> order = {
        designCanvas_, e_LayoutName_, l_fields_,    e_x_,     b_cancel_, b_OK_,   e_y_,
        e_w_,          e_h_,          e_text_,      e_size_,  p_Font_,   e_head_, e_detail_,
        e_foot_,       e_width_,      pushButton1_, e_overW_, e_overH_,  p_text_, p_line_};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---- Start and end ----------------------------------------------------------------

void w_Layouter::init(const ZelvobaseRef& database, const LayoutRef& layout) {
    // The layout is edited in place; the caller holds the same pointer.
    db = database;
    if (db) l_fields_->addItems(db->fieldNames());
    lay = layout;
    if (lay) e_LayoutName_->setText(lay->name);

    {
        // The panel shows no font until an object is selected.
        const QSignalBlocker block(p_Font_);
        QStringList names;
        names.reserve(Globals::fontname.count());
        // Globals::fontname counts from 1, so popup row r and fonts_[r] both hold fontname[r + 1].
        for (qint64 j = 1; j <= Globals::fontname.count(); ++j) {
            names << Globals::fontname[j];
            fonts_.append(Globals::fontname[j]);
        }
        p_Font_->addItems(names);
        p_Font_->setCurrentIndex(-1);
    }
    if (lay) {
        e_head_->setText(QString::number(lay->headheight));
        e_detail_->setText(QString::number(lay->detailheight));
        e_foot_->setText(QString::number(lay->footheight));
        e_width_->setText(QString::number(lay->width));
        e_overW_->setText(QString::number(lay->overlapW));
        e_overH_->setText(QString::number(lay->overlapH));
        // The snapshot discardWanted compares against, with the name shown in its prompt if the
        // name is later cleared.
        openedAs_ = lay->LayoutToString();
        openedName_ = lay->name;
    }
    // Cleared last, so panel edits from here on write back.
    externalchange = false;
    update();
}

void w_Layouter::setPageSettings(const QString& settings) {
    pageSettings_ = settings;
    // Empty settings leave the label at "w: ? h: ?".
    if (!settings.isEmpty()) showPrintableArea();
}

bool w_Layouter::nameRefused() {
    if (!lay || !designedit::isStandardName(lay->name)) return false;
    // QChar(13), a carriage return, breaks the message into two lines.
    ui().msgBox(QStringLiteral("A layout named 'Standard' is rebuilt automatically.") + QChar(13) +
                QStringLiteral("Please choose another name."));
    return true;
}

void w_Layouter::b_OK_Action() {
    // Written back first, so a name or number still being typed is checked and kept.
    commitFocusedField();
    if (nameRefused()) return;
    accept();
}

void w_Layouter::b_cancel_Action() {
    if (discardWanted()) done(QDialog::Rejected);
}

bool w_Layouter::discardWanted() {
    // What is typed in a field is work too.
    commitFocusedField();
    // Unchanged work is discarded without a question; the prompt names the layout, or the name it
    // was opened with when the field is empty.
    if (!lay || lay->LayoutToString() == openedAs_) return true;
    return platform::discardWanted(QStringLiteral("Discard the changes to layout ") +
                                   (lay->name.isEmpty() ? openedName_ : lay->name) +
                                   QStringLiteral("?"));
}

// Only sets the result; closeEvent accepts the close when this returns true.
bool w_Layouter::Event_Close() {
    commitFocusedField();
    if (nameRefused()) return false;
    setResult(QDialog::Accepted);
    return true;
}

void w_Layouter::closeEvent(QCloseEvent* event) {
    // The close box keeps the work, unless the name is refused.
    if (!isVisible()) return event->accept();
    if (Event_Close())
        event->accept();
    else
        event->ignore();
}

void w_Layouter::Event_Activate() {
    updateEditArea();
}

void w_Layouter::changeEvent(QEvent* event) {
    // Every activation refreshes the panel, as the selection may have changed behind it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
    ButtonDialog::changeEvent(event);
}

void w_Layouter::showEvent(QShowEvent* event) {
    ButtonDialog::showEvent(event);
    // Not every platform activates a window shown offscreen; the first showing fills the panel.
    Event_Activate();
}

void w_Layouter::Event_EnableMenuItems() {
    // Cut, Copy and Paste stay enabled while the designer is in front.
    for (const char* name : {"EditCut", "EditCopy", "EditPaste"})
        if (MenuItem* item = menus().item(QString::fromLatin1(name))) item->setEnabled(true);
}

// ---- Design surface ---------------------------------------------------------------

void w_Layouter::designCanvas_Open() {
    // Drops are accepted; DesignCanvas still filters them by token.
    designCanvas_->setAcceptDrops(true);
}

// Indexed like lo, from 1, with slot 0 unused. With 3 objects and selection {2, 5}, the table is
// [false, false, true, false]: 5 lies outside and is skipped.
std::vector<bool> w_Layouter::selectionTable() const {
    std::vector<bool> table(size_t(lay ? lay->lo.count() + 1 : 1), false);
    for (qint64 i : selectedItem)
        if (i >= 1 && size_t(i) < table.size()) table[size_t(i)] = true;
    return table;
}

void w_Layouter::designCanvas_Paint(Graphics& g) {
    if (!lay) return;
    const Layout& l = *lay;
    const qint64 H = l.headheight, D = l.detailheight, F = l.footheight;
    const qint64 sx = s_x_->value(), sy = s_y_->value();
    const double w = designCanvas_->width(), h = designCanvas_->height();

    g.setForeColor(Globals::black);
    const std::vector<bool> sel = selectionTable();
    for (qint64 i = 1; i <= l.lo.count(); ++i) {
        LayoutObject* o = l.lo[i].get();
        if (!o) continue;
        // Objects are shifted only by the scroll in x, and by their band's top minus the scroll in
        // y.
        const qint64 ox = -sx;
        const qint64 oy = designedit::bandTop(l, *o) - sy;
        // Text runs only downwards from a box: an object right of, left of or
        // below the surface leaves nothing on it.
        if (o->x + ox > w || o->y + oy > h || o->x + std::max<qint64>(o->w, 0) + ox < 0) continue;
        // Selected objects draw in the selected style.
        const qint64 mode = sel[size_t(i)] ? DrawSelected : DrawNormal;
        // Field objects take an extra 0 argument; the others draw after the colour is set back to
        // black.
        if (auto* f = dynamic_cast<FieldObject*>(o)) {
            f->draw(g, ox, oy, 0, mode);
        } else {
            g.setForeColor(Globals::black);
            o->draw(g, ox, oy, mode);
        }
    }

    // The lines come after the objects: a field object covers what its text
    // runs below its box down to the band's bottom and beyond, which would
    // otherwise leave a gap in the line there.
    g.setForeColor(Globals::green);
    // Each band's lower edge, one pixel above the next band: with head 50, detail 100 and no
    // scroll, lines lie at y 49 and 149.
    for (qint64 y : {H - sy - 1, H + D - sy - 1, H + D + F - sy - 1})
        g.drawLine(0, double(y), w, double(y));
    g.setForeColor(Globals::red);
    // The red line marks the layout's width.
    g.drawLine(double(l.width - sx), 0, double(l.width - sx), h);

    // Handles only for a single selection; selectedItem counts from 1.
    if (selectedItem.count() == 1) {
        g.setForeColor(Globals::blue);
        constexpr qint64 half = designedit::kHandleSize / 2;
        // Each handle is a kHandleSize square centred on its point and shifted by the scroll.
        for (const designedit::HandlePoint& p : designedit::handlesOf(l, selectedItem[1]))
            g.fillRect(double(p.x - half - sx), double(p.y - half - sy),
                       double(designedit::kHandleSize), double(designedit::kHandleSize));
    }
}

// Canvas pixels plus the scroll give layout coordinates; 0 means no object or no layout.
qint64 w_Layouter::getLO(qint64 x, qint64 y) const {
    if (!lay) return 0;
    return designedit::hitTest(*lay, x + s_x_->value(), y + s_y_->value());
}

bool w_Layouter::selected(qint64 index) const {
    return designedit::isSelected(selectedItem, index);
}

bool w_Layouter::designCanvas_MouseDown(int x, int y) {
    focusObject = kCanvas;
    // A handle comes before any object under it, a neighbour touching the corner included.
    if (handlePress(x, y)) return true;
    const qint64 n = getLO(x, y);
    // A press on empty space is still taken, so its release reaches designCanvas_MouseUp, which
    // passes 0 on to clickRelease.
    if (n == 0) return true;
    // Click or drag is decided by time, not by polling the button: a release
    // before the timer runs out is a click, a press still held then is a drag.
    pressIndex_ = n;
    pressPos_ = QPoint(x, y);
    // Shift is read at the press, when clickPress will use it.
    pressShift_ = ui().modifiers().shift;
    pressTicks_ = ui().ticks();
    buttonDown_ = true;
    pressTimer_->start();
    return true;
}

void w_Layouter::pressHeld() {
    // A release, a vanished object or a missing layout ends the wait.
    if (!buttonDown_ || pressIndex_ == 0 || !lay || !lay->lo.inRange(pressIndex_)) return;
    // The clock decides, not the timer alone: a timer may run out a little early.
    const qint64 held = ui().ticks() - pressTicks_;
    // If the timer fires 20 ms before kDragDelayMs has passed, it is restarted for the missing 20
    // ms.
    if (held < kDragDelayMs) {
        pressTimer_->start(int(kDragDelayMs - held));
        return;
    }
    buttonDown_ = false;
    pressTimer_->stop(); // decided: the release is no click
    // The selection is adjusted for the drag before the items are built from it.
    designedit::dragPress(selectedItem, pressIndex_);
    // Items are built from the press point and the scroll, so they keep their offset from the
    // pointer.
    const auto items = designedit::moveDragItems(*lay, selectedItem, s_x_->value(), s_y_->value(),
                                                 pressPos_.x(), pressPos_.y());
    // Without a startDrag hook this blocks in QDrag::exec until the drag ends.
    runDrag(dragData(dragToken_, items));
    // Dropped elsewhere or cancelled, the drag leaves the new selection to be shown.
    updateEditArea();
    designCanvas_->update();
}

bool w_Layouter::handlePress(int x, int y) {
    // Resizing needs exactly one selected object.
    if (!lay || selectedItem.count() != 1) return false;
    const qint64 index = selectedItem[1];
    const designedit::Handle handle =
        designedit::handleAt(*lay, index, x + s_x_->value(), y + s_y_->value());
    if (handle == designedit::Handle::None) return false;
    const LayoutObject& o = *lay->lo[index];
    // The start bounds and press point stay fixed; each move measures its offset from them.
    resize_ = Resize{index, handle, {o.x, o.y, o.w, o.h}, QPoint(x, y)};
    if (auto* t = dynamic_cast<const TextObject*>(&o)) {
        // Narrower than a character, a text is printed a letter to a line.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        PainterGraphics g(painter, 1, 1);
        g.setTextFont(t->font);
        g.setTextSize(double(t->size));
        // The least box is one "W" wide and one line high, and never under 1.
        resize_->leastW =
            std::max<qint64>(1, qint64(std::ceil(g.stringWidth(QStringLiteral("W")))));
        resize_->leastH = std::max<qint64>(1, qint64(std::ceil(g.textHeight())));
    }
    return true;
}

void w_Layouter::designCanvas_MouseMove(const QPoint& position, Qt::MouseButtons buttons) {
    if (!lay) return;
    if (resize_) {
        // Moves without the left button, or after the object is gone, change nothing.
        if (!(buttons & Qt::LeftButton) || !lay->lo.inRange(resize_->index)) return;
        LayoutObject& o = *lay->lo[resize_->index];
        const designedit::Bounds b =
            designedit::resized(resize_->start, resize_->handle, position.x() - resize_->from.x(),
                                position.y() - resize_->from.y(), resize_->leastW, resize_->leastH);
        // Unchanged bounds skip the panel refill and the repaint.
        if (b == designedit::Bounds{o.x, o.y, o.w, o.h}) return;
        o.x = b.x;
        o.y = b.y;
        o.w = b.w;
        o.h = b.h;
        updateEditArea();
        designCanvas_->update();
        return;
    }
    // The cursor follows handles only while no button is held.
    if (buttons != Qt::NoButton) return;
    designedit::Handle handle = designedit::Handle::None;
    if (selectedItem.count() == 1)
        handle = designedit::handleAt(*lay, selectedItem[1], position.x() + s_x_->value(),
                                      position.y() + s_y_->value());
    switch (handle) {
    case designedit::Handle::None:
        designCanvas_->unsetCursor();
        break;
    case designedit::Handle::TopLeft:
    case designedit::Handle::BottomRight:
        designCanvas_->setCursor(Qt::SizeFDiagCursor);
        break;
    case designedit::Handle::TopRight:
    case designedit::Handle::BottomLeft:
        designCanvas_->setCursor(Qt::SizeBDiagCursor);
        break;
    case designedit::Handle::Left:
    case designedit::Handle::Right:
        designCanvas_->setCursor(Qt::SizeHorCursor);
        break;
    case designedit::Handle::Top:
    case designedit::Handle::Bottom:
        designCanvas_->setCursor(Qt::SizeVerCursor);
        break;
    }
}

void w_Layouter::designCanvas_MoveKey(int dx, int dy) {
    // No nudging during a resize.
    if (!lay || selectedItem.isEmpty() || resize_) return;
    // A nonzero result from nudge makes showPlacing show the no-band message.
    showPlacing(designedit::nudge(*lay, selectedItem, dx, dy));
}

bool w_Layouter::designCanvas_StepKey(bool forward) {
    if (!lay) return false;
    const qint64 next = designedit::stepSelection(*lay, selectedItem, forward);
    // With no next object the Tab goes on to move the focus.
    if (next == 0) return false;
    if (resize_) return true; // the box being resized keeps the selection
    selectedItem.clear();
    selectedItem.append(next);
    updateEditArea();
    scrollToSelection();
    designCanvas_->update();
    return true;
}

void w_Layouter::designCanvas_SelectAll() {
    if (!lay || resize_) return;
    designedit::selectAll(*lay, selectedItem);
    updateEditArea();
    designCanvas_->update();
}

void w_Layouter::designCanvas_MouseUp(int x, int y) {
    // Ends a resize; the object keeps its last bounds.
    if (resize_) {
        // The box follows the pointer to the end; the selection stays as it is.
        resize_.reset();
        designCanvas_->setFocus(Qt::MouseFocusReason);
        updateEditArea();
        designCanvas_->update();
        return;
    }
    buttonDown_ = false;
    // The timer still running means release came before the delay: a click, judged with the
    // press's Shift state.
    if (pressTimer_->isActive()) {
        pressTimer_->stop();
        designedit::clickPress(selectedItem, pressShift_);
    }
    // The object under the release point, or 0, settles the selection.
    designedit::clickRelease(selectedItem, getLO(x, y));
    designCanvas_->setFocus(Qt::MouseFocusReason);
    updateEditArea();
    designCanvas_->update();
}

bool w_Layouter::designCanvas_KeyDown(int key) {
    // Every key but Backspace and Delete is reported used, so it stops at the surface.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return true;
    resize_.reset(); // its object may be among those going
    if (lay) designedit::deleteSelected(*lay, selectedItem);
    selectedItem.clear();
    updateEditArea();
    designCanvas_->update();
    return true;
}

void w_Layouter::designCanvas_GotFocus() {
    focusObject = kCanvas;
}

void w_Layouter::designCanvas_LostFocus() {
    focusObject.clear();
}

void w_Layouter::s_x_ValueChanged() {
    const int v = s_x_->value();
    // The pixels shift by the change: from 0 to 30 the content moves 30 left, and only the exposed
    // strip is repainted.
    designCanvas_->scroll(int(currXScroll - v), 0);
    currXScroll = v;
}

void w_Layouter::s_y_ValueChanged() {
    const int v = s_y_->value();
    designCanvas_->scroll(0, int(currYScroll - v));
    currYScroll = v;
}

void w_Layouter::l_fields_Change() {
    // The focused field is written back before the panel shows a new state.
    commitFocusedField();
    updateEditArea();
}

// ---- Drag and drop ----------------------------------------------------------------

void w_Layouter::runDrag(QMimeData* data) {
    // The hook replaces the system drag when set.
    if (startDrag) {
        startDrag(data);
        return;
    }
    auto* drag = new QDrag(designCanvas_);
    drag->setMimeData(data);
    // Copy and move are offered, copy preferred; exec returns when the drag ends.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Deleted later, once the drag's own events are done.
    drag->deleteLater();
}

bool w_Layouter::p_text_MouseDown() {
    runDrag(dragData(dragToken_, {designedit::textToolItem()}));
    // False: the placard leaves the press unaccepted.
    return false;
}

bool w_Layouter::p_line_MouseDown() {
    runDrag(dragData(dragToken_, {designedit::ruleToolItem()}));
    return false;
}

void w_Layouter::l_fields_ReturnKey(int row) {
    // The payload is "3" followed by the row number, as "312" for row 12.
    placeAtFreeSpot(QStringLiteral("3") + QString::number(row));
}

void w_Layouter::p_text_Activate() {
    placeAtFreeSpot(designedit::textToolItem().payload);
}

void w_Layouter::p_line_Activate() {
    placeAtFreeSpot(designedit::ruleToolItem().payload);
}

void w_Layouter::placeAtFreeSpot(const QString& payload) {
    commitFocusedField();
    if (!lay) return;
    // placeNew's failure becomes refused 1, which shows the no-band message.
    showPlacing(designedit::placeNew(*lay, selectedItem, db, payload) ? 0 : 1);
}

void w_Layouter::showPlacing(qint64 refused) {
    updateEditArea();
    scrollToSelection();
    designCanvas_->update();
    if (refused > 0) ui().msgBox(designedit::noBandMessage());
}

void w_Layouter::scrollToSelection() {
    // Follows the first selected object only.
    if (!lay || selectedItem.isEmpty() || !lay->lo.inRange(selectedItem[1])) return;
    const LayoutObject& o = *lay->lo[selectedItem[1]];
    // Scrolls the least needed. With value 100 and view 249, a start of 50 sets 50; a start of 400
    // and length 20 ends at 420, beyond 349, so the value becomes min(400, 171) = 171 and the
    // object sits at the bottom edge. Both are clamped to the bar's range.
    const auto follow = [](QScrollBar* bar, qint64 start, qint64 length, int view) {
        const qint64 end = start + std::max<qint64>(length, 1);
        if (start < bar->value())
            bar->setValue(int(std::clamp<qint64>(start, 0, bar->maximum())));
        else if (end > bar->value() + view)
            bar->setValue(int(std::clamp<qint64>(std::min(start, end - view), 0, bar->maximum())));
    };
    follow(s_x_, o.x, o.w, designCanvas_->width());
    // The vertical position is the object's band top plus its y.
    follow(s_y_, designedit::bandTop(*lay, o) + o.y, o.h, designCanvas_->height());
}

bool w_Layouter::l_fields_DragRow(int row, const QPoint& pointerInRow, const QSize& rowSize) {
    // The negated offset places the pointer inside the new object where it held the row.
    runDrag(
        dragData(dragToken_, {designedit::fieldRowItem(row, -pointerInRow.x(), -pointerInRow.y(),
                                                       rowSize.width(), rowSize.height())}));
    // True tells the list the drag was handled.
    return true;
}

void w_Layouter::designCanvas_DropObject(const QMimeData* data, const QPoint& pos) {
    commitFocusedField();
    if (!lay || !data) return;
    const auto drag = designedit::decodeDrag(data->data(designedit::kMimeType));
    // The token is checked again here, as the canvas passes the data on.
    if (!drag || drag->token != dragToken_) return;
    // What was dropped is selected, and the keys act on it at once.
    designCanvas_->setFocus(Qt::OtherFocusReason);
    // The items are placed relative to the drop point and the scroll; refused counts those placed
    // in no band.
    const qint64 refused = designedit::dropItems(
        *lay, selectedItem, db, designedit::dropItemsAt(drag->items, pos.x(), pos.y()),
        s_x_->value(), s_y_->value(), pos.x(), pos.y());
    updateEditArea();
    // A repair may change the selection, so the panel is filled again.
    if (designedit::repairAfterDrop(*lay, selectedItem)) updateEditArea();
    designCanvas_->update();
    if (refused > 0) ui().msgBox(designedit::noBandMessage());
}

// ---- Property panel ---------------------------------------------------------------

void w_Layouter::updateEditArea() {
    if (!lay) return;
    // Setting the font row below fires p_Font_Change; with this set, updateLayout writes nothing.
    externalchange = true;
    // Only head and detail are refreshed here; the other layout fields keep their text.
    e_head_->setText(QString::number(lay->headheight));
    e_detail_->setText(QString::number(lay->detailheight));

    const designedit::PanelState p = designedit::panelFor(*lay, selectedItem, fonts_);
    const std::pair<QLineEdit*, const QString*> box[] = {
        {e_x_, &p.x}, {e_y_, &p.y}, {e_w_, &p.w}, {e_h_, &p.h}};
    for (const auto& [e, text] : box) {
        e->setText(*text);
        e->setEnabled(p.boxEnabled);
    }
    e_text_->setText(p.text);
    e_size_->setText(p.size);
    // A fixed text can be resized but not edited.
    e_text_->setEnabled(p.textEnabled && !p.textFixed);
    e_size_->setEnabled(p.textEnabled);
    const int unlisted = showUnlistedFont(p.unlistedFont);
    // A font the list lacks takes its own row over fontRow.
    p_Font_->setCurrentIndex(unlisted >= 0 ? unlisted : int(p.fontRow));
    p_Font_->setEnabled(p.textEnabled);
    externalchange = false;
}

// Rows past the installed fonts, the last separator and caption, are removed first. With 5
// installed fonts a stored unlisted font adds a separator at row 5 and its caption at 6, which is
// returned; -1 when none.
int w_Layouter::showUnlistedFont(const std::optional<QString>& stored) {
    const int installed = int(fonts_.count());
    while (p_Font_->count() > installed)
        p_Font_->removeItem(p_Font_->count() - 1);
    if (!stored) return -1;
    const QString drawn = drawnFamily(*stored);
    p_Font_->insertSeparator(installed);
    p_Font_->addItem(designedit::unlistedFontCaption(*stored, drawn));
    const int row = p_Font_->count() - 1;
    QFont italic = p_Font_->font();
    italic.setItalic(true);
    p_Font_->setItemData(row, italic, Qt::FontRole);
    p_Font_->setItemData(row,
                         (stored->isEmpty() ? QStringLiteral("No font is set")
                                            : *stored + QStringLiteral(" is not installed")) +
                             QStringLiteral("; the text is drawn with ") + drawn +
                             QStringLiteral(". Choose a font above to replace it."),
                         Qt::ToolTipRole);
    return row;
}

void w_Layouter::updateLayout() {
    // The panel is written into the objects it shows: a field's lost focus
    // comes before a press on the surface changes the selection, and every other
    // refill writes the focused field back first. So the surface's focus needs
    // no check here, and a font picked while the surface has the focus is kept.
    if (externalchange || !lay) return;
    designedit::PanelState p;
    p.x = e_x_->text();
    p.y = e_y_->text();
    p.w = e_w_->text();
    p.h = e_h_->text();
    p.text = e_text_->text();
    p.size = e_size_->text();
    // The row of a font the list lacks lies past the installed ones: no font is written.
    p.fontRow = p_Font_->currentIndex();
    // Returns the names of the fields whose numbers were refused.
    const auto refused = designedit::writeBack(*lay, selectedItem, p, fonts_, QLocale());
    designCanvas_->update();
    if (refused.isEmpty()) return;
    // The refused fields show their old values again before the message box
    // takes the focus, so its focus change finds nothing left to refuse.
    updateEditArea();
    for (const QString& field : refused)
        ui().msgBox(designedit::panelNumberMessage(field, designedit::kPageNumbers, QLocale()));
}

void w_Layouter::e_LayoutName_TextChange() {
    // The name is updated with every keystroke, made safe by layoutSafeText.
    if (lay) lay->name = layoutSafeText(e_LayoutName_->text());
}

void w_Layouter::e_x_LostFocus() {
    updateLayout();
}
void w_Layouter::e_y_LostFocus() {
    updateLayout();
}
void w_Layouter::e_w_LostFocus() {
    updateLayout();
}
void w_Layouter::e_h_LostFocus() {
    updateLayout();
}
void w_Layouter::e_text_LostFocus() {
    updateLayout();
}
void w_Layouter::e_size_LostFocus() {
    updateLayout();
}
void w_Layouter::p_Font_Change() {
    // The row of a font the list lacks explains itself while it is shown.
    p_Font_->setToolTip(p_Font_->currentData(Qt::ToolTipRole).toString());
    updateLayout();
}

// For the layout-wide numbers: unchanged text writes nothing; parsed text is stored through the
// member pointer, and a repaint follows only where the surface draws it.
void w_Layouter::layoutHalfLostFocus(QLineEdit* field, qint64 Layout::*property, bool repaint,
                                     const QString& name, designedit::NumberRange range) {
    if (!lay) return;
    const QString was = QString::number((*lay).*property);
    if (field->text() == was) return;
    const auto n = designedit::panelNumber(field->text(), range, QLocale());
    if (!n) {
        // Put back first: the message box's focus change must find the old value.
        field->setText(was);
        ui().msgBox(designedit::panelNumberMessage(name, range, QLocale()));
        return;
    }
    (*lay).*property = *n;
    if (repaint) designCanvas_->update();
}

void w_Layouter::e_head_LostFocus() {
    layoutHalfLostFocus(e_head_, &Layout::headheight, true, QStringLiteral("head"),
                        designedit::kPageNumbers);
}
void w_Layouter::e_detail_LostFocus() {
    layoutHalfLostFocus(e_detail_, &Layout::detailheight, true, QStringLiteral("detail"),
                        designedit::kPageNumbers);
}
void w_Layouter::e_foot_LostFocus() {
    layoutHalfLostFocus(e_foot_, &Layout::footheight, true, QStringLiteral("foot"),
                        designedit::kPageNumbers);
}
void w_Layouter::e_width_LostFocus() {
    layoutHalfLostFocus(e_width_, &Layout::width, true, QStringLiteral("width"),
                        designedit::kPageNumbers);
}
void w_Layouter::e_overW_LostFocus() {
    layoutHalfLostFocus(e_overW_, &Layout::overlapW, false, QStringLiteral("overlap w"),
                        designedit::kOverlapNumbers);
}
void w_Layouter::e_overH_LostFocus() {
    layoutHalfLostFocus(e_overH_, &Layout::overlapH, false, QStringLiteral("overlap h"),
                        designedit::kOverlapNumbers);
}

void w_Layouter::PushButton1_Action() {
    // The document's page setup, which this changes as Page setup does.
    const auto chosen = choosePageSettings(pageSettings_);
    if (!chosen) return;
    pageSettings_ = *chosen;
    showPrintableArea();
    // The caller is told, so it can store the new settings.
    emit pageSettingsChosen(pageSettings_);
}

void w_Layouter::showPrintableArea() {
    // Settings whose printer is gone print on the default page, as they show here.
    QtPrinterSetup setup;
    loadPageSettings(setup, pageSettings_);
    s_printarea_->setText(QStringLiteral("w: ") + QString::number(setup.printableWidth()) +
                          QStringLiteral(",h: ") + QString::number(setup.printableHeight()));
}

void w_Layouter::commitFocusedField() {
    // Any focused widget that is no panel field writes nothing.
    fieldLostFocus(focusWidget());
}

// Maps a panel field to its lost-focus handler; anything else is ignored.
void w_Layouter::fieldLostFocus(const QObject* field) {
    if (!field) return;
    if (field == e_x_)
        e_x_LostFocus();
    else if (field == e_y_)
        e_y_LostFocus();
    else if (field == e_w_)
        e_w_LostFocus();
    else if (field == e_h_)
        e_h_LostFocus();
    else if (field == e_text_)
        e_text_LostFocus();
    else if (field == e_size_)
        e_size_LostFocus();
    else if (field == e_head_)
        e_head_LostFocus();
    else if (field == e_detail_)
        e_detail_LostFocus();
    else if (field == e_foot_)
        e_foot_LostFocus();
    else if (field == e_width_)
        e_width_LostFocus();
    else if (field == e_overW_)
        e_overW_LostFocus();
    else if (field == e_overH_)
        e_overH_LostFocus();
}

bool w_Layouter::eventFilter(QObject* watched, QEvent* event) {
    // Every loss of focus writes back, also to a dialog or another window:
    // typed input is never dropped.
    if (event->type() == QEvent::FocusOut) fieldLostFocus(watched);
    // Return applies a panel field as leaving it does, and goes no further: it
    // is no OK.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fieldLostFocus(watched);
            // Consumed, so the key goes to no button and does not end the dialog.
            return true;
        }
    }
    return ButtonDialog::eventFilter(watched, event);
}
