#pragma once
// Delimited text (Tab, comma or semicolon separated, double-quote quoting)
// turned into records. The document window's FileConvert asks for the encoding
// and, when asked, the options (delimiter, quotes, names); the work itself is here.

#include "model/zelvobase.h"
#include "storage/capacity.h"
#include "storage/progress.h"
#include "storage/textcodec.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace storage {

inline constexpr qint64 kTab = 9;
inline constexpr qint64 kComma = 44;
inline constexpr qint64 kSemicolon = 59;

// What a double quote means in the text: as in CSV, where one at the start of
// a value quotes it; or nothing, every quote a character of its value (tab
// lists whose texts hold stray quotes).
enum class Quotes { Csv, None };

// The delimiter guess, as spreadsheets make it. Tab, semicolon and comma each
// read the text as the conversion would with them (quotes as `quotes` says)
// and split its lines into values; lines that hold nothing but blanks are left
// out, as is a last line cut off by the end of the sample. A candidate is
// consistent when it splits every line, the first included, into the same
// number of values, at least two, over two lines at least: one that leaves
// every line whole says nothing, and neither does a single line. Among the
// consistent ones, the one under which more quoted values are whole values
// (closed just before a delimiter or a line end) wins, then Tab before
// semicolon before comma, since values hold commas more often than semicolons
// (decimal commas) and those more often than Tabs. When none is consistent,
// the one that separates the most values outside quotes wins, in the same
// order on a tie, so a text that none of them splits gets Tab. Only a sample
// is read: the text up to its kGuessSampleAscii-th ASCII character, a few
// hundred lines of a usual file.
inline constexpr qint64 kGuessSampleAscii = 64 * 1024;
qint64 guessDelimiter(QStringView text, Quotes quotes = Quotes::Csv);

// The same over the bytes of a text in UTF-8 or Mac Roman: all that the guess
// looks for is ASCII, which both write as single bytes that are never part of
// another character, so nothing is decoded; a UTF-8 byte order mark at the
// start is skipped, as decoding skips it. The file form reads the file a block
// at a time until the sample is whole; nothing when that cannot be read, and
// then *failure (when given) holds why, as a whole message.
qint64 guessDelimiter(QByteArrayView bytes, Encoding encoding, Quotes quotes = Quotes::Csv);
std::optional<qint64> guessDelimiterOfFile(const QString& path, Encoding encoding,
                                           Quotes quotes = Quotes::Csv, QString* failure = nullptr);

// Every non-empty line of the text made into a record through
// Zelvobase::makeRecord, in order; fields named "field N" are added as the
// lines need them.
//
// firstLineNames: the first line that would make a record makes none; its
// values name the fields the conversion adds (in a new database all of them;
// on import those after the database's own, whose names stay), and the
// fields are at least as many as it has values. A name is made safe as a typed field name
// (storage::safeFieldName, a line break a blank); an empty one stays
// "field N", and one that an earlier field already has (letter case ignored)
// gets " 2", " 3" ... added.
//
// The text is read as follows:
//  - outside quotes: the delimiter (letter case ignored) separates values;
//    CR LF, CR and LF end a line; NUL and SOH are dropped; with Quotes::Csv
//    a '"' that is the first character of a value (at the start of a line or
//    after a delimiter) opens a quoted section, and every other '"' is a
//    character of the value, as it is throughout with Quotes::None;
//  - inside quotes: '""' is one '"'; '"' closes, and what follows up to the
//    next delimiter belongs to the same value; CR LF, CR and LF become LF;
//    everything else, the delimiter too, is kept;
//  - a Tab that is not the delimiter, inside quotes or not, is a character
//    of its value and becomes two blanks, as no value can hold a Tab;
//  - the last character is kept only when it is not CR, LF, a '"' that opens
//    or closes a section, or the delimiter;
//  - a line that holds nothing but a quoted section (a lone "") is a record
//    of one empty value; a line that holds nothing is none.
// A quoted section never closed runs to the end of the text. A delimiter that
// is no character code (below 1, beyond 0xFFFF) separates nothing.
//
// Returns the number of records made, or -1 when the database would hold more
// than kMaxValues values and nothing was made. `size`, when given, receives
// the database's size after the conversion, also when the result is -1, so
// the caller can report it.
qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter,
                        DatabaseSize* size = nullptr, bool firstLineNames = false,
                        Quotes quotes = Quotes::Csv);

