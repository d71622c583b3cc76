#pragma once
// Delimited text (Tab, comma or semicolon separated, double-quote quoting)
// turned into records. The document window's FileConvert asks for the encoding
// and, with Alt held, the delimiter; the work itself is here.

#include "model/zelvobase.h"
#include "storage/capacity.h"

#include <QString>
#include <QStringView>

namespace storage {

inline constexpr qint64 kTab = 9;
inline constexpr qint64 kComma = 44;
inline constexpr qint64 kSemicolon = 59;

// The delimiter guess over the whole text, quoted parts included: Tab, unless
// commas outnumber Tabs (comma), unless semicolons then outnumber both
// (semicolon). Tab wins its ties, comma wins a tie with semicolon.
qint64 guessDelimiter(QStringView text);

// The scan: an intermediate text in which CR ends a line and Tab separates
// values, line breaks inside quoted values becoming LF.
//  - outside quotes: '"' opens a quoted section; the delimiter (letter case
//    ignored) becomes Tab; CR LF, CR and LF become CR; NUL and SOH are dropped;
//  - inside quotes: '""' is one '"'; '"' closes; Tab becomes two blanks;
//    CR LF, CR and LF become LF; everything else, the delimiter too, is kept;
//  - the last character is kept only when it is not CR, LF, '"' or the delimiter.
// A quoted section never closed runs to the end of the text. A delimiter that
// is no character code (below 1, beyond 0xFFFF) separates nothing.
QString scanDelimited(QStringView text, qint64 delimiter);

// The database's size once the lines of an intermediate text are added.
DatabaseSize sizeAfterLines(const Zelvobase& db, QStringView intermediate);

// Every non-empty line of an intermediate text made into a record through
// Zelvobase::makeRecord with Tab as separator, in order; fields named
// "field N" are added as the lines need them. Returns the number of records
// made, or -1 when the database would grow too large (sizeAfterLines) and
// nothing was made.
qint64 buildRecords(Zelvobase& db, QStringView intermediate);

// scanDelimited followed by buildRecords, in one pass over the text and
// without the intermediate text. `size`, when given, receives the database's
// size after the conversion (what sizeAfterLines gives), also when the result
// is -1 and nothing was made, so the caller can report it.
qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter,
                        DatabaseSize* size = nullptr);

} // namespace storage
