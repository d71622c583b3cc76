#pragma once
// The document window's first page: the record list over the shown set, the
// live filter and the record buttons. The user's selection in the list becomes
// the records' highlight; what the page cannot do itself (open a record, sort,
// delete) it asks for by signal.

#include <QObject>
#include <QString>

class Document;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class RecordListModel;
class RecordListView;
struct PagePlace;
class Zelvobase;

class RecordListPage : public QObject {
    Q_OBJECT
public:
    RecordListPage(Document& doc, const PagePlace& place, int page, QObject* parent);

    RecordListView* recordList() const { return recordList_; }
    QLineEdit* e_filter() const { return e_filter_; }
    QLabel* t_filter() const { return t_filter_; }
    QToolButton* bNewRecord() const { return bNewRecord_; }
    QToolButton* bDeleteRecord() const { return bDeleteRecord_; }
    // A press or key in the list is being handled: its selection changes are the user's.
    bool mouseSelected() const { return mouseSelected_; }

    // The list shows the document's shown set and highlight afresh.
    // noHighlights: the caller knows no record is highlighted.
    void refresh(bool noHighlights = false);
    // The list's column widths as text ("120,80,100"), as saved in the
    // document, and applying such a text (unknown parts leave a column as it is).
    QString columnWidthsText() const;
    void setColumnWidthsText(const QString& text);
    // The layout "Standard" rebuilt from the list's columns and their widths.
    void buildStandardLayout();
    // Scrolls the row of the record at position of the shown set into view.
    void showRow(qint64 position);
    // The list's focus row (the row the keys and Shift+click go on from)
    // becomes the current record's; with none current the first highlighted
    // shown record's, and with none highlighted no row's (the keys then start
    // at the first row). Every refresh ends with it.
    void followCurrentRecord();

    // Events of the page's controls (column: the list column under the
    // pointer, -1 for none).
    bool recordList_MouseDown(int x, int y);
    bool recordList_KeyDown(const QString& key);
    void recordList_Change();
    // row: the list row under the pointer (-1 for none).
    void recordList_DoubleClick(int row, int column);
    bool recordList_SortColumn(int column);
    bool recordList_HeaderPressed(int column);
    void e_filter_TextChange();
    void bNewRecord_Action();
    void bDeleteRecord_Action();

signals:
    // The record entry window is wanted for the current row (0: a new record),
    // starting in the field of column (-1: the first).
    void recordOpened(int column);
    void sortRequested(qint64 column);
    void deleteRequested();
    void showAllRequested();
    // The counts of the status line may have changed.
    void statusChanged();

private:
    Zelvobase& db() const;
    // The highlighted shown records become the list's selection; returns the
    // first highlighted row (-1 for none).
    int setListSelection(bool noHighlights = false);
    // followCurrentRecord, knowing the first highlighted row.
    void placeFocusRow(int firstHighlighted);
    void copyListSelection(); // the list's selection becomes the highlight and current row
    // The row the user reached last (the list's current row) is chosen.
    void chooseReachedRow();

    Document& doc_;
    RecordListView* recordList_ = nullptr;
    RecordListModel* listModel_ = nullptr;
    QLineEdit* e_filter_ = nullptr;
    QLabel* t_filter_ = nullptr;
    QToolButton* bNewRecord_ = nullptr;
    QToolButton* bDeleteRecord_ = nullptr;
    // The user pressed in the list: its selection changes are the user's.
    bool mouseSelected_ = false;
    // The user's press or key chooses the row it reaches (not Ctrl+A, nor a
    // key that moves the focus alone).
    bool choosing_ = true;
    bool settingListSelection_ = false; // the program is setting the list's selection
};
