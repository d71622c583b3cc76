#pragma once
// Which spelling dictionary the program uses: the one for the language of the
// user's locale when it is installed, English when it is not, none when no
// dictionary is installed at all.

#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {

// The folders Debian's dictionaries (and a user's own) are installed in, in
// the order they are searched: "hunspell", "myspell" and "myspell/dicts" in
// the user's and the system's data folders.
QStringList dictionaryFolders();

// The dictionaries in `folders`: name ("en_US") to the path of its .aff file,
// for every .aff with its .dic beside it. Of two with one name the first
// folder's counts.
QMap<QString, QString> findDictionaries(const QStringList& folders);

// The locale messages follow, as the C library takes it: LC_ALL, else
// LC_MESSAGES, else LANG ("de_AT.UTF-8").
QString messagesLocale();

// Of the dictionaries `names`, the one for `locale`: its own ("de_AT"), else
// another of its language ("de_DE" before "de_CH"), else English ("en_US"
// first), else "".
QString chooseDictionary(const QString& locale, const QStringList& names);

} // namespace platform
