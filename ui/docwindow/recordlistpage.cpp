// The record list page: the user's selection becomes the records' highlight,
// double click, heading click, the live filter and the record buttons.

#include "ui/docwindow/recordlistpage.h"

#include "document/document.h"
#include "model/shownset.h"
#include "platform/widgets/edgelocks.h"
#include "ui/docwindow/pageplace.h"
#include "ui/docwindow/recordlist.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

#include <vector>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;

RecordListPage::RecordListPage(Document& doc, const PagePlace& place, int page, QObject* parent)
    : QObject(parent), doc_(doc) {
    QWidget* c = place.content;
    auto* list = new RecordListView(c);
    recordList_ = list;
    listModel_ = new RecordListModel(this);
    list->setModel(listModel_);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setGridStyle(Qt::DotLine);
    list->setShowGrid(true);
    list->setDragEnabled(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setWordWrap(false);
    // Tab leaves the list for the filter. With Tab navigation on, hiding the
    // focused list (turning the page) would move its current row and so
    // collapse the user's selection.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(20);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list->horizontalHeader()->setSortIndicatorShown(false);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    // The object name stays the window's own name for the control.
    place.put(list, "Listbox1", {4, 60, 592, 364}, LockLeft | LockTop | LockRight | LockBottom,
              page);

    e_filter_ = windowTextField(c);
    place.put(e_filter_, "e_filter", {60, 37, 120, 20}, 0, page);
    t_filter_ = new QLabel(QStringLiteral("F&ilter:"), c);
    t_filter_->setBuddy(e_filter_);
    place.put(t_filter_, "t_filter", {10, 37, 40, 20}, 0, page);
    bNewRecord_ = bevelButton(QStringLiteral("+"), c);
    place.put(bNewRecord_, "bNewRecord", {570, 37, 20, 20}, LockRight, page);
    bDeleteRecord_ = bevelButton(QStringLiteral("-"), c);
    place.put(bDeleteRecord_, "bDeleteRecord", {545, 37, 20, 20}, LockRight, page);

    QWidget::setTabOrder(recordList_, e_filter_);

    connect(list, &RecordListView::userActing, this, [this](bool choosing) {
        choosing_ = choosing;
        recordList_MouseDown(0, 0);
    });
    connect(list, &RecordListView::userDone, this, [this] { mouseSelected_ = false; });
    // Ctrl+A is a step of its own, not a move of the focus alone: the keys go
    // on from the current record, also where nothing changed.
    connect(list, &RecordListView::allSelected, this, [this] { followCurrentRecord(); });
    connect(list, &RecordListView::doubleClicked, this, &RecordListPage::recordList_DoubleClick);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!settingListSelection_ && !recordList_->selecting()) recordList_Change();
    });
    // A drag moves the row the user reaches after the selection it extends.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!mouseSelected_ || !choosing_ || settingListSelection_ || recordList_->selecting())
            return;
        chooseReachedRow();
        emit statusChanged();
    });
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { recordList_HeaderPressed(column); });
    connect(e_filter_, &QLineEdit::textChanged, this, [this] { e_filter_TextChange(); });
    connect(bNewRecord_, &QToolButton::clicked, this, [this] { bNewRecord_Action(); });
    connect(bDeleteRecord_, &QToolButton::clicked, this, [this] { bDeleteRecord_Action(); });
}

Zelvobase& RecordListPage::db() const {
    return *doc_.base();
}

void RecordListPage::refresh(bool noHighlights) {
    {
        // The list's own reselection is the program's, never the user's.
        QScopedValueRollback guard(settingListSelection_, true);
        if (db().fieldName.count() > 0) {
            listModel_->reset(doc_.base(), db().fieldNames());
        } else {
            listModel_->clearRows();
        }
        recordList_->horizontalHeader()->setSortIndicatorShown(false);
        placeFocusRow(setListSelection(noHighlights));
    }
    // The widths the document brought apply once; from then on the list's own
    // widths are the ones saved.
    if (!doc_.columnWidths().isEmpty()) {
        setColumnWidthsText(doc_.columnWidths());
        doc_.setColumnWidths(QString());
    }
}

int RecordListPage::setListSelection(bool noHighlights) {
    QScopedValueRollback guard(settingListSelection_, true);
    return recordList_->showSelection(noHighlights);
}

void RecordListPage::followCurrentRecord() {
    const qint64 first = shownset::currentPosition(db()) > 0
                             ? 0
                             : shownset::firstHighlighted(db(), listModel_->rowCount());
    placeFocusRow(int(first - 1));
}

void RecordListPage::placeFocusRow(int firstHighlighted) {
    // Moving the focus row is the program's, never the user's choice.
    QScopedValueRollback guard(settingListSelection_, true);
    const qint64 current = shownset::currentPosition(db());
    recordList_->placeFocus(current > 0 && current <= listModel_->rowCount() ? int(current - 1)
                                                                             : firstHighlighted);
}

bool RecordListPage::recordList_MouseDown(int, int) {
    mouseSelected_ = true;
    return false;
}

bool RecordListPage::recordList_KeyDown(const QString&) {
    mouseSelected_ = true;
    return false;
}

