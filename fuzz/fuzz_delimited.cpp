// Delimited text converted into records, whatever the text: no crash, and
// every record holds one value per field.

#include "storage/delimited.h"
#include "storage/textcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding (bit 0) and whether the second byte is
    // a delimiter entered in the dialog (bit 1) rather than the guess.
    const uint8_t pick = data[0];
    const bool entered = (pick & 2) && size >= 2;
    const size_t skip = entered ? 2 : 1;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + skip), qsizetype(size - skip));
    const QString text =
        storage::decode(bytes, (pick & 1) ? storage::Encoding::MacRoman : storage::Encoding::Utf8);
    qint64 delimiter = storage::guessDelimiter(text);
    if (entered) delimiter = data[1];

    Zelvobase db;
    db.init();
    storage::DatabaseSize after;
    const qint64 made = storage::convertDelimited(db, text, delimiter, &after);
    if (made != (after.tooLarge() ? -1 : db.record.count())) std::abort();
    if (made >= 0 && (after.records != made || after.fields != db.fieldName.count())) std::abort();
    for (const RecordRef& r : db.record)
        if (r->count() != db.fieldName.count()) std::abort();
    if (db.sel.count() != db.record.count()) std::abort();
    return 0;
}
