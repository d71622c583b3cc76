#include "ui/docwindow/recordlist.h"

#include "model/shownset.h"
#include "platform/gui/linestart.h"

#include <QGuiApplication>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// The list draws no focus frame around the current cell: rows are what the
// user selects, and the frame would mark a cell nobody chose. A cell shows
// only the start of a long value, so only that start is laid out.
class NoFocusFrame : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        option->state.setFlag(QStyle::State_Selected,
                              index.data(RecordListModel::HighlightRole).toBool());
        const QFontMetricsF metrics(option->font);
        option->text = platform::linesStart(option->text, metrics, option->rect.width(),
                                            int(option->rect.height() / metrics.height()));
    }
};
} // namespace

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordListModel::reset(const ZelvobaseRef& database, const QStringList& headings) {
    beginResetModel();
    base_ = database;
    headings_ = headings;
    rows_ = base_ ? int(base_->sel.count()) : 0;
    endResetModel();
}

void RecordListModel::clearRows() {
    beginResetModel();
    rows_ = 0;
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != HighlightRole) return {};
    if (!base_ || !index.isValid() || index.row() >= rows_) return {};
    // The model may change between a change and the refresh that follows it:
    // read only what exists.
    const qint64 pos = index.row() + 1;
    if (!base_->sel.inRange(pos)) return {};
    const qint64 nr = base_->sel[pos];
    if (!base_->record.inRange(nr) || !base_->record[nr]) return {};
    const Record& r = *base_->record[nr];
    if (role == HighlightRole) return r.sel();
    const qint64 field = index.column() + 1;
    if (field < 1 || field > r.count()) return {};
    if (role == Qt::ToolTipRole) {
        // A tip is one line per line of the value, as far as the screen reaches.
        const QRect screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect(0, 0, 4096, 4096);
        const QFontMetricsF metrics(QToolTip::font());
        const ValueView v = r.value(field);
        const int lines = int(screen.height() / metrics.height());
        if (v.isLatin1()) return platform::linesStart(v.toString(), metrics, screen.width(), lines);
        return platform::linesStart(v.utf16(), metrics, screen.width(), lines);
    }
    return r.valueString(field);
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < headings_.size() ? headings_[section] : QString();
    return section + 1;
}

// ---------------------------------------------------------------------------

RecordListView::RecordListView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new NoFocusFrame(this));
}

namespace {
constexpr int kEagerRunLimit = 1000;
int eagerRuns = kEagerRunLimit;
} // namespace

int RecordListView::eagerRunLimit() {
    return eagerRuns;
}

void RecordListView::setEagerRunLimit(int n) {
    eagerRuns = n < 0 ? kEagerRunLimit : n;
}

int RecordListView::showSelection(bool noHighlights) {
    // Rows the shown set no longer has (a refresh pending) show nothing highlighted.
    const Zelvobase* db = noHighlights ? nullptr : database();
    auto runs = db ? shownset::highlightedRuns(*db, model()->rowCount(), eagerRuns)
                   : Runs(std::in_place); // none highlighted
    pending_ = !runs;
    selectRuns(runs ? *runs : Runs::value_type());
    if (runs) return runs->empty() ? -1 : int(runs->front().first);
    // Too many runs to list: the first of them lies near the top.
    return int(shownset::firstHighlighted(*db, model()->rowCount()) - 1);
}

void RecordListView::takePendingSelection() {
    if (!pending_) return;
    pending_ = false;
    const Zelvobase* db = database();
    if (!db) return;
    // The selection that follows is the program's, never the user's.
    QScopedValueRollback guard(selecting_, true);
    selectRuns(*shownset::highlightedRuns(*db, model()->rowCount()));
}

const Zelvobase* RecordListView::database() const {
    const auto* list = qobject_cast<const RecordListModel*>(model());
    return list ? list->database() : nullptr;
}

void RecordListView::selectRuns(const std::vector<std::pair<qint64, qint64>>& runs) {
    QItemSelection selection;
    selection.reserve(qsizetype(runs.size()));
    const int lastColumn = model()->columnCount() - 1;
    for (const auto& [first, last] : runs)
        selection.append(QItemSelectionRange(model()->index(int(first), 0),
                                             model()->index(int(last), lastColumn)));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void RecordListView::placeFocus(int row) {
    // In the column the user was in, so that the next key does not scroll
    // the list sideways back to the first.
    const int column = focusColumn_ < model()->columnCount() ? focusColumn_ : 0;
    const QModelIndex target =
        row >= 0 && row < model()->rowCount() ? model()->index(row, column) : QModelIndex();
    // Through the view, so that Shift+click and Shift+arrows extend from
    // here too; selectionCommand keeps the selection as it is meanwhile.
    QScopedValueRollback placing(placingFocus_, true);
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(target);
    setAutoScroll(scrolls);
}

void RecordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid()) focusColumn_ = current.column();
    QTableView::currentChanged(current, previous);
}

QItemSelectionModel::SelectionFlags RecordListView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    if (placingFocus_) return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

QModelIndex RecordListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Without a focus row Qt starts every move at the first row; Ctrl+End
    // still goes to the last.
    const int rows = model()->rowCount();
    if (!currentIndex().isValid() && action == MoveEnd && (modifiers & Qt::ControlModifier) &&
        rows > 0)
        return model()->index(rows - 1, 0);
    return QTableView::moveCursor(action, modifiers);
}

void RecordListView::focusFirstRowForShift(Qt::KeyboardModifiers modifiers) {
    // Qt would extend from the top of the view, whatever row shows there.
    if ((modifiers & Qt::ShiftModifier) && !currentIndex().isValid() && model()->rowCount() > 0)
        placeFocus(0);
}

// A press, a drag that follows it and the release belong to the user: every
// selection change until the release is copied, so a drag or a Shift-click
// reaches the highlight whole.
void RecordListView::mousePressEvent(QMouseEvent* event) {
    takePendingSelection();
    focusFirstRowForShift(event->modifiers());
    emit userActing(true);
    QTableView::mousePressEvent(event);
}

void RecordListView::mouseDoubleClickEvent(QMouseEvent* event) {
    takePendingSelection();
    const QPoint p = event->position().toPoint();
    focusFirstRowForShift(event->modifiers());
    emit userActing(true);
    // The press part of a double click selects as a press does.
    QTableView::mousePressEvent(event);
    emit doubleClicked(rowAt(p.y()), columnAt(p.x()));
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    emit userDone();
}

void RecordListView::keyPressEvent(QKeyEvent* event) {
    // Qt also sends the view key events of its own (focus moves); only a key
    // the user pressed makes the next selection change the user's.
    if (!event->spontaneous()) return QTableView::keyPressEvent(event);
    takePendingSelection();
    focusFirstRowForShift(event->modifiers());
    // Ctrl+A highlights every row and Ctrl with a moving key moves the focus
    // alone: neither chooses a record.
    const bool all = event->matches(QKeySequence::SelectAll);
    const bool choosing = !all && QTableView::selectionCommand(currentIndex(), event) !=
                                      QItemSelectionModel::NoUpdate;
    emit userActing(choosing);
    QTableView::keyPressEvent(event);
    if (all) emit allSelected();
    emit userDone();
}
