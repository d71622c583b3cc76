#pragma once
// The record list: a table over the shown set of a database. Row r shows the
// record at position r+1 of the shown set; the cells are read from the records
// when the view asks, so a refresh is a model reset and never builds rows.

#include "model/zelvobase.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordListModel(QObject* parent = nullptr);

    // Shows the database's shown set with the given headings (one column each).
    void reset(const ZelvobaseRef& database, const QStringList& headings);
    // Shows no rows; the columns and headings stay.
    void clearRows();
    void refreshRow(int row);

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

signals:
    // A press or key of the user's: the selection changes that follow are the user's.
    void userActing();
    // The press or key has been handled whole.
    void userDone();
    // A double click on a row, column: the list column under the pointer (-1 for none).
    void doubleClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
