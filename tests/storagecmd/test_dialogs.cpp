/*
 * Checks the export and convert dialogs as built (texts, sizes, buddies, focus order, default
 * buttons) and as driven from the keyboard, then the storagecmd questions built on them: the
 * encoding question, the delimiter entry parser and askConversion. The question tests run the code
 * under test against testsupport::FakeUi, queuing one script per dialog it shows and one answer
 * per message box, then compare what was shown with what came back. The DelimiterQuestion fixture
 * wipes the stored settings around each test, because askConversion remembers the first-line
 * choice there.
 */
#include "storage/w_convert.h"
#include "storage/w_export.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using platform::DialogButton;
using storagecmd::TextEncoding;

namespace {

// An auto-default button takes Return whenever it has focus, so every button must be free of it;
// only the explicit default button, checked in each test, should answer Return.
void expectNoAutoDefault(QWidget& dlg) {
    for (auto* b : dlg.findChildren<QPushButton*>())
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
}

} // namespace

TEST(ExportDialog, LooksAsDesignedAndStartsOnTheDocumentFormat) {
    w_export d;
    EXPECT_EQ(d.windowTitle(), "Export data");
    EXPECT_EQ(d.size(), QSize(300, 140));
    // Equal minimum and maximum sizes mean the export dialog cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.OK);
    EXPECT_EQ(d.cb_selonly()->text(), "Export &selection only");
    EXPECT_EQ(d.cb_Headers()->text(), "Export &fieldnames in first row");
    EXPECT_FALSE(d.cb_selonly()->isChecked());
    EXPECT_FALSE(d.cb_Headers()->isChecked());
    EXPECT_EQ(d.StaticText1()->text(), "&Export as");
    // The buddy makes the label's &E shortcut move focus to the format list.
    EXPECT_EQ(d.StaticText1()->buddy(), d.p_type());
    ASSERT_EQ(d.p_type()->count(), 4);
    EXPECT_EQ(d.p_type()->itemText(0), "ZelvoData file");
    EXPECT_EQ(d.p_type()->itemText(1), "Tabtext");
    EXPECT_EQ(d.p_type()->itemText(2), "HTML table");
    EXPECT_EQ(d.p_type()->itemText(3), "CSV");
    // Index 0 is the document format, so a plain OK exports a ZelvoData file.
    EXPECT_EQ(d.p_type()->currentIndex(), 0);
    EXPECT_EQ(d.b_ok()->text(), "&OK");
    EXPECT_EQ(d.b_cancel()->text(), "&cancel");
    EXPECT_TRUE(d.b_ok()->isDefault());
    expectNoAutoDefault(d);
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(0xE5, 0xE5, 0xE5));
    // Focus order: selection only, format, OK, cancel, field names.
    EXPECT_EQ(d.cb_selonly()->nextInFocusChain(), d.p_type());
    // Only these links are checked: from cancel, Tab wraps to the field-names box, which comes
    // last.
    EXPECT_EQ(d.b_ok()->nextInFocusChain(), d.b_cancel());
    EXPECT_EQ(d.b_cancel()->nextInFocusChain(), d.cb_Headers());
}

