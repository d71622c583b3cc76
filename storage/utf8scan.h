#pragma once
// What a run of bytes is as UTF-8: how many bytes belong to no valid sequence,
// and whether any valid sequence of two to four bytes occurs. A file that holds
// such a sequence was written as UTF-8, so its few invalid bytes are damage,
// not a sign of Mac Roman; a file of high bytes none of which forms a sequence
// is Mac Roman.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace storage {

struct Utf8Scan {
    qint64 invalidBytes = 0; // bytes that are part of no valid UTF-8 sequence
    bool multiByte = false;  // at least one valid sequence of two to four bytes
    // Mac Roman: there are bytes that are not UTF-8 and not one valid multi-byte sequence.
    bool looksMacRoman() const { return invalidBytes > 0 && !multiByte; }
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). A
// byte that starts no valid sequence counts as one invalid byte, and the scan
// goes on with the next byte; a sequence cut short by the end counts whole.
Utf8Scan scanUtf8(QByteArrayView bytes);

// "1 byte" or "N bytes".
QString byteCount(qint64 n);

// A document read as UTF-8 in which n bytes were not: "In the file NAME, 1 byte
// that is not UTF-8 was replaced with “�”; the rest was read as UTF-8."
QString replacedInDocumentMessage(const QString& fileName, qint64 n);

// Text converted as UTF-8 in which n bytes were not, with the other choice.
QString replacedInTextMessage(const QString& fileName, qint64 n);

} // namespace storage
