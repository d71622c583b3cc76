#include "platform/widgets/onscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QRect keepOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available) {
    if (!available.isValid()) return QRect(wanted.topLeft(), wanted.size().expandedTo(minimum));
    const int w = std::min(std::max(wanted.width(), minimum.width()), available.width());
    const int h = std::min(std::max(wanted.height(), minimum.height()), available.height());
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

} // namespace platform
