// The page refresh, the status line and the layout "Standard" built from the
// record list's columns.

#include "docwindow/w_base.h"

#include "commands/commandinput.h"
#include "docwindow/layoutcanvas.h"
#include "docwindow/recordlist.h"
#include "layout/band.h"
#include "platform/core/ui.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

void w_Base::documentChanged(Document::Changes what) {
    // The refresh's own changes (the Standard layout rebuilt) need no other.
    if (initPageRunning_) return;
    if (what & Document::DatabaseName) setWindowTitle(base()->dbname);
    Document::Changes shown;
    switch (tabPanel1_->currentIndex()) {
    case ListPage:
        shown = Document::Records | Document::Fields | Document::ShownSet;
        break;
    case LayoutPage:
        shown = Document::Everything;
        break;
    default:
        shown = Document::Fields | Document::DatabaseName;
        break;
    }
    if (what & shown) {
        QScopedValueRollback following(followingChange_, true);
        initPage();
    }
    // The status line shows on every page; the Settings page's refresh leaves it.
    if (tabPanel1_->currentIndex() == SettingsPage &&
        (what & (Document::Records | Document::ShownSet)))
        writeStatus();
}

void w_Base::storeWindowNumbers() {
    const QRect g = contentGeometry();
    doc_.setWindowGeometry({g.top(), g.left(), g.width(), g.height()});
    doc_.setColumnWidths(columnWidthsText());
}

void w_Base::initPage() {
    if (!initPageRunning_) {
        initPageRunning_ = true;
        setWindowTitle(base()->dbname);
        // File choosers open in the folder of the active document.
        setWindowFilePath(doc_.filePath());
        switch (tabPanel1_->currentIndex()) {
        case ListPage:
            refreshListPage();
            break;
        case LayoutPage:
            refreshLayoutPage();
            break;
        case SettingsPage:
            refreshSettingsPage();
            break;
        default:
            platform::ui().msgBox(QStringLiteral("Oops"));
            break;
        }
        initPageRunning_ = false;
    }
    if (tabPanel1_->currentIndex() == LayoutPage) mycanvas_->update();
}

void w_Base::refreshListPage() {
    {
        // The list's own reselection is the program's, never the user's.
        QScopedValueRollback guard(settingListSelection_, true);
        const qint64 n = base()->fieldName.count();
        if (n > 0) {
            QStringList headings;
            headings.reserve(n);
            for (qint64 j = 1; j <= n; ++j)
                headings << base()->fieldName[j];
            listModel_->reset(base(), headings);
        } else {
            listModel_->clearRows();
        }
        listbox1_->horizontalHeader()->setSortIndicatorShown(false);
        setListSelection();
    }
    writeStatus();
    putOnPage(e_filter_, ListPage);
    putOnPage(t_filter_, ListPage);
    // The widths the document brought apply once; from then on the list's own
    // widths are the ones saved.
    if (!doc_.columnWidths().isEmpty()) {
        setColumnWidthsText(doc_.columnWidths());
        doc_.setColumnWidths(QString());
    }
}

void w_Base::setListSelection() {
    QScopedValueRollback guard(settingListSelection_, true);
    static_cast<RecordListView*>(listbox1_)->showSelection();
}

void w_Base::refreshLayoutPage() {
    CreateStandardLayout();
    {
        // Refilling the popup is no choice of the user's: currLay stays.
        const QSignalBlocker blocker(p_layout_);
        p_layout_->clear();
        const OneList<LayoutRef>& lay = doc_.layouts();
        const qint64 currLay = doc_.currentLayoutIndex();
        for (const LayoutRef& l : lay)
            p_layout_->addItem(l ? l->name : QString());
        p_layout_->setCurrentIndex(lay.inRange(currLay) ? int(currLay - 1) : -1);
    }
    const qint64 shown = base()->sel.count();
    const qint64 rows = rowsPerPage();
    const qint64 maximum = shown >= rows ? shown - rows : 0;
    s_y_->setMaximum(int(std::clamp<qint64>(maximum, 0, std::numeric_limits<int>::max())));
    s_y_->setPageStep(int(std::clamp<qint64>(rows, 1, std::numeric_limits<int>::max())));
    // Sideways the view reaches the layout's right edge, however many columns.
    s_x_->setMaximum(int(std::clamp<qint64>(layoutRightEdge() - mycanvas_->width(), 1000,
                                            std::numeric_limits<int>::max())));
    writeStatus();
    putOnPage(e_filter_, LayoutPage);
    putOnPage(t_filter_, LayoutPage);
}

