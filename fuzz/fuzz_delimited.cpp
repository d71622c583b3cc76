// Delimited text converted into records, whatever the text: no crash, every
// record holds one value per field and no Tab, and streaming the bytes in pieces makes
// the same as converting the text decoded whole.

#include "storage/delimited.h"
#include "storage/textcodec.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// At most how many values the text could make: the widest line (counting every
// character that may separate values) times the lines. A few kilobytes can ask
// for millions of values; converting them is only slow, not wrong, and would
// stall the fuzzer, as the program's own limit lies far higher.
static qint64 roughValues(const QString& text, qint64 delimiter) {
    const QChar d = delimiter >= 0 && delimiter <= 0xFFFF
                        ? QChar(char16_t(delimiter)).toCaseFolded()
                        : QChar(u'\t');
    qint64 lines = 1, separators = 0, widest = 0;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            ++lines;
            separators = 0;
        } else if (c == u'\t' || c == u',' || c == u';' || c.toCaseFolded() == d) {
            widest = std::max(widest, ++separators);
        }
    }
    return (widest + 1) * lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding (bit 0), whether the second byte is
    // a delimiter entered in the dialog (bit 1) rather than the guess, whether
    // the first line holds the field names (bit 2), whether quotes mean
    // nothing (bit 3), and (the rest) the size of the pieces streamed.
    const uint8_t pick = data[0];
    const bool header = pick & 4;
    const auto quotes = (pick & 8) ? storage::Quotes::None : storage::Quotes::Csv;
    const bool entered = (pick & 2) && size >= 2;
    const size_t skip = entered ? 2 : 1;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + skip), qsizetype(size - skip));
    const auto encoding = (pick & 1) ? storage::Encoding::MacRoman : storage::Encoding::Utf8;
    const QString text = storage::decode(bytes, encoding);
    qint64 delimiter = storage::guessDelimiter(text, quotes);
    if (storage::guessDelimiter(QByteArrayView(bytes), encoding, quotes) != delimiter) std::abort();
    if (entered) delimiter = data[1];
    if (roughValues(text, delimiter) > 200000) return 0;

    Zelvobase db;
    db.init();
    storage::DatabaseSize after;
    const qint64 made = storage::convertDelimited(db, text, delimiter, &after, header, quotes);
    if (made != (after.tooLarge() ? -1 : db.record.count())) std::abort();
    if (made >= 0 && (after.records != made || after.fields != db.fieldName.count())) std::abort();
    for (const RecordRef& r : db.record) {
        if (r->count() != db.fieldName.count()) std::abort();
        // A Tab is a separator or two blanks, never a character of a value.
        for (const QString& v : r->values())
            if (v.contains(u'\t')) std::abort();
    }
    if (db.sel.count() != db.record.count()) std::abort();
    // Names taken from a header are never empty and never repeat.
    if (header && made >= 0) {
        QSet<QString> names;
        for (const QString& n : db.fieldName) {
            if (n.trimmed().isEmpty() || names.contains(n.toCaseFolded())) std::abort();
            names.insert(n.toCaseFolded());
        }
    }

    Zelvobase streamed;
    streamed.init();
    const storage::DelimitedResult r = storage::detail::convertDelimitedInBlocks(
        streamed, bytes, encoding, delimiter, qsizetype(pick >> 4) + 1, header, {}, quotes);
    if (r.made != made || r.size.fields != after.fields || r.size.records != after.records)
        std::abort();
    if (streamed.fieldName.raw() != db.fieldName.raw()) std::abort();
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (!streamed.record[i]->sameValues(*db.record[i])) std::abort();
    return 0;
}
