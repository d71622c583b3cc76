#pragma once
// The record entry window: one row of controls per field (name label, text
// field, value popup, check box, long-text triangle), navigation through the
// shown records, writing back and making new records. A row gets its
// controls when it first comes into view, so that a document of thousands of
// fields opens as fast as one of a few; the rows' values live in the window.

#include "entry/entrycore.h"
#include "entry/recordedits.h"
#include "ui/entry/valuefield.h"
#include "model/zelvobase.h"
#include "platform/widgets/buttondialog.h"
#include "platform/widgets/controlset.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QPushButton;
class QScrollBar;
class Document;

// The rows of one value popup: the empty row, the values in use, a separator
// that cannot be chosen and "New entry...". Value rows read their text from
// the records, so the list costs one number per row.
class PopupRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const ZelvobaseRef& base, qint64 field, entry::PopupValues values);
    // Only the empty row and the value of record `holder` (none for 0), until
    // the popup opens and its whole list is built.
    void showProvisional(const ZelvobaseRef& base, qint64 field, qint64 holder);
    bool provisional() const { return provisional_; }
    const entry::PopupValues& values() const { return values_; }
    qint64 field() const { return field_; }
    // The rows stay right while no record's value of the field changes; the
    // window is modal, so only its own writing back changes one.
    bool upToDate() const { return filled_ && upToDate_; }
    void markStale() { upToDate_ = false; }
    int separatorRow() const { return int(values_.rowCount()); }
    int newEntryRow() const { return int(values_.rowCount()) + 1; }
    QString text(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ZelvobaseRef base_;
    qint64 field_ = 0;
    entry::PopupValues values_;
    bool filled_ = false; // a popup that was never filled has no rows at all
    bool upToDate_ = false;
    bool provisional_ = false;
};

// A value popup. The user types a value into it or chooses one from its list;
// while typing, the rest of a value in the list that begins with the typed
// letters is proposed and selected, so typing on replaces it. The wheel
// scrolls the window's rows instead of stepping through the values, which
// would write a neighbouring value into the record, and takes no focus.
class EntryPopup : public QComboBox {
public:
    explicit EntryPopup(QWidget* parent);
    PopupRows* rows() const { return rows_; }
    // fill builds the whole list of provisional rows; it runs before the
    // user opens the popup or steps through it by keyboard.
    void setFill(std::function<void()> fill) { fill_ = std::move(fill); }
    void ensureFilled() {
        if (rows_->provisional() && fill_) fill_();
    }
    void showPopup() override;
    // Gives the popup a line to type into, which then shows its value.
    void makeEditable();
    // The line, which shows a long value by a piece of it as a text row does.
    ValueField* line() const { return static_cast<ValueField*>(lineEdit()); }

    // propose(typed) gives the value to propose, or a null text for none.
    void setPropose(std::function<QString(const QString&)> propose) {
        propose_ = std::move(propose);
    }
    // edited() runs when the user changed value().
    void setEdited(std::function<void()> edited) { edited_ = std::move(edited); }
    // left() runs when the user left the popup.
    void setLeft(std::function<void()> left) { left_ = std::move(left); }
    // The row's value: the value proposed while the proposal stands, else
    // what the line holds.
    QString value() const;
    // A value the program sets; any proposal is dropped.
    void showValue(const QString& value);
    bool proposing() const { return !proposal_.isNull(); }
    // The proposed value, as the list spells it, becomes the line's text.
    void acceptProposal();
    // Only what the user typed stays.
    void dropProposal();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed(const QString& text);
    void selectionMoved();
    void setLine(const QString& text);

    PopupRows* rows_;
    std::function<void()> fill_;
    std::function<QString(const QString&)> propose_;
    std::function<void()> edited_;
    std::function<void()> left_;
    QString proposal_;        // null while nothing is proposed
    qsizetype typedUpTo_ = 0; // the proposed rest starts here
    bool typing_ = false;     // a key that types a character is being handled
};

