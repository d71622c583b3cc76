/*
 * lockedGeometry moves or stretches a design rectangle by the difference between the container's
 * size and its design size. EdgeLocks keeps each control's design rectangle and locks, and
 * reapplies them all on every resize of the container it filters. The geometry is always worked
 * out from the design rectangle, so repeated resizes never build up drift.
 */
#include "platform/widgets/edgelocks.h"

#include <QEvent>
#include <QWidget>

namespace platform {

QRect lockedGeometry(const QRect& r, int locks, const QSize& design, const QSize& now) {
    const int dw = now.width() - design.width();
    const int dh = now.height() - design.height();
    QRect g = r;
    // Design 400×300, now 500×300: with left and right locked, (10,20 100×30) becomes 200 wide;
    // with right only locked, it moves to x 110. The clamp stops a container smaller than the
    // design from giving a negative width.
    if ((locks & LockLeft) && (locks & LockRight))
        g.setWidth(std::max(0, r.width() + dw));
    else if (locks & LockRight)
        g.moveLeft(r.left() + dw);
    if ((locks & LockTop) && (locks & LockBottom))
        g.setHeight(std::max(0, r.height() + dh));
    else if (locks & LockBottom)
        g.moveTop(r.top() + dh);
    return g;
}

EdgeLocks::EdgeLocks(QWidget* container, const QSize& designSize)
    : QObject(container), container_(container), design_(designSize) {
    container->installEventFilter(this);
}

void EdgeLocks::add(QWidget* control, const QRect& designRect, int locks) {
    entries_.append({control, designRect, locks});
    control->setGeometry(lockedGeometry(designRect, locks, design_, container_->size()));
}

void EdgeLocks::apply() {
    const QSize now = container_->size();
    // A control that has been destroyed reads as null through QPointer and is skipped, though its
    // entry stays in the list.
    for (const Entry& e : std::as_const(entries_))
        if (e.control) e.control->setGeometry(lockedGeometry(e.rect, e.locks, design_, now));
}

bool EdgeLocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) apply();
    // The event is never consumed, so the container still gets its resize.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
