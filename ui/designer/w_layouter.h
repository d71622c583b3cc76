#pragma once
// The layout designer: a modal window that edits one layout copy on a design
// surface with three bands, a field list, two tools (text and rule) and a
// property panel. The layout work itself is done by designedit; this window
// turns events into those calls and keeps the panel in step.

#include "designer/designedit.h"
#include "layout/layout.h"
#include "model/onelist.h"
#include "model/zelvobase.h"

#include "platform/widgets/buttondialog.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPushButton;
class QScrollBar;
class QTimer;

namespace platform {
class Graphics;
} // namespace platform

class DesignCanvas;
class ToolPlacard;
class FieldList;

using LayoutRef = std::shared_ptr<Layout>;

class w_Layouter : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_Layouter(QWidget* parent = nullptr);
    ~w_Layouter() override;

    // Properties.
    ZelvobaseRef db;
    LayoutRef lay;
    bool externalchange = false;
    OneList<qint64> selectedItem;
    qint64 currXScroll = 0;
    qint64 currYScroll = 0;
    QString focusObject; // "Canvas" while the design surface holds the focus

    // Controls.
    QFrame* Rectangle1() const { return rectangle1_; }
    QScrollBar* s_x() const { return s_x_; }
    QScrollBar* s_y() const { return s_y_; }
    DesignCanvas* designCanvas() const { return designCanvas_; }
    QListWidget* l_fields() const;
    QLineEdit* e_LayoutName() const { return e_LayoutName_; }
    QLineEdit* e_x() const { return e_x_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* b_OK() const { return b_OK_; }
    QLineEdit* e_y() const { return e_y_; }
    QLineEdit* e_w() const { return e_w_; }
    QLineEdit* e_h() const { return e_h_; }
    QLineEdit* e_text() const { return e_text_; }
    QLineEdit* e_size() const { return e_size_; }
    QComboBox* p_Font() const { return p_Font_; }
    QLineEdit* e_head() const { return e_head_; }
    QLineEdit* e_detail() const { return e_detail_; }
    QLineEdit* e_foot() const { return e_foot_; }
    QLineEdit* e_width() const { return e_width_; }
    QPushButton* PushButton1() const { return pushButton1_; }
    QLabel* s_printarea() const { return s_printarea_; }
    QLineEdit* e_overW() const { return e_overW_; }
    QLineEdit* e_overH() const { return e_overH_; }
    ToolPlacard* p_text() const { return p_text_; }
    ToolPlacard* p_line() const { return p_line_; }

    // Handlers.
    void s_x_ValueChanged();
    void s_y_ValueChanged();
    // A drop at the surface point pos; data that this designer did not start is passed over.
    void designCanvas_DropObject(const QMimeData* data, const QPoint& pos);
    void designCanvas_MouseUp(int x, int y);
    bool designCanvas_MouseDown(int x, int y);
    void designCanvas_Paint(platform::Graphics& g);
    void designCanvas_Open();
    // Backspace and Delete delete the selection; every key counts as handled.
    bool designCanvas_KeyDown(int key);
    // Dragging a handle of the one selected object resizes it; with no button
    // held the pointer shows which way a handle under it resizes.
    void designCanvas_MouseMove(const QPoint& position, Qt::MouseButtons buttons);
    // An arrow key: the selected objects move by (dx, dy).
    void designCanvas_MoveKey(int dx, int dy);
    // Tab or Shift+Tab: the next or previous object alone is selected and
    // scrolled into sight. False when there is none: the focus moves on.
    bool designCanvas_StepKey(bool forward);
    // Ctrl+A: every object is selected.
    void designCanvas_SelectAll();
    void designCanvas_GotFocus();
    void designCanvas_LostFocus();
    void l_fields_Change();
    // pointer: the pointer's position relative to the dragged row's top left.
    bool l_fields_DragRow(int row, const QPoint& pointerInRow, const QSize& rowSize);
    // Return on a row: the field is placed at a free spot of the detail band.
    void l_fields_ReturnKey(int row);
    void e_LayoutName_TextChange();
    void e_x_LostFocus();
    void b_cancel_Action();
    void b_OK_Action();
    void e_y_LostFocus();
    void e_w_LostFocus();
    void e_h_LostFocus();
    void e_text_LostFocus();
    void e_size_LostFocus();
    void p_Font_Change();
    void e_head_LostFocus();
    void e_detail_LostFocus();
    void e_foot_LostFocus();
    void e_width_LostFocus();
    void PushButton1_Action();
    void e_overW_LostFocus();
    void e_overH_LostFocus();
    bool p_text_MouseDown();
    bool p_line_MouseDown();
    // Return or Space on a tool: its object at a free spot of the selection's
    // band, else of the first band with height.
    void p_text_Activate();
    void p_line_Activate();
    void Event_EnableMenuItems();
    void Event_Activate();
    // The close box: confirms like OK. Returns false when the designer stays open.
    bool Event_Close();

    // Methods.
    void init(const ZelvobaseRef& database, const LayoutRef& layout);
    // The document's page settings: "Printable area:" shows their printable
    // size and its page setup starts from them; empty while it has none.
    void setPageSettings(const QString& settings);
    void updateEditArea();
    void updateLayout();
    qint64 getLO(qint64 x, qint64 y) const;
    bool selected(qint64 index) const;

    // A press held this long on an object starts a move drag (10 ticks of 1/60 s).
    static constexpr int kDragDelayMs = 167;
    // The press timer, and what it does when it runs out (public so tests can
    // decide a press without waiting).
    QTimer* pressTimer() const { return pressTimer_; }
    void pressHeld();

    // Starting a drag is one replaceable step: offscreen QDrag::exec returns at
    // once, so tests catch the data here and drop it themselves. Takes ownership.
    std::function<void(QMimeData*)> startDrag;
    // Identifies this designer's drags.
    quint64 dragToken() const { return dragToken_; }

    // Writes back the panel field that holds the focus, as its lost-focus would.
    void commitFocusedField();

    // Surface painting draws each object once; the selection is looked up in a
    // table built once per paint.
    std::vector<bool> selectionTable() const;

signals:
    // A page set up through "Printable area:": the document's page settings from now on.
    void pageSettingsChosen(const QString& settings);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // OK and the close box refuse the name that the document window rebuilds.
    bool nameRefused();
    // Cancel and Escape drop the work: asked first when there is any.
    bool discardWanted();
    // The printable size of the page settings held, beside "Printable area:".
    void showPrintableArea();
    // The lost-focus handler of a panel field; anything else is ignored.
    void fieldLostFocus(const QObject* field);
    // Stores the field's number, or puts the old one back and says why.
    void layoutHalfLostFocus(QLineEdit* field, qint64 Layout::*property, bool repaint,
                             const QString& name, designedit::NumberRange range);
    void runDrag(QMimeData* data);
    // Starts resizing when (x, y) on the surface lies on a handle.
    bool handlePress(int x, int y);
    // What a drop, a placing or an arrow key did, shown: the panel, the
    // selection in sight, the surface; and the message for what no band took.
    void showPlacing(qint64 refused);
    void placeAtFreeSpot(const QString& payload);
    // Scrolls the surface so that the first selected object is in sight.
    void scrollToSelection();
    // Below the installed fonts, a row for a stored font the list lacks (the
    // font keeps its name while that row is chosen); returns that row, or -1
    // when there is none.
    int showUnlistedFont(const std::optional<QString>& stored);

    QFrame* rectangle1_ = nullptr;
    QScrollBar* s_x_ = nullptr;
    QScrollBar* s_y_ = nullptr;
    DesignCanvas* designCanvas_ = nullptr;
    FieldList* l_fields_ = nullptr;
    QLineEdit* e_LayoutName_ = nullptr;
    QLineEdit* e_x_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* b_OK_ = nullptr;
    QLineEdit* e_y_ = nullptr;
    QLineEdit* e_w_ = nullptr;
    QLineEdit* e_h_ = nullptr;
    QLineEdit* e_text_ = nullptr;
    QLineEdit* e_size_ = nullptr;
    QComboBox* p_Font_ = nullptr;
    QLineEdit* e_head_ = nullptr;
    QLineEdit* e_detail_ = nullptr;
    QLineEdit* e_foot_ = nullptr;
    QLineEdit* e_width_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QLabel* s_printarea_ = nullptr;
    QLineEdit* e_overW_ = nullptr;
    QLineEdit* e_overH_ = nullptr;
    ToolPlacard* p_text_ = nullptr;
    ToolPlacard* p_line_ = nullptr;

    QTimer* pressTimer_ = nullptr;
    qint64 pressIndex_ = 0;
    QPoint pressPos_;
    bool pressShift_ = false;
    qint64 pressTicks_ = 0;
    bool buttonDown_ = false;
    // A handle being dragged: the object, the handle, its box and the
    // pointer's surface position at the press.
    struct Resize {
        qint64 index = 0;
        designedit::Handle handle = designedit::Handle::None;
        designedit::Bounds start;
        QPoint from;
        // The smallest box: a text keeps room for one character of its font.
        qint64 leastW = 1, leastH = 1;
    };
    std::optional<Resize> resize_;
    quint64 dragToken_ = 0;
    OneList<QString> fonts_; // the rows of p_Font, from index 1
    // The layout as it came, in the text form the document saves: work that
    // leaves that text as it was is no change, however it got there.
    QString openedAs_;
    QString openedName_;
    QString pageSettings_;
};
