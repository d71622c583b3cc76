#pragma once
// Turning the bytes of a file into text. Documents and exports are always
// written as UTF-8; older files and text from other programs may be Mac Roman.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace storage {

enum class Encoding { Utf8, MacRoman };

// Bytes as Mac Roman (bytes 0..127 are ASCII, 128..255 the Mac Roman letters).
QString decodeMacRoman(const QByteArray& bytes);

// The reverse, for tests and tools; characters Mac Roman lacks become '?'.
QByteArray encodeMacRoman(const QString& text);

// Bytes in the encoding; as UTF-8, invalid sequences become U+FFFD.
QString decode(const QByteArray& bytes, Encoding encoding);

// UTF-8 bytes that are a piece of a text (a value, a name) as text: a
// byte-order mark at their start is the character U+FEFF of that piece and is
// kept, where QString::fromUtf8 would drop it. Invalid bytes become U+FFFD.
QString decodeUtf8Piece(QByteArrayView bytes);

// Decodes the pieces of a longer text one after another into one buffer it
// reuses, so the whole text never exists at once. Each piece must end on a
// character boundary (after an ASCII byte, say) and lie inside the text: a
// byte order mark at its start is kept, as decoding the whole text keeps one
// that is not the text's first character.
class PieceDecoder {
public:
    explicit PieceDecoder(Encoding encoding);
    // Valid until the next call.
    QStringView decode(QByteArrayView bytes);
    // The same written at `out`, which has room for requiredSpace(bytes.size())
    // characters; returns the end of what was written.
    qsizetype requiredSpace(qsizetype bytes) const;
    char16_t* decodeInto(char16_t* out, QByteArrayView bytes);

private:
    std::optional<QStringDecoder> qt_;
    QString buffer_;
};

} // namespace storage

namespace storage::detail {
// The built-in Mac Roman table used when Qt lacks the encoding; exposed so
// tests can hold it against Qt's converter.
QString decodeMacRomanTable(const QByteArray& bytes);
QByteArray encodeMacRomanTable(const QString& text);
} // namespace storage::detail
