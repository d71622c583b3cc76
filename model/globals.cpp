/*
 * Fills the shared colours and font list once, and holds small helpers that other layers call.
 * They are a date normaliser that completes a typed date from today, a rectangle test, a link
 * opener that guesses a scheme, and the document-extension helpers.
 */
#include "model/globals.h"

#include "model/values.h"
#include "platform/core/ui.h"

#include <QDateTime>

namespace Globals {

void init() {
    white = 0xffffffff;
    grey = 0xffe6e6e6;
    black = 0xff000000;
    red = 0xffc83232;
    green = 0xff32c832;
    blue = 0xff3232c8;
    const QStringList families = platform::ui().fontFamilies();
    for (const QString& f : families) fontname.append(f);
    layouterOpen = false;
}

QString StrToDate(const QString& text) {
    if (text.isEmpty()) return QString();
    const zvalues::ShortDate& format = zvalues::ShortDate::current();
    const QDate today = platform::ui().now().date();
    qint64 day = today.day(), month = today.month(), year = today.year();

    auto isDigit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    // The scan stops at the second non-digit, so any later separators end up inside the year part.
    qsizetype sep1 = -1, sep2 = -1;
    for (qsizetype i = 0; i < text.size() && sep2 < 0; ++i) {
        if (isDigit(text[i])) continue;
        if (sep1 < 0) sep1 = i;
        else sep2 = i;
    }
    const QStringView t(text);
    // With no separator, the whole text is the day: "7" gives the 7th of this month.
    if (sep1 < 0) {
        day = zvalues::leadingInteger(t);
    } else {
        const qint64 a = zvalues::leadingInteger(t.left(sep1));
        qint64 b;
        // A second separator that ends the text, as in "5.6.", leaves the year as today's.
        if (sep2 < 0 || sep2 == text.size() - 1) {
            b = zvalues::leadingInteger(t.mid(sep1 + 1));
        } else {
            b = zvalues::leadingInteger(t.mid(sep1 + 1, sep2 - sep1));
            year = zvalues::leadingInteger(t.mid(sep2 + 1));
            // Two-digit years land in 2000 to 2099: "23" gives 2023.
            if (year < 100) year += 2000;
        }
        // The locale's order decides: "12/25/23" with month first gives 25 December 2023, and
        // "5.6" with day first gives 5 June.
        if (format.monthFirst()) {
            month = a;
            day = b;
        } else {
            day = a;
            month = b;
        }
    }
    const QString result = format.compose(day, month, year);
    // Parsing the composed text again catches numbers that form no date.
    if (!format.parse(result).isValid()) {
        platform::ui().beep();
        return QStringLiteral("invalid date");
    }
    return result;
}

bool rectInclude(qint64 left1, qint64 top1, qint64 right1, qint64 bottom1, qint64 left2,
                 qint64 top2, qint64 right2, qint64 bottom2, bool partial) {
    // Edges count as inside: (0,0,10,10) and (10,5,20,8) touch at x = 10 and give true.
    if (partial) return left1 <= right2 && left2 <= right1 && top1 <= bottom2 && top2 <= bottom1;
    return left1 <= left2 && right2 <= right1 && top1 <= top2 && bottom2 <= bottom1;
}

bool openURL(const QString& text) {
    static const char* const schemes[] = {"mailto:", "http:", "https:", "ftp:",
                                          "sftp:",   "ftps:", "file:"};
    for (const char* s : schemes) {
        if (text.startsWith(QLatin1String(s), Qt::CaseInsensitive))
            return platform::ui().openUrl(text);
    }
    if (text.startsWith(QLatin1Char('/')))
        return platform::ui().openUrl(QStringLiteral("file://") + text);
    if (text.contains(QLatin1Char('@')))
        return platform::ui().openUrl(QStringLiteral("mailto:") + text);
    // The third-last or second-last character; in a shorter text the first two.
    const qsizetype n = text.size();
    const qsizetype first = n >= 3 ? n - 3 : 0;
    for (qsizetype i = first; i <= first + 1 && i < n; ++i) {
        if (text[i] == u'.') return platform::ui().openUrl(QStringLiteral("http://") + text);
    }
    platform::ui().beep();
    qsizetype cut = std::min<qsizetype>(30, n);
    // Stepping back one keeps the cut from splitting a surrogate pair.
    if (cut < n && text[cut - 1].isHighSurrogate()) --cut;
    platform::ui().msgBox(QLatin1Char('\'') + text.left(cut) + QLatin1Char('\'') + QChar(13) +
                          QStringLiteral("does not look like a valid URL to me."));
    return false;
}

QString addZd(const QString& name) {
    // Any letter case counts: "Notes.ZD" stays as it is.
    if (name.right(3).compare(QLatin1String(".zd"), Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(".zd");
}

QString withoutZd(const QString& name) {
    return name.size() > 3 && name.endsWith(QLatin1String(".zd"), Qt::CaseInsensitive)
               ? name.chopped(3)
               : name;
}

} // namespace Globals
