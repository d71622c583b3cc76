#pragma once
// The document window's second page: the current layout drawn for the shown
// records, its popup and buttons, scrolling, and clicks that highlight and open
// records. Highlight and current row are positions in the shown set.

#include "document/document.h"

#include <QObject>
#include <functional>
#include <limits>

class LayoutCanvas;
class QComboBox;
class QScrollBar;
class QToolButton;
class Zelvobase;
struct PagePlace;
namespace platform {
class Graphics;
}

class LayoutPage : public QObject {
    Q_OBJECT
public:
    // buildStandard rebuilds the layout "Standard" from the record list.
    LayoutPage(Document& doc, const PagePlace& place, int page, std::function<void()> buildStandard,
               QObject* parent);

    LayoutCanvas* layoutCanvas() const { return layoutCanvas_; }
    QScrollBar* s_y() const { return s_y_; }
    QScrollBar* s_x() const { return s_x_; }
    QComboBox* p_layout() const { return p_layout_; }
    QToolButton* LayoutNew() const { return layoutNew_; }
    QToolButton* LayoutDelete() const { return layoutDelete_; }
    QToolButton* LayoutEdit() const { return layoutEdit_; }
    // The view's scroll position: the first shown row and the sideways offset.
    qint64 currYScroll() const { return currYScroll_; }
    qint64 currXScroll() const { return currXScroll_; }

    // The popup and scroll bars follow the document (the Standard layout rebuilt first).
    void refresh();
    // Back to the top left (a document just opened or made).
    void resetScroll();

    // Highlight and current row.
    void DeselectAll();
    void SetCr(qint64 n);
    void DrawSelRecord(qint64 n);

    // Events of the page's controls.
    void s_y_ValueChanged();
    void s_x_ValueChanged();
    void p_layout_Change();
    void layoutCanvas_Paint(platform::Graphics& g);
    void layoutCanvas_MouseUp(int x, int y);
    bool layoutCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    // Up, Down, Page Up, Page Down, Home and End scroll the rows, Left and Right
    // sideways; false for any other key.
    bool layoutCanvas_KeyDown(int key);
    void LayoutNew_Action();
    void LayoutDelete_Action();
    void LayoutEdit_Action();

    // The designer on a copy of the current layout, or on a new one (kind 0
    // empty, 1 standard, 2 a copy of layout source); taken back as one step.
    void editLayout(bool isNew, qint64 kind, qint64 source);

    // Detail bands that fit whole between the head and the foot band of the current
    // layout. A layout without detail height, or none at all, lets every shown record fit.
    qint64 rowsPerPage() const;
    // The right edge of the current layout's texts and fields, at least its page width.
    qint64 layoutRightEdge() const;

signals:
    // The record entry window is wanted for the current row (a record number).
    void recordOpened(int column);
    void statusChanged();

private:
    Zelvobase& db() const;
    bool showing() const;
    void drawHead(platform::Graphics& g, const Layout& l);
    void drawDetail(platform::Graphics& g, const Layout& l, qint64 n);
    void drawFoot(platform::Graphics& g, const Layout& l);

    Document& doc_;
    std::function<void()> buildStandard_;
    LayoutCanvas* layoutCanvas_ = nullptr;
    QScrollBar* s_y_ = nullptr;
    QScrollBar* s_x_ = nullptr;
    QComboBox* p_layout_ = nullptr;
    QToolButton* layoutNew_ = nullptr;
    QToolButton* layoutDelete_ = nullptr;
    QToolButton* layoutEdit_ = nullptr;
    qint64 currXScroll_ = 0;
    qint64 currYScroll_ = 0;
    bool refreshing_ = false;
    // The tick count of the last single click on a record in the layout view,
    // and that record (none after a click off the records); a second click on
    // it within the platform's double-click interval opens it.
    qint64 clickTicks_ = std::numeric_limits<qint64>::min() / 2;
    RecordRef clickRecord_;
};
