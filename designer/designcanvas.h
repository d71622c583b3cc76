#pragma once
// The designer's own controls: the design surface, the two tool placards and
// the field list whose rows can be dragged. Each hands its events to w_Layouter;
// what they gained for resizing and for the keyboard they signal.

#include <QFrame>
#include <QListWidget>
#include <QWidget>
#include <functional>

class w_Layouter;

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    DesignCanvas(w_Layouter* window, QWidget* parent);
    // The window is going: its events stop here from now on.
    void detach() { window_ = nullptr; }

signals:
    // The pointer moved over the surface, with the buttons held.
    void mouseMoved(const QPoint& position, Qt::MouseButtons buttons);
    // An arrow key: the selection is to move by (dx, dy), 10 points with Shift.
    void moveKey(int dx, int dy);

protected:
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
    bool ours(const class QMimeData* data) const;
    w_Layouter* window_;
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
    FieldList(w_Layouter* window, QWidget* parent);
    void detach() { window_ = nullptr; }

signals:
    void returnPressed(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    w_Layouter* window_;
    QPoint pressPos_;
};