void RecordListPage::recordList_Change() {
    // mouseSelected_ stays set until the user's press or key has been handled
    // whole, so a drag or a Shift-extension is copied with all its changes.
    if (mouseSelected_)
        copyListSelection();
    else
        // Only the user chooses rows: any other change would leave rows
        // selected that no command acts on, or hide rows that one does.
        setListSelection();
    emit statusChanged();
}

void RecordListPage::copyListSelection() {
    Zelvobase& base = db();
    // Ctrl+A keeps the current record, and none when none was.
    if (!choosing_) shownset::keepChoiceOnlyIfCurrent(base);
    const qint64 shown = base.sel.count();
    std::vector<char> selected(size_t(shown), 0);
    const QItemSelection selection = recordList_->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // Rows beyond the shown set (a refresh pending) do not count.
        const qint64 last = std::min<qint64>(range.bottom(), shown - 1);
        for (qint64 r = std::max(range.top(), 0); r <= last; ++r)
            selected[size_t(r)] = 1;
    }
    for (qint64 i = 1; i <= shown; ++i) {
        const qint64 nr = base.sel[i];
        if (!base.record.inRange(nr) || !base.record[nr]) continue;
        Record& rec = *base.record[nr];
        if (selected[size_t(i - 1)])
            rec.doselect();
        else
            rec.dodeselect();
    }
    if (choosing_)
        chooseReachedRow();
    else
        shownset::settleCurrent(base);
}

void RecordListPage::chooseReachedRow() {
    // The row the user clicked or moved to last is the record chosen; it is
    // current while it is highlighted.
    Zelvobase& base = db();
    const QModelIndex reached = recordList_->selectionModel()->currentIndex();
    if (reached.isValid() && reached.row() < base.sel.count())
        shownset::chooseCurrent(base, reached.row() + 1);
    else
        shownset::settleCurrent(base);
}

void RecordListPage::showRow(qint64 position) {
    const QModelIndex row = listModel_->index(int(position - 1), 0);
    if (!row.isValid()) return;
    // The scroll range follows a refresh only when the view next lays out
    // its rows; a row just added needs it now.
    recordList_->doItemsLayout();
    // Only the rows scroll: the columns stay where the user left them.
    QScrollBar* sideways = recordList_->horizontalScrollBar();
    const int x = sideways->value();
    recordList_->scrollTo(row);
    sideways->setValue(x);
}

void RecordListPage::recordList_DoubleClick(int clickedRow, int column) {
    // The entry window's own changes of the list selection are not the user's.
    mouseSelected_ = false;
    // The row under the pointer, whatever the press did to its highlight;
    // off the rows the topmost selected.
    const QItemSelectionModel* selection = recordList_->selectionModel();
    qint64 row = clickedRow >= 0 && clickedRow < db().sel.count() ? clickedRow : -1;
    if (row < 0)
        for (const QItemSelectionRange& range : selection->selection())
            if (row < 0 || range.top() < row) row = range.top();
    const qint64 position = row + 1;
    // The entry window reads the current row as a record number; the
    // document window shows the record it ends on.
    db().CrSet(db().sel.inRange(position) ? db().sel[position] : 0);
    emit recordOpened(column);
    mouseSelected_ = false;
    emit statusChanged();
}

bool RecordListPage::recordList_SortColumn(int) {
    // Row order is always the order of the shown set.
    return true;
}

bool RecordListPage::recordList_HeaderPressed(int column) {
    recordList_->horizontalHeader()->setSortIndicatorShown(false);
    emit sortRequested(column + 1);
    return true;
}

void RecordListPage::e_filter_TextChange() {
    const QString text = e_filter_->text();
    if (text.isEmpty())
        emit showAllRequested();
    else
        doc_.filter(text);
}

void RecordListPage::bNewRecord_Action() {
    db().CrSet(0);
    emit recordOpened(0);
    emit statusChanged();
}

void RecordListPage::bDeleteRecord_Action() {
    emit deleteRequested();
}

void RecordListPage::buildStandardLayout() {
    OneList<qint64> widths;
    const int n = listModel_->columnCount();
    for (int j = 0; j < n; ++j)
        widths.append(recordList_->columnWidth(j));
    doc_.buildStandardLayout(widths);
}

QString RecordListPage::columnWidthsText() const {
    QStringList parts;
    for (int j = 0; j < listModel_->columnCount(); ++j)
        parts << QString::number(recordList_->columnWidth(j));
    return parts.join(QLatin1Char(','));
}

void RecordListPage::setColumnWidthsText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const int n = listModel_->columnCount();
    // A header that repaints after each resized section finds every section's
    // place anew each time: many thousands of columns would take minutes.
    QHeaderView* header = recordList_->horizontalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int j = 0; j < n && j < parts.size(); ++j) {
        // Anything else ("*", damaged text) leaves the column as it is.
        const int w = columnWidthFromText(parts[j], recordList_->viewport()->width());
        if (w >= 0) recordList_->setColumnWidth(j, w);
    }
    header->setUpdatesEnabled(updates);
}
