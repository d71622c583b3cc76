#pragma once
// Remembered window geometry comes from documents and may have been saved on
// another screen, or be empty: keep a window reachable and usable. A window's
// designed size may be larger than a small or scaled screen: fit it too.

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

// Fits a window that is about to be shown into the available area of the
// screen it opens on (its parent's, else the one under its place, else its
// own): its size, and a minimum size larger than that area, are limited to
// the area less the window's frame; a window placed by code is moved wholly
// onto it. A dialog without a place is then centred as usual.
void fitToScreen(QWidget* window);

// From now on every window and dialog is fitted as it is shown, Qt's own
// dialogs and message boxes included. Needs the application object.
void fitWindowsToScreen();

} // namespace platform
