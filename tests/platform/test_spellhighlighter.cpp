// The text area's spell checking with the English dictionary the scripts
// install: its underlines, the context menu's corrections, "Add to
// dictionary" and "Ignore", the word being typed, and a text area without
// any dictionary.

#include "platform/spell/spellchecker.h"
#include "platform/spell/spelllanguage.h"
#include "platform/widgets/spellhighlighter.h"
#include "platform/widgets/textarea.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

// Failures show words as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// One underline: block number, start in the block, the word.
struct Underline {
    // Each field is used as the expected value in tests: block is QTextBlock::blockNumber(), start
    // is an offset into that block's text rather than a position in the document, and word is the
    // text cut from the block at that range.
    int block;
    int start;
    QString word;
    // The defaulted equality compares all three fields, so EXPECT_EQ on two vectors of Underline
    // fails on a wrong position as well as on a wrong word.
    friend bool operator==(const Underline&, const Underline&) = default;
    // Lets gtest print each mismatched element as (block, start, word) rather than as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const Underline& u) {
        return os << "(" << u.block << ", " << u.start << ", " << u.word.toStdString() << ")";
    }
};

// Reads the formats held by each block's layout, not the document's character formats, so it sees
// underlines that are not part of the text. Only ranges whose underline style is
// SpellCheckUnderline count, and any other formatting range is skipped.
std::vector<Underline> underlines(const QPlainTextEdit& area) {
    std::vector<Underline> found;
    for (QTextBlock b = area.document()->firstBlock(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                found.push_back({b.blockNumber(), r.start, b.text().mid(r.start, r.length)});
    // A layout's format list need not be in text order, so the result is sorted by (block, start)
    // to compare it with expected lists written in reading order; for example, {0, 35, "lazzy"}
    // sorts before {3, 2, "secnd"}.
    std::sort(found.begin(), found.end(), [](const Underline& a, const Underline& b) {
        return std::pair(a.block, a.start) < std::pair(b.block, b.start);
    });
    return found;
}

// Drops the positions and keeps the words in reading order, for tests that only care which words
// are marked.
std::vector<QString> underlinedWords(const QPlainTextEdit& area) {
    std::vector<QString> words;
    for (const Underline& u : underlines(area))
        words.push_back(u.word);
    return words;
}

// Separators become "-" and the other items keep their text, including mnemonic ampersands, so a
// test can check the order of the items, such as corrections, "-", "&Add to dictionary",
// "&Ignore", "-", then the editor's items.
QStringList captions(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Matches the whole caption, ampersand included, and returns the first match. nullptr means no
// such item, which tests use to check that an item is absent.
QAction* actionNamed(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Each test gets its own temporary folder, a fake UI that collects messages, and an English
// checker whose personal list lives in that folder, so added words never reach a list outside the
// test.
class Spelling : public ::testing::Test {
protected:
    void SetUp() override {
        // value() gives an empty string when no en_US dictionary was found, and the assertion
        // below turns that into a failure that names the missing package.
        aff = platform::findDictionaries(platform::dictionaryFolders())
                  .value(QStringLiteral("en_US"));
        ASSERT_FALSE(aff.isEmpty())
            << "no en_US dictionary: scripts/deps.sh installs hunspell-en-us";
        checker = std::make_unique<platform::SpellChecker>(aff, personalPath());
        // The test stops if the dictionary does not finish loading. Tests that use the fixture
        // checker read underlines right after showing an area, which needs a loaded dictionary.
        ASSERT_TRUE(checker->waitUntilReady());
    }

    // The fixture does not create this file; some tests check that it still does not exist after
    // actions that must not write it.
    QString personalPath() const { return dir.filePath(QStringLiteral("words.txt")); }

    // An area of the given size showing `text`, checked by the English
    // checker or the one given.
    std::unique_ptr<platform::TextArea> area(const QString& text, QSize size = {400, 300},
                                             platform::SpellChecker* with = nullptr) {
        // The checker is attached before the text is set, so the text is checked. The area is then
        // shown, the test waits until it is exposed, and pending events are processed, so
        // underlines for the visible text exist when the area is returned. EXPECT is used instead
        // of ASSERT because ASSERT cannot return from a function that returns a value.
        auto a = std::make_unique<platform::TextArea>();
        a->resize(size);
        a->enableSpellChecking(with ? with : checker.get());
        a->setPlainText(text);
        a->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(a.get()));
        QApplication::processEvents();
        return a;
    }

    // The context menu of a right click on the first letter of the word's
    // first occurrence.
    std::unique_ptr<QMenu> menuOn(platform::TextArea& a, const QString& word) {
        // Adding 1 puts the click just after the word's first letter, inside the word. If the word
        // is missing, indexOf gives -1 and the click lands at position 0.
        return menuAt(a, int(a.toPlainText().indexOf(word)) + 1);
    }
    // Builds the menu for a document position without a real mouse event: a cursor is placed
    // there, and the centre of its rectangle is passed to contextMenuAt. The caller owns the menu
    // that is returned.
    std::unique_ptr<QMenu> menuAt(platform::TextArea& a, int position) {
        QTextCursor c(a.document());
        c.setPosition(position);
        return std::unique_ptr<QMenu>(a.contextMenuAt(a.cursorRect(c).center()));
    }

    // Tests read ui.messages to check how many messages were shown to the user, and with what
    // text.
    testsupport::FakeUi ui;
    // Removed with its contents when the fixture is destroyed, so each test starts without a
    // personal list.
    QTemporaryDir dir;
    // The dictionary path is kept so that tests can build their own checkers on the same
    // dictionary with other personal lists.
    QString aff;
    // Declared last, so it is destroyed first: the checker is gone before the folder holding its
    // list is removed.
    std::unique_ptr<platform::SpellChecker> checker;
};

TEST_F(Spelling, UnderlinesTheWordsTheDictionaryDoesNotKnow) {
    // The second line holds forms that must not be marked (an address, an all-capital word, a word
    // with digits, a mail address). The last line holds apostrophes, curly quotes and a hyphen
    // that count as spelt right.
    const auto a =
        area(QStringLiteral("Teh quick brown fox jumpd over the lazzy dog.\n"
                            "See http://exampel.com, NASAA, abc123 and jonh@exampel.com.\n"
                            "\n"
                            "A secnd paragrap, don't, \u2018quoted\u2019 and well-known."));
    // Offsets are counted within each block. In "Teh quick brown fox jumpd", "jumpd" starts at
    // 4+6+6+4 = 20, and "lazzy" starts at 35. Block 2 is the empty line, so the last paragraph is
    // block 3, where "secnd" starts at 2 and "paragrap" at 8.
    const std::vector<Underline> expected = {
        {0, 0, "Teh"}, {0, 20, "jumpd"}, {0, 35, "lazzy"}, {3, 2, "secnd"}, {3, 8, "paragrap"}};
    EXPECT_EQ(underlines(*a), expected);
    // The desktop's red wavy underline.
    const QTextBlock first = a->document()->firstBlock();
    // Takes the first format range of block 0. value() gives a default range if the list is empty,
    // so the checks below fail instead of reading out of range.
    const QTextCharFormat f = first.layout()->formats().value(0).format;
    EXPECT_EQ(f.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(f.underlineColor(), QColor(Qt::red));
    // A dictionary that loads without trouble raises no message.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Spelling, UnderliningIsNoEdit) {
    const auto a = area(QStringLiteral("Teh lazzy dog"));
    QSignalSpy edits(a.get(), &QPlainTextEdit::textChanged);
    // Clears the flag left by setPlainText, so only changes made after this line could set it.
    a->document()->setModified(false);
    // Adding a word to the shared checker re-checks the shown text: "lazzy" loses its underline.
    // This shows a re-underline happened, yet the edit, modified and undo checks below all stay
    // clear.
    checker->addWord(QStringLiteral("lazzy"));
    a->verticalScrollBar()->setValue(0);
    a->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"Teh"});
    EXPECT_EQ(edits.count(), 0);
    EXPECT_FALSE(a->document()->isModified());
    EXPECT_FALSE(a->document()->isUndoAvailable());
}

TEST_F(Spelling, ACorrectionIsOneStepOfTheEditorsUndo) {
    const auto a = area(QStringLiteral("We recieve the lazzy dog"));
    // Typing "s." first puts a real edit on the undo stack, so the undo below can show that only
    // the correction is undone and the typing stays.
    a->moveCursor(QTextCursor::End);
    QTest::keyClicks(a.get(), "s.");
    ASSERT_EQ(a->toPlainText(), QStringLiteral("We recieve the lazzy dogs."));
    const auto menu = menuOn(*a, QStringLiteral("recieve"));
    const QStringList items = captions(*menu);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first(), QStringLiteral("receive"));
    // The first separator comes at index 7 or earlier, so the menu offers at most seven
    // corrections before it.
    EXPECT_LE(items.indexOf(QStringLiteral("-")), 7);
    // The corrections, then the two items, then the editor's own.
    const qsizetype add = items.indexOf(QStringLiteral("&Add to dictionary"));
    ASSERT_GT(add, 0);
    EXPECT_EQ(items.value(add - 1), QStringLiteral("-"));
    EXPECT_EQ(items.value(add + 1), QStringLiteral("&Ignore"));
    EXPECT_EQ(items.value(add + 2), QStringLiteral("-"));
    // startsWith is used because the editor's own item text may carry more after "&Undo", such as
    // a shortcut.
    EXPECT_TRUE(items.value(add + 3).startsWith(QStringLiteral("&Undo")));

    actionNamed(*menu, QStringLiteral("receive"))->trigger();
    EXPECT_EQ(a->toPlainText(), QStringLiteral("We receive the lazzy dogs."));
    // "We receive" is 2 + 1 + 7 = 10 characters long, so the cursor is left just after the
    // replaced word.
    EXPECT_EQ(a->textCursor().position(), 10);
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"lazzy"});
    // One undo restores the misspelling, and its underline comes back, while "dogs." typed before
    // the correction stays.
    a->undo();
    EXPECT_EQ(a->toPlainText(), QStringLiteral("We recieve the lazzy dogs."));
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"recieve", "lazzy"}));
    a->redo();
    EXPECT_EQ(a->toPlainText(), QStringLiteral("We receive the lazzy dogs."));
}

