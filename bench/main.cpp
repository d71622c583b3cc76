#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "model/parallel.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform warns on every raise() and keyboard grab a window
// asks for: in benchmark loops that buries the figures under many thousand lines.
void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    qtHandler(type, context, text);
}

} // namespace

// Benchmarks that draw or build windows need an application object; they run
// headless unless a display is asked for.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own spelling list plays no part in the figures.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qtHandler = qInstallMessageHandler(dropOffscreenNotices);
    QApplication app(argc, argv);
    // ZELVO_THREADS=n runs the model's parallel work on n threads, as on a
    // machine of n cores.
    if (const int n = qEnvironmentVariableIntValue("ZELVO_THREADS"); n > 0) parallel::setThreads(n);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
