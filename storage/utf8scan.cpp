/*
 * Scans bytes as strict UTF-8, counting what fails, and builds the messages about replaced bytes.
 * scanUtf8 passes once over the bytes, skipping ASCII in blocks and handing each high byte to
 * sequenceAt.
 */
#include "storage/utf8scan.h"

#include <cstring>

namespace storage {

namespace {

bool continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the valid sequence at p (2 to 4), or 0.
qsizetype sequenceAt(const unsigned char* p, qsizetype left) {
    const unsigned char b = p[0];
    qsizetype n = 0;
    // The second byte's range narrows what the lead allows. E0 needs A0..BF (no overlong forms),
    // ED needs 80..9F (no surrogates), F0 needs 90..BF, and F4 needs 80..8F (nothing above
    // U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A truncated sequence returns 0, so only its lead is counted; its continuation bytes then
    // fail one by one. E2 82 at the end counts as 2.
    if (left < n || p[1] < lo || p[1] > hi) return 0;
    for (qsizetype i = 2; i < n; ++i)
        if (!continuation(p[i])) return 0;
    return n;
}

} // namespace

Utf8Scan scanUtf8(QByteArrayView bytes) {
    Utf8Scan s;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII, 32 bytes at a time: most text is mostly ASCII.
        constexpr quint64 kHigh = 0x8080808080808080ULL;
        for (quint64 w[4]; size - i >= 32; i += 32) {
            // memcpy avoids alignment assumptions; a block with any high bit stops at its start
            // for byte-by-byte handling.
            std::memcpy(w, p + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & kHigh) != 0) break;
        }
        if (i == size) break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype n = sequenceAt(p + i, size - i);
        if (n == 0) {
            ++s.invalidBytes;
            ++i;
        } else {
            s.multiByte = true;
            i += n;
        }
    }
    return s;
}

QString byteCount(qint64 n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

QString replacedInDocumentMessage(const QString& fileName, qint64 n) {
    return QStringLiteral("In the file ") + fileName + QStringLiteral(", ") + byteCount(n) +
           (n == 1 ? QStringLiteral(" that is not UTF-8 was")
                   : QStringLiteral(" that are not UTF-8 were")) +
           QStringLiteral(" replaced with \u201C\uFFFD\u201D; the rest was read as UTF-8.");
}

QString replacedInTextMessage(const QString& fileName, qint64 n) {
    return QStringLiteral("In the file ") + fileName + QStringLiteral(", ") + byteCount(n) +
           (n == 1 ? QStringLiteral(" is not UTF-8 and was")
                   : QStringLiteral(" are not UTF-8 and were")) +
           QStringLiteral(" replaced with \u201C\uFFFD\u201D.") + QChar(13) +
           QStringLiteral("If letters look wrong, convert the file again and choose MacRoman.");
}

} // namespace storage
