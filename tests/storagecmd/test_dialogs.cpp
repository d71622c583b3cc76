#include "storage/w_convert.h"
#include "storage/w_export.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::DialogButton;
using storagecmd::TextEncoding;

namespace {

void expectNoAutoDefault(QWidget& dlg) {
    for (auto* b : dlg.findChildren<QPushButton*>())
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
}

} // namespace

TEST(ExportDialog, LooksAsDesignedAndStartsOnTheDocumentFormat) {
    w_export d;
    EXPECT_EQ(d.windowTitle(), "Export data");
    EXPECT_EQ(d.size(), QSize(300, 140));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.OK);
    EXPECT_EQ(d.cb_selonly()->text(), "Export &selection only");
    EXPECT_EQ(d.cb_Headers()->text(), "Export &fieldnames in first row");
    EXPECT_FALSE(d.cb_selonly()->isChecked());
    EXPECT_FALSE(d.cb_Headers()->isChecked());
    EXPECT_EQ(d.StaticText1()->text(), "&Export as");
    EXPECT_EQ(d.StaticText1()->buddy(), d.p_type());
    ASSERT_EQ(d.p_type()->count(), 3);
    EXPECT_EQ(d.p_type()->itemText(0), "ZelvoData file");
    EXPECT_EQ(d.p_type()->itemText(1), "Tabtext");
    EXPECT_EQ(d.p_type()->itemText(2), "HTML table");
    EXPECT_EQ(d.p_type()->currentIndex(), 0);
    EXPECT_EQ(d.b_ok()->text(), "&OK");
    EXPECT_EQ(d.b_cancel()->text(), "&cancel");
    EXPECT_TRUE(d.b_ok()->isDefault());
    expectNoAutoDefault(d);
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(0xE5, 0xE5, 0xE5));
    // Focus order: selection only, format, OK, cancel, field names.
    EXPECT_EQ(d.cb_selonly()->nextInFocusChain(), d.p_type());
    EXPECT_EQ(d.b_ok()->nextInFocusChain(), d.b_cancel());
    EXPECT_EQ(d.b_cancel()->nextInFocusChain(), d.cb_Headers());
}

TEST(ExportDialog, ReturnConfirmsEscapeCancels) {
    {
        w_export d;
        d.show();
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
    EXPECT_EQ(d.size(), QSize(201, 83));
    EXPECT_NE(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.StaticText1()->text(), "&Field delimiter:");
    EXPECT_EQ(d.StaticText1()->buddy(), d.e_fd());
    EXPECT_EQ(d.e_fd()->text(), "9");
    EXPECT_EQ(d.e_fd()->width(), 50);
    EXPECT_EQ(d.bOK()->text(), "&OK");
    EXPECT_EQ(d.b_cancel()->text(), "&Cancel");
    EXPECT_TRUE(d.bOK()->isDefault());
    expectNoAutoDefault(d);
    EXPECT_FALSE(d.OK);
}

TEST(ConvertDialog, CloseBoxAndEscapeMeanCancel) {
    {
        w_convert d;
        d.show();
        d.e_fd()->setFocus();
        QTest::keyClick(d.e_fd(), Qt::Key_Return);
        EXPECT_TRUE(d.OK);
    }
    {
        w_convert d;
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
                 // Escape and the close box come back as the cancel role.
                 {DialogButton::Cancel, TextEncoding::Cancel}};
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
    }
}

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

TEST(DelimiterQuestion, PresetsTheGuessAndAsksAgainUntilUsable) {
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
    EXPECT_EQ(storagecmd::askDelimiter(44), 124);
    EXPECT_EQ(shown, QStringList({"44", "13", "x"}));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.modalShown, QStringList({"w_convert", "w_convert", "w_convert"}));
}

TEST(DelimiterQuestion, CancelOrCloseGivesNoDelimiter) {
    testsupport::FakeUi ui;
    ui.modalScripts.push_back([](QWidget* w) { qobject_cast<w_convert*>(w)->b_cancel()->click(); });
    EXPECT_EQ(storagecmd::askDelimiter(59), -1);
    ui.modalScripts.push_back([](QWidget* w) { w->close(); });
    EXPECT_EQ(storagecmd::askDelimiter(59), -1);
    EXPECT_TRUE(ui.messages.isEmpty());
}
