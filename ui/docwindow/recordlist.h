#pragma once
// The record list: a table over the shown set of a database. Row r shows the
// record at position r+1 of the shown set; the cells are read from the records
// when the view asks, so a refresh is a model reset and never builds rows.

#include "model/zelvobase.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <optional>
#include <utility>
#include <vector>

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Whether the row's record is highlighted.
    static constexpr int HighlightRole = Qt::UserRole + 1;

    explicit RecordListModel(QObject* parent = nullptr);

    // Shows the database's shown set with the given headings (one column each).
    void reset(const ZelvobaseRef& database, const QStringList& headings);
    // Shows no rows; the columns and headings stay.
    void clearRows();
    // The database shown (none before the first fill).
    const Zelvobase* database() const { return base_.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ZelvobaseRef base_;
    QStringList headings_ = {QString()}; // one empty column until the first fill
    int rows_ = 0;
};

// Signals the user's mouse and key actions, so that only the selections the
// user makes become the records' highlight.
class RecordListView : public QTableView {
    Q_OBJECT
public:
    explicit RecordListView(QWidget* parent);

    // Shows the highlighted rows selected. Rows are drawn highlighted from
    // their records. A selection of many runs of rows costs Qt two persistent
    // indexes a run, on every refresh: beyond eagerRunLimit() runs it waits
    // until the user starts to select, which acts on it.
    // noHighlights: the caller knows none is highlighted; nothing is looked at.
    // Returns the first highlighted row (-1 for none).
    int showSelection(bool noHighlights = false);
    // The highlighted rows become the selection now, if they are not yet.
    void takePendingSelection();
    bool selectionPending() const { return pending_; }
    // A pending selection is being made: the changes are not the user's.
    bool selecting() const { return selecting_; }
    static int eagerRunLimit();
    // For tests: n runs are selected at once (-1 goes back to the default).
    static void setEagerRunLimit(int n);
    // The focus row (Qt's current index: the row the arrow keys, the page keys
    // and Shift+click go on from) becomes `row`; -1 for none. The selection
    // stays and the rows do not scroll.
    void placeFocus(int row);

signals:
    // A press or key of the user's: the selection changes that follow are the
    // user's. choosing: the row it reaches is the record chosen (false for
    // Ctrl+A and for keys that move the focus alone).
    void userActing(bool choosing);
    // Ctrl+A has highlighted every row.
    void allSelected();
    // The press or key has been handled whole.
    void userDone();
    // A double click: the list row and column under the pointer (-1 for none).
    void doubleClicked(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Runs of highlighted rows, first and last row; none: too many to select now.
    using Runs = std::optional<std::vector<std::pair<qint64, qint64>>>;

    const Zelvobase* database() const;
    void selectRuns(const std::vector<std::pair<qint64, qint64>>& runs);
    // A Shift+click or Shift+key with no focus row extends from the first row.
    void focusFirstRowForShift(Qt::KeyboardModifiers modifiers);

    bool pending_ = false;
    bool selecting_ = false;
    bool placingFocus_ = false; // placeFocus is moving the focus row
    int focusColumn_ = 0;       // the focus row's column, kept through refreshes
};
