/*
 * Tests the about window through a fake UI that records opened URLs, message boxes and modal runs
 * instead of showing them. They check its texts, size, keyboard mnemonics and default button, the
 * reminder timer whose interval doubles up to a cap, the chime loaded once and shared by later
 * windows, closing by Return, Escape and click, and the mail, web and help links, including what
 * happens when no program can open a URL. The fixture puts QStandardPaths in test mode for each
 * test and, at the end, waits for a chime still loading.
 */
#include "app/aboutwindow.h"
#include "app/links.h"
#include "app/version.h"
#include "tests/support/fakeui.h"
#include "tests/support/mnemonics.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    // The chime loads on a thread of Qt's own; a test program that ends while
    // it is still loading leaves that thread's objects behind, which the leak
    // checker would report.
    void TearDown() override {
        // No window has asked for the chime yet, so nothing is loading and there is nothing to
        // wait for.
        if (!AboutSoundLoaded()) return;
        QSoundEffect* sound = AboutSound();
        QElapsedTimer clock;
        clock.start();
        // Polls in event passes of 20 ms for at most 5 s; a sound still loading after that is left
        // as it is.
        while (sound && sound->status() == QSoundEffect::Loading && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Each test gets its own recorder; the tests read its urls and messages lists and switch
    // urlsOpen off to make opening fail.
    testsupport::FakeUi ui;
};

TEST_F(AboutTest, WindowShowsVersionAndCopyright) {
    AboutWindow w;
    EXPECT_EQ(w.windowTitle(), "About ZelvoData");
    EXPECT_EQ(w.size(), QSize(320, 347));
    EXPECT_EQ(w.s_version()->text(), "ZelvoData 0.75");
    EXPECT_EQ(w.s_copyright()->text(), version::copyright());
    EXPECT_EQ(version::longVersion(), "ZelvoData 0.75 " + version::copyright());
    EXPECT_TRUE(w.s_note()->text().endsWith(':'));
    // PushButton1 is the OK button; as the default button it is what Return presses.
    EXPECT_TRUE(w.PushButton1()->isDefault());
    // No close box: the window is left only through OK, Return or Escape.
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Its one button answers Alt+O; the texts and links lead to no field.
    const testsupport::Mnemonics m = testsupport::mnemonicsOf(
        &w, {w.s_version(), w.s_copyright(), w.s_mail(), w.s_homepage(), w.s_note()});
    EXPECT_TRUE(m.clean()) << testsupport::describe(m).toStdString();
    EXPECT_EQ(m.captions, QStringList{"&OK"});
}

TEST_F(AboutTest, TimerDoublesFromFiveSecondsAndNeverWraps) {
    AboutWindow w;
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(w.Timer1()->interval(), 5000);
    // time is one step ahead of the interval: after the first Timer1_Action the interval becomes
    // 10000, the value time holds here.
    EXPECT_EQ(w.time, 10000);

    const int expected[] = {10000, 20000, 40000, 80000, 160000, 320000};
    for (int gap : expected) {
        w.Timer1_Action();
        EXPECT_EQ(w.Timer1()->interval(), gap);
    }
    // A window left open for months: the interval stops at the timer's limit.
    for (int i = 0; i < 80; ++i) {
        w.Timer1_Action();
        // Eighty more doublings from 320000 would overflow an int many times over, so each step is
        // checked to stay within 1 and maxInterval and a wrap to zero or below fails at once.
        ASSERT_GT(w.Timer1()->interval(), 0);
        ASSERT_GT(w.time, 0);
        ASSERT_LE(w.time, AboutWindow::maxInterval);
    }
    EXPECT_EQ(w.Timer1()->interval(), AboutWindow::maxInterval);
    EXPECT_TRUE(w.Timer1()->isActive());
}

// The first window is destroyed before the second exists; the sound must outlive it and be the
// very object the second window uses.
TEST_F(AboutTest, SoundIsLoadedOnceAndSharedByLaterWindows) {
    {
        AboutWindow w;
        w.Timer1_Action();
    }
    EXPECT_TRUE(AboutSoundLoaded());
    QSoundEffect* first = AboutSound();
    AboutWindow second;
    second.Timer1_Action();
    EXPECT_EQ(AboutSound(), first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->source(), QUrl("qrc:/about.wav"));

    // The shipped chime decodes; no audio device is needed for that.
    QElapsedTimer clock;
    clock.start();
    // Loading runs asynchronously; polling in event passes of 50 ms for up to 5 s lets it leave
    // the Loading state before the status is checked.
    while (first->status() == QSoundEffect::Loading && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(first->status(), QSoundEffect::Ready);
}

TEST_F(AboutTest, OkReturnAndEscapeClose) {
    AboutWindow w;
    w.show();
    // Return presses the default OK; closing also stops the timer, so no chime follows a closed
    // window.
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1()->isActive());

    AboutWindow byEscape;
    byEscape.show();
    // Escape closes the window the same way and stops its timer too.
    QTest::keyClick(&byEscape, Qt::Key_Escape);
    EXPECT_FALSE(byEscape.isVisible());
    EXPECT_FALSE(byEscape.Timer1()->isActive());

    AboutWindow again;
    again.show();
    // A mouse click on OK ends the dialog with Accepted, which result() reports afterwards.
    QTest::mouseClick(again.PushButton1(), Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(AboutTest, MailLinkShowsTheAddressAndOpensAMailToIt) {
    AboutWindow w;
    w.show();
    const QString shown = w.s_mail()->text();
    EXPECT_EQ(shown, applinks::supportMail());
    // Pressed on the link, released elsewhere: the link still opens.
    QTest::mousePress(w.s_mail(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w.s_mail(), Qt::LeftButton, {}, QPoint(500, 90));
    // The fake UI records the URL instead of opening it; no message appears and the window stays
    // open.
    ASSERT_EQ(ui.urls.size(), 1);
    EXPECT_EQ(ui.urls[0], "mailto:" + shown);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // Without a mail program the address is given in a message instead.
    ui.urlsOpen = false;
    // With urlsOpen off the fake UI reports failure, so the window falls back to a message that
    // holds the address; a carriage return separates its two sentences.
    QTest::mouseClick(w.s_mail(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], "No mail program could be started.\rPlease write to " + shown + ".");
}

TEST_F(AboutTest, HelpThatFindsNoBrowserSaysSo) {
    // openHelpPage still tries the URL, which is recorded, before it reports; the message ends
    // with the page's file name, here faq.html.
    ui.urlsOpen = false;
    applinks::openHelpPage("faq");
    ASSERT_EQ(ui.urls.size(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith("No web browser could be started to show the help."));
    EXPECT_TRUE(ui.messages[0].endsWith("faq.html."));
}

TEST_F(AboutTest, OneVersionNumberEverywhere) {
    EXPECT_EQ(version::number(), "0.75");
    EXPECT_EQ(version::shortVersion(), "ZelvoData " + version::number());
    // The build's version (major.minor.revision) is the same number.
    const QStringList parts = QString::fromLatin1(ZELVO_PROJECT_VERSION).split('.');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0] + "." + parts[1] + parts[2], version::number());
}

TEST_F(AboutTest, WebLinkOpensTheShippedHomePage) {
    AboutWindow w;
    w.show();
    // Point (140, 8) lies on the label's link text; the recorded URL must be a local file of the
    // shipped home page, not a web address.
    QTest::mouseClick(w.s_homepage(), Qt::LeftButton, {}, QPoint(140, 8));
    ASSERT_EQ(ui.urls.size(), 1);
    const QUrl url(ui.urls[0]);
    ASSERT_TRUE(url.isLocalFile());
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<title>ZelvoData</title>"));
}

TEST_F(AboutTest, ClicksOutsideTheLinksOpenNothing) {
    AboutWindow w;
    w.show();
    // Without a position each click lands in the label's centre; the note is clicked well inside
    // its text. None of these labels is a link.
    QTest::mouseClick(w.s_version(), Qt::LeftButton);
    QTest::mouseClick(w.s_copyright(), Qt::LeftButton);
    QTest::mouseClick(w.s_note(), Qt::LeftButton, {}, QPoint(140, 20));
    EXPECT_TRUE(ui.urls.isEmpty());
}

TEST_F(AboutTest, EveryHelpPageIsShippedAndLinksOnlyToItsSiblings) {
    // Each page is read from its local file and must hold no http: or https: text, so the help
    // never leads off the shipped pages.
    for (const QString page : {"home", "faq", "reference"}) {
        const QUrl url(applinks::helpPageUrl(page));
        ASSERT_TRUE(url.isLocalFile()) << page.toStdString();
        QFile f(url.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        EXPECT_FALSE(html.contains("http:")) << page.toStdString();
        EXPECT_FALSE(html.contains("https:")) << page.toStdString();
    }
    // An unknown page name gives an empty URL rather than a path to a file that does not exist.
    EXPECT_TRUE(applinks::helpPageUrl("missing").isEmpty());
}

} // namespace
