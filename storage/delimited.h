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

// Every non-empty line of the text made into a record through
// Zelvobase::makeRecord, in order; fields named "field N" are added as the
// lines need them. The text is read as follows:
//  - outside quotes: '"' opens a quoted section; the delimiter (letter case
//    ignored) and Tab separate values; CR LF, CR and LF end a line; NUL and
//    SOH are dropped;
//  - inside quotes: '""' is one '"'; '"' closes; Tab becomes two blanks;
//    CR LF, CR and LF become LF; everything else, the delimiter too, is kept;
//  - the last character is kept only when it is not CR, LF, '"' or the delimiter.
// A quoted section never closed runs to the end of the text. A delimiter that
// is no character code (below 1, beyond 0xFFFF) separates nothing.
//
// Returns the number of records made, or -1 when the database would hold more
// than kMaxValues values and nothing was made. `size`, when given, receives
// the database's size after the conversion, also when the result is -1, so
// the caller can report it. `unclosedQuoteLine`, when given, receives the line
// of the text (from 1) where a quoted section that is never closed begins, or
// 0 when there is none.
qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter,
                        DatabaseSize* size = nullptr, qint64* unclosedQuoteLine = nullptr);

} // namespace storage
