#pragma once
// Small set-up helpers for controls placed by code.

#include <QFont>
#include <QPushButton>
#include <QWidget>

namespace platform {

// A font size in pixels, as the windows are designed in pixels.
inline void setPixelFont(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// A push button that Return never presses: Qt would otherwise press whichever
// button has the focus (or the dialog's first one).
inline QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace platform
