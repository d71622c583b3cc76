#pragma once
// Windows are laid out with absolute positions and sizes for a design size;
// when the container is resized each control keeps the distance of its locked
// edges to the same edges of the container. Locked left and right stretches a
// control, locked right only moves it; the same holds for top and bottom.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform {

enum EdgeLock { LockNone = 0, LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// Where a control with the given design rectangle and locks stands in a
// container of size now, the design size being design.
QRect lockedGeometry(const QRect& designRect, int locks, const QSize& design, const QSize& now);

class EdgeLocks : public QObject {
public:
    // Watches the container's resizes; controls are positioned in its coordinates.
    EdgeLocks(QWidget* container, const QSize& designSize);

    // Places the control and keeps it placed by its locks from now on.
    void add(QWidget* control, const QRect& designRect, int locks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    struct Entry {
        QPointer<QWidget> control;
        QRect rect;
        int locks;
    };
    QWidget* container_;
    QSize design_;
    QList<Entry> entries_;
};

} // namespace platform