void w_Base::refreshSettingsPage() {
    if (!followingChange_) {
        // Turning to the page starts it afresh: no field chosen.
        {
            const QSignalBlocker blocker(e_dbname_);
            e_dbname_->setText(base()->dbname);
        }
        fieldlist_->clear();
        for (const QString& name : base()->fieldName)
            fieldlist_->addItem(name);
        return;
    }
    // A change, often made on this page: what it already shows stays, so
    // typing and the list's selection go on.
    if (commandinput::fieldNameText(e_dbname_->text()) != base()->dbname) {
        const QSignalBlocker blocker(e_dbname_);
        e_dbname_->setText(base()->dbname);
    }
    const OneList<QString>& names = base()->fieldName;
    const QSignalBlocker blocker(fieldlist_);
    if (fieldlist_->count() != names.count()) {
        const QList<QListWidgetItem*> chosen = fieldlist_->selectedItems();
        const int selected = chosen.isEmpty() ? -1 : fieldlist_->row(chosen.first());
        fieldlist_->clear();
        for (const QString& name : names)
            fieldlist_->addItem(name);
        if (selected >= 0 && selected < fieldlist_->count())
            fieldlist_->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    } else {
        for (int r = 0; r < fieldlist_->count(); ++r)
            if (fieldlist_->item(r)->text() != names[r + 1])
                fieldlist_->item(r)->setText(names[r + 1]);
    }
    // An undo or redo changes what the editors stand for.
    showSelectedField(false);
}

void w_Base::writeStatus() {
    status_->setText(statusLine(base()->zd_selected(), base()->sel.count(), base()->record.count(),
                                base()->CrGet()));
}

QString statusLine(qint64 highlighted, qint64 shown, qint64 records, qint64 current) {
    return QStringLiteral("Selected records: ") + QString::number(highlighted) +
           QStringLiteral(" of ") + QString::number(shown) + QStringLiteral(" out of ") +
           QString::number(records) + QStringLiteral(" Current: ") + QString::number(current);
}

LayoutRef w_Base::currentLayout() const {
    return doc_.currentLayout();
}

qint64 w_Base::layoutRightEdge() const {
    const LayoutRef l = currentLayout();
    if (!l) return 0;
    return std::max(l->width, contentRight(*l));
}

qint64 w_Base::rowsPerPage() const {
    const LayoutRef l = currentLayout();
    if (!l || l->detailheight < 1) return base()->sel.count();
    return (mycanvas_->height() - l->headheight - l->footheight) / l->detailheight;
}

void w_Base::RefreshRow(qint64 row, qint64) {
    listModel_->refreshRow(int(row));
}

void w_Base::CreateStandardLayout() {
    OneList<qint64> widths;
    const int n = listModel_->columnCount();
    for (int j = 0; j < n; ++j)
        widths.append(listbox1_->columnWidth(j));
    doc_.buildStandardLayout(widths);
}

QString w_Base::columnWidthsText() const {
    QStringList parts;
    for (int j = 0; j < listModel_->columnCount(); ++j)
        parts << QString::number(listbox1_->columnWidth(j));
    return parts.join(QLatin1Char(','));
}

void w_Base::setColumnWidthsText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const int n = listModel_->columnCount();
    // A header that repaints after each resized section finds every section's
    // place anew each time: many thousands of columns would take minutes.
    QHeaderView* header = listbox1_->horizontalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int j = 0; j < n && j < parts.size(); ++j) {
        // Anything else ("*", damaged text) leaves the column as it is.
        const int w = columnWidthFromText(parts[j], listbox1_->viewport()->width());
        if (w >= 0) listbox1_->setColumnWidth(j, w);
    }
    header->setUpdatesEnabled(updates);
}