TEST_F(Spelling, IgnoreLeavesTheWordInThisEditorOnly) {
    const auto a = area(QStringLiteral("lazzy cat and lazzy dog, wrod"));
    const auto b = area(QStringLiteral("lazzy"));
    const auto menu = menuOn(*a, QStringLiteral("lazzy"));
    actionNamed(*menu, QStringLiteral("&Ignore"))->trigger();
    // Both occurrences of "lazzy" in this area are cleared by one Ignore, while area b, which
    // shares the same checker, still marks it.
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"wrod"});
    EXPECT_EQ(underlinedWords(*b), std::vector<QString>{"lazzy"});
    // Ignore neither edits the text nor writes the personal list.
    EXPECT_FALSE(a->document()->isUndoAvailable());
    EXPECT_FALSE(QFile::exists(personalPath()));
    // A word that is not underlined gets no items.
    EXPECT_EQ(actionNamed(*menuOn(*a, QStringLiteral("cat")), QStringLiteral("&Ignore")), nullptr);
}

TEST_F(Spelling, AddToDictionaryHoldsForEveryEditorAndIsKept) {
    const auto a = area(QStringLiteral("the zelvoword and wrod"));
    const auto b = area(QStringLiteral("Zelvoword"));
    // The word is clicked in lower case in area a, yet area b's capitalised "Zelvoword" is cleared
    // too.
    actionNamed(*menuOn(*a, QStringLiteral("zelvoword")), QStringLiteral("&Add to dictionary"))
        ->trigger();
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"wrod"});
    EXPECT_TRUE(underlinedWords(*b).empty());
    // waitForWrites waits for the pending list write, and processEvents then delivers any notice
    // about it to the UI, so an empty message list means the write succeeded.
    checker->waitForWrites();
    QApplication::processEvents();
    QFile list(personalPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The new list holds exactly the word and one newline.
    EXPECT_EQ(list.readAll(), QByteArray("zelvoword\n"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Spelling, AListThatCannotBeWrittenIsSaid) {
    // A folder stands where the list should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("words.txt")));
    const auto a = area(QStringLiteral("the zelvoword"));
    actionNamed(*menuOn(*a, QStringLiteral("zelvoword")), QStringLiteral("&Add to dictionary"))
        ->trigger();
    // Written, or not, away from the window.
    checker->waitForWrites();
    QApplication::processEvents();
    // Exactly one message is shown: the path and the reason for the failed write, then a
    // QChar(13), then the note that the word counts only for this run.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The file ") + personalPath() +
                                          QStringLiteral(" could not be written: ")));
    EXPECT_TRUE(ui.messages[0].endsWith(
        QChar(13) + QStringLiteral("\"zelvoword\" counts as spelt right until ZelvoData quits.")));
    // The word is still treated as spelt right, even though the list could not be written.
    EXPECT_TRUE(underlinedWords(*a).empty());
}

