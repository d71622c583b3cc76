/*
 * Adds, reads and strips the '&' marks of Alt mnemonics in captions. withMnemonic shares a running
 * `taken` string across calls, so a row of captions gets distinct letters.
 */
#include "platform/widgets/mnemonic.h"

namespace platform {

QString withMnemonic(const QString& caption, QString& taken) {
    QString text = caption;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i).toCaseFolded();
        // Example: taken holds "f", so "File" skips its 'F' and becomes "F&ile", and taken becomes
        // "fi"; a doubled '&' is skipped because it is no letter.
        if (!c.isLetterOrNumber() || taken.contains(c)) continue;
        taken += c;
        text.insert(i, QLatin1Char('&'));
        break;
    }
    return text;
}

QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&') continue;
        if (caption.at(i + 1) != u'&') return caption.at(i + 1).toCaseFolded();
        ++i; // "&&" shows one '&'
    }
    return {};
}

QString withoutMnemonic(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size()) ++i;
        text += caption.at(i);
    }
    return text;
}

} // namespace platform