// What converting the bytes of a text did.
struct DelimitedResult {
    // The records made; -1 when nothing was made: the file could not be read,
    // or the database would hold more than kMaxValues values.
    qint64 made = 0;
    bool unreadable = false;
    // Why it was unreadable, as a whole message (empty: no reason known).
    QString readFailure;
    // The database's size after the conversion, also when it was too large.
    DatabaseSize size;
    // The line of the file (from 1; CR LF, CR and LF each end one, inside
    // quotes too) on which the quoted section opens that the end of the text
    // leaves open; 0 when every one is closed.
    qint64 openQuoteLine = 0;
    // Bytes that are no part of a well-formed UTF-8 sequence (they became
    // U+FFFD); counted only when the text is read as UTF-8.
    qint64 invalidUtf8Bytes = 0;
    // NUL characters, which no value can hold, dropped from the text.
    qint64 droppedNuls = 0;
    // Values that hold a line break: quoted sections over several lines.
    qint64 valuesWithLineBreaks = 0;
    // Tabs that are no delimiter, inside quoted sections or not, each made
    // two blanks (no value holds a Tab).
    qint64 tabsMadeBlanks = 0;
    // Line breaks inside quoted sections written as CR LF or CR, each made LF.
    qint64 lineBreaksMadeLf = 0;
    // With the first line as field names: the records that hold more values
    // than it names (and than the database had fields), and how many fields
    // were added for them; their names, all when three or fewer, else the
    // first and the last.
    qint64 longRecords = 0;
    qint64 fieldsForLongRecords = 0;
    QStringList fieldsForLongRecordsNamed;
    // The progress report stopped the conversion: made is -1 and the
    // database is as it was.
    bool canceled = false;
};

// "In the file NAME, 3 NUL characters were dropped ...", for a conversion that
// dropped n of them.
QString droppedNulsMessage(const QString& fileName, qint64 n);

// The same conversion over the bytes of a text, decoded a block at a time
// straight into records, so the whole text never exists at once; the result
// equals decoding the bytes whole (storage::decode) and converting that text.
// The file form reads the file a block at a time; neither keeps its bytes. It
// reads the size the file had when it was opened, as the document reader
// does: what is added meanwhile is not read, and a file that becomes shorter
// while it is read makes nothing ("It became shorter while it was read."). A
// file that gives no true size (under /proc or /sys) is read to its end, up
// to kMaxUnsizedBytes (inputfile.h).
// progress hears the bytes scanned after each block, of the text's size; a
// text that turns out to need a second scan makes the whole grow so that the
// share done never goes back. The records join the database only after the
// last report, so a stop leaves it as it was.
DelimitedResult convertDelimited(Zelvobase& db, QByteArrayView bytes, Encoding encoding,
                                 qint64 delimiter, bool firstLineNames = false,
                                 const ProgressFn& progress = {}, Quotes quotes = Quotes::Csv);
DelimitedResult convertDelimitedFile(Zelvobase& db, const QString& path, Encoding encoding,
                                     qint64 delimiter, bool firstLineNames = false,
                                     const ProgressFn& progress = {}, Quotes quotes = Quotes::Csv);

// What Convert, in the window and on the command line, tells of a text it
// read. "The file PATH could not be read: It could not be read to its end.",
// for a text that failed part-way (on the delimiter guess or the conversion).
QString cutOffMessage(const QString& path);
// Why the conversion of the file at path made nothing, or an empty text when
// it made its records or was stopped.
QString conversionFailureMessage(const QString& path, const DelimitedResult& r);
// "the double quote in line N is never closed: everything after it was read
// into one value."
QString unclosedQuoteMessage(qint64 line);
// "1,234 values hold line breaks (quoted values over several lines)."
QString lineBreakValuesMessage(qint64 n);
// "3 Tabs inside values became two blanks each; no value can hold a Tab."
QString tabsMadeBlanksMessage(qint64 n);
// "3 records hold more values than the first line names; the fields "field 4"
// and "field 5" were added for them.", for `fields` fields added, named as in
// DelimitedResult::fieldsForLongRecordsNamed ("the 120 fields "field 4" to
// "field 123"" beyond three).
QString longRecordsMessage(qint64 records, qint64 fields, const QStringList& named);
// "2 line breaks inside quoted values were CR LF or CR and became LF; values
// hold line breaks as LF."
QString lineBreaksMadeLfMessage(qint64 n);
// For a conversion that kept its records, one message for each thing it did
// not take as written or that shows how it read the text: bytes that are no
// UTF-8, dropped NULs, records longer than the first line of names, Tabs made
// blanks, line breaks changed inside quotes, values of several lines, a quote
// never closed. Each begins "In the file NAME, ";
// fileNamedBefore leaves that out of the messages that can do without it
// where the report names the file in front of them.
QStringList conversionNotes(const QString& fileName, const DelimitedResult& r,
                            bool fileNamedBefore = false);

} // namespace storage

namespace storage::detail {
// For the tests: the bytes taken in blocks of about blockBytes, so blocks end
// inside quoted sections and between CR and LF (a block runs on to the end of
// a character it would cut).
DelimitedResult convertDelimitedInBlocks(Zelvobase& db, QByteArrayView bytes, Encoding encoding,
                                         qint64 delimiter, qsizetype blockBytes,
                                         bool firstLineNames = false,
                                         const ProgressFn& progress = {},
                                         Quotes quotes = Quotes::Csv);
DelimitedResult convertDelimitedFileInBlocks(Zelvobase& db, const QString& path, Encoding encoding,
                                             qint64 delimiter, qsizetype blockBytes,
                                             bool firstLineNames = false,
                                             const ProgressFn& progress = {},
                                             Quotes quotes = Quotes::Csv);
} // namespace storage::detail