TEST(ExportDialog, ReturnConfirmsEscapeCancels) {
    {
        w_export d;
        d.show();
        // Focus sits on a check box, yet Return still confirms, because OK is the default button
        // and no button is auto-default.
        d.cb_selonly()->setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.OK);
        EXPECT_FALSE(d.isVisible());
    }
    {
        w_export d;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.OK);
        EXPECT_FALSE(d.isVisible());
    }
    {
        w_export d;
        d.show();
        // Running the OK action first sets OK; after showing again, cancel must clear it, so
        // cancel undoes an earlier confirmation instead of keeping it.
        d.b_ok_Action();
        d.show();
        d.b_cancel()->click();
        EXPECT_FALSE(d.OK);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(ConvertDialog, LooksAsDesigned) {
    w_convert d;
    EXPECT_EQ(d.windowTitle(), "Convert data with");
    // Taller and wider than 201 x 83 for the check box and the quotes.
    EXPECT_EQ(d.size(), QSize(370, 142));
    // Unlike the export dialog, this one can be resized and has a close box.
    EXPECT_NE(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.StaticText1()->text(), "&Field delimiter:");
    EXPECT_EQ(d.StaticText1()->buddy(), d.e_fd());
    // The field starts at 9, the tab character's code.
    EXPECT_EQ(d.e_fd()->text(), "9");
    EXPECT_EQ(d.e_fd()->width(), 50);
    EXPECT_EQ(d.bOK()->text(), "&OK");
    EXPECT_EQ(d.b_cancel()->text(), "&Cancel");
    EXPECT_TRUE(d.bOK()->isDefault());
    expectNoAutoDefault(d);
    EXPECT_FALSE(d.OK);
    EXPECT_EQ(d.cb_header()->text(), "First &line holds field names");
    EXPECT_FALSE(d.cb_header()->isChecked());
    EXPECT_EQ(d.t_quotes()->text(), "&Quotes:");
    EXPECT_EQ(d.t_quotes()->buddy(), d.p_quotes());
    ASSERT_EQ(d.p_quotes()->count(), 2);
    EXPECT_EQ(d.p_quotes()->itemText(0), "as in CSV");
    EXPECT_EQ(d.p_quotes()->itemText(1), "none (every quote is a character)");
    EXPECT_EQ(d.p_quotes()->currentIndex(), 0);
    // Tab goes from the delimiter to the quotes to the first line.
    const auto nextByTab = [](QWidget* w) {
        // Walks the focus chain past widgets without Tab focus, such as labels, to find the widget
        // Tab would actually reach.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextByTab(d.e_fd()), d.p_quotes());
    EXPECT_EQ(nextByTab(d.p_quotes()), d.cb_header());
    // Every control shows in full.
    for (QWidget* c : {static_cast<QWidget*>(d.cb_header()), static_cast<QWidget*>(d.bOK()),
                       static_cast<QWidget*>(d.e_fd()), static_cast<QWidget*>(d.p_quotes())})
        EXPECT_TRUE(d.rect().contains(c->geometry())) << c->objectName().toStdString();
    EXPECT_LE(d.cb_header()->sizeHint().width(), d.cb_header()->width());
    EXPECT_LE(d.p_quotes()->sizeHint().width(), d.p_quotes()->width());
}

TEST(ConvertDialog, CloseBoxAndEscapeMeanCancel) {
    {
        w_convert d;
        d.show();
        d.e_fd()->setFocus();
        // Return pressed in the line edit itself must confirm the dialog, not stay in the edit.
        QTest::keyClick(d.e_fd(), Qt::Key_Return);
        EXPECT_TRUE(d.OK);
    }
    {
        w_convert d;
        // OK is set beforehand so that the test sees Escape clear it, rather than a value that was
        // false anyway.
        d.OK = true;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.OK);
        EXPECT_FALSE(d.isVisible());
    }
    {
        w_convert d;
        d.OK = true;
        d.show();
        // Closing through the close box sends a close event, which must count as cancel.
        d.close();
        EXPECT_FALSE(d.OK);
    }
}

TEST(EncodingQuestion, AsksWithItsTextsAndMapsTheAnswers) {
    struct Case {
        DialogButton answer;
        TextEncoding expected;
    } cases[] = {{DialogButton::Action, TextEncoding::Utf8},
                 {DialogButton::Alternate, TextEncoding::MacRoman},
                 {DialogButton::Other, TextEncoding::Options},
                 // Escape and the close box come back as the cancel role.
                 {DialogButton::Cancel, TextEncoding::Cancel}};
    // A new FakeUi for each case, so its dialogs list holds exactly this case's single question.
    for (const auto& c : cases) {
        testsupport::FakeUi ui;
        ui.dialogAnswers.push_back(c.answer);
        EXPECT_EQ(storagecmd::askEncoding(), c.expected);
        ASSERT_EQ(ui.dialogs.size(), 1);
        const auto& s = ui.dialogs[0];
        EXPECT_EQ(s.message, "Open file using which encoding?");
        // What a Linux user has to convert with, not a Mac program.
        EXPECT_EQ(s.explanation,
                  "(Windows encodings are not supported and may lead to strange behaviour. In "
                  "case of doubt use a text editor or iconv to convert to UTF8 or MacRoman.)");
        EXPECT_EQ(s.actionCaption, "UTF8");
        EXPECT_EQ(s.cancelCaption, "Cancel");
        EXPECT_EQ(s.alternateCaption, "MacRoman");
        // The caption ends in the single ellipsis character, not three dots.
        EXPECT_EQ(s.otherCaption, QString::fromUtf8("Options\u2026"));
    }
}

// Trimmed decimal codes are accepted, even a letter's 65; the line-break codes 13 and 10, the
// quote 34, zero, signed text, junk, empty text and the two large values all give -1.
TEST(DelimiterEntry, AcceptsOnlyCodesThatCanSeparateValues) {
    struct Case {
        const char* entry;
        qint64 code;
    } cases[] = {{"9", 9},   {"44", 44},  {" 59 ", 59},  {"124", 124}, {"65", 65}, {"13", -1},
                 {"10", -1}, {"34", -1},  {"0", -1},     {"-44", -1},  {"", -1},   {"abc", -1},
                 {"4x", -1}, {"+44", -1}, {"70000", -1}, {"55296", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(storagecmd::delimiterFromEntry(QString::fromLatin1(c.entry)), c.code) << c.entry;
}

// Each test starts with nothing remembered.
class DelimiterQuestion : public ::testing::Test {
protected:
    // Clears the ZelvoData settings so a first-line choice remembered by another test cannot
    // preset this one; TearDown clears again so nothing is left for later tests.
    void SetUp() override {
        QSettings(QStringLiteral("ZelvoData"), QStringLiteral("ZelvoData")).clear();
    }
    void TearDown() override { SetUp(); }
};

// The preset 44 shows first; 13 is refused with a message and the dialog is shown again with the
// refused text, then x likewise, then 124 is taken: three dialogs and two messages.
TEST_F(DelimiterQuestion, PresetsTheGuessAndAsksAgainUntilUsable) {
    testsupport::FakeUi ui;
    QStringList shown;
    auto enter = [&shown](const QString& text) {
        return [&shown, text](QWidget* w) {
            auto* d = qobject_cast<w_convert*>(w);
            ASSERT_NE(d, nullptr);
            shown << d->e_fd()->text();
            d->e_fd()->setText(text);
            d->bOK()->click();
        };
    };
    ui.modalScripts.push_back(enter("13"));
    ui.modalScripts.push_back(enter("x"));
    ui.modalScripts.push_back(enter("124"));
    // The argument is the preset: delimiter 44 and the first line not taken as names.
    const auto asked = storagecmd::askConversion({44, false});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->delimiter, 124);
    EXPECT_FALSE(asked->firstLineNames);
    EXPECT_EQ(shown, QStringList({"44", "13", "x"}));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.modalShown, QStringList({"w_convert", "w_convert", "w_convert"}));
    EXPECT_EQ(asked->quotes, storage::Quotes::Csv);
}

// A code typed as soon as the dialog shows replaces the one it shows.
TEST_F(DelimiterQuestion, TypingAtOnceReplacesTheCodeShown) {
    // The script shows and activates the dialog itself, so that real key events go to the widget
    // that has focus.
    testsupport::FakeUi ui;
    ui.modalScripts.push_back([](QWidget* w) {
        auto* d = qobject_cast<w_convert*>(w);
        ASSERT_NE(d, nullptr);
        d->show();
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(QApplication::focusWidget(), d->e_fd());
        // The field shows 9, but the result must be 59, not 959: focusing the field must make
        // typing replace the shown code.
        QTest::keyClicks(QApplication::focusWidget(), "59");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const auto asked = storagecmd::askConversion({9, false});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->delimiter, 59);
}

// The quotes shown are the preset's; the one chosen comes back, also when the
// dialog had to ask again, and is not remembered for the next conversion.
TEST_F(DelimiterQuestion, QuotesArePresetAndChosen) {
    // The first call starts from the Csv preset (index 0), picks None with the refused code 10,
    // and must see None again when asked once more; the second call starts from the None preset
    // and picks Csv.
    testsupport::FakeUi ui;
    QList<int> shown;
    auto choose = [&shown](int quotes, const QString& entry) {
        return [&shown, quotes, entry](QWidget* w) {
            auto* d = qobject_cast<w_convert*>(w);
            ASSERT_NE(d, nullptr);
            shown << d->p_quotes()->currentIndex();
            d->p_quotes()->setCurrentIndex(quotes);
            d->e_fd()->setText(entry);
            d->bOK()->click();
        };
    };
    ui.modalScripts.push_back(choose(1, "10"));
    ui.modalScripts.push_back(choose(1, "9"));
    const auto none = storagecmd::askConversion({9, false});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->quotes, storage::Quotes::None);
    ui.modalScripts.push_back(choose(0, "9"));
    const auto csv = storagecmd::askConversion({9, false, storage::Quotes::None});
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->quotes, storage::Quotes::Csv);
    // A value of 0, 1, 1 shows that the re-asked dialog kept the user's choice and that the second
    // call showed its own preset, not the earlier answer.
    EXPECT_EQ(shown, QList<int>({0, 1, 1}));
}

