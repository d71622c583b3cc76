// The document window: its settings, controls, menu wiring and close request.

#include "docwindow/w_base.h"

#include "docwindow/layoutcanvas.h"
#include "docwindow/recordlist.h"
#include "docwindow/statuslabel.h"
#include "docwindow/yesno.h"
#include "platform/core/ui.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/menus.h"
#include "storage/inputfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;
using platform::plainButton;
using platform::setPixelFont;

namespace {

// The field list reports where a dragged row starts and where it lands; the
// list moves the row itself.
class FieldList : public QListWidget {
public:
    // The window is kept so the drag handlers can report rows. dragged_ is set only while
    // startDrag runs.
    FieldList(w_Base* window, QWidget* parent) : QListWidget(parent), window_(window) {}

protected:
    // Qt's startDrag runs the whole drag before it returns, so dropEvent, which arrives during
    // that call, finds the item in dragged_. The member is cleared once the drag ends, dropped or
    // not.
    void startDrag(Qt::DropActions actions) override {
        dragged_ = currentItem();
        // The starting row is reported before the row moves.
        if (dragged_) window_->Fieldlist_DragRow(row(dragged_));
        QListWidget::startDrag(actions);
        dragged_ = nullptr;
    }
    void dropEvent(QDropEvent* event) override {
        QListWidgetItem* item = dragged_;
        // The base class performs the move, so only afterwards does row(item) give the row where
        // the item landed. Drops from other sources, and drops with no drag started here, are not
        // reported.
        QListWidget::dropEvent(event);
        if (item && event->source() == this) window_->Fieldlist_DragReorderRows(row(item), -1);
    }

private:
    w_Base* window_;
    QListWidgetItem* dragged_ = nullptr;
};

// Rows of a fixed height, whatever the font asks for.
class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    // The style's width is kept and only the height is replaced; the field list uses 16 pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// Text fields of the window hold any length.
QLineEdit* textField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // QLineEdit's default maximum of 32767 characters would otherwise cut longer values.
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

QToolButton* bevelButton(const QString& caption, QWidget* parent) {
    // NoFocus keeps a click on the button from taking the focus away from the list or a text
    // field.
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Key text as the handlers expect it: the arrows are characters 28 to 31.
QString keyText(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return e->text();
    }
}

// A text field with a history of its own takes Undo and Redo; one with none
// (just filled, or typed into only to be undone) leaves them to the document,
// so that Ctrl+Z after a field edit that left the focus in the name box undoes
// that edit.
bool hasOwnHistory(const QLineEdit* e) {
    // A read-only field never claims the keys, even when it has an undo step.
    return e && !e->isReadOnly() && (e->isUndoAvailable() || e->isRedoAvailable());
}

// Events of the window's text fields that Qt delivers as events.
class FieldEditorEvents : public QObject {
public:
    explicit FieldEditorEvents(w_Base* w) : QObject(w), w_(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            // A text field claims the undo keys for itself; without a history
            // of its own it lets the menu's shortcut have them.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) &&
                !hasOwnHistory(qobject_cast<QLineEdit*>(watched))) {
                // Returning true keeps QLineEdit's own handling from seeing the override and
                // accepting the key. Left ignored, the override lets the shortcut fire.
                event->ignore();
                return true;
            }
        }
        // One filter serves all three fields. Only e_dbname_ gets focus-out handling, and only
        // e_fieldname_ gets key presses.
        if (watched == w_->e_dbname() && event->type() == QEvent::FocusOut) {
            // Losing the focus to another window is not leaving the field.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                w_->e_dbname_LostFocus();
        } else if (watched == w_->e_fieldname() && event->type() == QEvent::KeyPress) {
            // A true result consumes the key, so the field never acts on it.
            if (w_->e_fieldname_KeyDown(keyText(static_cast<QKeyEvent*>(event)))) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    w_Base* w_;
};

} // namespace

w_Base::w_Base(QWidget* parent) : QMainWindow(parent) {
    // Closing the window deletes it, and doc_ goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Layout_ must run first, because CreateControls places everything on the central widget that
    // Layout_ creates.
    Layout_();
    CreateControls();
    AddMenuHandlers();
    connect(&doc_, &Document::changed, this, &w_Base::documentChanged);
    connect(&doc_, &Document::filePathChanged, this, [this] {
        // File choosers open in the folder of the active document.
        setWindowFilePath(doc_.filePath());
    });
}

