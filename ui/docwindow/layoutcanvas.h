#pragma once
// The layout view's drawing surface. It hands paint, mouse and wheel events to
// the document window, which draws the bands through platform::Graphics.

#include <QWidget>

class w_Base;

class LayoutCanvas : public QWidget {
public:
    LayoutCanvas(w_Base* window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    w_Base* window_;
    bool pressAccepted_ = false;
    int wheelRest_ = 0;                       // angle units not yet turned into rows
    int sidewaysRest_ = 0;                    // the same for the sideways wheel
    static constexpr int kPixelsPerLine = 20; // one sideways wheel line
};
