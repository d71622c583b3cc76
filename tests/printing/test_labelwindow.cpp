// The label options dialog with real keys and clicks.

#include "ui/printing/labelwindow.h"

#include "tests/support/fakeui.h"
#include "tests/support/mnemonics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <limits>

namespace {

class LabelDialog : public ::testing::Test {
protected:
    testsupport::FakeUi ui;
    LabelWindow dialog;

    // Shows and activates the dialog, then waits until it is the active window, because the focus
    // checks and key clicks in the tests need an active window.
    void showIt() {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

} // namespace

TEST_F(LabelDialog, StartsInTheAllRecordsMode) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Labels"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.wasAccepted());
    EXPECT_EQ(dialog.minimumSize(), QSize(315, 150));
    EXPECT_EQ(dialog.maximumSize(), QSize(315, 150));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xEE, 0xEE, 0xEE));
    // The window may be minimized but offers neither a close nor a maximize button.
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_TRUE(dialog.r_all()->isChecked());
    EXPECT_FALSE(dialog.r_current()->isChecked());
    EXPECT_EQ(dialog.e_blank()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.e_ntimes()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.e_blank()->isEnabled());
    EXPECT_FALSE(dialog.e_ntimes()->isEnabled());
    EXPECT_EQ(dialog.s_blank()->text(), QStringLiteral("&Number of blank labels at top of page:"));
    EXPECT_EQ(dialog.s_blank()->buddy(), dialog.e_blank());
    EXPECT_EQ(dialog.s_ntimes()->text(), QStringLiteral("&times"));
    EXPECT_EQ(dialog.s_ntimes()->buddy(), dialog.e_ntimes());
    EXPECT_EQ(dialog.b_ok()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.b_cancel()->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dialog.b_ok()->font().pixelSize(), 12);
    EXPECT_TRUE(dialog.b_ok()->isDefault());
    EXPECT_FALSE(dialog.b_ok()->autoDefault());
    EXPECT_FALSE(dialog.b_cancel()->autoDefault());
    EXPECT_EQ(dialog.e_blank()->geometry(), QRect(274, 10, 25, 22));
    EXPECT_EQ(dialog.b_ok()->geometry(), QRect(199, 117, 100, 20));

    // Creation order is the tab order.
    QStringList chain;
    // Starting from s_blank, nine steps of nextInFocusChain visit every other widget once and end
    // on the dialog itself, whose object name is "LabelWindow"; s_ntimes sits between r_current
    // and e_blank because the chain follows creation order.
    QWidget* wdg = dialog.s_blank();
    for (int i = 0; i < 9; ++i) {
        wdg = wdg->nextInFocusChain();
        chain << wdg->objectName();
    }
    EXPECT_EQ(chain, QStringList({"r_all", "r_current", "s_ntimes", "e_blank", "e_ntimes", "b_ok",
                                  "b_cancel", "b_preview", "LabelWindow"}));
    const testsupport::Mnemonics keys = testsupport::mnemonicsOf(&dialog);
    // The describe text is printed only when the check fails.
    EXPECT_TRUE(keys.clean()) << testsupport::describe(keys).toStdString();
    EXPECT_TRUE(keys.captions.contains(QStringLiteral("Pre&view…")));
}

// Preview ends the dialog with its answers, as OK does, and asks for a look first.
TEST_F(LabelDialog, PreviewKeepsTheAnswers) {
    showIt();
    // The click runs the handler, so e_ntimes is enabled before its text is set to 3.
    dialog.r_current()->click();
    dialog.e_ntimes()->setText(QStringLiteral("3"));
    dialog.b_preview()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_TRUE(dialog.previewRequested);
    // copies comes from e_ntimes, because the current-record choice is the one checked: "3" gives
    // 3.
    EXPECT_EQ(readLabelChoice(dialog).copies, 3);
}

