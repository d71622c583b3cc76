// The document window: its settings, controls, menu wiring and close request.

#include "ui/docwindow/w_base.h"

#include "platform/core/ui.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/menus.h"
#include "model/shownset.h"
#include "storage/inputfile.h"
#include "ui/docwindow/documentactions.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/pageplace.h"
#include "ui/docwindow/recordlist.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/settingspage.h"
#include "ui/docwindow/statuslabel.h"
#include "ui/docwindow/yesno.h"
#include "ui/entry/w_input.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <limits>
#include <memory>

w_Base::w_Base(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    addMenuHandlers();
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

void w_Base::createControls() {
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
    resize(600, 440);

    auto* locks = new platform::EdgeLocks(content, QSize(600, 440));
    const int all = platform::LockLeft | platform::LockTop | platform::LockRight |
                    platform::LockBottom;
    const PagePlace place{content, locks, &pages_};

    tabPanel1_ = new QTabWidget(content);
    tabPanel1_->addTab(new QWidget, QStringLiteral("Listview"));
    tabPanel1_->addTab(new QWidget, QStringLiteral("Layoutview"));
    tabPanel1_->addTab(new QWidget, QStringLiteral("Settings"));
    tabPanel1_->setCurrentIndex(ListPage);
    place.put(tabPanel1_, "TabPanel1", {4, 0, 592, 436}, all, -1);

    // Each page places its controls on the content, in the order the keyboard
    // focus and the drawing stacked them.
    layoutPage_ = new ::LayoutPage(
        doc_, place, LayoutPage, [this] { listPage_->buildStandardLayout(); }, this);
    listPage_ = new RecordListPage(doc_, place, ListPage, this);
    settingsPage_ = new ::SettingsPage(doc_, place, SettingsPage, this);
    actions_ = new DocumentActions(*this, doc_, *listPage_, *layoutPage_);

    // The status line has a line of its own across the window: four counts of
    // up to ten million do not fit beside the filter.
    status_ = new StatusLabel(QStringLiteral("Selected record:"), this);
    status_->setObjectName(QStringLiteral("Status"));
    statusBar()->addWidget(status_, 1);

    connect(tabPanel1_, &QTabWidget::currentChanged, this, [this] {
        showCurrentPage();
        tabPanel1_Change();
    });
    connect(listPage_, &RecordListPage::statusChanged, this, &w_Base::writeStatus);
    connect(layoutPage_, &::LayoutPage::statusChanged, this, &w_Base::writeStatus);
    connect(listPage_, &RecordListPage::recordOpened, this, [this](int column) { editRecord(column); });
    connect(layoutPage_, &::LayoutPage::recordOpened, this, [this](int column) { editRecord(column); });
    connect(listPage_, &RecordListPage::sortRequested, actions_, &DocumentActions::DoSort);
    connect(listPage_, &RecordListPage::deleteRequested, actions_, &DocumentActions::DeleteSelection);
    connect(listPage_, &RecordListPage::showAllRequested, actions_, &DocumentActions::ShowAll);

    showCurrentPage();
}

void w_Base::showEvent(QShowEvent* event) {
    // The menu bar is installed after construction: only now is its height known.
    if (!creationSizeApplied_) {
        creationSizeApplied_ = true;
        applyContentSize();
    }
    QMainWindow::showEvent(event);
}

int w_Base::barsHeight() const {
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    return menu + statusBar()->sizeHint().height();
}

void w_Base::applyContentSize() {
    resize(contentSize_.width(), contentSize_.height() + barsHeight());
}

QRect w_Base::contentGeometry() const {
    const QSize content = creationSizeApplied_ ? centralWidget()->size() : contentSize_;
    return QRect(geometry().topLeft(), content);
}

void w_Base::setContentGeometry(const QRect& r) {
    move(r.topLeft());
    contentSize_ = r.size();
    applyContentSize();
}

QList<w_Base*> documentWindows() {
    QList<w_Base*> result;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<w_Base*>(w)) result << d;
    return result;
}

bool samePath(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    // Device and inode: a hard link is the same file under another name.
    if (fa.exists() && fb.exists()) return storage::sameFile(a, b);
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool isOpenDocument(const QString& path) {
    const auto windows = documentWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const w_Base* w) { return samePath(w->document().filePath(), path); });
}

bool refusedAsOpenDocument(const QString& path, const QString& verb) {
    if (!isOpenDocument(path)) return false;
    platform::ui().msgBox(QStringLiteral("The file ") + QFileInfo(path).fileName() +
                          QStringLiteral(" is an open ZelvoData document.") + QChar(13) +
                          QStringLiteral("Please ") + verb +
                          QStringLiteral(" under another name."));
    return true;
}

int w_Base::pageOf(const QWidget* control) const {
    return pages_.value(control, -1);
}

