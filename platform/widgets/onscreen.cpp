/*
 * Keeps windows inside a screen's available area. keepOnScreen limits a rectangle's size first and
 * then its position. fitToScreen applies this to a real window: it shrinks the size and the
 * minimum size to the area less the frame, and moves a window placed by code. fitWindowsToScreen
 * installs one application-wide filter that fits each non-popup window on its Show event.
 */
#include "platform/widgets/onscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

QRect keepOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available) {
    // With no screen geometry there is nothing to clamp against, so only the minimum is applied.
    if (!available.isValid()) return QRect(wanted.topLeft(), wanted.size().expandedTo(minimum));
    const int w = std::min(std::max(wanted.width(), minimum.width()), available.width());
    const int h = std::min(std::max(wanted.height(), minimum.height()), available.height());
    // Example: with an available area 1920 wide at x 0, a width of 800 and a wanted x of 1500, x
    // is clamped to 0..1120 and gives 1120. The width was limited first, so the upper bound never
    // falls below available.x().
    const int x = std::clamp(wanted.x(), available.x(), available.x() + available.width() - w);
    const int y = std::clamp(wanted.y(), available.y(), available.y() + available.height() - h);
    return QRect(x, y, w, h);
}

QRect keepOnScreen(const QRect& wanted, const QSize& minimum, const QWidget* window) {
    const QScreen* s = QGuiApplication::screenAt(wanted.center());
    if (!s && window) s = window->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return keepOnScreen(wanted, minimum, s ? s->availableGeometry() : QRect());
}

namespace {

const QScreen* screenOf(const QWidget* window) {
    // A child window opens on its parent window's screen; a window moved by code goes by the
    // screen under its centre.
    if (const QWidget* parent = window->parentWidget()) return parent->window()->screen();
    if (window->testAttribute(Qt::WA_Moved))
        if (const QScreen* s = QGuiApplication::screenAt(window->geometry().center())) return s;
    return window->screen();
}

class ScreenFit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window is mapped and before a dialog centres itself.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !w->windowFlags().testFlag(Qt::Popup)) fitToScreen(w);
        }
        // The event is never swallowed: the window shows as usual once fitted.
        return false;
    }
};

} // namespace

void fitToScreen(QWidget* window) {
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // Known once the window was mapped under a window manager; else none.
    const QMargins frame =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // At least 1x1, so a frame larger than the area never yields an empty or negative size.
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize minimum = window->minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window->setMinimumSize(minimum.boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    if (window->testAttribute(Qt::WA_Moved)) {
        const QRect placed =
            keepOnScreen(QRect(window->pos(), window->size().grownBy(frame)), QSize(), available);
        if (placed.topLeft() != window->pos()) window->move(placed.topLeft());
    }
}

void fitWindowsToScreen() {
    // QPointer clears itself if the filter is destroyed, so a later call installs a new one; while
    // one lives, further calls do nothing.
    static QPointer<ScreenFit> fit;
    if (fit || !QCoreApplication::instance()) return;
    fit = new ScreenFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(fit);
}

} // namespace platform