TEST_F(Spelling, TheWordBeingTypedWaitsUntilTheCursorLeavesIt) {
    const auto a = area(QStringLiteral("The end"));
    a->moveCursor(QTextCursor::End);
    // The cursor is still at the end of "wrod", so the word counts as being typed and is not
    // marked yet.
    QTest::keyClicks(a.get(), " wrod");
    EXPECT_TRUE(underlinedWords(*a).empty());
    // Back into the word and on typing in it: still being typed.
    QTest::keyClick(a.get(), Qt::Key_Left);
    QTest::keyClicks(a.get(), "x");
    // The cursor was between "wro" and "d", so "x" goes inside the word, and the whole word stays
    // unmarked while the cursor is in it.
    EXPECT_EQ(a->toPlainText(), QStringLiteral("The end wroxd"));
    EXPECT_TRUE(underlinedWords(*a).empty());
    // A space ends it.
    QTest::keyClick(a.get(), Qt::Key_End);
    QTest::keyClicks(a.get(), " helo");
    // The space ends "wroxd", which is now marked, while "helo" holds the cursor and waits.
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"wroxd"});
    // So does moving away.
    QTest::keyClick(a.get(), Qt::Key_Home);
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"wroxd", "helo"}));
    // A word typed right: nothing to underline when the cursor leaves.
    QTest::keyClick(a.get(), Qt::Key_End);
    QTest::keyClicks(a.get(), " word");
    QTest::keyClick(a.get(), Qt::Key_Home);
    // "word" is correct, so leaving it adds nothing to the list of marked words.
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"wroxd", "helo"}));
    // Deleting a letter is typing too.
    QTest::keyClick(a.get(), Qt::Key_End);
    QTest::keyClicks(a.get(), " helox");
    QTest::keyClick(a.get(), Qt::Key_Backspace);
    // After Backspace turns "helox" into "helo", the cursor is still in that word, so the second
    // "helo" is not marked yet.
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"wroxd", "helo"}));
    QTest::keyClick(a.get(), Qt::Key_Return);
    // Return ends the word, so "helo" now appears twice.
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"wroxd", "helo", "helo"}));
}

