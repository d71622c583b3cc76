// ZelvoData: start-up. The document type is registered first, then the
// application object with its version data, menu bar and menu handlers; the
// event loop then delivers the open event before any document request.

#include "app/links.h"
#include "app/version.h"
#include "app/zelvodata.h"
#include "docwindow/recordlist.h"
#include "model/filetype.h"
#include "platform/widgets/qtui.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QStringList>
#include <QTimer>

namespace {

// --quit-after-paint: the program ends with 0 right after the record list of
// a document window is first painted, so a start can be timed from outside.
class QuitAfterListPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* list = dynamic_cast<RecordListView*>(watched->parent());
            if (list && list->viewport() == watched) {
                qApp->removeEventFilter(this);
                // Queued: the paint itself runs to its end first.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoData"));
    QApplication::setApplicationVersion(version::number());
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvodata"));
    ensureAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvodata.svg")));

    platform::QtUi ui;
    platform::setUi(&ui);

    FileTypes::Initialize();
    int status = 0;
    {
        ZelvoData app;
        // What Qt left of the command line (it takes its own options) are
        // documents to open, as a desktop launcher passes them.
        QStringList paths;
        QuitAfterListPaint quitAfterPaint;
        for (int i = 1; i < argc; ++i) {
            const QString arg = QString::fromLocal8Bit(argv[i]);
            if (arg == QLatin1String("--quit-after-paint"))
                qtApp.installEventFilter(&quitAfterPaint);
            else
                paths << arg;
        }
        QTimer::singleShot(0, &app, [&app, paths] { app.start(paths); });
        status = qtApp.exec();
    }
    platform::setUi(nullptr);
    return status;
}
