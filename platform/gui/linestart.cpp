#include "platform/gui/linestart.h"

#include <algorithm>

namespace platform {
namespace {

bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The first n characters, one fewer rather than half a surrogate pair.
qsizetype whole(QStringView text, qsizetype n) {
    if (n >= text.size()) return text.size();
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return n;
}

} // namespace

bool holdsRightToLeft(QStringView text) {
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return true;
        default:
            break;
        }
    }
    return false;
}

qsizetype pastNextStrong(QStringView text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar::Direction d = text.at(i).direction();
        if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL) return i + 1;
    }
    return text.size();
}

QString lineStart(QStringView text, const QFontMetricsF& metrics, qreal width) {
    // The last characters of a start may be shaped otherwise than in the whole
    // text, and a view keeps room for an ellipsis: a few characters more.
    const qreal needed = std::max<qreal>(width, 0) + 4 * metrics.height();
    // A character is rarely narrower than a quarter of the line's height.
    qsizetype n = qsizetype(needed * 4 / std::max<qreal>(metrics.height(), 1)) + 8;
    while (n < text.size()) {
        n = whole(text, n);
        QString start = text.first(n).toString();
        for (QChar& c : start)
            if (isBreak(c)) c = u' ';
        if (metrics.horizontalAdvance(start) >= needed) {
            if (holdsRightToLeft(text.first(n))) n = pastNextStrong(text, n);
            return text.first(n).toString();
        }
        n *= 4;
    }
    return text.toString();
}

QString linesStart(QStringView text, const QFontMetricsF& metrics, qreal width, int lines) {
    QString out;
    qsizetype from = 0;
    for (int line = 0; line <= std::max(lines, 1) && from < text.size(); ++line) {
        qsizetype end = from;
        while (end < text.size() && !isBreak(text.at(end)))
            ++end;
        out += lineStart(text.sliced(from, end - from), metrics, width);
        if (end == text.size()) return out;
        // CR LF is one break.
        const qsizetype next =
            text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? end + 2
                                                                                        : end + 1;
        out += text.sliced(end, next - end);
        from = next;
    }
    return out;
}

} // namespace platform