class w_Input : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_Input(QWidget* parent = nullptr);
    ~w_Input() override;

    ZelvobaseRef base;
    // The document the record belongs to; the window writes through it.
    Document* wBase = nullptr;
    qint64 fieldCount = 0;
    bool ignoreChange = false;
    qint64 startfield = -1;

    // Control accessors; a row index without members gives nullptr, and so
    // does a control the row does not show (a popup of a text row). Asked for
    // a row that has not been in view, they make its controls, hidden, its
    // text field disabled while the rows scroll, showing the row's value.
    QLabel* FieldName(qint64 index);
    ValueField* Field(qint64 index);
    EntryPopup* PopField(qint64 index);
    QCheckBox* CheckField(qint64 index);
    QPushButton* bOK() const { return bOK_; }
    QPushButton* bCancel() const { return bCancel_; }
    QToolButton* FieldTriangle(qint64 index);
    QScrollBar* nameScroll() const { return nameScroll_; }
    QPushButton* bFirst() const { return bFirst_; }
    QPushButton* bPrev() const { return bPrev_; }
    QPushButton* bNext() const { return bNext_; }
    QPushButton* bLast() const { return bLast_; }
    // The rows that have controls; the others have only their values.
    qint64 rowsWithControls() const { return field_.count(); }
    // The number of the record shown; 0 for a new record.
    RecordNo recordNo() const { return recordNo_; }

    // Handlers.
    bool FieldName_MouseDown(QLabel* member, int x, int y);
    void FieldName_MouseUp(QLabel* member, int x, int y);
    // The text field of row i, which holds the row's value whatever the row
    // shows, changed: so does the value, and a popup row shows it.
    void Field_Changed(qint64 i);
    void Field_LostFocus(QLineEdit* member);
    void PopField_Change(EntryPopup* member);
    // The user typed in a popup row, or left it.
    void PopField_Edited(EntryPopup* member);
    void PopField_LostFocus(EntryPopup* member);
    void CheckField_Action(QCheckBox* member);
    void bOK_Action();
    void bCancel_Action();
    void FieldTriangle_Action(QToolButton* member);
    void nameScroll_ValueChanged();
    void bFirst_Action();
    void bPrev_Action();
    void bNext_Action();
    void bLast_Action();
    void Event_Resized();
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

    // Methods.
    void initPopField(qint64 row, qint64 field);
    bool isInPopField(qint64 row, const QString& text);
    void init(Document* wBase, qint64 top, qint64 left, qint64 width, qint64 height,
              qint64 startfield);
    void redraw();
    void initContent();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab go to the next and previous row, wrapping around at
    // the ends, and scroll it into view.
    bool focusNextPrevChild(bool next) override;