void w_Base::putOnPage(QWidget* control, int page) {
    pages_.insert(control, page);
    control->setVisible(page == tabPanel1_->currentIndex());
}

void w_Base::showCurrentPage() {
    const int current = tabPanel1_->currentIndex();
    for (auto it = pages_.constBegin(); it != pages_.constEnd(); ++it)
        const_cast<QWidget*>(it.key())->setVisible(it.value() == current);
}

void w_Base::tabPanel1_Change() {
    initPage();
    if (tabPanel1_->currentIndex() == ListPage) listPage_->recordList()->setFocus();
}

// ---- Menus ------------------------------------------------------------------

void w_Base::addMenuHandlers() {
    platform::MenuHandlers& h = platform::menus().handlers(this);
    DocumentActions* a = actions_;
    // The menu items' own names, as the menu bar spells them.
    const std::pair<const char*, bool (DocumentActions::*)()> table[] = {
        {"FileSave", &DocumentActions::FileSave_Action},
        {"FileSaveas", &DocumentActions::FileSaveAs_Action},
        {"DatabaseDeleteSelection", &DocumentActions::DatabaseDeleteSelection_Action},
        {"DatabaseDuplicateRecord", &DocumentActions::DatabaseDuplicateRecord_Action},
        {"DatabaseHideselection", &DocumentActions::DatabaseHideSelection_Action},
        {"DatabaseInvertSelection", &DocumentActions::DatabaseInvertSelection_Action},
        {"DatabaseNewrecord", &DocumentActions::DatabaseNewRecord_Action},
        {"DatabaseSerialNumber", &DocumentActions::DatabaseSerialNumber_Action},
        {"DatabaseSetvalue", &DocumentActions::DatabaseSetValue_Action},
        {"DatabaseShowall", &DocumentActions::DatabaseShowAll_Action},
        {"DatabaseShowselection", &DocumentActions::DatabaseShowSelection_Action},
        {"DatabaseSort", &DocumentActions::DatabaseSort_Action},
        {"FileClose", &DocumentActions::FileClose_Action},
        {"FileExport", &DocumentActions::FileExport_Action},
        {"FileImport", &DocumentActions::FileImport_Action},
        {"FilePageSetup", &DocumentActions::FilePageSetup_Action},
        {"FilePrint", &DocumentActions::FilePrint_Action},
        {"FilePrintLabel", &DocumentActions::FilePrintLabel_Action},
        {"FilePrintPreview", &DocumentActions::FilePrintPreview_Action},
        {"DatabaseFind", &DocumentActions::DatabaseFind_Action},
        {"DatabaseResetWindows", &DocumentActions::DatabaseResetWindows_Action},
    };
    for (const auto& [name, handler] : table)
        h.add(QString::fromLatin1(name), [a, handler = handler] { return (a->*handler)(); });
    h.add(QStringLiteral("EditUndo"), [this] { return EditUndo_Action(); });
    h.add(QStringLiteral("EditRedo"), [this] { return EditRedo_Action(); });
    h.enabler = [this] { Event_EnableMenuItems(); };
}

void w_Base::Event_EnableMenuItems() {
    auto on = [](const char* name) {
        if (platform::MenuItem* it = platform::menus().item(QString::fromLatin1(name)))
            it->setEnabled(true);
    };
    for (const char* n : {"FileImport", "FileClose", "FileSave", "FileSaveas", "FileExport"})
        on(n);
    if (base()->sel.count() > 0)
        for (const char* n : {"FilePageSetup", "FilePrint", "FilePrintPreview", "FilePrintLabel"})
            on(n);
    for (const char* n : {"DatabaseNewrecord", "DatabaseDuplicateRecord", "DatabaseSort",
                          "DatabaseShowall", "DatabaseInvertSelection", "DatabaseShowselection",
                          "DatabaseHideselection", "DatabaseDeleteSelection", "DatabaseSetvalue",
                          "DatabaseSerialNumber", "DatabaseResetWindows"})
        on(n);
    enableUndoItems();
}

QLineEdit* w_Base::focusedTextField() const {
    auto* e = qobject_cast<QLineEdit*>(focusWidget());
    return e && !e->isReadOnly() ? e : nullptr;
}

QLineEdit* w_Base::undoField() const {
    QLineEdit* text = focusedTextField();
    return text && text->isUndoAvailable() ? text : nullptr;
}

QLineEdit* w_Base::redoField() const {
    QLineEdit* text = focusedTextField();
    if (!text || !text->isRedoAvailable()) return nullptr;
    // Redo retraces the undos backwards: the document's steps undone since
    // the box's last undo come first.
    const UndoStack& history = doc_.undoStack();
    return history.canRedo() && history.index() < boxUndoMark_ ? nullptr : text;
}