// A character as an input method gives it: Qt reports the change as the
// whole paragraph.
void typeByInputMethod(QWidget* area, const QString& text) {
    // Only a commit string is set, with no preedit, and the event is sent straight to the widget,
    // as an input method would deliver finished text.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(area, &e);
}

TEST_F(Spelling, WordsTypedFastAreUnderlinedOnceLeftAndTheOthersStay) {
    struct Way {
        const char* name;
        // Types one character into the area; each way differs in how the character reaches the
        // widget and how long it waits afterwards.
        std::function<void(platform::TextArea*, QChar)> type;
    };
    const Way ways[] = {
        {"keys at 25 a second",
         [](platform::TextArea* a, QChar c) { QTest::keyClicks(a, QString(c), {}, 40); }},
        {"keys at once", [](platform::TextArea* a, QChar c) { QTest::keyClicks(a, QString(c)); }},
        {"an input method at 25 a second",
         [](platform::TextArea* a, QChar c) {
             typeByInputMethod(a, QString(c));
             // qWait runs pending events between characters, as a real input method would leave
             // time between commits.
             QTest::qWait(40);
         }},
    };
    // The leading space separates the first typed word from "end". The trailing space ends "brwn",
    // so every typed word is marked by the end of the loop.
    const QString typed = QStringLiteral(" Teh quik brwn ");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto a = area(QStringLiteral("The lazzy end"));
        a->moveCursor(QTextCursor::End);
        for (qsizetype i = 0; i < typed.size(); ++i) {
            way.type(a.get(), typed[i]);
            // Every word ended so far; the one the cursor is in waits.
            QStringList ended = typed.left(i + 1).split(u' ');
            ended.removeLast();
            std::vector<QString> expected = {"lazzy"};
            for (const QString& w : ended)
                if (!w.isEmpty()) expected.push_back(w);
            ASSERT_EQ(underlinedWords(*a), expected)
                << "after \"" << typed.left(i + 1).toStdString() << "\"";
        }
        EXPECT_EQ(a->toPlainText(), QStringLiteral("The lazzy end Teh quik brwn "));
    }
}

