#pragma once
// Remembered window geometry comes from documents and may have been saved on
// another screen, or be empty: keep a window reachable and usable.

#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The rectangle with its size raised to minimum, then limited to available
// (the screen wins where the two disagree), then moved so that it lies wholly
// within available.
QRect keepOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available);

// The same within the available area of the screen under the rectangle's
// centre; where no screen is, that of window's screen or the primary one.
QRect keepOnScreen(const QRect& wanted, const QSize& minimum, const QWidget* window = nullptr);

} // namespace platform
