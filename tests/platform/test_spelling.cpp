// Spell checking without windows: which words are asked about, which
// dictionary a locale gets, the personal list, and the verdicts of the
// English dictionary the scripts install.

#include "platform/spell/personalwords.h"
#include "platform/spell/spellchecker.h"
#include "platform/spell/spelllanguage.h"
#include "platform/spell/spellwords.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Maps each span from wordsToCheck back to its text, so cases can list words instead of offsets.
QStringList words(const QString& text) {
    QStringList found;
    for (const platform::WordSpan& w : platform::wordsToCheck(text))
        found << text.mid(w.start, w.length);
    return found;
}

// Empty when no en_US dictionary is installed; the English fixture asserts on that.
QString englishDictionary() {
    return platform::findDictionaries(platform::dictionaryFolders()).value(QStringLiteral("en_US"));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing file reads as the marker "(unreadable)", so a comparison shows that marker instead
    // of an empty array that could match.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper leaves only this helper on failure; the test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SpellWords, WhatIsAskedAbout) {
    struct Case {
        const char* text;
        QStringList words;
    };
    // The cases show that apostrophes inside a word are kept, both straight and curly, while
    // quotes and hyphens at a word's edges are dropped: "students'" gives "students" and "dash-"
    // gives "dash". A word is also skipped if it has any digit, is all capitals, or is part of a
    // web or mail address.
    const Case cases[] = {
        {"Hello, world!", {"Hello", "world"}},
        {"don't stop, O'Neil's", {"don't", "stop", "O'Neil's"}},
        {"don\u2019t", {"don\u2019t"}},
        {"an e-mail -- a dash-", {"an", "e-mail", "a", "dash"}},
        {"'quoted' students' books", {"quoted", "students", "books"}},
        {"na\u00efve caf\u00e9 Stra\u00dfe", {"na\u00efve", "caf\u00e9", "Stra\u00dfe"}},
        // Digits: codes, ordinals, numbers.
        {"abc123 1st R2D2 42 3.14 x\u00b2", {}},
        // Capitals: abbreviations, also with a hyphen; a capital first letter is a word.
        {"NASA and UNESCO-WHO or Nasa", {"and", "or", "Nasa"}},
        // Addresses, whole and with what is around them.
        {"see http://exampel.com/pathh, (https://x.org/a-b) and www.exampel.org", {"see", "and"}},
        {"mail jonh@exampel.com or <mailto:x@y.org>.", {"mail", "or"}},
        {"a @ b, @home and me@", {"a", "b", "home", "and", "me"}},
        // Scripts without letter case are checked.
        {"\u65e5\u672c\u8a9e", {"\u65e5\u672c\u8a9e"}},
        // A letter beyond the first plane.
        {"\U0001D41Aab cd", {"\U0001D41Aab", "cd"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(QString::fromUtf8(c.text)), c.words);
    }
}

TEST(SpellWords, TheWordTouchingAPosition) {
    // "ab  cd" yields two spans, "ab" at offsets 0 to 2 and "cd" at 4 to 6.
    const QList<platform::WordSpan> spans = platform::wordsToCheck(u"ab  cd");
    struct Case {
        qsizetype position;
        qsizetype start; // -1: none
    };
    // A word touches a position at its start, at its end, and anywhere between: 0 and 2 give "ab",
    // 4 and 6 give "cd", and 3, with a space on each side, gives none.
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, -1}, Case{4, 4}, Case{6, 4}}) {
        SCOPED_TRACE(c.position);
        const platform::WordSpan* w = platform::wordTouching(spans, c.position);
        EXPECT_EQ(w ? w->start : -1, c.start);
    }
}

