#pragma once
// The spelling dictionary with the user's own words. Loading a dictionary
// takes a good tenth of a second, so it is read on a thread of its own with
// the personal list, once for the whole program; until both are there every
// word counts as right. Words added are written to the list on a thread too.

#include "platform/spell/personalwords.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>

class QThread;

namespace platform {

class SpellChecker : public QObject {
    Q_OBJECT
public:
    // The program's checker: the dictionary for the locale's language among
    // the installed ones (dictionaryFolders), the personal list in the user's
    // configuration folder. Made, and its loading started, on the first call.
    static SpellChecker& shared();

    // A checker of the dictionary whose .aff file is `affPath` ("" for none)
    // and the personal list in `personalPath`; loading both starts at once.
    SpellChecker(const QString& affPath, const QString& personalPath, QObject* parent = nullptr);
    ~SpellChecker() override;

    // The dictionary's name ("en_US"), or "" without one.
    QString language() const { return language_; }
    // Whether there is a dictionary to check with: false when none was found
    // or it could not be read.
    bool hasDictionary() const { return !affPath_.isEmpty() && !failed_; }
    bool isReady() const { return engine_ != nullptr; }
    // Waits until loading has ended; true when the dictionary is ready.
    bool waitUntilReady();
    // Waits until the words added are written (or could not be), and takes
    // in what came of it.
    void waitForWrites();

    // Whether the word is spelt right: known to the dictionary or the
    // personal list. True while no dictionary is ready.
    bool knows(QStringView word) const;
    // At most `count` corrections for the word, the likeliest first; none for
    // a very long one.
    QStringList suggestions(QStringView word, int count) const;

    // Adds the word to the personal list at once and to its file soon after.
    // When the file cannot take it, a notice says so; the word is known until
    // the program ends all the same.
    void addWord(const QString& word);
    const QString& personalPath() const { return personal_.path(); }

    // What the person is to be told about the personal list (it is too large
    // to be read, a word could not be written to it), each text once: a
    // caller that takes them shows them.
    QStringList takeNotices();

signals:
    // Words may be judged otherwise than before: the dictionary is ready, or
    // the personal list grew.
    void changed();
    // takeNotices has texts to give.
    void noticesWaiting();

private:
    struct Engine;
    struct Loading;
    void takeLoaded();
    void tell(const QString& notice);
    void tellListTooLarge();

    QString affPath_;
    QString language_;
    PersonalWords personal_;
    std::shared_ptr<Loading> loading_;
    QThread* thread_ = nullptr;
    std::unique_ptr<Engine> engine_;
    bool failed_ = false;
    QStringList notices_;
    // Writes words added to the list, one after another.
    QThreadPool writer_;
    // The dictionary's verdicts on words already asked about.
    mutable QHash<QString, bool> verdicts_;
};

} // namespace platform
