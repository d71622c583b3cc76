// ZelvoData: start-up. The document type is registered first, then the
// application object with its version data, menu bar and menu handlers; the
// event loop then delivers the open event before any document request.

#include "app/links.h"
#include "app/quitafterpaint.h"
#include "app/version.h"
#include "app/zelvodata.h"
#include "model/filetype.h"
#include "platform/widgets/qtui.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <optional>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoData"));
    QApplication::setApplicationVersion(version::number());
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvodata"));
    ensureAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvodata.svg")));

    // What Qt left of the command line (it takes its own options) are
    // documents to open, as a desktop launcher passes them, and our switch.
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    std::optional<QuitAfterPaint> quitAfterPaint;
    if (QuitAfterPaint::takeSwitch(paths)) quitAfterPaint.emplace();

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
