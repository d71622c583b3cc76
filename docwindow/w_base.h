#pragma once
// The document window: one per open database. Declared here once; each
// subsystem defines its own operations in its own folder (storage/, commands/,
// entry/, designer/, printing/).

#include "document/document.h"
#include "layout/layout.h"
#include "model/onelist.h"
#include "model/zelvobase.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <limits>
#include <memory>

class QCheckBox;
class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace platform {
class Graphics;
class PrinterSetup;
class QtPrinterSetup;
} // namespace platform
namespace printing {
struct LabelChoice;
}

class LayoutCanvas;    // the layout view's drawing surface (docwindow/)
class Sortwindow;      // the sort dialog, made on the first sort and kept (commands/)
class RecordListModel; // the record list's table model over the shown set (docwindow/)

class w_Base;
// Every document window of the application, shown or not.
QList<w_Base*> documentWindows();
// Two paths name the same file: symbolic links and "." or ".." parts resolved
// where the file exists.
bool samePath(const QString& a, const QString& b);
// A document window holds the file at path.
bool isOpenDocument(const QString& path);
// The message shown when currLay names no layout.
QString noLayoutWarning(qint64 currLay);
// The status line: "Selected records: " N " of " M " out of " T " Current: " C.
QString statusLine(qint64 highlighted, qint64 shown, qint64 records, qint64 current);

class w_Base : public QMainWindow {
    Q_OBJECT
public:
    // The pages of TabPanel1, by index.
    enum Page : int { ListPage = 0, LayoutPage = 1, SettingsPage = 2 };
    // What init starts the window with (and load reads).
    enum InitMode : qint64 {
        InitNew = 0,      // an empty database, not yet saved
        InitOpen = 1,     // a document chosen in the open chooser
        InitConvert = 2,  // a delimited text file chosen in the chooser
        InitOpenFile = 3, // the document named by `file`
    };

    explicit w_Base(QWidget* parent = nullptr);
    ~w_Base() override;

    // The document shown. The window refreshes from its signals; everything
    // the file holds lives there, the window keeps only its own view state.
    Document& document() { return doc_; }
    const Document& document() const { return doc_; }
    // The database of the document.
    const ZelvobaseRef& base() const { return doc_.base(); }
    // Whether init gave the window a document to show.
    bool OK() const { return ok_; }
    // The layout view's scroll position: the first shown row and the sideways offset.
    qint64 currYScroll() const { return currYScroll_; }
    qint64 currXScroll() const { return currXScroll_; }
    // A press or key in the list is being handled: its selection changes are the user's.
    bool mouseSelected() const { return mouseSelected_; }
    // The sort dialog, made by the first sort and kept; nullptr before.
    Sortwindow* mySortWindow() const { return mySortWindow_; }

    // Construction steps (the window settings, the controls, the menu handlers).
    void Layout_();
    void CreateControls();
    void AddMenuHandlers();

    // Control accessors.
    QTabWidget* TabPanel1() const { return tabPanel1_; }
    QScrollBar* s_y() const { return s_y_; }
    QScrollBar* s_x() const { return s_x_; }
    QComboBox* p_layout() const { return p_layout_; }
    QLabel* StaticText1() const { return staticText1_; }
    QLineEdit* e_dbname() const { return e_dbname_; }
    QListWidget* Fieldlist() const { return fieldlist_; }
    QLineEdit* e_fieldname() const { return e_fieldname_; }
    QComboBox* p_fieldtype() const { return p_fieldtype_; }
    QPushButton* b_delete() const { return b_delete_; }
    QPushButton* b_add() const { return b_add_; }
    QLabel* StaticText2() const { return staticText2_; }
    QLabel* StaticText3() const { return staticText3_; }
    QLabel* StaticText4() const { return staticText4_; }
    QLabel* StaticText5() const { return staticText5_; }
    QCheckBox* c_popup() const { return c_popup_; }
    QLabel* StaticText6() const { return staticText6_; }
    QLineEdit* e_filter() const { return e_filter_; }
    QLabel* t_filter() const { return t_filter_; }
    QLabel* Status() const { return status_; }
    LayoutCanvas* mycanvas() const { return mycanvas_; }
    QToolButton* LayoutNew() const { return layoutNew_; }
    QToolButton* LayoutDelete() const { return layoutDelete_; }
    QToolButton* LayoutEdit() const { return layoutEdit_; }
    QToolButton* bNewRecord() const { return bNewRecord_; }
    QToolButton* bDeleteRecord() const { return bDeleteRecord_; }

