// Document file, conversion and export speed over generated databases of ten
// fields. Everything runs in memory, so the figures are the program's own
// work, not the disk's.

#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/textcodec.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <malloc.h>

namespace {

QByteArray documentBytes(qint64 n) {
    const ZelvobaseRef db = sampledata::makeDatabase(n);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    storage::WindowNumbers w;
    storage::save(buf, *db, {}, w, storage::ModeDocument, false, false);
    return out;
}

// Comma-separated with every value quoted, a doubled quote now and then.
QByteArray csvBytes(qint64 n) {
    QString text;
    const QStringList lines = sampledata::recordLines(n, QStringLiteral("\t"));
    for (const QString& line : lines) {
        bool first = true;
        for (QStringView v : QStringView(line).split(u'\t')) {
            if (!first) text += u',';
            first = false;
            text += u'"';
            for (const QChar c : v) {
                if (c == u'"') text += u'"';
                text += c;
            }
            text += u'"';
        }
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

ZelvobaseRef freshDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

void BM_OpenZd(benchmark::State& state) {
    const QByteArray bytes = documentBytes(state.range(0));
    {
        // Memory of one opened database, heap bytes held after the read.
        const size_t before = heapInUse();
        auto db = freshDb();
        storage::readDocument(bytes, QStringLiteral("Bench.zd"), db, false);
        state.counters["open_MB"] = double(heapInUse() - before) / (1024.0 * 1024.0);
    }
    for (auto _ : state) {
        auto db = freshDb();
        const storage::ReadResult r =
            storage::readDocument(bytes, QStringLiteral("Bench.zd"), db, false);
        if (!r.ok || db->record.count() != state.range(0)) {
            state.SkipWithError("the document was not read whole");
            break;
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

// The open as a user meets it: the probe opens a document file in a process
// of its own, so every page and allocation is new. Reported time is the
// probe's own measure of the open (process start-up excluded).
void BM_OpenZdFreshProcess(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fresh.zd"));
    const QByteArray bytes = documentBytes(state.range(0));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("the document could not be written");
            return;
        }
    }
    double peakAbove = 0, peak = 0, anon = 0;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QStringLiteral(ZELVO_OPENPROBE), {path});
        if (!probe.waitForFinished(600000) || probe.exitCode() != 0) {
            state.SkipWithError("the probe failed");
            break;
        }
        QHash<QString, double> got;
        for (const QByteArray& item : probe.readAllStandardOutput().trimmed().split(' ')) {
            const qsizetype eq = item.indexOf('=');
            if (eq > 0) got.insert(QString::fromUtf8(item.left(eq)), item.mid(eq + 1).toDouble());
        }
        if (qint64(got.value(QStringLiteral("records"))) != state.range(0)) {
            state.SkipWithError("the document was not read whole");
            break;
        }
        state.SetIterationTime(got.value(QStringLiteral("ms")) / 1000.0);
        peak = std::max(peak, got.value(QStringLiteral("peak_mb")));
        anon = std::max(anon, got.value(QStringLiteral("anon_mb")));
        peakAbove = std::max(peakAbove, got.value(QStringLiteral("peak_mb")) -
                                            got.value(QStringLiteral("start_mb")));
    }
    state.counters["peak_MB"] = peak;
    state.counters["above_start_MB"] = peakAbove;
    state.counters["anon_after_MB"] = anon;
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

// Writing a whole database in one of the Save modes into memory.
void writeAll(benchmark::State& state, qint64 mode, bool fieldNameRow) {
    const ZelvobaseRef db = sampledata::makeDatabase(state.range(0));
    QByteArray out;
    for (auto _ : state) {
        out.resize(0);
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(storage::save(buf, *db, {}, {}, mode, false, fieldNameRow));
    }
    state.counters["file_MB"] = double(out.size()) / (1024.0 * 1024.0);
}

void BM_SaveZd(benchmark::State& state) {
    writeAll(state, storage::ModeDocument, false);
}

void BM_ConvertCsv(benchmark::State& state) {
    const QByteArray bytes = csvBytes(state.range(0));
    for (auto _ : state) {
        auto db = freshDb();
        const qint64 made = storage::convertDelimited(*db, bytes, storage::Encoding::Utf8,
                                                      storage::guessDelimiter(bytes))
                                .made;
        if (made < state.range(0)) {
            state.SkipWithError("the text was not converted whole");
            break;
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

void BM_ExportHtml(benchmark::State& state) {
    writeAll(state, storage::ModeHtml, true);
}

} // namespace

BENCHMARK(BM_OpenZd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZdFreshProcess)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveZd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCsv)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