TEST_F(Spelling, WhatIsUnderlinedAfterWaysOfTyping) {
    struct Case {
        const char* name;
        std::function<void(platform::TextArea*)> act;
        const char* text;
        std::vector<QString> underlined;
    };
    // Shared by the cases that append text; the cases that edit inside "lazzy" place their own
    // cursor.
    const auto toEnd = [](platform::TextArea* a) { a->moveCursor(QTextCursor::End); };
    const Case cases[] = {
        {"slow keys",
         [&](platform::TextArea* a) {
             toEnd(a);
             // A 120 ms delay between keys, slower than the other cases.
             QTest::keyClicks(a, " Teh quik ", {}, 120);
         },
         "The lazzy end Teh quik ",
         {"lazzy", "Teh", "quik"}},
        {"an input method, a word at a time",
         [&](platform::TextArea* a) {
             toEnd(a);
             // Each commit holds a whole word with its leading space. The expected list shows that
             // even "brwn", with the cursor at its end, is marked after its commit.
             for (const char* w : {" Teh", " quik", " brwn"}) {
                 typeByInputMethod(a, QString::fromLatin1(w));
                 QTest::qWait(40);
             }
         },
         "The lazzy end Teh quik brwn",
         {"lazzy", "Teh", "quik", "brwn"}},
        {"inside a word, then away",
         [](platform::TextArea* a) {
             QTextCursor c = a->textCursor();
             c.setPosition(8); // "lazz|y"
             a->setTextCursor(c);
             // Typing at position 8 makes "lazzxxy". While the cursor stays inside, not even the
             // old misspelling is marked; pressing End moves away and marks the new word.
             QTest::keyClicks(a, "xx", {}, 40);
             EXPECT_TRUE(underlinedWords(*a).empty());
             QTest::keyClick(a, Qt::Key_End);
         },
         "The lazzxxy end",
         {"lazzxxy"}},
        {"a word set right inside",
         [](platform::TextArea* a) {
             QTextCursor c = a->textCursor();
             c.setPosition(7); // "laz|zy"
             a->setTextCursor(c);
             // Delete at position 7 removes the second "z", leaving "lazy", which is correct, so
             // nothing is marked once the cursor leaves.
             QTest::keyClick(a, Qt::Key_Delete);
             QTest::keyClick(a, Qt::Key_End);
         },
         "The lazy end",
         {}},
        {"Backspace",
         [&](platform::TextArea* a) {
             toEnd(a);
             QTest::keyClicks(a, " quikk", {}, 40);
             // Backspace makes "quikk" into "quik". The space before "Teh" ends "quik", so it is
             // marked, while "Te", left by the last Backspace, still holds the cursor and is not.
             QTest::keyClick(a, Qt::Key_Backspace, {}, 40);
             QTest::keyClicks(a, " Teh", {}, 40);
             QTest::keyClick(a, Qt::Key_Backspace, {}, 40);
         },
         "The lazzy end quik Te",
         {"lazzy", "quik"}},
        {"a paste",
         [&](platform::TextArea* a) {
             toEnd(a);
             QGuiApplication::clipboard()->setText(QStringLiteral(" Teh quik brwn"));
             // Pasted text counts as finished: every pasted word is marked, "brwn" included, even
             // though the cursor ends right after it.
             QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
         },
         "The lazzy end Teh quik brwn",
         {"lazzy", "Teh", "quik", "brwn"}},
        {"a line break",
         [&](platform::TextArea* a) {
             toEnd(a);
             QTest::keyClicks(a, " Teh", {}, 40);
             // Return ends "Teh", and "quik" on the new line waits because the cursor is in it.
             QTest::keyClick(a, Qt::Key_Return, {}, 40);
             QTest::keyClicks(a, "quik", {}, 40);
         },
         "The lazzy end Teh\nquik",
         {"lazzy", "Teh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = area(QStringLiteral("The lazzy end"));
        c.act(a.get());
        EXPECT_EQ(a->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(underlinedWords(*a), c.underlined);
    }
}

TEST_F(Spelling, IgnoreAndAddCoverTheCapitalisedFormOfASmallWord) {
    struct Case {
        const char* item;
        const char* clicked;
        std::vector<QString> left;
    };
    const Case cases[] = {
        {"&Ignore", "teh", {}},
        {"&Ignore", "Teh", {"teh"}},
        {"&Add to dictionary", "teh", {}},
        {"&Add to dictionary", "Teh", {"teh"}},
    };
    // Numbers the list files own1.txt, own2.txt and so on, so a word added in one case is not in
    // the list that the next case reads.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.clicked);
        // Each case gets its own checker, so an Ignore or an Add in one case cannot clear
        // underlines in the next.
        platform::SpellChecker own(aff, dir.filePath(QStringLiteral("own%1.txt").arg(++n)));
        ASSERT_TRUE(own.waitUntilReady());
        const auto a = area(QStringLiteral("teh one, Teh two"), {400, 300}, &own);
        ASSERT_EQ(underlinedWords(*a), (std::vector<QString>{"teh", "Teh"}));
        actionNamed(*menuOn(*a, QString::fromLatin1(c.clicked)), QString::fromLatin1(c.item))
            ->trigger();
        // Acting on the small form "teh" also clears the capitalised "Teh". Acting on "Teh" leaves
        // the small form marked.
        EXPECT_EQ(underlinedWords(*a), c.left);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Spelling, AWordListTooLargeIsSaidOnceAndLeftAsItIs) {
    // The list is bigger than the limit, so the checker must refuse to read it and must not write
    // to it.
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zelvoword\n");
        // 100 MB without writing them.
        ASSERT_TRUE(f.resize(100'000'000));
    }
    // Recorded so the end of the test can show that the file was never written.
    const QDateTime written = QFileInfo(big).lastModified();
    platform::SpellChecker huge(aff, big);
    // The area is shown before the checker is ready, so the message must arrive after loading
    // without any further action.
    const auto a = area(QStringLiteral("the zelvoword and wrod"), {400, 300}, &huge);
    ASSERT_TRUE(huge.waitUntilReady());
    QApplication::processEvents();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The file ") + big +
                                          QStringLiteral(" was not read: A personal word list "
                                                         "may hold at most 4 MB.")));
    // "zelvoword" is marked even though the file holds it, because the file was not read.
    EXPECT_EQ(underlinedWords(*a), (std::vector<QString>{"zelvoword", "wrod"}));
    // Another editor is not told again.
    const auto b = area(QStringLiteral("wrod"), {400, 300}, &huge);
    QApplication::processEvents();
    // A second area on the same checker adds no second message.
    EXPECT_EQ(ui.messages.size(), 1);

    actionNamed(*menuOn(*a, QStringLiteral("zelvoword")), QStringLiteral("&Add to dictionary"))
        ->trigger();
    // The added word counts for this run in the open area, even though the file cannot take it.
    EXPECT_EQ(underlinedWords(*a), std::vector<QString>{"wrod"});
    huge.waitForWrites();
    QApplication::processEvents();
    // The second message names the failed write, and ends with a QChar(13) and the note that the
    // word counts until the program quits.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1], QStringLiteral("The file ") + big +
                                  QStringLiteral(" could not be written: A personal word list "
                                                 "may hold at most 4 MB.") +
                                  QChar(13) +
                                  QStringLiteral("\"zelvoword\" counts as spelt right until "
                                                 "ZelvoData quits."));
    // Neither the size nor the modification time changed, so the file was left as it was.
    EXPECT_EQ(QFileInfo(big).size(), 100'000'000);
    EXPECT_EQ(QFileInfo(big).lastModified(), written);
}