w_Base::~w_Base() {
    // The controls go while the window is still whole: their last events
    // (focus lost, selection cleared) reach handlers of a complete object.
    delete takeCentralWidget();
}

void w_Base::Layout_() {
    setObjectName(QStringLiteral("w_Base"));
    setWindowTitle(QStringLiteral("ZelvoBase"));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    // Sizes are those of the content; the menu bar comes on top of them.
    content->setMinimumSize(600, 300);
    content->setMaximumSize(32000, 32000);
    // Controls are placed for this size; until the window is first laid out
    // (shown), the content keeps it, so a refresh of a hidden window measures
    // the canvas and the list as they will be.
    content->resize(600, 440);
    setCentralWidget(content);
    // The window starts at the content size; showEvent later adds the height of the bars.
    resize(600, 440);
}

void w_Base::showEvent(QShowEvent* event) {
    // The menu bar is installed after construction: only now is its height known.
    if (!creationSizeApplied_) {
        creationSizeApplied_ = true;
        // This runs only on the first show, so later shows keep whatever size the user has given
        // the window.
        applyContentSize();
    }
    QMainWindow::showEvent(event);
}

int w_Base::barsHeight() const {
    // Without a menu widget, only the status bar counts.
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    return menu + statusBar()->sizeHint().height();
}

void w_Base::applyContentSize() {
    // contentSize_ describes the central area, so the bars are added on top. A content height of
    // 440, a 22-pixel menu and a 20-pixel status bar give a 482-pixel window.
    resize(contentSize_.width(), contentSize_.height() + barsHeight());
}

QRect w_Base::contentGeometry() const {
    // Before the first show, the central widget has not yet been laid out with the bars, so
    // contentSize_ is reported instead.
    const QSize content = creationSizeApplied_ ? centralWidget()->size() : contentSize_;
    return QRect(geometry().topLeft(), content);
}

void w_Base::setContentGeometry(const QRect& r) {
    // Before the first show, showEvent repeats this resize with the real bar heights.
    move(r.topLeft());
    contentSize_ = r.size();
    applyContentSize();
}

QList<w_Base*> documentWindows() {
    QList<w_Base*> result;
    // topLevelWidgets includes hidden windows; qobject_cast keeps only the document windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<w_Base*>(w)) result << d;
    return result;
}

