/*
 * Turns bytes into text and back for UTF-8 and Mac Roman. Mac Roman goes through Qt's "macintosh"
 * converter when Qt can make one, and otherwise through the built-in table, which maps each byte
 * to exactly one character. PieceDecoder picks its converter once, when it is constructed. It then
 * decodes piece after piece into a single buffer that it grows and reuses, so callers get views
 * into that buffer rather than new strings.
 */
#include "storage/textcodec.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace storage {

namespace {

// Bytes 0x80..0xFF of Mac Roman, used when Qt's converter lacks the encoding
// (a Qt built without ICU).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

QString macRomanByTable(const QByteArray& bytes) {
    // The output has exactly as many characters as the input has bytes, so it is sized up front
    // and filled through a raw pointer.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = QChar(b < 0x80 ? char16_t(b) : kMacRomanHigh[b - 0x80]);
    }
    return out;
}

QByteArray macRomanByTable(const QString& text) {
    // Built once, on the first call, from the 128 table entries; any character not among them
    // falls to '?' below.
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> h;
        for (int i = 0; i < 128; ++i)
            h.insert(kMacRomanHigh[i], char(0x80 + i));
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    // Each UTF-16 unit is looked up alone, so a character outside the BMP, stored as two
    // surrogates, becomes two '?' bytes.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80)
            out.append(char(u));
        else
            out.append(reverse.value(u, '?'));
    }
    return out;
}

} // namespace

QString decodeMacRoman(const QByteArray& bytes) {
    QStringDecoder decoder("macintosh", QStringDecoder::Flag::Stateless);
    // An invalid decoder means Qt lacks the encoding, so the table is used instead.
    if (!decoder.isValid()) return macRomanByTable(bytes);
    return decoder.decode(bytes);
}

QByteArray encodeMacRoman(const QString& text) {
    QStringEncoder encoder("macintosh", QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) return macRomanByTable(text);
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes, Encoding encoding) {
    return encoding == Encoding::MacRoman ? decodeMacRoman(bytes) : QString::fromUtf8(bytes);
}

QString decodeUtf8Piece(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

PieceDecoder::PieceDecoder(Encoding encoding) {
    const QStringDecoder::Flags flags =
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    if (encoding == Encoding::Utf8)
        qt_.emplace(QStringDecoder::Utf8, flags);
    else
        qt_.emplace("macintosh", flags);
    // Without a usable converter, qt_ stays empty and both requiredSpace and decodeInto take the
    // table path.
    if (!qt_->isValid()) qt_.reset();
}

qsizetype PieceDecoder::requiredSpace(qsizetype bytes) const {
    // The table path writes one character per byte, so the byte count is enough room.
    return qt_ ? qt_->requiredSpace(bytes) : bytes;
}

char16_t* PieceDecoder::decodeInto(char16_t* out, QByteArrayView bytes) {
    if (!qt_) {
        // Mac Roman by the table: one character per byte.
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = b < 0x80 ? char16_t(b) : kMacRomanHigh[b - 0x80];
        }
        return out;
    }
    // appendToBuffer writes at out and returns the position after the last character written,
    // which callers take as the end.
    return reinterpret_cast<char16_t*>(qt_->appendToBuffer(reinterpret_cast<QChar*>(out), bytes));
}

QStringView PieceDecoder::decode(QByteArrayView bytes) {
    const qsizetype need = requiredSpace(bytes.size());
    // The buffer only grows: once a piece has needed room for 4,000 characters, a later piece that
    // needs 100 reuses it without resizing. The returned view points into this buffer, so the next
    // call may overwrite or move what an earlier view shows.
    if (buffer_.size() < need) buffer_.resize(need);
    char16_t* start = reinterpret_cast<char16_t*>(buffer_.data());
    const char16_t* end = decodeInto(start, bytes);
    return QStringView(start, end - start);
}

namespace detail {
// For the tests: the table that stands in for Qt's converter.
QString decodeMacRomanTable(const QByteArray& bytes) {
    return macRomanByTable(bytes);
}
QByteArray encodeMacRomanTable(const QString& text) {
    return macRomanByTable(text);
}
} // namespace detail

} // namespace storage
