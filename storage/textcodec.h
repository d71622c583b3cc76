#pragma once
// Turning the bytes of a file into text. Documents and exports are always
// written as UTF-8; older files and text from other programs may be Mac Roman.

#include <QByteArray>
#include <QString>

namespace storage {

enum class Encoding { Utf8, MacRoman };

// Bytes as UTF-8 when they are valid UTF-8; *valid tells whether they were.
// On invalid input the returned text is empty.
QString decodeUtf8Strict(const QByteArray& bytes, bool* valid);

// Bytes as Mac Roman (bytes 0..127 are ASCII, 128..255 the Mac Roman letters).
QString decodeMacRoman(const QByteArray& bytes);

// The reverse, for tests and tools; characters Mac Roman lacks become '?'.
QByteArray encodeMacRoman(const QString& text);

// Bytes in the encoding; as UTF-8, invalid sequences become U+FFFD.
QString decode(const QByteArray& bytes, Encoding encoding);

} // namespace storage

namespace storage::detail {
// The built-in Mac Roman table used when Qt lacks the encoding; exposed so
// tests can hold it against Qt's converter.
QString decodeMacRomanTable(const QByteArray& bytes);
QByteArray encodeMacRomanTable(const QString& text);
} // namespace storage::detail
