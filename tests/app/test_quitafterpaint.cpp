// The program started with --quit-after-paint, as a benchmark or a script
// starts it: it must end by itself, with 0 only when a document window showed
// its records, and say on stderr what it would have shown in a box.

#include "tests/app/appsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Case {
    const char* what;
    QStringList args;
    int status;
    const char* saysOnStderr; // "" = nothing asked of stderr
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class QuitAfterPaintRun : public ::testing::TestWithParam<Case> {};

TEST_P(QuitAfterPaintRun, EndsByItselfWithTheStatusOfTheStart) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(apptest::writeDocument(dir.filePath(QStringLiteral("records.zd")), 40));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("records.zd")),
                            dir.filePath(QStringLiteral("--records.zd"))));
    // A database without fields opens on its settings page, where no list is painted.
    auto bare = std::make_shared<Zelvobase>();
    bare->init();
    ASSERT_TRUE(
        storage::writeFileSafely(dir.filePath(QStringLiteral("bare.zd")), [&](QIODevice& d) {
            return storage::save(d, *bare, {}, {}, storage::ModeDocument, false, false);
        }));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(env);
    // Relative names, as typed in a terminal.
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(ZELVO_PROGRAM), QStringList{"--quit-after-paint"} + c.args);
    ASSERT_TRUE(program.waitForStarted(10000));
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << c.what << ": still running after a minute";
    }
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.what << "\n" << err.toStdString();
    EXPECT_EQ(program.exitCode(), c.status) << c.what << "\n" << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.saysOnStderr))) << c.what << "\n"
                                                                 << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QuitAfterPaintRun,
    ::testing::Values(Case{"a document", {"records.zd"}, 0, ""},
                      Case{"a document without fields", {"bare.zd"}, 0, ""},
                      Case{"a missing file", {"missing.zd"}, 1, "missing.zd could not be read"},
                      Case{"no document", {}, 1, "zelvodata: No document window could be shown."},
                      // The second asks whether to open the same name again.
                      Case{
                          "one document twice", {"records.zd", "records.zd"}, 1, "is already open"},
                      // Names with two dashes: after "--", or as a path.
                      Case{"a document named with dashes after --", {"--", "--records.zd"}, 0, ""},
                      Case{"a document named with dashes as a path", {"./--records.zd"}, 0, ""},
                      Case{"an unknown option",
                           {"--frobnicate", "records.zd"},
                           2,
                           "zelvodata: unknown option --frobnicate (see zelvodata --help)"},
                      // Qt's own options stay Qt's, with two dashes too.
                      Case{"an option of Qt's", {"--reverse", "records.zd"}, 0, ""}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

} // namespace
