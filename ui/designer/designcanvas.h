#pragma once
// The designer's own controls: the design surface, the two tool placards and
// the field list whose rows can be dragged. They signal their events; the
// designer window connects to them.

#include <QFrame>
#include <QListWidget>
#include <QWidget>
#include <functional>

class QMimeData;
namespace platform {
class Graphics;
}

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    // dragToken: what the designer's own drags carry; only they may drop here.
    DesignCanvas(quint64 dragToken, QWidget* parent);
    // The window is going: its events stop here from now on.
    void detach() { blockSignals(true); }

signals:
    void painted(platform::Graphics& g);
    // A left press at (x, y); a receiver that takes it sets *accepted.
    void pressed(int x, int y, bool* accepted);
    // The left button of a taken press went up at (x, y).
    void released(int x, int y);
    // A key other than the arrows and Escape; a receiver that uses it sets *used.
    void keyPressed(int key, bool* used);
    void gotFocus();
    void lostFocus();
    // One of the designer's own drags was dropped at pos.
    void dropped(const QMimeData* data, const QPoint& pos);
    // The pointer moved over the surface, with the buttons held.
    void mouseMoved(const QPoint& position, Qt::MouseButtons buttons);
    // An arrow key: the selection is to move by (dx, dy), 10 points with Shift.
    void moveKey(int dx, int dy);
    // Tab (forward) or Shift+Tab: the selection is to step to the next or
    // previous object; a receiver that does sets *used, else the focus moves on.
    void stepKey(bool forward, bool* used);
    // Ctrl+A: every object is to be selected.
    void selectAllKey();

protected:
    // Tab and Shift+Tab step through the objects; Ctrl+Tab and Ctrl+Shift+Tab
    // move the focus on, as Tab does in a surface without objects.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool ours(const QMimeData* data) const;
    quint64 dragToken_;
    bool pressAccepted_ = false;
};

// A bordered placard holding a tool's picture; a press on it starts a drag.
// It takes the focus from Tab, and Return, Enter or Space then use the tool.
class ToolPlacard : public QFrame {
    Q_OBJECT
public:
    ToolPlacard(std::function<bool()> onPress, QWidget* parent);

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<bool()> onPress_;
};

// The picture of the rule tool: one black line from corner to corner.
class LineShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The field list: one row per field; dragging a row offers it to the designer,
// and so does Return on the current row.
class FieldList : public QListWidget {
    Q_OBJECT
public:
    explicit FieldList(QWidget* parent);
    void detach() { blockSignals(true); }

signals:
    void returnPressed(int row);
    // A row is being dragged, held at pointerInRow of a row of rowSize.
    void rowDragged(int row, const QPoint& pointerInRow, const QSize& rowSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPoint pressPos_;
};