TEST(SpellLanguage, TheLocaleChoosesTheDictionary) {
    struct Case {
        const char* locale;
        QStringList installed;
        const char* chosen;
    };
    // The cases show the order: the exact language and country, then de_DE ahead of another German
    // variant, then any dictionary of the language, such as de_DE_frami. Encoding and modifier
    // suffixes are dropped, and "de-DE" counts as de_DE. With no dictionary for the language,
    // en_US is chosen, then en_GB; with neither, the result is empty.
    const Case cases[] = {
        {"de_AT.UTF-8", {"de_AT", "de_DE", "en_US"}, "de_AT"},
        {"de_AT.UTF-8", {"de_CH", "de_DE", "en_US"}, "de_DE"},
        {"de_AT.UTF-8", {"de_CH", "en_US"}, "de_CH"},
        {"de_DE.UTF-8@euro", {"de_DE_frami", "de_DE"}, "de_DE"},
        {"de_DE.UTF-8", {"de_DE_frami", "en_US"}, "de_DE_frami"},
        {"de-DE", {"de_DE", "en_US"}, "de_DE"},
        {"pt_BR.UTF-8", {"pt_PT", "pt_BR"}, "pt_BR"},
        {"en_GB.UTF-8", {"en_US", "en_GB"}, "en_GB"},
        {"en_AU.UTF-8", {"en_GB", "en_US"}, "en_US"},
        // No dictionary for the language: English.
        {"fr_FR.UTF-8", {"de_DE", "en_GB", "en_US"}, "en_US"},
        {"fr_FR", {"de_DE", "en_GB"}, "en_GB"},
        {"C.UTF-8", {"de_DE", "en_US"}, "en_US"},
        {"", {"en_US"}, "en_US"},
        // Neither: none.
        {"fr_FR", {"de_DE"}, ""},
        {"de_DE", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(platform::chooseDictionary(QString::fromLatin1(c.locale), c.installed),
                  QString::fromLatin1(c.chosen));
    }
}

TEST(SpellLanguage, MessagesFollowLcAllThenLcMessagesThenLang) {
    const char* variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The three variables are saved here and put back at the end, so the values set by the cases
    // do not reach later tests.
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = qgetenv(variables[i]);
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* locale;
    };
    // LC_ALL wins, then LC_MESSAGES, then LANG, and an empty variable counts as unset. In the
    // second case LC_ALL is empty, so LC_MESSAGES gives de_DE.UTF-8.
    for (const Case c :
         {Case{"", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},
          Case{"", "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
          Case{"pt_BR", "de_DE.UTF-8", "fr_FR.UTF-8", "pt_BR"}, Case{"", "", "", ""}}) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i)
            qputenv(variables[i], values[i]);
        EXPECT_EQ(platform::messagesLocale(), QString::fromLatin1(c.locale));
    }
    for (int i = 0; i < 3; ++i)
        qputenv(variables[i], saved[i]);
}

TEST(SpellLanguage, FindsDictionariesWithBothFiles) {
    QTemporaryDir first, second;
    // Only en_US has both files in the first folder: de_DE lacks its .dic and fr lacks its .aff.
    for (const char* name : {"en_US.aff", "en_US.dic", "de_DE.aff", "fr.dic"})
        writeAll(first.filePath(QString::fromLatin1(name)), "x");
    for (const char* name : {"en_US.aff", "en_US.dic", "pl_PL.aff", "pl_PL.dic"})
        writeAll(second.filePath(QString::fromLatin1(name)), "x");
    // A folder named like an .aff file does not count as a dictionary file.
    QDir(first.path()).mkdir(QStringLiteral("it_IT.aff"));
    // A folder that does not exist is skipped without error.
    const QMap<QString, QString> found =
        platform::findDictionaries({first.path(), second.path(), first.filePath("none")});
    // Keys come sorted as in the QMap, and en_US, found in both folders, appears once.
    EXPECT_EQ(found.keys(), QStringList({"en_US", "pl_PL"}));
    // The first folder in the list wins for a name found in more than one folder.
    EXPECT_EQ(found.value("en_US"), first.filePath("en_US.aff"));
    EXPECT_TRUE(platform::findDictionaries({}).isEmpty());
}

// The dictionary the scripts install, as the program finds it.
class English : public ::testing::Test {
protected:
    // Fails with the package to install when no en_US dictionary was found, before any checker is
    // built.
    void SetUp() override {
        ASSERT_FALSE(englishDictionary().isEmpty())
            << "no en_US dictionary: scripts/deps.sh installs hunspell-en-us";
        checker = std::make_unique<platform::SpellChecker>(englishDictionary(), personalPath());
        ASSERT_TRUE(checker->waitUntilReady());
    }
    QString personalPath() const { return dir.filePath(QStringLiteral("words.txt")); }

    // Declared before the checker, so it outlives it; the checker is destroyed first.
    QTemporaryDir dir;
    std::unique_ptr<platform::SpellChecker> checker;
};

