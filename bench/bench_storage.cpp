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

#include <algorithm>
#include <optional>
#include <vector>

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

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The values of a "key=value key=value" line.
QHash<QString, double> fieldsOf(const QByteArray& line) {
    QHash<QString, double> got;
    for (const QByteArray& item : line.trimmed().split(' ')) {
        const qsizetype eq = item.indexOf('=');
        if (eq > 0) got.insert(QString::fromUtf8(item.left(eq)), item.mid(eq + 1).toDouble());
    }
    return got;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One start of the real program on the document, until its record list is
// first painted: wall time and peak memory, from a small launcher.
std::optional<QHash<QString, double>> startProgram(const QString& document) {
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    launcher.setProcessEnvironment(env);
    // Another build of the program (the one before a change, say) may stand in.
    const QString program =
        qEnvironmentVariable("ZELVO_BENCH_PROGRAM", QStringLiteral(ZELVO_PROGRAM));
    launcher.start(QStringLiteral(ZELVO_STARTPROBE),
                   {program, QStringLiteral("--quit-after-paint"), document});
    if (!launcher.waitForFinished(600000) || launcher.exitCode() != 0) return std::nullopt;
    QHash<QString, double> got = fieldsOf(launcher.readAllStandardOutput());
    if (got.value(QStringLiteral("status"), -1) != 0) return std::nullopt;
    return got;
}

// The open as a user meets it: the real program is started on the document
// and quits right after its record list is first painted. Reported are the
// time and the peak memory above a start on a document of three records, in
// the same iteration, so what the program needs to start at all drops out.
void BM_OpenZdFreshProcess(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fresh.zd"));
    const QString tiny = dir.filePath(QStringLiteral("Tiny.zd"));
    const QByteArray bytes = documentBytes(state.range(0));
    if (!writeFile(path, bytes) || !writeFile(tiny, documentBytes(3))) {
        state.SkipWithError("the documents could not be written");
        return;
    }
    std::vector<double> ms, mb, emptyMs, emptyMb;
    for (auto _ : state) {
        const auto empty = startProgram(tiny);
        const auto full = startProgram(path);
        if (!empty || !full) {
            state.SkipWithError("the program did not show its record list");
            break;
        }
        const double above = full->value(QStringLiteral("ms")) - empty->value(QStringLiteral("ms"));
        state.SetIterationTime(std::max(above, 0.0) / 1000.0);
        ms.push_back(above);
        mb.push_back(full->value(QStringLiteral("peak_mb")) -
                     empty->value(QStringLiteral("peak_mb")));
        emptyMs.push_back(empty->value(QStringLiteral("ms")));
        emptyMb.push_back(empty->value(QStringLiteral("peak_mb")));
    }
    const double fileMB = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["above_start_MB"] = median(mb);
    state.counters["file_MB"] = fileMB;
    state.counters["x_file"] = median(mb) / fileMB;
    state.counters["empty_start_ms"] = median(emptyMs);
    state.counters["empty_start_MB"] = median(emptyMb);
}

// The open alone (zelvo_openprobe: the reader and what the list reads
// first, in a process of its own, without the window).
void BM_OpenZdProbe(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fresh.zd"));
    const QByteArray bytes = documentBytes(state.range(0));
    if (!writeFile(path, bytes)) {
        state.SkipWithError("the document could not be written");
        return;
    }
    std::vector<double> above;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QStringLiteral(ZELVO_OPENPROBE), {path});
        if (!probe.waitForFinished(600000) || probe.exitCode() != 0) {
            state.SkipWithError("the probe failed");
            break;
        }
        const QHash<QString, double> got = fieldsOf(probe.readAllStandardOutput());
        if (qint64(got.value(QStringLiteral("records"))) != state.range(0)) {
            state.SkipWithError("the document was not read whole");
            break;
        }
        state.SetIterationTime(got.value(QStringLiteral("ms")) / 1000.0);
        above.push_back(got.value(QStringLiteral("peak_mb")) -
                        got.value(QStringLiteral("start_mb")));
    }
    state.counters["above_start_MB"] = median(above);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

// A header of n field lines and one short record.
void BM_OpenZdManyFields(benchmark::State& state) {
    QByteArray bytes = "ZeDa0.6\r";
    for (qint64 k = 1; k <= state.range(0); ++k)
        bytes += "<w.field" + QByteArray::number(k) + ">f" + QByteArray::number(k) + "\t0\t0\r";
    bytes += QByteArray("\1a\tb\0", 5);
    for (auto _ : state) {
        auto db = freshDb();
        const storage::ReadResult r =
            storage::readDocument(bytes, QStringLiteral("Fields.zd"), db, false);
        if (!r.ok || db->fieldName.count() != state.range(0)) {
            state.SkipWithError("the header was not read whole");
            break;
        }
    }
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
        const qint64 made =
            storage::convertDelimited(*db, bytes, storage::Encoding::Utf8,
                                      storage::guessDelimiter(bytes, storage::Encoding::Utf8))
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
BENCHMARK(BM_OpenZdProbe)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZdManyFields)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveZd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCsv)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