    // Control events of the document window.
    void TabPanel1_Change();
    void s_y_ValueChanged();
    void s_x_ValueChanged();
    void p_layout_Change();
    // column: the list column under the pointer, -1 for none.
    void Listbox1_DoubleClick(int column);
    bool Listbox1_SortColumn(int column);
    bool Listbox1_HeaderPressed(int column);
    void Listbox1_Change();
    bool Listbox1_MouseDown(int x, int y);
    bool Listbox1_KeyDown(const QString& key);
    void e_filter_TextChange();
    void mycanvas_MouseUp(int x, int y);
    bool mycanvas_MouseDown(int x, int y);
    void mycanvas_Paint(platform::Graphics& g);
    bool mycanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    // Up, Down, Page Up, Page Down, Home and End scroll the rows, Left and Right
    // sideways; false for any other key.
    bool mycanvas_KeyDown(int key);
    void LayoutNew_Action();
    void LayoutDelete_Action();
    void LayoutEdit_Action();
    void bNewRecord_Action();
    void bDeleteRecord_Action();

    // Control events of the Settings page (field editor).
    void e_dbname_TextChange();
    void e_dbname_LostFocus();
    void Fieldlist_Change();
    bool Fieldlist_DragReorderRows(int newPosition, int parentRow);
    bool Fieldlist_DragRow(int row);
    bool e_fieldname_KeyDown(const QString& key);
    void e_fieldname_TextChange();
    void p_fieldtype_Change();
    void b_delete_Action();
    void b_add_Action();
    void c_popup_Action();

    // Window events.
    // The close request: true keeps the window open.
    bool Event_CancelClose(bool appQuitting);
    void Event_EnableMenuItems();

    // Menu handlers (registered by item name; each returns whether it handled the item).
    bool FileSave_Action();
    bool FileSaveAs_Action();
    bool DatabaseDeleteSelection_Action();
    bool DatabaseDuplicateRecord_Action();
    bool DatabaseHideSelection_Action();
    bool DatabaseInvertSelection_Action();
    bool DatabaseNewRecord_Action();
    bool DatabaseSerialNumber_Action();
    bool DatabaseSetValue_Action();
    bool DatabaseShowAll_Action();
    bool DatabaseShowSelection_Action();
    bool DatabaseSort_Action();
    bool FileClose_Action();
    bool FileExport_Action();
    bool FileImport_Action();
    bool FilePageSetup_Action();
    bool FilePrint_Action();
    bool FilePrintLabel_Action();
    bool FilePrintPreview_Action();
    bool DatabaseFind_Action();
    bool DatabaseResetWindows_Action();
    // Undo and Redo: the text field that has the focus, else the document's history.
    bool EditUndo_Action();
    bool EditRedo_Action();

    // Storage.
    // path: the document to open for InitOpenFile.
    void init(qint64 mode, const QString& path = QString());
    // Opens or converts into the window's document; path as for init.
    void load(qint64 mode, const QString& path = QString());
    // Writes the document to its file (asking for one when there is none).
    // Returns whether the document was written; the close prompt and quitting rely on it.
    bool fSave();
    void Save(QIODevice& stream, qint64 mode, bool selectionOnly, bool fieldNameRow);
    void WriteRecord(QIODevice& stream, qint64 recordNumber, qint64 mode);
    void SelectionOnly();

    // Highlight, current row and the layout view.
    void DeselectAll();
    void SetCr(qint64 n);
    void DrawSelRecord(qint64 n);
    void DrawHead(platform::Graphics& g);
    void DrawDetail(platform::Graphics& g, qint64 n);
    void DrawFoot(platform::Graphics& g, qint64 unused = 0);
    void initPage();
    void RefreshRow(qint64 row, qint64 position);
    void CreateStandardLayout();

    // The status line: "Selected records: " N " of " M " out of " T " Current: " C.
    void writeStatus();
    // lay(currLay), or nullptr when currLay names no layout.
    LayoutRef currentLayout() const;
    // Detail bands that fit whole between the head and the foot band of the current
    // layout. A layout without detail height, or none at all, lets every shown record fit.
    qint64 rowsPerPage() const;
    // The right edge of the current layout's texts and fields, at least its page width.
    qint64 layoutRightEdge() const;
    // After the record entry window: the current row holds a record number; make it
    // that record's position in the shown set again (0 when it is not shown).
    void currentRowToPosition();

    // The record list's column widths as text ("120,80,100"), as saved in the
    // document, and applying such a text (unknown parts leave a column as it is).
    QString columnWidthsText() const;
    void setColumnWidthsText(const QString& text);

    // The window's place and the size of its content, without the menu bar that
    // a window carries here: the geometry a document stores.
    QRect contentGeometry() const;
    void setContentGeometry(const QRect& r);
    // The menu bar and the status line: the window is this much taller than its content.
    int barsHeight() const;

    // The tab page a control belongs to (-1 for none) and moving it onto a page.
    int pageOf(const QWidget* control) const;
    void putOnPage(QWidget* control, int page);

