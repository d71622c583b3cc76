// The desktop's own services: opening addresses and the three-button dialog.

#include "platform/widgets/qtui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

TEST(OpenUrl, FileAddressesKeepHashAndQuestionMarkInThePath) {
    struct Case {
        const char* text;
        const char* localFile; // empty: not a local file
        const char* url;
    };
    const Case cases[] = {
        {"file:///tmp/a#b/c?d.html", "/tmp/a#b/c?d.html", nullptr},
        {"FILE:///tmp/x y.txt", "/tmp/x y.txt", nullptr},
        {"file:/tmp/p#1", "/tmp/p#1", nullptr},
        {"file://localhost/tmp/q?r", "/tmp/q?r", nullptr},
        {"https://example.org/faq#top", "", "https://example.org/faq#top"},
        {"mailto:someone@example.org?subject=Hi", "", "mailto:someone@example.org?subject=Hi"},
    };
    for (const Case& c : cases) {
        const QUrl u = platform::urlFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(u.toLocalFile(), QString::fromUtf8(c.localFile)) << c.text;
        if (c.url) {
            EXPECT_EQ(u.toString(), QString::fromUtf8(c.url)) << c.text;
        }
    }
}

// The desktop's three-button dialog: Return gives the action; Escape and the
// close box give Cancel, never the alternate button.
TEST(QtMessageDialog, EscapeAndTheCloseBoxAnswerCancel) {
    platform::QtUi qt;
    platform::MessageDialogInfo info;
    info.message = QStringLiteral("Open file using which encoding?");
    info.actionCaption = QStringLiteral("UTF8");
    info.cancelCaption = QStringLiteral("Cancel");
    info.alternateCaption = QStringLiteral("MacRoman");
    enum Way { Return, Escape, CloseBox };
    const std::pair<Way, platform::DialogButton> cases[] = {
        {Return, platform::DialogButton::Action},
        {Escape, platform::DialogButton::Cancel},
        {CloseBox, platform::DialogButton::Cancel}};
    for (const auto& [way, expected] : cases) {
        int tries = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&, way = way] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            if (++tries > 50) {
                box->done(-1); // never hang: the case fails instead
            } else if (way == Return) {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (way == Escape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->close();
            }
        });
        timer.start();
        EXPECT_EQ(qt.messageDialog(info), expected) << int(way);
        EXPECT_EQ(tries, 1) << int(way);
    }
}

} // namespace