void w_Base::enableUndoItems() {
    // The keys and the items go where these say.
    const UndoStack& history = doc_.undoStack();
    auto show = [](const char* name, bool enabled, const QString& step) {
        platform::MenuItem* it = platform::menus().item(QString::fromLatin1(name));
        if (!it) return;
        it->action()->setText(step.isEmpty() ? it->caption() : it->caption() + u' ' + step);
        it->setEnabled(enabled);
    };
    const QString typing = QStringLiteral("Typing");
    if (undoField())
        show("EditUndo", true, typing);
    else
        show("EditUndo", history.canUndo(), history.undoText());
    if (redoField())
        show("EditRedo", true, typing);
    else
        show("EditRedo", history.canRedo(), history.redoText());
}

bool w_Base::EditUndo_Action() {
    UndoStack& history = doc_.undoStack();
    if (QLineEdit* text = undoField()) {
        text->undo();
        boxUndoMark_ = history.index();
    } else if (history.canUndo()) {
        // With nothing to redo (a new step, or every undo redone) this undo
        // comes after every undo of a box.
        if (!history.canRedo()) boxUndoMark_ = std::numeric_limits<int>::max();
        history.undo();
    }
    return true;
}

bool w_Base::EditRedo_Action() {
    if (QLineEdit* text = redoField())
        text->redo();
    else if (doc_.undoStack().canRedo())
        doc_.undoStack().redo();
    return true;
}

// ---- Closing ----------------------------------------------------------------

bool w_Base::Event_CancelClose(bool) {
    if (!doc_.isModified()) return false;
    SaveChanges d(this);
    d.s_text()->setText(QStringLiteral("Save changes in '") + base()->dbname +
                        QStringLiteral("' before closing?"));
    platform::ui().runModal(&d);
    // A save that was cancelled in the chooser or failed keeps the window,
    // and its changes, open.
    if (d.save && !actions_->fSave()) return true;
    return !d.wasAccepted();
}

void w_Base::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false))
        event->ignore();
    else
        event->accept();
}

// ---- Forwarders --------------------------------------------------------------

void w_Base::init(qint64 mode, const QString& path) {
    actions_->init(mode, path);
}

bool w_Base::OK() const {
    return actions_->OK();
}

bool w_Base::fSave() {
    return actions_->fSave();
}

// ---- Record entry ------------------------------------------------------------

void w_Base::editRecord(qint64 startField) {
    // The caller hands over the record to open as the current row's number
    // (0 for a new record); the window reads it as it opens.
    const RecordNo opened = base()->CrGet();
    if (base()->fieldName.count() < 1) {
        platform::ui().msgBox(
            QStringLiteral("You have to define at least one field before you can enter data."));
        // No window read the number: the current row is the current record's place again.
        shownset::settleCurrent(*base());
        return;
    }
    bool newRecord = opened == 0;
    RecordNo ended = opened;
    for (;;) {
        {
            auto window = std::make_unique<w_Input>(this);
            const storage::Geometry& g = doc_.windowNumbers().input;
            window->init(&doc_, g.top, g.left, g.width, g.height, startField);
            platform::ui().runModal(window.get());
            newRecord = newRecord && window->wasAccepted();
            ended = window->recordNo();
        }
        // What the window wrote has refreshed the window already.
        if (!newRecord) break;
        // The series goes on: the record just made is the list's last row.
        listPage_->recordList()->scrollToBottom();
        // The next window is for a new record too: the hand-over says so.
        base()->CrSet(0);
    }
    showEndedRecord(opened, ended);
    // The keys go on from the record the window ended on, also where no
    // refresh followed.
    listPage_->followCurrentRecord();
}

void w_Base::showEndedRecord(RecordNo opened, RecordNo ended) {
    Zelvobase& db = *base();
    if (ended <= 0) {
        // A series of new records ends on none: the highlight, and with it the
        // current record, stay as they were.
        shownset::settleCurrent(db);
        return;
    }
    if (ended == opened) {
        // Mostly the window ends where it opened, on the record highlighted
        // alone: it only becomes current again, and the views stay as they are.
        const ShownPos sole = shownset::soleHighlighted(db);
        if (sole > 0 && db.sel[sole] == ended) {
            shownset::chooseCurrent(db, sole);
            showInView(sole);
            return;
        }
    }
    qint64 position = 0;
    doc_.changeShownSet([&](Zelvobase& changed) {
        position = shownset::positionOf(changed, ended);
        if (position > 0) {
            shownset::deselectAll(changed);
            changed.record[ended]->doselect();
        }
        shownset::chooseCurrent(changed, position);
    });
    if (position > 0) showInView(position);
}

void w_Base::showInView(ShownPos position) {
    listPage_->showRow(position);
    layoutPage_->DrawSelRecord(position);
}
