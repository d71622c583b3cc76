#pragma once
// Small set-up helpers for controls placed by code.

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <limits>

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

// `control`, named for tests and scripts, at a fixed place in its parent.
template <class T> T* placed(T* control, const QString& name, const QRect& geometry) {
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// A line edit that takes a value of any length: Qt's default limit would cut
// a long one merely by showing it.
inline QLineEdit* longLineEdit(const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

} // namespace platform
