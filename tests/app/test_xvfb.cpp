// A real run: the program starts on a virtual X display with a document named
// on its command line; a screenshot must show the document window with its
// menu bar and its records.

#include "tests/app/appsupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Ends a child process, politely first; never waits long.
void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// Runs of consecutive rows (or columns) that hold ink.
QList<QPair<int, int>> runs(const QList<bool>& ink, int minGap) {
    QList<QPair<int, int>> out;
    int start = -1;
    int lastInk = -1;
    for (int i = 0; i < ink.size(); ++i) {
        if (!ink[i]) continue;
        if (start < 0 || i - lastInk > minGap) {
            if (start >= 0) out.append({start, lastInk});
            start = i;
        }
        lastInk = i;
    }
    if (start >= 0) out.append({start, lastInk});
    return out;
}

bool dark(QRgb c) {
    return qGray(c) < 110;
}

class XvfbRun : public ::testing::Test {
protected:
    void TearDown() override {
        stop(program);
        stop(grabber);
        stop(server);
    }
    QProcess server;
    QProcess program;
    QProcess grabber;
};

TEST_F(XvfbRun, DocumentWindowAppearsWithMenuBarAndRecords) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = dir.filePath(QStringLiteral("Screenshot.zd"));
    ASSERT_TRUE(apptest::writeDocument(doc, 40));

    // The server picks a free display and writes its number when it is ready.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-br",
                        "-noreset"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    number = number.trimmed();
    ASSERT_FALSE(number.isEmpty())
        << "Xvfb gave no display: " << server.readAllStandardError().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.remove(QStringLiteral("SESSION_MANAGER"));

    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZELVO_PROGRAM), {doc});
    ASSERT_TRUE(program.waitForStarted(5000));

    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    grabber.setProcessEnvironment(env);
    grabber.start(QStringLiteral(ZELVO_XGRAB), {shot, QStringLiteral("40000")});
    ASSERT_TRUE(grabber.waitForFinished(60000));
    const QString programOutput = QString::fromLocal8Bit(program.readAll());
    ASSERT_EQ(grabber.exitCode(), 0)
        << "no settled window; program said: " << programOutput.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << programOutput.toStdString();

    QImage img(shot);
    ASSERT_FALSE(img.isNull());
    if (const QString keep = qEnvironmentVariable("ZELVO_KEEP_SCREENSHOT"); !keep.isEmpty())
        img.save(keep);

    // The window: everything that is not the black root.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 40) box |= QRect(x, y, 1, 1);
    ASSERT_GE(box.width(), 560) << "window " << box.width() << "x" << box.height();
    ASSERT_GE(box.height(), 400) << "window " << box.width() << "x" << box.height();

    // Lines of text, top to bottom.
    QList<bool> rowInk;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int n = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            n += dark(img.pixel(x, y)) ? 1 : 0;
        rowInk << (n > 0 && n < box.width() / 2); // a full-width rule is no text
    }
    const auto lines = runs(rowInk, 1);
    ASSERT_FALSE(lines.isEmpty());

    // The first line is the menu bar: four titles, File, Edit, Database and Help.
    const auto [top, bottom] = lines.first();
    EXPECT_LT(top, 20) << "menu bar expected at the top of the window";
    QList<bool> columnInk;
    for (int x = box.left(); x <= box.right(); ++x) {
        bool ink = false;
        for (int y = box.top() + top; y <= box.top() + bottom && !ink; ++y)
            ink = dark(img.pixel(x, y));
        columnInk << ink;
    }
    EXPECT_EQ(runs(columnInk, 7).size(), 4) << "menu titles";

    // The record list shows one line per record as far as the window reaches:
    // well more than the few lines of tabs, headings, filter and status alone.
    EXPECT_GE(lines.size(), 12) << "lines of text: " << lines.size();
}

} // namespace