TEST_F(English, JudgesWordsAndSuggests) {
    struct Case {
        const char* word;
        bool known;
        const char* first; // the first suggestion of a misspelt word
    };
    // A nullptr first suggestion means any suggestions, or none, are accepted, but at most seven.
    const Case cases[] = {
        {"receive", true, ""},
        {"customer", true, ""},
        {"Monday", true, ""},
        {"don't", true, ""},
        {"don\u2019t", true, ""},
        {"well-known", true, ""},
        {"recieve", false, "receive"},
        {"thier", false, "their"},
        {"accomodate", false, "accommodate"},
        {"wrod", false, "word"},
        {"teh", false, "the"},
        {"qwzxv", false, nullptr},
    };
    for (const Case& c : cases) {
        const QString word = QString::fromUtf8(c.word);
        SCOPED_TRACE(c.word);
        EXPECT_EQ(checker->knows(word), c.known);
        if (c.known) continue;
        const QStringList suggested = checker->suggestions(word, 7);
        EXPECT_LE(suggested.size(), 7);
        if (c.first) {
            EXPECT_EQ(suggested.value(0), QString::fromUtf8(c.first));
        }
    }
    // language() gives the name of the dictionary in use.
    EXPECT_EQ(checker->language(), QStringLiteral("en_US"));
}

TEST_F(English, NotFlaggedFormsStayUnasked) {
    // Each of these is misspelt to the dictionary, but not a word to check.
    const QString text = QStringLiteral(
        "ABCX12 wrod2 http://wrod.example/wrod www.wrod.org wrod@wrod.org WRODX mailto:wrod@x.org");
    // Every word in this text is unknown to the dictionary, so any span reported here would be a
    // false mark. An empty result shows the skipping happens when words are found, not in the
    // dictionary.
    for (const platform::WordSpan& w : platform::wordsToCheck(text))
        ADD_FAILURE() << "asked about " << text.mid(w.start, w.length).toStdString();
    EXPECT_FALSE(checker->knows(QStringLiteral("wrod")));
}

TEST_F(English, PersonalWordsAreKeptAcrossARestart) {
    QSignalSpy changed(checker.get(), &platform::SpellChecker::changed);
    EXPECT_FALSE(checker->knows(QStringLiteral("zelvoword")));
    checker->addWord(QStringLiteral("zelvoword"));
    // Known at once, written soon after.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(checker->knows(QStringLiteral("zelvoword")));
    // At the start of a sentence too, but not in other letter cases.
    EXPECT_TRUE(checker->knows(QStringLiteral("Zelvoword")));
    // Only the same word with a capital first letter counts; any other mix of cases does not.
    EXPECT_FALSE(checker->knows(QStringLiteral("zelvoWord")));
    checker->waitForWrites();
    // No notice after the write means it succeeded.
    EXPECT_TRUE(checker->takeNotices().isEmpty());
    EXPECT_EQ(readAll(personalPath()), QByteArray("zelvoword\n"));

    // The first checker is destroyed before a second one reads the same file.
    checker.reset();
    platform::SpellChecker again(englishDictionary(), personalPath());
    ASSERT_TRUE(again.waitUntilReady());
    EXPECT_TRUE(again.knows(QStringLiteral("zelvoword")));
    EXPECT_FALSE(again.knows(QStringLiteral("zelvowort")));
    // Loading the list does not rewrite it.
    EXPECT_EQ(readAll(personalPath()), QByteArray("zelvoword\n"));
}

TEST_F(English, WordsAnotherProgramAddedComeWithAWordAdded) {
    // Written while this checker runs, by another ZelvoData.
    writeAll(personalPath(), "otherword\n");
    EXPECT_FALSE(checker->knows(QStringLiteral("otherword")));
    QSignalSpy changed(checker.get(), &platform::SpellChecker::changed);
    checker->addWord(QStringLiteral("zelvoword"));
    checker->waitForWrites();
    // By the time the write ends, changed has been emitted twice: the add re-reads the file, and
    // "otherword" becomes known with it.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(checker->knows(QStringLiteral("otherword")));
    // The words already in the file stay first, and the new word is appended after them.
    EXPECT_EQ(readAll(personalPath()), QByteArray("otherword\nzelvoword\n"));
}