TEST_F(Spelling, OnlyTheTextNearTheViewIsChecked) {
    QStringList paragraphs;
    // Every paragraph holds "wrod", so the blocks that have an underline are exactly the blocks
    // that were checked.
    for (int i = 0; i < 3000; ++i)
        paragraphs << QStringLiteral("Paragraph with a wrod in it");
    const auto a = area(paragraphs.join(QLatin1Char('\n')), {300, 200});
    auto checkedBlocks = [&] {
        std::set<int> blocks;
        for (const Underline& u : underlines(*a))
            blocks.insert(u.block);
        return blocks;
    };
    // Right after showing, only the paragraphs near the top are marked: they start at block 0 and
    // stay below block 100.
    std::set<int> near = checkedBlocks();
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(*near.begin(), 0);
    EXPECT_LT(*near.rbegin(), 100);
    // Scrolled to the end, the end is checked before it is painted.
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
    const std::set<int> atEnd = checkedBlocks();
    EXPECT_TRUE(atEnd.count(2999));
    // Block 1500, far from both views, is not marked, and fewer than 200 blocks are marked
    // overall.
    EXPECT_FALSE(atEnd.count(1500));
    EXPECT_LT(atEnd.size(), 200u);
}

TEST_F(Spelling, OfAVeryLongParagraphThePartInViewIsChecked) {
    QString text;
    // The 18-character phrase repeats until the text is at least 60,000 characters long, all in
    // one paragraph. Its first "wrod" starts at offset 2.
    while (text.size() < 60000)
        text += QStringLiteral("a wrod and a word ");
    const auto a = area(text, {300, 200});
    auto lastUnderlined = [&] {
        const std::vector<Underline> all = underlines(*a);
        return all.empty() ? -1 : all.back().start;
    };
    auto firstUnderlined = [&] {
        const std::vector<Underline> all = underlines(*a);
        return all.empty() ? -1 : all.front().start;
    };
    // Around the view (at the start), once it rests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstUnderlined() == 2; }, 20000));
    // Offsets in the paragraph past 20,000 are not marked while the view is at the start.
    EXPECT_LT(lastUnderlined(), 20000);
    // Scrolled to the end: the end.
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastUnderlined() > 59000; }, 20000));
    // After the scroll to the end, no underline is left before offset 40,000, so the marks near
    // the start are gone.
    EXPECT_GT(firstUnderlined(), 40000);
    // Typed in: around the cursor at once, the word typed waiting.
    a->moveCursor(QTextCursor::End);
    QTest::keyClicks(a.get(), "wrod");
    // The length minus 4 is the offset where the typed "wrod" begins, since the text has one block
    // and offsets in it equal positions.
    const int typed = int(a->toPlainText().size()) - 4;
    // While the cursor is at the end of the typed word, it stays unmarked.
    EXPECT_LT(lastUnderlined(), typed);
    QTest::keyClick(a.get(), Qt::Key_Space);
    // The space ends the word, and it is marked at once at its own offset.
    EXPECT_EQ(lastUnderlined(), typed);
    // A correction there keeps the part around it checked.
    const int before = int(underlines(*a).size());
    // typed + 1 is inside the new "wrod", so the menu offers its corrections.
    const auto menu = menuAt(*a, typed + 1);
    actionNamed(*menu, QStringLiteral("word"))->trigger();
    EXPECT_EQ(a->toPlainText().right(5), QStringLiteral("word "));
    // Exactly one underline is gone, the corrected word's, so the marks around the edit remain
    // after the replacement.
    EXPECT_EQ(int(underlines(*a).size()), before - 1);
}