bool samePath(const QString& a, const QString& b) {
    // An empty path never matches, so two untitled documents never count as the same file.
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    // Device and inode: a hard link is the same file under another name.
    if (fa.exists() && fb.exists()) return storage::sameFile(a, b);
    // For a path that does not exist yet, the text is compared after making it absolute and
    // removing the . and .. parts. Symbolic links are not resolved.
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool isOpenDocument(const QString& path) {
    const auto windows = documentWindows();
    // True when any document window, a hidden one included, has this file open.
    return std::any_of(windows.begin(), windows.end(),
                       [&](const w_Base* w) { return samePath(w->document().filePath(), path); });
}

QString noLayoutWarning(qint64 currLay) {
    // For 7, the text ends in "selected! (7)".
    return QStringLiteral("Warning: non existing layout selected! (") + QString::number(currLay) +
           QStringLiteral(")");
}

void w_Base::CreateControls() {
    // Every control is a child of the central widget, not of a tab page. place registers each
    // design rectangle with EdgeLocks against the 600 by 440 reference, and pages_ records which
    // tab shows the control, so switching tabs changes only visibility, through showCurrentPage.
    QWidget* c = centralWidget();
    auto* locks = new platform::EdgeLocks(c, QSize(600, 440));
    // lk combines the Lock flags. A page of -1 leaves the control out of pages_, so switching
    // pages never hides it.
    auto place = [&](QWidget* w, const char* name, int x, int y, int wd, int ht, int lk, int page) {
        w->setObjectName(QString::fromLatin1(name));
        locks->add(w, QRect(x, y, wd, ht), lk);
        if (page >= 0) pages_.insert(w, page);
    };
    const int all = LockLeft | LockTop | LockRight | LockBottom;
    const int kNoPage = -1; // on every page

    tabPanel1_ = new QTabWidget(c);
    // The pages are empty widgets; only their tabs are used.
    tabPanel1_->addTab(new QWidget, QStringLiteral("Listview"));
    tabPanel1_->addTab(new QWidget, QStringLiteral("Layoutview"));
    tabPanel1_->addTab(new QWidget, QStringLiteral("Settings"));
    tabPanel1_->setCurrentIndex(ListPage);
    place(tabPanel1_, "TabPanel1", 4, 0, 592, 436, all, kNoPage);

    s_y_ = new QScrollBar(Qt::Vertical, c);
    s_y_->setRange(0, 1000);
    s_y_->setSingleStep(1);
    s_y_->setPageStep(10);
    s_y_->setTracking(true);
    s_y_->setFocusPolicy(Qt::StrongFocus);
    place(s_y_, "s_y", 575, 95, 16, 325, LockTop | LockRight | LockBottom, LayoutPage);

    s_x_ = new QScrollBar(Qt::Horizontal, c);
    s_x_->setRange(0, 1000);
    s_x_->setSingleStep(10);
    s_x_->setPageStep(100);
    s_x_->setTracking(true);
    s_x_->setFocusPolicy(Qt::StrongFocus);
    place(s_x_, "s_x", 4, 420, 569, 16, LockLeft | LockRight | LockBottom, LayoutPage);

    p_layout_ = new QComboBox(c);
    place(p_layout_, "p_layout", 60, 65, 150, 20, 0, LayoutPage);

    // The menu bar's letters (File, Edit, Database, Help) are not used again.
    staticText1_ = new QLabel(QStringLiteral("Lay&out:"), c);
    // setBuddy hands the label's mnemonic letter to the control.
    staticText1_->setBuddy(p_layout_);
    place(staticText1_, "StaticText1", 10, 65, 50, 20, 0, LayoutPage);

    auto* list = new RecordListView(this, c);
    listbox1_ = list;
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
    place(list, "Listbox1", 4, 60, 592, 364, all, ListPage);

    e_dbname_ = textField(c);
    setPixelFont(e_dbname_, 12);
    place(e_dbname_, "e_dbname", 140, 35, 142, 22, 0, SettingsPage);

    fieldlist_ = new FieldList(this, c);
    setPixelFont(fieldlist_, 12);
    // The delegate is parented to the list and is deleted with it.
    fieldlist_->setItemDelegate(new FixedRowHeight(16, fieldlist_));
    fieldlist_->setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove lets the list reorder its own rows, and FieldList reports each move to the
    // window.
    fieldlist_->setDragDropMode(QAbstractItemView::InternalMove);
    fieldlist_->setDefaultDropAction(Qt::MoveAction);
    fieldlist_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldlist_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    place(fieldlist_, "Fieldlist", 10, 80, 270, 260, LockLeft | LockTop | LockBottom, SettingsPage);

    e_fieldname_ = textField(c);
    // The field name, field type, popup box and delete button all start disabled.
    e_fieldname_->setEnabled(false);
    place(e_fieldname_, "e_fieldname", 140, 350, 140, 20, LockLeft | LockBottom, SettingsPage);

    p_fieldtype_ = new QComboBox(c);
    p_fieldtype_->addItems({QStringLiteral("Text"), QStringLiteral("Number"),
                            QStringLiteral("Date"), QStringLiteral("Boolean")});
    p_fieldtype_->setCurrentIndex(0);
    p_fieldtype_->setEnabled(false);
    place(p_fieldtype_, "p_fieldtype", 140, 380, 140, 20, LockLeft | LockBottom, SettingsPage);

    b_delete_ = plainButton(QStringLiteral("Delete Fie&ld"), c);
    b_delete_->setEnabled(false);
    place(b_delete_, "b_delete", 294, 112, 90, 20, 0, SettingsPage);

    b_add_ = plainButton(QStringLiteral("&Add Field"), c);
    place(b_add_, "b_add", 294, 80, 90, 20, 0, SettingsPage);

    staticText2_ = new QLabel(QStringLiteral("&Name of Database:"), c);
    staticText2_->setBuddy(e_dbname_);
    place(staticText2_, "StaticText2", 10, 35, 126, 22, 0, SettingsPage);
    staticText3_ = new QLabel(QStringLiteral("Field&s:"), c);
    staticText3_->setBuddy(fieldlist_);
    place(staticText3_, "StaticText3", 10, 60, 60, 22, 0, SettingsPage);
    staticText4_ = new QLabel(QStringLiteral("Fieldna&me:"), c);
    staticText4_->setBuddy(e_fieldname_);
    place(staticText4_, "StaticText4", 10, 350, 78, 20, LockLeft | LockBottom, SettingsPage);
    staticText5_ = new QLabel(QStringLiteral("Fieldt&ype:"), c);
    staticText5_->setBuddy(p_fieldtype_);
    place(staticText5_, "StaticText5", 10, 380, 78, 20, LockLeft | LockBottom, SettingsPage);

    c_popup_ = new QCheckBox(c);
    c_popup_->setChecked(false);
    c_popup_->setEnabled(false);
    place(c_popup_, "c_popup", 140, 410, 20, 20, LockLeft | LockBottom, SettingsPage);

    staticText6_ = new QLabel(QStringLiteral("Display as &popup:"), c);
    staticText6_->setBuddy(c_popup_);
    place(staticText6_, "StaticText6", 10, 410, 120, 20, LockLeft | LockBottom, SettingsPage);

    e_filter_ = textField(c);
    place(e_filter_, "e_filter", 60, 37, 120, 20, 0, ListPage);
    t_filter_ = new QLabel(QStringLiteral("F&ilter:"), c);
    t_filter_->setBuddy(e_filter_);
    place(t_filter_, "t_filter", 10, 37, 40, 20, 0, ListPage);
    // The status line has a line of its own across the window: four counts of
    // up to ten million do not fit beside the filter.
    status_ = new StatusLabel(QStringLiteral("Selected record:"), this);
    status_->setObjectName(QStringLiteral("Status"));
    statusBar()->addWidget(status_, 1);

    mycanvas_ = new LayoutCanvas(this, c);
    place(mycanvas_, "mycanvas", 5, 95, 570, 325, all, LayoutPage);

    layoutNew_ = bevelButton(QStringLiteral("+"), c);
    place(layoutNew_, "LayoutNew", 215, 66, 18, 18, 0, LayoutPage);
    layoutDelete_ = bevelButton(QStringLiteral("-"), c);
    place(layoutDelete_, "LayoutDelete", 263, 66, 18, 18, 0, LayoutPage);
    layoutEdit_ = bevelButton(QStringLiteral("Edi&t"), c);
    setPixelFont(layoutEdit_, 9);
    place(layoutEdit_, "LayoutEdit", 233, 66, 30, 18, 0, LayoutPage);
    bNewRecord_ = bevelButton(QStringLiteral("+"), c);
    place(bNewRecord_, "bNewRecord", 570, 37, 20, 20, LockRight, ListPage);
    bDeleteRecord_ = bevelButton(QStringLiteral("-"), c);
    place(bDeleteRecord_, "bDeleteRecord", 545, 37, 20, 20, LockRight, ListPage);

    // Keyboard focus order within each page.
    setTabOrder(listbox1_, e_filter_);
    setTabOrder(mycanvas_, s_y_);
    setTabOrder(s_y_, s_x_);
    setTabOrder(s_x_, p_layout_);
    QWidget* settings[] = {e_dbname_, fieldlist_, e_fieldname_, p_fieldtype_,
                           b_delete_, b_add_,     c_popup_};
    // Stopping at i + 1 links each control to the next one: the seven settings controls give six
    // links.
    for (size_t i = 0; i + 1 < std::size(settings); ++i)
        setTabOrder(settings[i], settings[i + 1]);

    // Events.
    connect(tabPanel1_, &QTabWidget::currentChanged, this, [this] {
        // Visibility changes first, so initPage and setFocus meet the new page's controls already
        // shown; a hidden list would not take the focus.
        showCurrentPage();
        TabPanel1_Change();
    });
    connect(s_y_, &QScrollBar::valueChanged, this, [this] { s_y_ValueChanged(); });
    connect(s_x_, &QScrollBar::valueChanged, this, [this] { s_x_ValueChanged(); });
    connect(p_layout_, &QComboBox::currentIndexChanged, this, [this] { p_layout_Change(); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // settingListSelection_ is set while the window changes the selection itself, so only user
        // changes reach Listbox1_Change.
        if (!settingListSelection_) Listbox1_Change();
    });
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Listbox1_HeaderPressed(column); });

    connect(e_dbname_, &QLineEdit::textChanged, this, [this] { e_dbname_TextChange(); });
    connect(fieldlist_, &QListWidget::itemSelectionChanged, this, [this] { Fieldlist_Change(); });
    connect(e_fieldname_, &QLineEdit::textChanged, this, [this] { e_fieldname_TextChange(); });
    connect(p_fieldtype_, &QComboBox::currentIndexChanged, this, [this] { p_fieldtype_Change(); });
    connect(b_delete_, &QPushButton::clicked, this, [this] { b_delete_Action(); });
    connect(b_add_, &QPushButton::clicked, this, [this] { b_add_Action(); });
    connect(c_popup_, &QCheckBox::clicked, this, [this] { c_popup_Action(); });
    // One filter, owned by the window, is installed on three fields; e_filter_ gets only the
    // undo-key handling.
    auto* editorEvents = new FieldEditorEvents(this);
    e_dbname_->installEventFilter(editorEvents);
    e_fieldname_->installEventFilter(editorEvents);
    e_filter_->installEventFilter(editorEvents);

    connect(e_filter_, &QLineEdit::textChanged, this, [this] { e_filter_TextChange(); });
    connect(layoutNew_, &QToolButton::clicked, this, [this] { LayoutNew_Action(); });
    connect(layoutDelete_, &QToolButton::clicked, this, [this] { LayoutDelete_Action(); });
    connect(layoutEdit_, &QToolButton::clicked, this, [this] { LayoutEdit_Action(); });
    connect(bNewRecord_, &QToolButton::clicked, this, [this] { bNewRecord_Action(); });
    connect(bDeleteRecord_, &QToolButton::clicked, this, [this] { bDeleteRecord_Action(); });

    // Hides the controls of the pages that are not shown.
    showCurrentPage();
}

