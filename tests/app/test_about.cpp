#include "app/aboutwindow.h"
#include "app/links.h"
#include "app/version.h"
#include "tests/support/fakeui.h"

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
        if (!AboutSoundLoaded()) return;
        QSoundEffect* sound = AboutSound();
        QElapsedTimer clock;
        clock.start();
        while (sound && sound->status() == QSoundEffect::Loading && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    testsupport::FakeUi ui;
};

TEST_F(AboutTest, WindowShowsVersionAndCopyright) {
    AboutWindow w;
    EXPECT_EQ(w.windowTitle(), "About ZelvoData");
    EXPECT_EQ(w.size(), QSize(320, 347));
    EXPECT_EQ(w.StaticText1()->text(), "ZelvoData 0.75");
    EXPECT_EQ(w.StaticText2()->text(), version::copyright());
    EXPECT_EQ(version::longVersion(), "ZelvoData 0.75 " + version::copyright());
    EXPECT_TRUE(w.StaticText5()->text().endsWith(':'));
    EXPECT_TRUE(w.PushButton1()->isDefault());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(AboutTest, TimerDoublesFromFiveSecondsAndNeverWraps) {
    AboutWindow w;
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(w.Timer1()->interval(), 5000);
    EXPECT_EQ(w.time, 10000);

    const int expected[] = {10000, 20000, 40000, 80000, 160000, 320000};
    for (int gap : expected) {
        w.Timer1_Action();
        EXPECT_EQ(w.Timer1()->interval(), gap);
    }
    // A window left open for months: the interval stops at the timer's limit.
    for (int i = 0; i < 80; ++i) {
        w.Timer1_Action();
        ASSERT_GT(w.Timer1()->interval(), 0);
        ASSERT_GT(w.time, 0);
        ASSERT_LE(w.time, AboutWindow::maxInterval);
    }
    EXPECT_EQ(w.Timer1()->interval(), AboutWindow::maxInterval);
    EXPECT_TRUE(w.Timer1()->isActive());
}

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
    while (first->status() == QSoundEffect::Loading && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(first->status(), QSoundEffect::Ready);
}

TEST_F(AboutTest, OkClosesAndEscapeDoesNot) {
    AboutWindow w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1()->isActive());

    AboutWindow again;
    again.show();
    QTest::mouseClick(again.PushButton1(), Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(AboutTest, MailLinkOpensWhatItShows) {
    AboutWindow w;
    w.show();
    const QString shown = w.StaticText3()->text();
    EXPECT_EQ(shown, "mailto:" + applinks::supportMail());
    // Pressed on the link, released elsewhere: the link still opens.
    QTest::mousePress(w.StaticText3(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w.StaticText3(), Qt::LeftButton, {}, QPoint(500, 90));
    ASSERT_EQ(ui.urls.size(), 1);
    EXPECT_EQ(ui.urls[0], shown);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AboutTest, WebLinkOpensTheShippedHomePage) {
    AboutWindow w;
    w.show();
    QTest::mouseClick(w.StaticText4(), Qt::LeftButton, {}, QPoint(140, 8));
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
    QTest::mouseClick(w.StaticText1(), Qt::LeftButton);
    QTest::mouseClick(w.StaticText2(), Qt::LeftButton);
    QTest::mouseClick(w.StaticText5(), Qt::LeftButton, {}, QPoint(140, 20));
    EXPECT_TRUE(ui.urls.isEmpty());
}

TEST_F(AboutTest, EveryHelpPageIsShippedAndLinksOnlyToItsSiblings) {
    for (const QString page : {"home", "faq", "reference"}) {
        const QUrl url(applinks::helpPageUrl(page));
        ASSERT_TRUE(url.isLocalFile()) << page.toStdString();
        QFile f(url.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        EXPECT_FALSE(html.contains("http:")) << page.toStdString();
        EXPECT_FALSE(html.contains("https:")) << page.toStdString();
    }
    EXPECT_TRUE(applinks::helpPageUrl("missing").isEmpty());
}

} // namespace
