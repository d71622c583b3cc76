// The document window's storage commands on a 100,000-record document: open
// up to the first refresh, save in place, and convert comma-separated text.
#include "ui/docwindow/w_base.h"
#include "benchui.h"
#include "platform/core/ui.h"
#include "storage/document.h"
#include "tools/sampledata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::InstalledUi;

using Window = std::unique_ptr<w_Base>;

// Files live in memory where the system allows it, so the figures are the
// program's work rather than the disk's, as in the storage core's benchmarks.
QTemporaryDir& folder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/zelvobench-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zelvobench-XXXXXX"));
    return dir;
}

// A document of n sample records, written once.
QString documentFile(qint64 n) {
    const QString path = folder().filePath(QStringLiteral("Sample%1.zd").arg(n));
    if (!QFile::exists(path)) {
        ZelvobaseRef db = sampledata::makeDatabase(n);
        storage::writeFileSafely(path, [&](QIODevice& s) {
            return storage::save(s, *db, {}, {}, storage::ModeDocument, false, false);
        });
    }
    return path;
}

// Comma-separated, every value quoted, lines ended by CR LF.
QString csvFile(qint64 n) {
    const QString path = folder().filePath(QStringLiteral("Sample%1.csv").arg(n));
    if (!QFile::exists(path)) {
        QString text;
        for (const QString& line : sampledata::recordLines(n)) {
            QString quoted = line;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            quoted.replace(QLatin1String("\t"), QLatin1String("\",\""));
            text += u'"' + quoted + QLatin1String("\"\r\n");
        }
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    return path;
}

void BM_OpenDocumentWindow(benchmark::State& state) {
    InstalledUi ui;
    const QString path = documentFile(state.range(0));
    for (auto _ : state) {
        // Building the window and tearing it down are not part of opening.
        state.PauseTiming();
        Window w(new w_Base);
        state.ResumeTiming();
        w->init(3, path);
        benchmark::DoNotOptimize(w->base()->record.count());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenDocumentWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentWindow(benchmark::State& state) {
    InstalledUi ui;
    const QString source = documentFile(state.range(0));
    const QString path = folder().filePath(QStringLiteral("Saved.zd"));
    QFile::remove(path);
    QFile::copy(source, path);
    Window w(new w_Base);
    w->init(3, path);
    w->base()->dbname = QStringLiteral("Saved.zd");
    for (auto _ : state)
        benchmark::DoNotOptimize(w->fSave());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveDocumentWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ConvertDocumentWindow(benchmark::State& state) {
    InstalledUi ui;
    ui.ui.path = csvFile(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Window w(new w_Base);
        state.ResumeTiming();
        w->init(2);
        benchmark::DoNotOptimize(w->base()->record.count());
        state.PauseTiming();
        w->document().setModifiedApart(false);
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertDocumentWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
