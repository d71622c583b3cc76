#include "ui/docwindow/layoutcanvas.h"

#include "platform/gui/graphics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

LayoutCanvas::LayoutCanvas(QWidget* parent) : QWidget(parent) {
    // Clicks and Tab give it the keyboard, so the keys scroll what it shows.
    setFocusPolicy(Qt::StrongFocus);
}

void LayoutCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::PainterGraphics g(painter, width(), height());
    emit painted(g);
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressAccepted_ = true;
    event->accept();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAccepted_)
        return QWidget::mouseReleaseEvent(event);
    pressAccepted_ = false;
    const QPoint p = event->position().toPoint();
    emit clicked(p.x(), p.y());
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event) {
    bool used = false;
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        emit keyPressed(event->key(), &used);
    if (!used) QWidget::keyPressEvent(event);
}

void LayoutCanvas::wheelEvent(QWheelEvent* event) {
    // Touchpads send many small deltas: whole notches of 120 units make rows.
    // Turning the wheel toward the user (negative angle) goes to later records.
    // Shift turns an upright wheel sideways, as elsewhere on the desktop.
    QPoint angle = event->angleDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && angle.x() == 0) angle = QPoint(angle.y(), 0);
    wheelRest_ += angle.y();
    sidewaysRest_ += angle.x();
    const int notches = wheelRest_ / 120;
    const int sideNotches = sidewaysRest_ / 120;
    wheelRest_ -= notches * 120;
    sidewaysRest_ -= sideNotches * 120;
    if (notches == 0 && sideNotches == 0) {
        event->accept();
        return;
    }
    const int rows = -notches * QApplication::wheelScrollLines();
    const int pixels = -sideNotches * QApplication::wheelScrollLines() * kPixelsPerLine;
    emit wheelTurned(pixels, rows);
    event->accept();
}