int w_Base::pageOf(const QWidget* control) const {
    // Gives -1 for controls shown on every page and for controls that were never registered.
    return pages_.value(control, -1);
}

void w_Base::putOnPage(QWidget* control, int page) {
    pages_.insert(control, page);
    // A control moved to another page shows or hides at once, without waiting for a tab change.
    control->setVisible(page == tabPanel1_->currentIndex());
}

void w_Base::showCurrentPage() {
    const int current = tabPanel1_->currentIndex();
    for (auto it = pages_.constBegin(); it != pages_.constEnd(); ++it)
        const_cast<QWidget*>(it.key())->setVisible(it.value() == current);
}

void w_Base::TabPanel1_Change() {
    initPage();
    if (tabPanel1_->currentIndex() == ListPage) listbox1_->setFocus();
}

// ---- Menus ------------------------------------------------------------------

void w_Base::AddMenuHandlers() {
    // Handlers are registered for this window under menu item names. Each one calls a bool member
    // function of the window.
    platform::MenuHandlers& h = platform::menus().handlers(this);
    const std::pair<const char*, bool (w_Base::*)()> table[] = {
        {"FileSave", &w_Base::FileSave_Action},
        {"FileSaveAs", &w_Base::FileSaveAs_Action},
        {"DatabaseDeleteSelection", &w_Base::DatabaseDeleteSelection_Action},
        {"DatabaseDuplicateRecord", &w_Base::DatabaseDuplicateRecord_Action},
        {"DatabaseHideSelection", &w_Base::DatabaseHideSelection_Action},
        {"DatabaseInvertSelection", &w_Base::DatabaseInvertSelection_Action},
        {"DatabaseNewRecord", &w_Base::DatabaseNewRecord_Action},
        {"DatabaseSerialNumber", &w_Base::DatabaseSerialNumber_Action},
        {"DatabaseSetValue", &w_Base::DatabaseSetValue_Action},
        {"DatabaseShowAll", &w_Base::DatabaseShowAll_Action},
        {"DatabaseShowSelection", &w_Base::DatabaseShowSelection_Action},
        {"DatabaseSort", &w_Base::DatabaseSort_Action},
        {"FileClose", &w_Base::FileClose_Action},
        {"FileExport", &w_Base::FileExport_Action},
        {"FileImport", &w_Base::FileImport_Action},
        {"FilePageSetup", &w_Base::FilePageSetup_Action},
        {"FilePrint", &w_Base::FilePrint_Action},
        {"FilePrintLabel", &w_Base::FilePrintLabel_Action},
        {"FilePrintPreview", &w_Base::FilePrintPreview_Action},
        {"DatabaseFind", &w_Base::DatabaseFind_Action},
        {"DatabaseResetWindows", &w_Base::DatabaseResetWindows_Action},
        {"EditUndo", &w_Base::EditUndo_Action},
        {"EditRedo", &w_Base::EditRedo_Action},
    };
    for (const auto& [name, handler] : table)
        h.add(QString::fromLatin1(name), [this, handler = handler] { return (this->*handler)(); });
    h.enabler = [this] { Event_EnableMenuItems(); };
}

