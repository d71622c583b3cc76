// ZelvoData: start-up. The document type is registered first, then the
// application object with its version data, menu bar and menu handlers; the
// event loop then delivers the open event before any document request.

#include "app/batch.h"
#include "app/links.h"
#include "app/quitafterpaint.h"
#include "app/version.h"
#include "app/zelvodata.h"
#include "model/filetype.h"
#include "platform/widgets/onscreen.h"
#include "platform/widgets/qtui.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <optional>

namespace {

// The command line without the program's name.
QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Batch work runs without a display: Qt's offscreen platform gives the fonts
// and the PDF writer, and no window is ever made.
int runBatch(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes (no XDG_RUNTIME_DIR, say) are no business of a batch
    // run, whose stderr carries its own messages alone.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QGuiApplication qtApp(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ZelvoData"));
    QGuiApplication::setApplicationVersion(version::number());
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    return batch::run(args, out, err);
}

} // namespace

int main(int argc, char** argv) {
    const QStringList args = argumentsOf(argc, argv);
    if (batch::wanted(args)) return runBatch(argc, argv);
    // Refused before the QApplication, which needs a display.
    if (const QString bad = batch::firstUnknownOption(args); !bad.isEmpty()) {
        std::fprintf(stderr, "zelvodata: %s\n",
                     batch::unknownOption(bad).toLocal8Bit().constData());
        return 2;
    }
    // Qt never sees what follows "--": documents, whatever their names.
    int qtArgc = argc;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            break;
        }
    const QStringList afterOptions = args.mid(qtArgc);

    QApplication qtApp(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoData"));
    QApplication::setApplicationVersion(version::number());
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvodata"));
    ensureAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvodata.svg")));

    // What Qt left of the command line (it takes its own options) are
    // documents to open, as a desktop launcher passes them, and our switch.
    QStringList paths = argumentsOf(qtArgc, argv);
    std::optional<QuitAfterPaint> quitAfterPaint;
    if (QuitAfterPaint::takeSwitch(paths)) quitAfterPaint.emplace();
    paths += afterOptions;

    platform::fitWindowsToScreen();
    platform::QtUi ui;
    platform::setUi(quitAfterPaint ? &quitAfterPaint->ui() : &ui);

    FileTypes::Initialize();
    int status = 0;
    {
        ZelvoData app;
        QTimer::singleShot(0, &app, [&] {
            app.start(paths);
            if (quitAfterPaint) quitAfterPaint->started();
        });
        status = qtApp.exec();
    }
    platform::setUi(nullptr);
    return status;
}
