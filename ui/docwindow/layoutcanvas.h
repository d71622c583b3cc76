#pragma once
// The layout view's drawing surface. It signals paint, click, wheel and key
// events; the layout page draws the bands through platform::Graphics.

#include <QWidget>

namespace platform {
class Graphics;
}

class LayoutCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LayoutCanvas(QWidget* parent);

signals:
    void painted(platform::Graphics& g);
    // A left click ended at (x, y).
    void clicked(int x, int y);
    // Rows (dy) and pixels sideways (dx) to scroll by.
    void wheelTurned(int dx, int dy);
    // A key without Ctrl, Alt or Meta; a receiver that uses it sets *used.
    void keyPressed(int key, bool* used);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressAccepted_ = false;
    int wheelRest_ = 0;                       // angle units not yet turned into rows
    int sidewaysRest_ = 0;                    // the same for the sideways wheel
    static constexpr int kPixelsPerLine = 20; // one sideways wheel line
};
