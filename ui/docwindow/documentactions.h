#pragma once
// The File and Database menus of a document window: one object that holds the
// window's Document and gathers each command's input (choosers, dialogs,
// questions), then runs one window-free operation on the document. The pages
// refresh from the document's signals.

#include "document/document.h"

#include <QObject>
#include <QString>

class LayoutPage;
class RecordListPage;
class Sortwindow;
class Zelvobase;
class w_Base;
namespace platform {
class QtPrinterSetup;
}
namespace printing {
struct LabelChoice;
class LabelPrintout;
} // namespace printing

// Says so when the labels of a printout are wider than its page.
void warnLabelTooWide(const printing::LabelPrintout& out);

class DocumentActions : public QObject {
    Q_OBJECT
public:
    DocumentActions(w_Base& window, Document& doc, RecordListPage& list, LayoutPage& layout);

    // Whether init gave the window a document to show.
    bool OK() const { return ok_; }
    // The sort dialog, made by the first sort and kept; nullptr before.
    Sortwindow* mySortWindow() const { return mySortWindow_; }

    // path: the document to open for InitOpenFile (w_Base::InitMode).
    void init(qint64 mode, const QString& path = QString());
    // Opens or converts into the window's document; path as for init.
    void load(qint64 mode, const QString& path = QString());
    // Writes the document to its file (asking for one when there is none).
    // Returns whether the document was written; the close prompt and quitting rely on it.
    bool fSave();
    // Only the highlighted shown records stay shown.
    void SelectionOnly();

    // Menu handlers (registered by item name; each returns whether it handled the item).
    bool FileSave_Action();
    bool FileSaveAs_Action();
    bool FileClose_Action();
    bool FileExport_Action();
    bool FileImport_Action();
    bool FilePageSetup_Action();
    bool FilePrint_Action();
    bool FilePrintLabel_Action();
    bool FilePrintPreview_Action();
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
    bool DatabaseFind_Action();
    bool DatabaseResetWindows_Action();

    // The commands the pages ask for too.
    void DoSort(qint64 column);
    void ShowAll();
    void DeleteSelection();

private:
    const ZelvobaseRef& base() const;
    // Reads the delimited text file at path into `into`, asking for the
    // encoding (and with Option the delimiter); false when nothing was read
    // (also when the person stopped it under the progress report titled
    // progressTitle: `into` is then as it was).
    bool FileConvert(const QString& path, Zelvobase& into, const QString& progressTitle);
    bool FileOpen(const QString& path);
    // The file to open or convert: the one given, else the user's choice; empty
    // when cancelled or when the user declines a second database of its name.
    QString chooseFile(qint64 mode, const QString& given);
    // The window's place and the list's column widths, as the file stores them.
    void storeWindowNumbers();
    // Writes the document to path, reporting a failure; true when written,
    // false too when the person stopped it.
    bool saveTo(const QString& path);
    // Save as: the chooser, then the document written there; true when written.
    bool saveAs();
    // What a save chooser proposes: name, in the document's own folder when it
    // has one.
    QString saveProposal(const QString& name) const;
    // What the export chooser proposes for the format `mode`: the database name
    // with the format's extension; for a document file in a folder, the first
    // "copy" name there that no file has yet.
    QString exportProposal(qint64 mode) const;
    // The layout Print and its preview print (on the list page the Standard
    // layout, rebuilt first), or nullptr after saying why there is none.
    LayoutRef layoutToPrint();
    // The jobs of Print and Print labels once the print dialog has chosen.
    void printPages(const Layout& l, platform::QtPrinterSetup& setup);
    void printLabels(const Layout& l, platform::QtPrinterSetup& setup,
                     const printing::LabelChoice& choice);

    w_Base& window_;
    Document& doc_;
    RecordListPage& list_;
    LayoutPage& layout_;
    bool ok_ = false;
    Sortwindow* mySortWindow_ = nullptr; // a child of the window, made by the first sort
};
