#pragma once
// One open document, without widgets: the database, its layouts and current
// layout, the file it came from, what the file stores of the windows, the
// page settings, and the history of changes. Windows show it and refresh from
// its signals; every change to what Save writes is a step on its history, so
// it can be taken back.
//
// The document counts as modified exactly when the history is away from the
// state that was last saved, or when a change happened apart from the
// history (a new or converted document, and the edits that are no steps yet).
// Such a change also drops the history: its steps could not be replayed over
// a state they did not leave.

#include "document/undostack.h"
#include "layout/layout.h"
#include "model/filtermemory.h"
#include "model/onelist.h"
#include "model/zelvobase.h"
#include "storage/document.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

using LayoutRef = std::shared_ptr<Layout>;

class Document : public QObject {
    Q_OBJECT
public:
    // What a step changed; one signal carries all of it, so a window refreshes
    // once per step, and only what it shows of the parts that changed.
    enum Change : int {
        Records = 0x01,       // values; records added, removed or reordered
        Fields = 0x02,        // the fields' names, types, popup flags and order
        DatabaseName = 0x04,  // the database's name
        Layouts = 0x08,       // the list of layouts or what a layout holds
        CurrentLayout = 0x10, // which layout is the current one
        ShownSet = 0x20,      // the shown set, highlight or current row (never saved)
        Everything = 0x3f,
        // Not a change but a fact sent with one: no record is highlighted now
        // (a filter clears every highlight), so a view need not look for any.
        NoHighlights = 0x40,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    // The outcome of open and save: the messages for the user, in order.
    struct Outcome {
        bool ok = false;
        QStringList messages;
        // The progress report stopped the work: nothing changed, nothing to say.
        bool canceled = false;
    };

    // An empty database (Zelvobase::init done), no layouts, no file.
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // The database. Changes to what Save writes go through steps (commands/,
    // entry/, designer/ ...); the shown set, highlight and current row belong
    // to the views, which change them through changeShownSet.
    const ZelvobaseRef& base() const { return base_; }
    const Zelvobase& db() const { return *base_; }
    Zelvobase& db() { return *base_; }
    // Runs change(db()) on the shown set, highlight or current row, then
    // tells the views once.
    template <class Change> void changeShownSet(Change&& change) {
        change(*base_);
        notify(ShownSet);
    }
    // Takes a whole other database (a conversion, a test): the history goes.
    void setBase(ZelvobaseRef base);

    OneList<LayoutRef>& layouts() { return layouts_; }
    const OneList<LayoutRef>& layouts() const { return layouts_; }
    // The current layout's number as stored; it may name no layout.
    qint64 currentLayoutIndex() const { return currentLayout_; }
    // notify false: the caller tells the views of this with the rest of its step.
    void setCurrentLayoutIndex(qint64 index, bool notify = true);
    // The current layout, or nullptr when the number names none.
    LayoutRef currentLayout() const;

    // The layout named "Standard", made again as the record list shows the
    // records: a column per field, column i as wide as listWidths(i) (the
    // list's columns, left to right; fields past them 100 wide). The last
    // layout of that name in any letter case is rebuilt and named "Standard";
    // without one, a new one is appended and becomes the current layout (the
    // views hear of that). It follows the list rather than being a change of
    // the user's: it is no step of the history and leaves the document's
    // modified state alone; of the rebuild itself the caller, who makes it on
    // the way to showing or printing it, tells no views. Returns its number.
    qint64 buildStandardLayout(const OneList<qint64>& listWidths);
    // The record list's column widths as a window opening this document shows
    // them at first: one per field, from the stored column-widths text.
    OneList<qint64> storedColumnWidths() const;
    void setDatabaseName(const QString& name);

    // The document's file; empty for a document never saved.
    const QString& filePath() const { return filePath_; }
    void setFilePath(const QString& path);
    // Whether another program wrote the document's file since this document
    // was opened from it or last saved to it: the file there is another one,
    // or its size, modification time or status-change time changed (the last
    // also for a change of its mode or owner, which is taken for a write).
    // False when the document has no file, or the file is gone (a save just
    // writes it again).
    bool fileChangedOnDisk() const;
    // Whether the document's file said it was damaged when it was opened, and
    // nothing has been saved to a file since: the file may hold more than the
    // document, which a save over it would lose.
    bool fileDamagedWhenOpened() const;
    // The folder of the file the document was last opened from or saved to,
    // also after Import left it without a file; empty when it never had one.
    QString folder() const;

    // What the file stores of the windows: the document window's place and
    // size, the record entry window's and the designer's, the list's column
    // widths text (which the record list takes over when it shows them). The
    // windows keep these up to date; they are no changes.
    const storage::WindowNumbers& windowNumbers() const { return numbers_; }
    void setWindowGeometry(const storage::Geometry& g) { numbers_.window = g; }
    void setInputGeometry(const storage::Geometry& g) { numbers_.input = g; }
    void setDesignerGeometry(const storage::Geometry& g) { numbers_.layouter = g; }
    const QString& columnWidths() const { return numbers_.columnWidths; }
    void setColumnWidths(const QString& text) { numbers_.columnWidths = text; }

