/*
 * Picks the dictionary to spell with from the installed ones. dictionaryFolders lists the folders
 * to search, findDictionaries maps the names found there to their .aff paths, and chooseDictionary
 * ranks those names against the locale that messagesLocale reads. parse splits locale and
 * dictionary names alike into language, country and whether anything follows, and best scores each
 * candidate so that the highest rank wins.
 */
#include "platform/spell/spelllanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

struct LanguageName {
    QString language;  // "de"
    QString country;   // "AT", or ""
    bool plain = true; // nothing after the country ("de_DE_frami" is not)
};

// "de_AT.UTF-8@euro", "de-AT" or "de_DE_frami".
LanguageName parse(QString name) {
    // Encoding and modifier come off first, so "de_AT.UTF-8@euro" splits into "de" and "AT".
    for (QChar end : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = name.indexOf(end);
        if (at >= 0) name.truncate(at);
    }
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = name.split(QLatin1Char('_'));
    LanguageName n;
    n.language = parts.value(0).toLower();
    n.country = parts.value(1).toUpper();
    n.plain = parts.size() <= 2;
    return n;
}

// The best of `names` for a language and country: the exact one, then the
// language's own country ("de_DE", "fr_FR"), then any of the language in
// name order; plain names before variants.
QString best(const QStringList& names, const QString& language, const QString& country) {
    QString found;
    // Rank 0 means nothing is found yet; every match of the language scores at least 1. A later
    // name needs a strictly higher rank, so among equals the first in `names` wins.
    int foundRank = 0;
    for (const QString& name : names) {
        const LanguageName n = parse(name);
        // An empty wanted language matches nothing, so an unset locale falls through to English.
        if (n.language != language || language.isEmpty()) continue;
        // For "de" and "AT": "de_AT" scores 6, "de_DE" 4, "de_DE_frami" 3 and "de_CH" 2.
        int rank = 1;
        if (!country.isEmpty() && n.country == country)
            rank = 5;
        else if (n.country == language.toUpper() || (language == u"en" && n.country == u"US"))
            rank = 3;
        if (n.plain) ++rank;
        if (rank > foundRank) {
            found = name;
            foundRank = rank;
        }
    }
    return found;
}

} // namespace

QStringList dictionaryFolders() {
    QStringList folders;
    for (const char* sub : {"hunspell", "myspell", "myspell/dicts"})
        folders +=
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QString::fromLatin1(sub),
                                      QStandardPaths::LocateDirectory);
    // One folder can turn up under several data locations; the first place it appears keeps its
    // search order.
    folders.removeDuplicates();
    return folders;
}

QMap<QString, QString> findDictionaries(const QStringList& folders) {
    QMap<QString, QString> found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList affs = dir.entryList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name);
        for (const QString& aff : affs) {
            const QString name = QFileInfo(aff).completeBaseName();
            // A name already found in an earlier folder keeps that folder's file.
            if (found.contains(name)) continue;
            if (!QFileInfo(dir.filePath(name + QStringLiteral(".dic"))).isFile()) continue;
            found.insert(name, dir.filePath(aff));
        }
    }
    return found;
}

QString messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

QString chooseDictionary(const QString& locale, const QStringList& names) {
    const LanguageName wanted = parse(locale);
    QString name = best(names, wanted.language, wanted.country);
    // This still takes any "en" dictionary, not only "en_US"; the result is "" only when no
    // English one exists.
    if (name.isEmpty()) name = best(names, QStringLiteral("en"), QStringLiteral("US"));
    return name;
}

} // namespace platform
