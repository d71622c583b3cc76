#pragma once
// The document window: one per open database. The frame is defined here, in
// its own folder, with its pages and menu handlers beside it.

#include "document/document.h"
#include "layout/layout.h"
#include "model/onelist.h"
#include "model/zelvobase.h"
#include "ui/docwindow/documentactions.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/settingspage.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

class QLabel;
class QLineEdit;
class QTabWidget;

class w_Base;
// Every document window of the application, shown or not.
QList<w_Base*> documentWindows();
// Two paths name the same file: symbolic links and "." or ".." parts resolved
// where the file exists.
bool samePath(const QString& a, const QString& b);
// A document window holds the file at path.
bool isOpenDocument(const QString& path);
// Writing into the file of an open document would replace that document: true,
// after saying so and asking to `verb` ("export", "print", "save") under
// another name.
bool refusedAsOpenDocument(const QString& path, const QString& verb);
// The status line: "Selected records: " N " of " M " out of " T " Current: " C.
QString statusLine(qint64 highlighted, qint64 shown, qint64 records, qint64 current);

// The document window: a frame over its three pages (the record list, the
// layout view, the settings) and the File and Database menu handlers, all
// over the one Document it shows. The window refreshes from the document's
// signals; it keeps only its own view state.
class w_Base : public QMainWindow {
    Q_OBJECT
public:
    // The pages of TabPanel1, by index.
    enum Page : int { ListPage = 0, LayoutPage = 1, SettingsPage = 2 };
    // What init starts the window with (and load reads).
    enum InitMode : qint64 {
        InitNew = 0,      // an empty database, not yet saved
        InitOpen = 1,     // a document chosen in the open chooser
        InitConvert = 2,  // a delimited text file chosen in the chooser, not yet saved
        InitOpenFile = 3, // the document named by `file`
    };

    explicit w_Base(QWidget* parent = nullptr);
    ~w_Base() override;

    // The document shown. Everything the file holds lives there.
    Document& document() { return doc_; }
    const Document& document() const { return doc_; }
    // The database of the document.
    const ZelvobaseRef& base() const { return doc_.base(); }

    // The pages and the menu handlers.
    RecordListPage& listPage() const { return *listPage_; }
    ::LayoutPage& layoutPage() const { return *layoutPage_; }
    ::SettingsPage& settingsPage() const { return *settingsPage_; }
    DocumentActions& actions() const { return *actions_; }
    QTabWidget* TabPanel1() const { return tabPanel1_; }
    QLabel* Status() const { return status_; }

    // path: the document to open for InitOpenFile.
    void init(qint64 mode, const QString& path = QString());
    // Whether init gave the window a document to show.
    bool OK() const;
    // Writes the document to its file (asking for one when there is none).
    // Returns whether the document was written; the close prompt and quitting rely on it.
    bool fSave();

    // The chosen page shows the document afresh.
    void initPage();
    // The status line: "Selected records: " N " of " M " out of " T " Current: " C.
    void writeStatus();
    // lay(currLay), or nullptr when currLay names no layout.
    LayoutRef currentLayout() const;
    // The record entry window for the record whose number the caller put in
    // the current row (0: new records until Cancel), starting in field
    // startField (-1 and 0: the first). However it ends, the record it showed
    // last is then highlighted alone, current and in view on the list and in
    // the layout view; after new records the highlight and the current record
    // stay as they were.
    void editRecord(qint64 startField);
    // The record at position p of the shown set scrolled into view on the
    // list and in the layout view.
    void showInView(ShownPos p);

    // The close request: true keeps the window open.
    bool Event_CancelClose(bool appQuitting);
    void Event_EnableMenuItems();
    // Undo: the focused text field's typing while it has some, else the
    // document's history. Redo: whichever of the two was undone last, so that
    // it retraces the undos backwards.
    bool EditUndo_Action();
    bool EditRedo_Action();

    // The window's place and the size of its content, without the menu bar that
    // a window carries here: the geometry a document stores.
    QRect contentGeometry() const;
    void setContentGeometry(const QRect& r);
    // The menu bar and the status line: the window is this much taller than its content.
    int barsHeight() const;
    // The tab page a control belongs to (-1 for none).
    int pageOf(const QWidget* control) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void addMenuHandlers();
    void showCurrentPage();
    // Moves a control onto a tab page (the filter goes with the list and the layout view).
    void putOnPage(QWidget* control, int page);
    void tabPanel1_Change();
    // The focused text field that can be typed into, if any.
    QLineEdit* focusedTextField() const;
    // Where Undo and Redo go, keys and menu items alike: the focused text
    // field, or the document (nullptr).
    QLineEdit* undoField() const;
    QLineEdit* redoField() const;
    void enableUndoItems();
    // Refreshes what the window shows of the parts that changed.
    void documentChanged(Document::Changes what);
    void applyContentSize();
    // After the record entry window opened on record `opened` and ended on
    // record `ended` (0 after new records): what editRecord promises of it.
    void showEndedRecord(RecordNo opened, RecordNo ended);

    Document doc_;
    bool initPageRunning_ = false;
    bool followingChange_ = false; // the refresh follows a change of the document
    bool noHighlights_ = false;    // the change being followed left no record highlighted
    bool creationSizeApplied_ = false;
    QSize contentSize_{600, 440};
    QHash<const QWidget*, int> pages_;
    QTabWidget* tabPanel1_ = nullptr;
    QLabel* status_ = nullptr;
    RecordListPage* listPage_ = nullptr;
    ::LayoutPage* layoutPage_ = nullptr;
    ::SettingsPage* settingsPage_ = nullptr;
    DocumentActions* actions_ = nullptr;
    // The history's index at the last undo that went to a text field. Redo
    // makes the document's steps first while the index is below it: those
    // were undone after the field's typing.
    int boxUndoMark_ = 0;
};