void w_Base::Event_EnableMenuItems() {
    auto on = [](const char* name) {
        // An item the menus do not know by that name is skipped.
        if (platform::MenuItem* it = platform::menus().item(QString::fromLatin1(name)))
            it->setEnabled(true);
    };
    for (const char* n : {"FileImport", "FileClose", "FileSave", "FileSaveas", "FileExport"})
        on(n);
    // The print items are enabled only while sel has at least one entry.
    if (base()->sel.count() > 0)
        for (const char* n : {"FilePageSetup", "FilePrint", "FilePrintPreview", "FilePrintLabel"})
            on(n);
    for (const char* n : {"DatabaseNewrecord", "DatabaseDuplicateRecord", "DatabaseSort",
                          "DatabaseShowall", "DatabaseInvertSelection", "DatabaseShowselection",
                          "DatabaseHideselection", "DatabaseDeleteSelection", "DatabaseSetvalue",
                          "DatabaseSerialNumber", "DatabaseResetWindows"})
        on(n);
    // Undo and Redo are set on their own, because their text and state follow the focus.
    enableUndoItems();
}

QLineEdit* w_Base::focusedTextField() const {
    // Gives null unless the focus is on a line edit with an undo or redo step of its own.
    auto* e = qobject_cast<QLineEdit*>(focusWidget());
    return hasOwnHistory(e) ? e : nullptr;
}