// A list larger than the limit: a whole language's word list put there, or
// a file that is no word list at all.
TEST_F(English, AListTooLargeIsNotReadAndIsKeptAsItIs) {
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zelvoword\n");
        // 100 MB without writing them.
        ASSERT_TRUE(f.resize(100'000'000));
    }
    const QDateTime written = QFileInfo(big).lastModified();
    platform::SpellChecker huge(englishDictionary(), big);
    ASSERT_TRUE(huge.waitUntilReady());
    // The word in the file is not known because the file was not read. "wrod" still being unknown
    // shows the dictionary itself works.
    EXPECT_FALSE(huge.knows(QStringLiteral("zelvoword")));
    EXPECT_FALSE(huge.knows(QStringLiteral("wrod")));
    const QStringList notices = huge.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("The file ") + big +
                              QStringLiteral(" was not read: A personal word list may hold at "
                                             "most 4 MB.") +
                              QChar(13) +
                              QStringLiteral("Spelling is checked without its words, and words "
                                             "added to it are kept only until ZelvoData quits."));
    // Said once.
    EXPECT_TRUE(huge.takeNotices().isEmpty());

    // A word added counts for this run; the file is not touched.
    huge.addWord(QStringLiteral("newword"));
    EXPECT_TRUE(huge.knows(QStringLiteral("newword")));
    huge.waitForWrites();
    EXPECT_EQ(huge.takeNotices(),
              QStringList(QStringLiteral("The file ") + big +
                          QStringLiteral(" could not be written: A personal word list may hold "
                                         "at most 4 MB.") +
                          QChar(13) +
                          QStringLiteral("\"newword\" counts as spelt right until ZelvoData "
                                         "quits.")));
    EXPECT_EQ(QFileInfo(big).size(), 100'000'000);
    EXPECT_EQ(QFileInfo(big).lastModified(), written);
    // No lock file is left behind after the refused write.
    EXPECT_FALSE(QFile::exists(big + QStringLiteral(".lock")));
}