    // Printing through the current layout, with origin 0 and the printing draw
    // mode. pageDone, when given, hears of every finished page or sheet (counted
    // from 1) and stops the run by returning false.
    using PageDone = std::function<bool(qint64 page)>;
    void print(platform::Graphics& g, const platform::PrinterSetup& ps,
               const PageDone& pageDone = {});
    void printHead(platform::Graphics& g);
    void printDetail(platform::Graphics& g, qint64 i, qint64 y);
    void printFoot(platform::Graphics& g, qint64 y);
    void printLabel(platform::Graphics& g, const platform::PrinterSetup& ps, qint64 blank, bool all,
                    qint64 copies, const PageDone& pageDone = {});

    // Operations of the database commands, record entry and layout designer.
    void editLayout(bool isNew, qint64 kind, qint64 source);
    void DoSort(qint64 column);
    void ShowAll();
    void editRecord(qint64 startField);
    void DeleteSelection();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the delimited text file at path into `into`, asking for the
    // encoding (and with Option the delimiter); false when nothing was read
    // (also when the person stopped it under the progress report titled
    // progressTitle: `into` is then as it was).
    bool FileConvert(const QString& path, Zelvobase& into, const QString& progressTitle);
    bool FileOpen(const QString& path);
    // The file to open or convert: the one given, else the user's choice; empty
    // when cancelled or when the user declines a second database of its name.
    QString chooseFile(qint64 mode, const QString& given);
    // The focused text field that takes Undo and Redo (one with a history of
    // its own), if any.
    QLineEdit* focusedTextField() const;
    void enableUndoItems();
    // Refreshes what the window shows of the parts that changed.
    void documentChanged(Document::Changes what);
    // The window's place and the list's column widths, as the file stores them.
    void storeWindowNumbers();
    // Writes the document to path, reporting a failure; true when written,
    // false too when the person stopped it.
    bool saveTo(const QString& path);
    // Save as: the chooser, then the document written there; true when written.
    bool saveAs();
    // What the save chooser proposes: the database name, in the document's
    // own folder when it has one.
    QString saveProposal() const;
    // The layout Print and its preview print (on the list page the Standard
    // layout, rebuilt first), or nullptr after saying why there is none.
    LayoutRef layoutToPrint();
    // The jobs of Print and Print labels once the print dialog has chosen.
    void printPages(const Layout& l, platform::QtPrinterSetup& setup);
    void printLabels(const Layout& l, platform::QtPrinterSetup& setup,
                     const printing::LabelChoice& choice);

    Document doc_;
    bool ok_ = false;
    qint64 currXScroll_ = 0;
    qint64 currYScroll_ = 0;
    qint64 draggedRow_ = 0; // the field list's row being dragged
    // The user pressed in the list: its selection changes are the user's.
    bool mouseSelected_ = false;
    bool initPageRunning_ = false;
    bool followingChange_ = false;       // the refresh follows a change of the document
    Sortwindow* mySortWindow_ = nullptr; // a child of the window, made by the first sort
    // The tick count of the last single click on a record in the layout view;
    // a second click within the platform's double-click interval opens the record.
    qint64 clickTicks_ = std::numeric_limits<qint64>::min() / 2;

    void showCurrentPage();
    void refreshListPage();
    void refreshLayoutPage();
    void refreshSettingsPage();
    // The field editors show the field of the list's selected row; focus: the
    // name box takes the focus with its text selected, for typing.
    void showSelectedField(bool focus);
    // The position of a record number in the shown set, 0 when it is not shown.
    qint64 positionOf(qint64 recordNumber) const;
    void setListSelection();  // the highlighted shown records become the list's selection
    void copyListSelection(); // the list's selection becomes the highlight and current row
    friend class RecordListView;

    QTabWidget* tabPanel1_ = nullptr;
    QScrollBar* s_y_ = nullptr;
    QScrollBar* s_x_ = nullptr;
    QComboBox* p_layout_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QTableView* listbox1_ = nullptr;
    RecordListModel* listModel_ = nullptr;
    bool settingListSelection_ = false; // the program is setting the list's selection
    bool creationSizeApplied_ = false;
    QSize contentSize_{600, 440};
    void applyContentSize();
    QHash<const QWidget*, int> pages_;
    QLineEdit* e_dbname_ = nullptr;
    QListWidget* fieldlist_ = nullptr;
    QLineEdit* e_fieldname_ = nullptr;
    QComboBox* p_fieldtype_ = nullptr;
    QPushButton* b_delete_ = nullptr;
    QPushButton* b_add_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QLabel* staticText3_ = nullptr;
    QLabel* staticText4_ = nullptr;
    QLabel* staticText5_ = nullptr;
    QCheckBox* c_popup_ = nullptr;
    QLabel* staticText6_ = nullptr;
    QLineEdit* e_filter_ = nullptr;
    QLabel* t_filter_ = nullptr;
    QLabel* status_ = nullptr;
    LayoutCanvas* mycanvas_ = nullptr;
    QToolButton* layoutNew_ = nullptr;
    QToolButton* layoutDelete_ = nullptr;
    QToolButton* layoutEdit_ = nullptr;
    QToolButton* bNewRecord_ = nullptr;
    QToolButton* bDeleteRecord_ = nullptr;
};