TEST_F(LabelDialog, RadioButtonsSwitchTheCopiesFieldAndMoveTheFocus) {
    showIt();
    // A real click runs the handler: it checks r_current, enables e_ntimes and moves the focus
    // there.
    QTest::mouseClick(dialog.r_current(), Qt::LeftButton);
    EXPECT_TRUE(dialog.r_current()->isChecked());
    EXPECT_TRUE(dialog.e_ntimes()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.e_ntimes());
    // Ctrl+A selects the starting "1", so typing replaces it and the field reads "3" rather than
    // "13".
    QTest::keyClick(dialog.e_ntimes(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.e_ntimes(), QStringLiteral("3"));

    QTest::mouseClick(dialog.r_all(), Qt::LeftButton);
    EXPECT_FALSE(dialog.e_ntimes()->isEnabled());
    // Disabling the field leaves its text alone, so switching back later brings the old count
    // back.
    EXPECT_EQ(dialog.e_ntimes()->text(), QStringLiteral("3")) << "kept while disabled";
    EXPECT_EQ(QApplication::focusWidget(), dialog.e_blank());

    // Again on the chosen button: only the focus moves.
    QTest::mouseClick(dialog.r_all(), Qt::LeftButton);
    EXPECT_FALSE(dialog.e_ntimes()->isEnabled());

    // A change by the program runs no handler.
    dialog.r_current()->setChecked(true);
    EXPECT_FALSE(dialog.e_ntimes()->isEnabled());

    const printing::LabelChoice c = readLabelChoice(dialog);
    EXPECT_FALSE(c.all);
    EXPECT_EQ(c.copies, 3);
}

// Without a current record its choice cannot be made, by mouse or key, and a
// note under it says why; the rest of the dialog works as before.
TEST_F(LabelDialog, WithoutACurrentRecordItsChoiceIsOffAndSaysWhy) {
    // The note label does not exist until noCurrentRecord is called.
    EXPECT_EQ(dialog.s_noCurrent(), nullptr);
    dialog.noCurrentRecord();
    showIt();
    ASSERT_NE(dialog.s_noCurrent(), nullptr);
    EXPECT_TRUE(dialog.s_noCurrent()->isVisible());
    EXPECT_EQ(dialog.s_noCurrent()->text(), QStringLiteral("(no current record)"));
    // The note must lie inside the fixed-size dialog and overlap neither the choice it explains
    // nor the Preview button.
    EXPECT_TRUE(dialog.rect().contains(dialog.s_noCurrent()->geometry()));
    EXPECT_FALSE(dialog.s_noCurrent()->geometry().intersects(dialog.r_current()->geometry()));
    EXPECT_FALSE(dialog.s_noCurrent()->geometry().intersects(dialog.b_preview()->geometry()));
    EXPECT_FALSE(dialog.r_current()->isEnabled());

    // Each way is tried in turn on the same dialog, so each one starts from the state the previous
    // one left. Every way must leave r_all checked, e_ntimes disabled and the focus somewhere
    // other than e_ntimes.
    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"a click", [&] { QTest::mouseClick(dialog.r_current(), Qt::LeftButton); }},
        {"its letter", [&] { QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier); }},
        {"the copies' letter", [&] { QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier); }},
        {"the arrow from the other choice",
         [&] {
             dialog.r_all()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(dialog.r_all(), Qt::Key_Down);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.press();
        EXPECT_TRUE(dialog.r_all()->isChecked());
        EXPECT_FALSE(dialog.r_current()->isChecked());
        EXPECT_FALSE(dialog.e_ntimes()->isEnabled());
        EXPECT_NE(QApplication::focusWidget(), dialog.e_ntimes());
    }

    // Return in e_blank still accepts, and the answer is the all-records choice.
    QTest::keyClick(dialog.e_blank(), Qt::Key_Return);
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_TRUE(readLabelChoice(dialog).all);
}

TEST_F(LabelDialog, ReturnConfirmsFromTheFieldsEscapeAndCloseCancel) {
    const struct {
        const char* name;
        // When key is 0, the case calls close() instead of pressing a key.
        int key; // 0: a close request
        bool inCopies;
        bool ok;
    } cases[] = {
        {"Return in e_blank", Qt::Key_Return, false, true},
        {"Return in e_ntimes", Qt::Key_Return, true, true},
        {"Escape", Qt::Key_Escape, false, false},
        {"close box", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own window rather than using the fixture's, because every case ends
        // the dialog it tests.
        LabelWindow d;
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLineEdit* target = d.e_blank();
        if (c.inCopies) {
            // e_ntimes only takes typing once r_current has enabled it.
            QTest::mouseClick(d.r_current(), Qt::LeftButton);
            target = d.e_ntimes();
        }
        QTest::mouseClick(target, Qt::LeftButton);
        // A digit is typed first, so that the key is pressed on an edited field; whether the
        // dialog is accepted depends only on the key.
        QTest::keyClicks(target, QStringLiteral("7"));
        if (c.key)
            QTest::keyClick(target, Qt::Key(c.key));
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.wasAccepted(), c.ok);
    }
}

// Each locale is made the default before its window is built, so the text is parsed with that
// locale's decimal mark: "2,9" in German gives 2, just as "2.9" does in the US. Fractions are
// dropped toward zero, so -1.5 becomes -1. Values past the qint64 range stop at its limits, and
// empty or unreadable text gives 0.
TEST_F(LabelDialog, NumbersAreTruncatedTowardZeroInTheLocale) {
    const struct {
        QLocale locale;
        const char* blank;
        const char* copies;
        qint64 wantBlank, wantCopies;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2.9", "-1.5", 2, -1},
        {QLocale(QLocale::German, QLocale::Germany), "2,9", "-1,5", 2, -1},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1e30", "-1e30",
         std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "many", 0, 0},
    };
    // The default locale is saved here and put back after the loop, so later tests do not inherit
    // German.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blank);
        QLocale::setDefault(c.locale);
        LabelWindow d;
        d.e_blank()->setText(QString::fromLatin1(c.blank));
        d.e_ntimes()->setText(QString::fromLatin1(c.copies));
        const printing::LabelChoice choice = readLabelChoice(d);
        EXPECT_EQ(choice.blank, c.wantBlank);
        EXPECT_EQ(choice.copies, c.wantCopies);
        // No radio button is touched, so the dialog stays in its all-records mode.
        EXPECT_TRUE(choice.all);
    }
    QLocale::setDefault(before);
}
