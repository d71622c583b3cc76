/*
 * Passes the designer widgets' events on to w_Layouter. The design surface paints through the
 * window and hands it left-button presses and releases, focus changes and the keys it does not
 * handle itself; arrow keys become moveKey signals and pointer motion becomes mouseMoved. Drags
 * are accepted only when their data is in the designedit format and carries the window's current
 * dragToken, so drops from other sources are refused. The tool placards report presses through a
 * callback and Return, Enter or Space as activated. The field list gives the window the row, the
 * press offset within it and the row size when a drag starts. detach nulls the window pointer, and
 * each handler that uses the pointer checks it first.
 */
#include "designer/designcanvas.h"

#include "designer/w_layouter.h"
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

bool isReturn(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

DesignCanvas::DesignCanvas(w_Layouter* window, QWidget* parent) : QWidget(parent), window_(window) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The pointer shape tells where a handle is before the button goes down.
    setMouseTracking(true);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    if (!window_) return;
    QPainter painter(this);
    platform::PainterGraphics g(painter, width(), height());
    window_->mycanvas_Paint(g);
    if (hasFocus()) {
        // The focus ring: the surface takes keys (Backspace) only while it has the focus.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    // Presses with other buttons go to QWidget. The answer to a left press is kept, so that a
    // release is passed on only after a press the window accepted.
    if (event->button() != Qt::LeftButton || !window_) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    pressAccepted_ = window_->mycanvas_MouseDown(p.x(), p.y());
    event->setAccepted(pressAccepted_);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint(), event->buttons());
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAccepted_ || !window_)
        return QWidget::mouseReleaseEvent(event);
    // The flag is cleared first, so the next release needs a new accepted press.
    pressAccepted_ = false;
    const QPoint p = event->position().toPoint();
    window_->mycanvas_MouseUp(p.x(), p.y());
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    // Escape goes on to the window, which cancels; every other key stops here.
    if (event->key() == Qt::Key_Escape || !window_) return event->ignore();
    // Shift gives steps of 10, otherwise 1; for example, Shift+Left emits moveKey(-10, 0).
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
    default:
        // Every key other than an arrow goes to mycanvas_KeyDown. Its answer decides whether the
        // event is accepted here or travels on to the parent.
        event->setAccepted(window_->mycanvas_KeyDown(event->key()));
        return;
    }
    event->accept();
}

void DesignCanvas::focusInEvent(QFocusEvent* event) {
    if (window_) window_->mycanvas_GotFocus();
    QWidget::focusInEvent(event);
    // The repaint adds or removes the focus ring that paintEvent draws.
    update();
}

void DesignCanvas::focusOutEvent(QFocusEvent* event) {
    if (window_) window_->mycanvas_LostFocus();
    QWidget::focusOutEvent(event);
    update();
}

bool DesignCanvas::ours(const QMimeData* data) const {
    if (!window_ || !data || !data->hasFormat(designedit::kMimeType)) return false;
    const auto d = designedit::decodeDrag(data->data(designedit::kMimeType));
    // decodeDrag rejects malformed bytes, and a drag whose token is not the window's dragToken()
    // is turned away as well.
    return d && d->token == window_->dragToken();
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
    // The drop is the only drag event that changes the layout, so the data is checked again here
    // before the window acts on it.
    if (!ours(event->mimeData())) return event->ignore();
    window_->mycanvas_DropObject(event->mimeData(), event->position().toPoint());
    event->acceptProposedAction();
}

// ---- Tools --------------------------------------------------------------------

ToolPlacard::ToolPlacard(std::function<bool()> onPress, QWidget* parent)
    : QFrame(parent), onPress_(std::move(onPress)) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // A click starts a drag and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void ToolPlacard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    // Without a callback the press is refused, and the event travels on to the parent.
    event->setAccepted(onPress_ ? onPress_() : false);
}

void ToolPlacard::keyPressEvent(QKeyEvent* event) {
    // isReturn covers both Return and Enter. Every other key except Space gets the frame's normal
    // handling.
    if (!isReturn(event) && event->key() != Qt::Key_Space) return QFrame::keyPressEvent(event);
    emit activated();
    event->accept();
}

void ToolPlacard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel ring is inset by 1 so that its whole width stays inside the placard.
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
    // The end point is width()-1, height()-1, the last pixel column and row inside the widget.
    p.drawLine(0, 0, width() - 1, height() - 1);
}

// ---- Field list ---------------------------------------------------------------

FieldList::FieldList(w_Layouter* window, QWidget* parent) : QListWidget(parent), window_(window) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

void FieldList::mousePressEvent(QMouseEvent* event) {
    // The press point is kept for startDrag, which hands on its offset from the dragged row's top
    // left corner.
    pressPos_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
}

void FieldList::keyPressEvent(QKeyEvent* event) {
    // Not the view's activation: styles that activate on a single click would
    // place a field at every click on a row.
    if (!isReturn(event)) return QListWidget::keyPressEvent(event);
    if (currentIndex().isValid()) emit returnPressed(currentIndex().row());
    event->accept();
}

void FieldList::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !window_) return;
    const QRect r = visualRect(index);
    // This replaces QListWidget's own drag: nothing is dragged from here. The window gets the row,
    // the press offset and the row's size.
    window_->l_fields_DragRow(index.row(), pressPos_ - r.topLeft(), r.size());
}
