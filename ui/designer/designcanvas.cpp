/*
 * Implements the designer's own widgets as thin event translators. DesignCanvas turns paint,
 * mouse, key, focus and drop events into signals, and a receiver reports back through a bool
 * pointer whether it took a press, a key or a Tab step; what it leaves goes on to the parent or to
 * focus handling. Once detach blocks its signals, its handlers fall back to the base class or
 * return early. Drops count only when the payload decodes and carries the token the canvas was
 * built with. ToolPlacard runs its press callback and emits activated on Return, Enter or Space;
 * FieldList remembers where a press landed so startDrag can report the pointer's offset within the
 * dragged row.
 */
#include "ui/designer/designcanvas.h"

#include "designer/designedit.h"
#include "platform/gui/graphics.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Covers both the main Return key and the keypad's Enter.
bool isReturn(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

DesignCanvas::DesignCanvas(quint64 dragToken, QWidget* parent)
    : QWidget(parent), dragToken_(dragToken) {
    setFocusPolicy(Qt::StrongFocus);
    // The surface is not marked opaque: its painting need not cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The pointer shape tells where a handle is before the button goes down.
    setMouseTracking(true);
}

bool DesignCanvas::event(QEvent* event) {
    // After detach every event takes the plain widget handling.
    if (signalsBlocked()) return QWidget::event(event);
    // Accepting the override makes Qt deliver Ctrl+A here as a key press instead of firing a
    // shortcut; keyPressEvent then emits selectAllKey.
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+A selects the objects here, whatever a menu binds it to.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    // Tab is caught here because QWidget::event uses Tab and Backtab to move the focus before
    // keyPressEvent would see them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab, backtab = key->key() == Qt::Key_Backtab;
        // Alt+Tab is left to the window system.
        if ((tab || backtab) && !(key->modifiers() & Qt::AltModifier)) {
            // Shift+Tab usually arrives as Backtab, so forward is false for it; for Tab with Shift
            // it is false as well.
            const bool forward = tab && !(key->modifiers() & Qt::ShiftModifier);
            bool used = false;
            // With Ctrl no step is offered, used stays false, and the focus moves on.
            if (!(key->modifiers() & Qt::ControlModifier)) emit stepKey(forward, &used);
            if (!used) focusNextPrevChild(forward);
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    if (signalsBlocked()) return;
    QPainter painter(this);
    // The painter is wrapped at the widget's size; receivers draw through that wrapper.
    platform::PainterGraphics g(painter, width(), height());
    emit painted(g);
    if (hasFocus()) {
        // The focus ring: the surface takes keys (Backspace) only while it has the focus.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the 1-pixel pen's right and bottom edges stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || signalsBlocked())
        return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // Reset before each press, so a release is forwarded only for a press taken this time.
    pressAccepted_ = false;
    emit pressed(p.x(), p.y(), &pressAccepted_);
    // An untaken press is ignored and goes on to the parent.
    event->setAccepted(pressAccepted_);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint(), event->buttons());
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Releases of presses the receiver refused, or of other buttons, go to the base class.
    if (event->button() != Qt::LeftButton || !pressAccepted_ || signalsBlocked())
        return QWidget::mouseReleaseEvent(event);
    pressAccepted_ = false;
    const QPoint p = event->position().toPoint();
    emit released(p.x(), p.y());
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    // Escape goes on to the window, which cancels; every other key stops here.
    if (event->key() == Qt::Key_Escape || signalsBlocked()) return event->ignore();
    if (event->matches(QKeySequence::SelectAll)) {
        emit selectAllKey();
        return event->accept();
    }
    // Shift+Left gives moveKey(-10, 0), Left alone moveKey(-1, 0).
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        emit moveKey(-step, 0);
        break;
    case Qt::Key_Right:
        emit moveKey(step, 0);
        break;
    case Qt::Key_Up:
        emit moveKey(0, -step);
        break;
    case Qt::Key_Down:
        emit moveKey(0, step);
        break;
    // A key no receiver uses is ignored, so it travels on to the parent.
    default: {
        bool used = false;
        emit keyPressed(event->key(), &used);
        event->setAccepted(used);
        return;
    }
    }
    event->accept();
}

// Repainted so the focus ring appears or disappears.
void DesignCanvas::focusInEvent(QFocusEvent* event) {
    emit gotFocus();
    QWidget::focusInEvent(event);
    update();
}

void DesignCanvas::focusOutEvent(QFocusEvent* event) {
    emit lostFocus();
    QWidget::focusOutEvent(event);
    update();
}

// False for null data, for a detached canvas, for another format, or for a payload that fails to
// decode or carries another token.
bool DesignCanvas::ours(const QMimeData* data) const {
    if (signalsBlocked() || !data || !data->hasFormat(designedit::kMimeType)) return false;
    const auto d = designedit::decodeDrag(data->data(designedit::kMimeType));
    return d && d->token == dragToken_;
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (ours(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (ours(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    if (!ours(event->mimeData())) return event->ignore();
    // The position is in canvas pixels, before any scrolling.
    emit dropped(event->mimeData(), event->position().toPoint());
    event->acceptProposedAction();
}

// ---- Tools --------------------------------------------------------------------

ToolPlacard::ToolPlacard(std::function<bool()> onPress, QWidget* parent)
    : QFrame(parent), onPress_(std::move(onPress)) {
    // A raised panel frame, so it looks like a button.
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // A click starts a drag and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void ToolPlacard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    // The press is accepted only when the callback returns true; without a callback it is refused.
    event->setAccepted(onPress_ ? onPress_() : false);
}

void ToolPlacard::keyPressEvent(QKeyEvent* event) {
    // Other keys go to the frame.
    if (!isReturn(event) && event->key() != Qt::Key_Space) return QFrame::keyPressEvent(event);
    emit activated();
    event->accept();
}

void ToolPlacard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    // A 2-pixel ring, inset by 1, stays inside the frame.
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ToolPlacard::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void ToolPlacard::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

void LineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    // One pixel in from the far edges, so the line ends inside the widget.
    p.drawLine(0, 0, width() - 1, height() - 1);
}

// ---- Field list ---------------------------------------------------------------

FieldList::FieldList(QWidget* parent) : QListWidget(parent) {
    // One row at a time, drags out only, offered as copies; there is no horizontal scroll bar.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

void FieldList::mousePressEvent(QMouseEvent* event) {
    // Stored before the base class acts, so startDrag can find where in the row the pointer is
    // held.
    pressPos_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
}

void FieldList::keyPressEvent(QKeyEvent* event) {
    // Not the view's activation: styles that activate on a single click would
    // place a field at every click on a row.
    if (!isReturn(event)) return QListWidget::keyPressEvent(event);
    // With no current row, Return does nothing more but is still consumed.
    if (currentIndex().isValid()) emit returnPressed(currentIndex().row());
    event->accept();
}

// Replaces the view's own drag: instead of packing items it reports the row and the pointer
// offset. A press at (40, 57) on a row whose rectangle starts at (0, 50) gives the offset (40, 7).
void FieldList::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    // No current row, or a detached list, starts nothing.
    if (!index.isValid() || signalsBlocked()) return;
    const QRect r = visualRect(index);
    emit rowDragged(index.row(), pressPos_ - r.topLeft(), r.size());
}
