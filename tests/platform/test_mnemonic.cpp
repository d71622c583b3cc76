// Alt mnemonics made at run time: which letter a caption gets, which one it
// has, and how it reads without the marks.

#include "platform/widgets/mnemonic.h"

#include <gtest/gtest.h>

TEST(Mnemonic, EachCaptionTakesItsFirstFreeLetter) {
    struct Case {
        const char *caption, *taken, *marked, *takenAfter;
    } cases[] = {
        {"Save", "", "&Save", "s"},
        {"Save", "s", "S&ave", "sa"},
        {"Ben & Jerry", "b", "B&en && Jerry", "be"}, // an '&' of the caption shows as itself
        {"Item 1", "item", "Item &1", "item1"},      // digits count, blanks do not
        {"\xC3\x84pfel", "", "&\xC3\x84pfel", "\xC3\xA4"},
        {"+", "", "+", ""}, // nothing to mark
        {"ab", "ba", "ab", "ba"},
    };
    for (const Case& c : cases) {
        QString taken = QString::fromUtf8(c.taken);
        EXPECT_EQ(platform::withMnemonic(QString::fromUtf8(c.caption), taken),
                  QString::fromUtf8(c.marked))
            << c.caption;
        EXPECT_EQ(taken, QString::fromUtf8(c.takenAfter)) << c.caption;
    }
}

TEST(Mnemonic, ReadsTheMarkAndTheWords) {
    struct Case {
        const char *caption, *letter, *words;
    } cases[] = {
        {"&Do it!", "d", "Do it!"},
        {"S&ave", "a", "Save"},
        {"B&en && Jerry", "e", "Ben & Jerry"},
        {"Ben && Jerry", "", "Ben & Jerry"},
        {"a&&&b", "b", "a&b"},
        {"plain", "", "plain"},
    };
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        const QChar letter = platform::mnemonicOf(caption);
        EXPECT_EQ(letter.isNull() ? QString() : QString(letter), QString::fromUtf8(c.letter))
            << c.caption;
        EXPECT_EQ(platform::withoutMnemonic(caption), QString::fromUtf8(c.words)) << c.caption;
    }
}