// Both cancel paths must return an empty result and show no message.
TEST_F(DelimiterQuestion, CancelOrCloseGivesNoDelimiter) {
    testsupport::FakeUi ui;
    ui.modalScripts.push_back([](QWidget* w) { qobject_cast<w_convert*>(w)->b_cancel()->click(); });
    EXPECT_FALSE(storagecmd::askConversion({59, false}));
    ui.modalScripts.push_back([](QWidget* w) { w->close(); });
    EXPECT_FALSE(storagecmd::askConversion({59, false}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The stored first-line setting changes only when OK gives a usable code; a cancel, even with the
// box ticked, stores nothing.
TEST_F(DelimiterQuestion, FirstLineNamesIsPresetAndRememberedOnlyOnOK) {
    testsupport::FakeUi ui;
    QList<bool> shown;
    auto answer = [&shown](bool header, bool ok) {
        return [&shown, header, ok](QWidget* w) {
            auto* d = qobject_cast<w_convert*>(w);
            shown << d->cb_header()->isChecked();
            d->cb_header()->setChecked(header);
            (ok ? d->bOK() : d->b_cancel())->click();
        };
    };
    EXPECT_FALSE(storagecmd::firstLineNamesRemembered()) << "off by default";
    ui.modalScripts.push_back(answer(true, false));
    EXPECT_FALSE(storagecmd::askConversion({44, false}));
    EXPECT_FALSE(storagecmd::firstLineNamesRemembered()) << "Cancel remembers nothing";

    // Asked again after a bad code, the box keeps what the user ticked.
    ui.modalScripts.push_back([&](QWidget* w) {
        // Ticks the box and enters the refused 13; the next dialog must still show the tick.
        auto* d = qobject_cast<w_convert*>(w);
        d->cb_header()->setChecked(true);
        d->e_fd()->setText(QStringLiteral("13"));
        d->bOK()->click();
    });
    ui.modalScripts.push_back([&](QWidget* w) {
        auto* d = qobject_cast<w_convert*>(w);
        shown << d->cb_header()->isChecked();
        d->e_fd()->setText(QStringLiteral("44"));
        d->bOK()->click();
    });
    const auto on = storagecmd::askConversion({44, false});
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->firstLineNames);
    EXPECT_EQ(on->delimiter, 44);
    EXPECT_TRUE(storagecmd::firstLineNamesRemembered());

    ui.modalScripts.push_back(answer(false, true));
    // The preset says true, so the box shows ticked; unticking it and pressing OK must store
    // false.
    const auto off = storagecmd::askConversion({9, true});
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->firstLineNames);
    EXPECT_FALSE(storagecmd::firstLineNamesRemembered());
    // False from the first preset, true kept across the re-ask, true from the second preset.
    EXPECT_EQ(shown, QList<bool>({false, true, true}));
}