void w_Base::enableUndoItems() {
    // While a text field with a history of its own has the focus, the items
    // act on its text, as its own keys and context menu do; otherwise on the
    // document's history.
    QLineEdit* text = focusedTextField();
    const UndoStack& history = doc_.undoStack();
    auto show = [](const char* name, bool enabled, const QString& step) {
        platform::MenuItem* it = platform::menus().item(QString::fromLatin1(name));
        if (!it) return;
        // The caption is followed by the step's text: a caption of "Undo" and a step "Delete
        // Record" show "Undo Delete Record". With no step text, the bare caption stays.
        it->action()->setText(step.isEmpty() ? it->caption() : it->caption() + u' ' + step);
        it->setEnabled(enabled);
    };
    if (text) {
        // Text-field steps carry no text, so the items show their plain captions.
        show("EditUndo", text->isUndoAvailable(), QString());
        show("EditRedo", text->isRedoAvailable(), QString());
    } else {
        show("EditUndo", history.canUndo(), history.undoText());
        show("EditRedo", history.canRedo(), history.redoText());
    }
}

bool w_Base::EditUndo_Action() {
    // This picks the same target as enableUndoItems, so the item's enabled state and what it acts
    // on agree.
    if (QLineEdit* text = focusedTextField())
        text->undo();
    else
        doc_.undoStack().undo();
    return true;
}

bool w_Base::EditRedo_Action() {
    if (QLineEdit* text = focusedTextField())
        text->redo();
    else
        doc_.undoStack().redo();
    return true;
}

bool w_Base::FileClose_Action() {
    // close() ends in closeEvent, which may still refuse. An accepted close deletes the window.
    close();
    return false;
}

bool w_Base::DatabaseResetWindows_Action() {
    // Only the position changes; the size stays.
    QRect g = geometry();
    g.moveTopLeft(QPoint(10, 50));
    setGeometry(g);
    // The stored input and designer window geometries get the same top-left corner and keep their
    // sizes.
    storage::Geometry input = doc_.windowNumbers().input;
    input.top = 50;
    input.left = 10;
    doc_.setInputGeometry(input);
    storage::Geometry designer = doc_.windowNumbers().layouter;
    designer.top = 50;
    designer.left = 10;
    doc_.setDesignerGeometry(designer);
    return false;
}

// ---- Closing ----------------------------------------------------------------

bool w_Base::Event_CancelClose(bool) {
    // An unmodified document closes without asking.
    if (!doc_.isModified()) return false;
    SaveChanges d(this);
    // The prompt names the database by its dbname.
    d.s_text()->setText(QStringLiteral("Save changes in '") + base()->dbname +
                        QStringLiteral("' before closing?"));
    platform::ui().runModal(&d);
    // A save that was cancelled in the chooser or failed keeps the window,
    // and its changes, open.
    if (d.save && !fSave()) return true;
    // Otherwise the close goes on only when the dialog ended with OK.
    return !d.OK;
}

void w_Base::closeEvent(QCloseEvent* event) {
    // A true result from Event_CancelClose keeps the window open.
    if (Event_CancelClose(false))
        event->ignore();
    else
        event->accept();
}
