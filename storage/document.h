#pragma once
// The document file (".zd"): reading versions 0.6 and 0.5, writing version 0.6,
// and the two export forms (tab text, HTML table) that share the writer's
// choice of records. Everything here works on bytes, streams and model objects;
// the document window's FileOpen, Save and WriteRecord call these.
//
// File layout (version 0.6): a header of CR-ended lines ("ZeDa0.6", then
// "<tag>value" lines), one SOH (character 1), then the body: one row per
// record, values joined by Tab, each row ended by NUL.

#include "layout/layout.h"
#include "model/onelist.h"
#include "model/zelvobase.h"
#include "storage/inputfile.h"
#include "storage/progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

namespace Globals {
// The value of tag in a document header: the text after the first occurrence
// of tag (letter case ignored) that stands at the start of a header line, up to
// the next CR. Empty when the tag is absent (silently) or when its value is
// empty or no CR ends it; these two show "ERROR: No endmarker found for <tag>!".
QString getValue(const QString& text, const QString& tag);
} // namespace Globals

namespace storage {

using LayoutList = OneList<std::shared_ptr<Layout>>;

// Export/save modes of the document window's Save.
enum SaveMode : qint64 { ModeDocument = 0, ModeTabText = 1, ModeHtml = 2, ModeCsv = 3 };

struct Geometry {
    qint64 top = 0;
    qint64 left = 0;
    qint64 width = 0;
    qint64 height = 0;
};

// The document window's numbers that a document file carries. On reading,
// the has* flags tell which groups the file held (a group that is absent
// leaves the window's own values alone); on writing they are ignored and every
// value is written.
struct WindowNumbers {
    bool hasWindow = false; // window geometry and currLay ("<w.top>" ...)
    Geometry window;
    qint64 currLay = 0;    // as stored: may name no layout, callers must check
    bool hasInput = false; // the record entry window ("<wInput.top>" ...)
    Geometry input;
    bool hasLayouter = false; // the layout designer ("<wLayouter.top>" ...)
    Geometry layouter;
    QString columnWidths; // the record list's column-widths text, opaque
};

// Geometry read from a file is clamped into [0, kMaxGeometry]; band sizes and
// page widths of layouts read from a file likewise.
inline constexpr qint64 kMaxGeometry = 100000;

struct ReadResult {
    bool ok = false;       // read as 0.6 or 0.5; false: refused (nothing was changed) or canceled
    bool canceled = false; // the progress report stopped the reading; no messages
    QString refusal;       // the message shown when refused
    int version = 0;       // 6 or 5 when ok
    bool macRoman = false; // the bytes were taken as Mac Roman
    LayoutList lay;        // the layouts, each bound to the database that was filled
    WindowNumbers window;  // see WindowNumbers; hasWindow etc. tell what was present
    QStringList messages;  // for the user, in the order they arose
    FileIdentity identity; // readDocumentFile: the file as it was when opened
    // A message says the file is damaged (not a note on its encoding): it may
    // hold more than was read, and a save would lose that.
    bool damaged = false;
};

// The refusal messages of the magic check; the second names the file.
QString oldVersionMessage();
QString notZelvoDataMessage(const QString& fileName);

// Reads a document file's bytes into `base`, which must be a fresh database
// (Zelvobase::init done, no fields, no records). fileName is the file's name
// without folder: version 0.6 names the database after it unchanged, 0.5 after
// Globals::addZd(fileName).
//
// macRoman: the Option (Alt) key was held when the file was opened: the bytes
// are taken as Mac Roman. Bytes that hold not one valid multi-byte UTF-8
// sequence but bytes that are not UTF-8 are taken as Mac Roman too. Either way
// "Opening file as 'MacRoman'" is the first message. Otherwise the bytes are
// UTF-8; those that are not become U+FFFD, and a message names the file and
// how many bytes were replaced. A byte-order mark before the magic is skipped;
// one at the start of a value or field name is kept.
//
// A file that ends inside a record is read up to there, and a message says so
// with the number of records read. A version 0.6 file that ends inside its
// header (before the SOH the writer always puts there) is refused. Records
// that hold more values than the header names fields get fields named
// "field N" (Zelvobase::makeRecord); a message says how many and which.
// The writer gives every record one value per field and puts NULs only
// between records and into layout lines, so what a NUL put elsewhere by
// damage does is said, each kind in one message: records of fewer values
// than the header names fields (the first and how many; their missing values
// stay empty), header lines that hold a NUL, layouts that cannot be read
// whole. An empty row of a document without fields is a record without values.
// Each of these, a file cut short, more values than fields and a missing end
// marker set result.damaged.
//
// A file that would make more values than storage::kMaxValues (capacity.h)
// is refused like one of another version.
//
// Messages (the encoding note, a refusal, "ERROR: No endmarker found for ...")
// are collected in result.messages for the caller to show, in order; nothing
// is shown here. On refusal `base` is untouched and result.ok is false; never
// throws, whatever the bytes.
//
// progress hears the bytes read after each block of the body, which is read
// twice (surveyed, then made into records; a version 0.5 file is read whole
// and not reported). When it stops the reading, result.canceled is set, no
// messages are given and `base` is as it was.
ReadResult readDocument(const QByteArray& bytes, const QString& fileName, const ZelvobaseRef& base,
                        bool macRoman, const ProgressFn& progress = {});

// Reads the file at path as readDocument does, a piece at a time on several
// threads, without holding its bytes beside the records. Anything but a
// regular file (a FIFO, a device, a folder) is refused before it is read, and
// so is an empty file; a file that is no document is refused after its first
// bytes. A file that cannot be read ends as a refusal with readFailureMessage's
// text (inputfile.h), and `base` is then as it was; so does one that becomes
// shorter while it is read. What is added to a file while it is read is not
// read. A file that gives no true size (under /proc or /sys) is read
// whole first, up to kMaxUnsizedBytes.
ReadResult readDocumentFile(const QString& path, const ZelvobaseRef& base, bool macRoman,
                            const ProgressFn& progress = {});

// The body of the document window's Save: writes the database in `mode`
// (0 document, 1 tab text, 2 HTML table, 3 CSV; anything else counts as 0) to
// stream.
//
// Tab text: values joined by Tab, each line ended by LF, UTF-8; a Tab or line
// break inside a value is a blank, everything else (double quotes too) as it is.
// CSV is RFC 4180's: values separated by commas, each line ended by CR LF,
// UTF-8 without a byte-order mark. A value holding a comma, a double quote,
// CR, LF or Tab stands in double quotes with its quotes doubled; every other
// value, and the line breaks inside a value, as it is. A row whose only value
// is empty is written as "" so that it is no empty line.
// The caller narrows the shown set first when selectionOnly is set (that is
// the window's SelectionOnly). `lay` and `w` are read in mode 0 only.
// progress hears the records written after each block and last after all of
// them, before the end of an HTML page.
// Returns false, and writes nothing more, once the stream refused a write or
// progress stopped the writing.
bool save(QIODevice& stream, const Zelvobase& db, const LayoutList& lay, const WindowNumbers& w,
          qint64 mode, bool selectionOnly, bool fieldNameRow, const ProgressFn& progress = {});

// One row in the form of `mode` (field names when n < 1, else record n), its
// ending included (NUL, LF, "</tr>" CR or CR LF), as UTF-8, written to stream. A
// record number that names no record gives a row of empty values. Returns
// false on a failed write.
bool writeRecord(QIODevice& stream, const Zelvobase& db, qint64 n, qint64 mode);

// Writes the output at path (platform::OutputFile: "-" is the standard
// output, a FIFO or device is written straight through, a regular file is
// replaced through QSaveFile): write() fills the stream and returns whether it
// wrote everything (storage::save's result suits). A regular file is replaced
// only when write() returned true and every write reached the disk; on failure
// it is whole, false is returned and *error (when given) holds the reason.
bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* error = nullptr);

// A field name as the document file carries it: Tab -> two blanks, NUL and
// SOH dropped, CR -> blank. A name without such characters comes back unchanged.
QString safeFieldName(const QString& name);

// A value as it may enter the database: Tab -> two blanks, NUL and SOH
// dropped, as import does. A value without such characters comes back unchanged.
QString safeValue(const QString& value);

} // namespace storage

namespace storage::detail {

// How reading a file is cut up; the tests choose small pieces and several
// threads to reach every seam with little data.
struct ReadTuning {
    int threads = 0;                               // 0: as many as the bytes repay, at most 8
    qint64 blockBytes = 4 * storage::blockBytes(); // read at a time by one thread
    qint64 bytesPerThread = 4 << 20;
};

ReadResult readDocumentFile(const QString& path, const ZelvobaseRef& base, bool macRoman,
                            const ReadTuning& tuning, const ProgressFn& progress = {});

} // namespace storage::detail
