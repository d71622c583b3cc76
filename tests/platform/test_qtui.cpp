// The desktop's own services: opening addresses, the three-button dialog and
// the save chooser.

#include "platform/widgets/qtui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

#include <sys/stat.h>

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

TEST(SaveChooser, ANameWithoutAnExtensionGetsTheFilters) {
    EXPECT_EQ(platform::filterExtension(QStringLiteral("ZelvoData document (*.zd)")), "zd");
    EXPECT_EQ(platform::filterExtension(QStringLiteral("Text (*.txt *.csv)")), "txt");
    EXPECT_EQ(platform::filterExtension(QStringLiteral("All files (*)")), "");
    EXPECT_EQ(platform::filterExtension(QString()), "");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        QString typed, saved;
    } cases[] = {
        {"/d/copy", "/d/copy.zd"},
        {"/d/copy.txt", "/d/copy.txt"},
        {"/d/my.data", "/d/my.data"},
        {"/d/copy.zd", "/d/copy.zd"},
        {"/d/COPY.ZD", "/d/COPY.ZD"},
        {"/d/copy.", "/d/copy.zd"},    // the point typed, the extension not
        {"/d/.notes", "/d/.notes.zd"}, // a leading point hides a file
        {"/d.old/copy", "/d.old/copy.zd"},
        {"", ""},                                         // cancelled
        {pipe, pipe},                                     // written straight through
        {"/dev/null", "/dev/null"},                       // so is a device
        {dir.filePath("folder"), dir.filePath("folder")}, // refused by the writer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::savedName(c.typed, QStringLiteral("zd")), c.saved)
            << c.typed.toStdString();
        EXPECT_EQ(platform::savedName(c.typed, QString()), c.typed) << "any file";
    }
}

// The desktop's save chooser with a document filter, typed into with keys:
// it adds the extension and asks before it replaces a file of the final
// name, never about the name typed; Cancel there shows the chooser again.
TEST(SaveChooser, TheDesktopChooserAddsTheExtensionAndAsksAboutTheFinalName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    };
    make("Taken.zd");
    make("Plain");
    const QString filter = QStringLiteral("ZelvoData document (*.zd)");
    enum Act { Type, TypeInAllFiles, Replace, Keep, Cancel };
    struct Step {
        Act act;
        const char* name = "";
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        QString chosen; // in the folder; "" cancelled
        QStringList asked;
    } cases[] = {
        {"a bare name", {{Type, "copy"}}, "copy.zd", {}},
        {"another extension", {{Type, "copy.txt"}}, "copy.txt", {}},
        {"a point inside", {{Type, "my.data"}}, "my.data", {}},
        {"the extension added is taken: kept",
         {{Type, "Taken"}, {Keep}, {Type, "Fresh"}},
         "Fresh.zd",
         {"Taken.zd already exists.\nDo you want to replace it?"}},
        {"the extension added is taken: replaced",
         {{Type, "Taken"}, {Replace}},
         "Taken.zd",
         {"Taken.zd already exists.\nDo you want to replace it?"}},
        {"the name typed is taken, the final one is not", {{Type, "Plain"}}, "Plain.zd", {}},
        {"all files: the name as typed",
         {{TypeInAllFiles, "Plain"}, {Replace}},
         "Plain",
         {"Plain already exists.\nDo you want to replace it?"}},
        {"cancelled", {{Cancel}}, "", {}},
    };
    platform::QtUi qt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<Step> steps(c.steps.begin(), c.steps.end());
        QStringList asked, filtersShown;
        QString shownAgain;
        QPointer<QWidget> answered;
        int tries = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal) return;
            if (++tries > 500) return modal->done(0); // never hang: the case fails instead
            // A button pressed with Alt shows itself pressed for a moment first.
            if (steps.empty() || !modal->isActiveWindow() || modal == answered) return;
            answered = modal;
            const Step step = steps.front();
            steps.pop_front();
            if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                filtersShown = chooser->nameFilters();
                auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                if (!asked.isEmpty()) shownAgain = edit->text();
                if (step.act == Cancel) return QTest::keyClick(chooser, Qt::Key_Escape);
                if (step.act == TypeInAllFiles) {
                    auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                    ASSERT_NE(types, nullptr);
                    types->setFocus();
                    QTest::keyClick(types, Qt::Key_Down);
                }
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, QString::fromLatin1(step.name));
                QTest::keyClick(edit, Qt::Key_Return);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked << box->text();
                if (step.act == Replace)
                    QTest::keyClick(box, Qt::Key_R, Qt::AltModifier);
                else
                    QTest::keyClick(box, Qt::Key_Return); // Cancel is its default
            }
        });
        timer.start();
        const QString chosen =
            qt.saveFile(QStringLiteral("Save as"), dir.filePath("Orig.zd"), filter);
        timer.stop();
        EXPECT_EQ(chosen, c.chosen.isEmpty() ? QString() : dir.filePath(c.chosen));
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(steps.empty());
        EXPECT_LT(tries, 500);
        EXPECT_EQ(filtersShown, QStringList({filter, "All files (*)"}));
        if (c.steps.size() > 2) {
            EXPECT_EQ(shownAgain, "Taken.zd") << "the chooser again, as it was";
        }
    }
    QFile plain(dir.filePath("Plain"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "old") << "the chooser only chooses";
}

} // namespace