TEST(PersonalWords, AddingKeepsWhatTheFileHeld) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/words.txt"));
    // The object is built before the folder and the file exist.
    platform::PersonalWords mine(path);
    // Another program wrote the file meanwhile, without an end of line and
    // with bytes that are no UTF-8.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // The file has a CRLF line, a line that is not UTF-8, and no newline after "beta".
    writeAll(path, QByteArray("alpha\r\n\xff\xfe\nbeta"));
    QString error;
    ASSERT_TRUE(mine.add(QStringLiteral("gamma"), &error)) << error.toStdString();
    // add re-reads the file, writes the missing newline after "beta", then "gamma\n", and leaves
    // the other bytes as they were.
    EXPECT_EQ(readAll(path), QByteArray("alpha\r\n\xff\xfe\nbeta\ngamma\n"));
    // Its words count now as well; a word already there is not written twice.
    EXPECT_TRUE(mine.contains(u"beta"));
    EXPECT_TRUE(mine.contains(u"alpha"));
    ASSERT_TRUE(mine.add(QStringLiteral("beta"), &error));
    // "beta" is already in the file, so adding it again writes nothing.
    EXPECT_EQ(readAll(path), QByteArray("alpha\r\n\xff\xfe\nbeta\ngamma\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}

TEST(PersonalWords, AListThatCannotBeReadIsNotReplaced) {
    QTemporaryDir dir;
    // A folder where the list should be: it cannot be read as a list.
    const QString path = dir.filePath(QStringLiteral("words.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("words.txt")));
    platform::PersonalWords mine(path);
    QString error;
    // add fails with an error, and the folder at the path stays a folder.
    EXPECT_FALSE(mine.add(QStringLiteral("gamma"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Known for this run all the same.
    EXPECT_TRUE(mine.contains(u"gamma"));

    // A pipe, which would wait for a writer, and a device.
    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    // A named pipe at the list's path.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("full.txt"));
    // A link to /dev/full, a device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), device));
    for (const QString& odd : {pipe, device}) {
        SCOPED_TRACE(odd.toStdString());
        platform::PersonalWords list(odd);
        error.clear();
        EXPECT_FALSE(list.add(QStringLiteral("gamma"), &error));
        // Both the pipe and the device get the same exact error, and the word is still known in
        // memory.
        EXPECT_EQ(error, QStringLiteral("It is not a regular file."));
        EXPECT_TRUE(list.contains(u"gamma"));
    }
    // The pipe is not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(pipe).isFile());

    // A folder that cannot be made: a file stands in its way.
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    // The list's parent folder cannot be made because a regular file named "file" is in its path.
    platform::PersonalWords blocked(dir.filePath(QStringLiteral("file/words.txt")));
    error.clear();
    EXPECT_FALSE(blocked.add(QStringLiteral("gamma"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The file that blocks the path keeps its content.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
}

TEST(PersonalWords, TheLimitHoldsForReadingAndAdding) {
    using Read = platform::PersonalWords::Read;
    constexpr qint64 most = platform::PersonalWords::kMostBytes;
    struct Case {
        qint64 size;
        Read read;
        bool added; // "gamma\n" can be added
    };
    // The limit covers the file's size after an add. "gamma\n" is 6 bytes, so at kMostBytes - 6
    // the list ends at exactly kMostBytes and is written, while at kMostBytes - 5 it would be one
    // byte over and is refused. A file of exactly kMostBytes is still read, and one byte more
    // gives TooLarge.
    const Case cases[] = {
        {most - 6, Read::Done, true},
        {most - 5, Read::Done, false},
        {most, Read::Done, false},
        {most + 1, Read::TooLarge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        // "alpha", then one long line to fill the size.
        const QByteArray bytes = "alpha\n" + QByteArray(c.size - 7, 'x') + '\n';
        writeAll(path, bytes);
        platform::PersonalWords list(path);
        QString error;
        EXPECT_EQ(list.read(&error), c.read);
        EXPECT_EQ(list.contains(u"alpha"), c.read == Read::Done);
        EXPECT_EQ(error.isEmpty(), c.read == Read::Done);
        error.clear();
        EXPECT_EQ(list.add(QStringLiteral("gamma"), &error), c.added);
        // Whether or not the file was written, the added word is known.
        EXPECT_TRUE(list.contains(u"gamma"));
        if (c.added) {
            EXPECT_EQ(readAll(path), bytes + "gamma\n");
        } else {
            EXPECT_EQ(error, QStringLiteral("A personal word list may hold at most 4 MB."));
            EXPECT_EQ(readAll(path), bytes);
        }
    }
}

TEST(SpellWords, TheCapitalisedFormOfASmallWord) {
    struct Case {
        const char* word;
        const char* small; // "": none
    };
    // Only the first letter is lowered ("TEh" gives "tEh"). A word with a small first letter, a
    // word starting with a digit, and the empty word give "". Letters beyond the first plane are
    // handled: one with a small form is lowered, and one without gives "".
    const Case cases[] = {
        {"Teh", "teh"},       {"TEh", "tEh"},
        {"teh", ""},          {"\u00c9t\u00e9", "\u00e9t\u00e9"},
        {"\U0001D400bc", ""}, {"\U00010400x", "\U00010428x"},
        {"1st", ""},          {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(platform::withSmallFirstLetter(QString::fromUtf8(c.word)),
                  QString::fromUtf8(c.small));
    }
}

TEST(SpellChecker, WithoutADictionaryEveryWordIsRight) {
    QTemporaryDir dir;
    // None installed, and one that is damaged.
    writeAll(dir.filePath(QStringLiteral("xx_XX.aff")), "SET NO-SUCH-ENCODING\nPFX A Y x\n");
    writeAll(dir.filePath(QStringLiteral("xx_XX.dic")), "not a count\n");
    // An empty path and a damaged dictionary must both behave as having no dictionary.
    for (const QString& aff : {QString(), dir.filePath(QStringLiteral("xx_XX.aff"))}) {
        SCOPED_TRACE(aff.toStdString());
        platform::SpellChecker none(aff, dir.filePath(QStringLiteral("words.txt")));
        // waitUntilReady returns false when no dictionary loaded.
        EXPECT_FALSE(none.waitUntilReady());
        EXPECT_FALSE(none.hasDictionary());
        // Without a dictionary every word is known and no suggestions are offered, so nothing
        // would be marked.
        EXPECT_TRUE(none.knows(u"qwzxv"));
        EXPECT_TRUE(none.suggestions(u"qwzxv", 7).isEmpty());
    }
    // When no dictionaries are found, the result is empty, not en_US.
    EXPECT_EQ(platform::chooseDictionary(QStringLiteral("en_US.UTF-8"),
                                         platform::findDictionaries({dir.filePath("none")}).keys()),
              QString());
}

} // namespace
