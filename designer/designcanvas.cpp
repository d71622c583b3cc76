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

DesignCanvas::DesignCanvas(w_Layouter* window, QWidget* parent) : QWidget(parent), window_(window) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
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
    if (event->button() != Qt::LeftButton || !window_) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    pressAccepted_ = window_->mycanvas_MouseDown(p.x(), p.y());
    event->setAccepted(pressAccepted_);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAccepted_ || !window_)
        return QWidget::mouseReleaseEvent(event);
    pressAccepted_ = false;
    const QPoint p = event->position().toPoint();
    window_->mycanvas_MouseUp(p.x(), p.y());
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    // Escape goes on to the window, which cancels; every other key stops here.
    if (event->key() == Qt::Key_Escape || !window_) return event->ignore();
    event->setAccepted(window_->mycanvas_KeyDown(event->key()));
}

void DesignCanvas::focusInEvent(QFocusEvent* event) {
    if (window_) window_->mycanvas_GotFocus();
    QWidget::focusInEvent(event);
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
    if (!ours(event->mimeData())) return event->ignore();
    window_->mycanvas_DropObject(event->mimeData(), event->position().toPoint());
    event->acceptProposedAction();
}

// ---- Tools --------------------------------------------------------------------

ToolPlacard::ToolPlacard(std::function<bool()> onPress, QWidget* parent)
    : QFrame(parent), onPress_(std::move(onPress)) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFocusPolicy(Qt::NoFocus);
}

void ToolPlacard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    event->setAccepted(onPress_ ? onPress_() : false);
}

void LineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 0, width() - 1, height() - 1);
}

// ---- Field list ---------------------------------------------------------------

FieldList::FieldList(w_Layouter* window, QWidget* parent) : QListWidget(parent), window_(window) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
}

void FieldList::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
}

void FieldList::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !window_) return;
    const QRect r = visualRect(index);
    window_->l_fields_DragRow(index.row(), pressPos_ - r.topLeft(), r.size());
}