    // The page settings text chosen in page setup; kept while the document is
    // open, not saved.
    const QString& pageSettings() const { return pageSettings_; }
    void setPageSettings(const QString& text) { pageSettings_ = text; }

    // Each of open, save and exportTo tells `progress` (when given) how far it
    // has come; when that stops it, nothing changes: no file is replaced, the
    // document stays as it was, and the outcome is canceled.

    // Reads the document file at path into this (empty) document. On refusal
    // nothing changes; the messages say why.
    Outcome open(const QString& path, bool macRoman, const storage::ProgressFn& progress = {});
    // Writes the document to path as a whole, through a temporary file that
    // replaces the old one only when everything was written. On success path
    // becomes the document's file and the document is no longer modified; on
    // failure the message names the file and the reason.
    Outcome save(const QString& path, const storage::ProgressFn& progress = {});
    // Writes in mode (storage::SaveMode) to path the same way, the field names
    // first when fieldNameRow; selectionOnly first narrows the shown set to
    // the highlighted records (a canceled export gives back the shown set it
    // had). The document's file and state stay.
    Outcome exportTo(const QString& path, qint64 mode, bool selectionOnly, bool fieldNameRow,
                     const storage::ProgressFn& progress = {});
    // The same onto a stream; false when the stream refused a write or
    // progress stopped the writing.
    bool write(QIODevice& stream, qint64 mode, bool selectionOnly, bool fieldNameRow,
               const storage::ProgressFn& progress = {});

    // The history. push runs a step and keeps it; a step that would keep more
    // than historyLimit() is first announced ("This can't be undone. Go on?");
    // on yes it runs and the history is cleared, on no nothing happens and
    // push returns false.
    UndoStack& undoStack() { return undo_; }
    const UndoStack& undoStack() const { return undo_; }
    bool push(std::unique_ptr<UndoCommand> step);
    // A quarter of what the document holds, but never less than a small floor,
    // so that small documents keep a useful history.
    qint64 historyLimit() const;
    static constexpr qint64 kMinimumHistoryLimit = qint64(1) << 20;
    // About how many bytes the records hold (estimated from a sample).
    qint64 approximateSize() const;
    // What one record holds in memory, about.
    static qint64 recordMemory(const Record& r);
    // What the records of the given numbers hold together, estimated from a
    // sample of them (numbers that name no record count as none).
    static qint64 recordsMemory(const Zelvobase& db, const QList<qint64>& numbers);

    bool isModified() const { return modifiedApart_ || !undo_.isClean(); }
    // A change that is no step of the history (see above): marks the document
    // modified, drops the history and tells the views.
    void changedApart(Changes what);
    // Sets or clears the modified-apart state alone.
    void setModifiedApart(bool on);

    // Tells the views what changed: steps call this once per do and undo.
    void notify(Changes what);

    // The live filter: shows what Zelvobase::zd_filter(text) shows. While no
    // value or field changes, what the texts typed before found is kept, so
    // that typing on looks only among their records and Backspace takes them
    // back (model/filtermemory.h). Tells the views once, as changeShownSet
    // does, and that the filter left no record highlighted.
    void filter(const QString& text) {
        filterMemory_.filter(*base_, text);
        notify(Changes(ShownSet) | NoHighlights);
    }
    const FilterMemory& filterMemory() const { return filterMemory_; }

signals:
    void changed(Document::Changes what);
    void filePathChanged(const QString& path);
    void modifiedChanged(bool modified);

private:
    void updateModified();

    ZelvobaseRef base_;
    OneList<LayoutRef> layouts_;
    qint64 currentLayout_ = 0;
    QString filePath_;
    // The file last opened or saved here, as it was then.
    QString diskPath_;
    storage::FileIdentity diskFile_;
    bool openedDamaged_ = false;
    storage::WindowNumbers numbers_;
    QString pageSettings_;
    UndoStack undo_;
    bool modifiedApart_ = false;
    bool lastModified_ = false;
    FilterMemory filterMemory_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Document::Changes)

// "The file PATH could not be written: REASON." and, for a regular file, that
// the old one is whole; the standard output ("-") is named as such.
QString writeFailureMessage(const QString& path, const QString& reason);
// The text as a sentence: a full stop added unless it ends with one, "!" or
// "?" (the system's reasons, "No space left on device", come without).
QString endedSentence(const QString& text);

// A record list column's width as the column-widths text gives it: whole
// pixels from 0 to 32000, or a share of the list's width ("25%"; none when
// listWidth is below 0); -1 for anything else, which leaves the column as it is.
int columnWidthFromText(QStringView part, int listWidth);

// How wide the record list makes a column at first, in pixels.
inline constexpr int kDefaultColumnWidth = 100;
