// The desktop's own services: opening addresses and the three-button dialog.

#include "platform/widgets/qtui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// The desktop's launcher, as a script on the PATH that ends as told: an
// address it could not hand to any program is not reported as opened.
TEST(OpenUrl, ALauncherThatFindsNoProgramIsNoSuccess) {
    struct Case {
        const char* name;
        const char* script;
        bool opened;
    };
    const Case cases[] = {
        {"no program for the address", "exit 3", false},
        {"handed on", "exit 0", true},
        {"a browser that stays in front", "exec /bin/sleep 4", true},
    };
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    platform::QtUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile launcher(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly | QIODevice::Truncate));
        launcher.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        launcher.close();
        launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ui.openUrl(QStringLiteral("file:///tmp/faq.html")), c.opened);
        EXPECT_LT(clock.elapsed(), platform::QtUi::kLauncherWaitMs + 2000);
    }
    qputenv("PATH", path);
    // The launcher left running goes its way; its watcher goes when it ends.
    QTest::qWait(2000);
}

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

// The desktop's three-button dialog: Return gives the action, or the button
// the caller made the default; Escape and the close box give Cancel, never the
// alternate button.
TEST(QtMessageDialog, EscapeAndTheCloseBoxAnswerCancel) {
    using platform::DialogButton;
    platform::QtUi qt;
    platform::MessageDialogInfo info;
    info.message = QStringLiteral("Open file using which encoding?");
    info.actionCaption = QStringLiteral("UTF8");
    info.cancelCaption = QStringLiteral("Cancel");
    info.alternateCaption = QStringLiteral("MacRoman");
    enum Way { Return, Escape, CloseBox };
    const struct {
        Way way;
        DialogButton byDefault, expected;
    } cases[] = {
        {Return, DialogButton::Action, DialogButton::Action},
        {Escape, DialogButton::Action, DialogButton::Cancel},
        {CloseBox, DialogButton::Action, DialogButton::Cancel},
        {Return, DialogButton::Cancel, DialogButton::Cancel},
        {Return, DialogButton::Alternate, DialogButton::Alternate},
        {Escape, DialogButton::Alternate, DialogButton::Cancel},
    };
    for (const auto& [way, byDefault, expected] : cases) {
        info.defaultButton = byDefault;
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

// Runs `show` while a timer looks at the message box it opens: the box's
// button captions are kept, then Alt and the key are pressed on it.
QStringList captionsThenAlt(const std::function<void()>& show, int key) {
    QStringList captions;
    int tries = 0;
    bool pressed = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        if (++tries > 50) return box->done(-1); // never hang: the case fails instead
        // Alt works in the active window; the button then shows itself pressed first.
        if (pressed || !box->isActiveWindow()) return;
        pressed = true;
        for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
            captions << b->text();
        QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
    });
    timer.start();
    show();
    EXPECT_LT(tries, 50);
    captions.sort();
    return captions;
}

// The desktop's message boxes give each button a letter of its own, from the
// caller's captions, and Alt with it presses the button.
TEST(QtMessageDialog, EachButtonHasALetterOfItsOwn) {
    struct Case {
        const char *action, *alternate, *cancel;
        int key;
        platform::DialogButton expected;
        QStringList captions;        // sorted
        const char* other = nullptr; // a fourth button
    };
    const Case cases[] = {
        {"UTF8",
         "MacRoman",
         "Cancel",
         Qt::Key_M,
         platform::DialogButton::Alternate,
         {"&Cancel", "&MacRoman", "&UTF8"}},
        {"Save",
         "Skip",
         "Stop",
         Qt::Key_T,
         platform::DialogButton::Cancel,
         {"&Save", "S&kip", "S&top"}},
        {"Save",
         "Skip",
         "Stop",
         Qt::Key_S,
         platform::DialogButton::Action,
         {"&Save", "S&kip", "S&top"}},
        {"UTF8",
         "MacRoman",
         "Cancel",
         Qt::Key_O,
         platform::DialogButton::Other,
         {"&Cancel", "&MacRoman", "&Options\u2026", "&UTF8"},
         "Options\u2026"},
    };
    platform::QtUi qt;
    for (const Case& c : cases) {
        platform::MessageDialogInfo info;
        info.message = QStringLiteral("Which?");
        info.actionCaption = QString::fromLatin1(c.action);
        info.alternateCaption = QString::fromLatin1(c.alternate);
        info.cancelCaption = QString::fromLatin1(c.cancel);
        info.otherCaption = QString::fromUtf8(c.other);
        platform::DialogButton answer{};
        EXPECT_EQ(captionsThenAlt([&] { answer = qt.messageDialog(info); }, c.key), c.captions);
        EXPECT_EQ(answer, c.expected);
    }
    EXPECT_EQ(captionsThenAlt([&] { qt.msgBox(QStringLiteral("Done.")); }, Qt::Key_O),
              QStringList{"&OK"});
}

} // namespace