private:
    enum class RowKind { Text, Popup, Boolean };
    RowKind kindOf(qint64 row) const;
    // Makes row i's controls if it has none yet and loads an out-of-date row;
    // false for an index without a row.
    bool ensureRow(qint64 i);
    void makeRow(qint64 i);
    // Loads the rows' values into their controls, the popup lists that are out
    // of date built in one pass over the records.
    void loadRows(const std::vector<qint64>& rows);
    // Places a row in view and shows the controls its field needs.
    void placeRow(qint64 i, const entry::RowPlan& plan, int widen);
    // Hides a row that left the view; its control that has the focus keeps
    // it, out of sight.
    void hideRow(qint64 i, bool scrolling);
    // The row parked out of view is hidden once the focus has left it, and
    // placed as any other row once it is in view again.
    void unpark();
    bool rowInView(qint64 i) const { return i >= viewFirst_ && i < viewEnd_; }
    entry::RowPlan currentPlan() const;
    // The control the row shows: its text field, popup or check box.
    QWidget* rowControl(qint64 i);
    // The row of a row control (a popup's line counts as the popup), else -1.
    qint64 rowOf(const QObject* control) const;
    // Scrolls the row into view and gives its control the focus.
    void goToRow(qint64 i, Qt::FocusReason why);
    // The start field's row takes the focus with its value selected.
    void focusStart();
    // Row i's value all selected, when its text field or popup has the focus.
    void selectFocusedValue(qint64 i);
    // Name i with its mnemonic: the first of its letters that the buttons and
    // the rows above left.
    const QString& nameText(qint64 i);
    // Alt and a name's letter for a row out of view: the label's own shortcut
    // serves only a row in view. True when it went to a row.
    bool mnemonicKey(const QKeyEvent* event);
    // A key for a focused row out of view brings it back into view.
    bool rowKey(QWidget* member, QEvent* event);
    // Page Up and Page Down, Ctrl+Home and Ctrl+End; true when it was one.
    bool pageKey(const QKeyEvent* event);
    // The focus goes a page of rows down (1) or up (-1), the rows with it.
    void movePage(int direction);
    // Every popup list that is out of date, in one pass over the records.
    void refreshPopupLists(const std::vector<qint64>& rows);
    // Builds the whole list of a popup that shows provisional rows.
    void fillPopup(qint64 row);
    // The popup shows the whole list of the field's values (built when out of
    // date) with the row of rec's value chosen (none without rec).
    void showInWholeList(EntryPopup* p, qint64 field, const Record* rec);
    // Writes the rows into the current record (none for a new record).
    void writeBack();
    bool isBooleanField(qint64 k) const;
    // A popup field that is not Boolean: a Boolean row shows its check box.
    bool isPopupField(qint64 k) const;
    // The record being edited; nullptr for a new record.
    Record* currentRecord() const;
    void goTo(RecordNo target, const char* error);
    void takeFocusAway();
    // The focus goes to `to` (nullptr: to no control); the row it leaves is
    // left as a focus-out leaves it.
    void moveFocus(QWidget* to);
    // The user left row i: a Date field's text is normalised.
    void leaveRow(qint64 i);
    void normaliseDate(qint64 i);
    // The value a popup row proposes for the typed text, or a null text.
    QString proposalFor(qint64 row, const QString& typed);

    platform::ControlSet<QLabel> fieldName_;
    platform::ControlSet<ValueField> field_;
    platform::ControlSet<EntryPopup> popField_;
    platform::ControlSet<QCheckBox> checkField_;
    platform::ControlSet<QToolButton> fieldTriangle_;
    QPushButton* bOK_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    QPushButton* bFirst_ = nullptr;
    QPushButton* bPrev_ = nullptr;
    QPushButton* bNext_ = nullptr;
    QPushButton* bLast_ = nullptr;
    QScrollBar* nameScroll_ = nullptr;
    RecordNo recordNo_ = 0;
    // What this window has written.
    std::unique_ptr<entry::RecordEdits> edits_;
    // Over many records the popups' lists wait until a popup opens.
    bool lazyPopups_ = false;
    entry::PopupCompletion completion_;
    bool typingInPopup_ = false; // the row's text field follows its popup
    bool redrawing_ = false;     // focus moves of the layout pass are not the user's
    bool lostFocusRan_ = false;
    int wheelRest_ = 0; // wheel movement not yet worth a row
    // The rows' values: what OK writes and Cancel compares, whether or not a
    // row has controls.
    QStringList values_;
    // The rows' values as the record was loaded into them.
    QStringList loaded_;
    // Per row, the value of load_ when its controls were last loaded; 0 for
    // never.
    std::vector<quint32> rowLoad_;
    quint32 load_ = 1;
    // The rows laid out in view: viewFirst_ up to, not including, viewEnd_.
    qint64 viewFirst_ = 0;
    qint64 viewEnd_ = 0;
    // A row out of view whose control keeps the focus, out of sight; -1 for none.
    qint64 parked_ = -1;
    // The names with their mnemonics, made down to the lowest row asked for.
    QStringList names_;
    QString namesTaken_;                // the letters the buttons and names took
    QHash<QChar, qint64> mnemonicRows_; // the row each name's letter leads to
};