TEST_F(Spelling, TheDictionaryReadyLaterUnderlinesWhatIsShown) {
    // A checker still loading: the area shows the text, then underlines it.
    platform::SpellChecker loading(aff, personalPath());
    QSignalSpy ready(&loading, &platform::SpellChecker::changed);
    platform::TextArea a;
    a.enableSpellChecking(&loading);
    a.setPlainText(QStringLiteral("Teh end"));
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    // Told by the checker, without a key or a scroll.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(20000));
    // Loading emits changed exactly once.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(underlinedWords(a), std::vector<QString>{"Teh"});
}

TEST_F(Spelling, ARightClickShowsTheMenu) {
    const auto a = area(QStringLiteral("wrod"));
    QTextCursor c(a->document());
    // Position 1 lies inside "wrod", after its first letter.
    c.setPosition(1);
    const QPoint at = a->cursorRect(c).center();
    // A real mouse context-menu event is sent to the viewport, with a local position and its
    // global equivalent, so this test goes through the event path instead of contextMenuAt.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, a->viewport()->mapToGlobal(at));
    QApplication::sendEvent(a->viewport(), &click);
    // The menu is found as the active popup, so it must have been shown, not just built.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(captions(*menu).first(), QStringLiteral("word"));
    EXPECT_TRUE(captions(*menu).contains(QStringLiteral("&Ignore")));
    // Closing the popup keeps it from catching input in later tests.
    menu->close();
}

TEST(SpellingWithoutDictionary, TheAreaWorksAsBefore) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    // An empty dictionary path means the checker has no dictionary.
    platform::SpellChecker none(QString(), dir.filePath(QStringLiteral("words.txt")));
    platform::TextArea a;
    a.enableSpellChecking(&none);
    // Without a dictionary the area reports that it does not check spelling, even after
    // enableSpellChecking.
    EXPECT_FALSE(a.checksSpelling());
    a.setPlainText(QStringLiteral("Teh lazzy dog"));
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    QApplication::processEvents();
    EXPECT_TRUE(underlinedWords(a).empty());
    const std::unique_ptr<QMenu> menu(
        a.contextMenuAt(a.cursorRect(QTextCursor(a.document())).center()));
    EXPECT_FALSE(captions(*menu).contains(QStringLiteral("&Ignore")));
    EXPECT_TRUE(captions(*menu).first().startsWith(QStringLiteral("&Undo")));
    EXPECT_TRUE(ui.messages.isEmpty());
    // Not even the personal list is created.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("words.txt"))));
}

} // namespace
