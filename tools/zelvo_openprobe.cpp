// Opens a document in this fresh process as the document window does, up to
// the filled database and what the record list first shows, and prints how
// long that took and how much memory it needed:
//   zelvo_openprobe FILE
//   ms=<open time> peak_mb=<peak resident> start_mb=<resident before> records=<n>
// With --convert it converts a delimited text file (UTF-8, the delimiter
// guessed) as File > Convert does:
//   zelvo_openprobe --convert FILE
// With --sort-undo it then sorts every record by field F (ascending) through
// the Sort step and undoes it, and prints those times and the peak after each:
//   zelvo_openprobe --sort-undo F FILE
//   ... open_peak_mb=<peak after the open> sort_ms=<sort> undo_ms=<undo>
// A benchmark loop reuses a warm heap; a user's open pays for every new page.
#include "commands/recordcommands.h"
#include "model/parallel.h"
#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/textcodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <unistd.h>

namespace {

double residentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2) return 0;
    return double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A line of /proc/self/status in MB ("RssAnon", "RssFile").
double statusMB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key) && line.indexOf(':') == qsizetype(qstrlen(key)))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
    return 0;
}

// The peak of this process image: getrusage's maximum would include the
// parent's memory at the fork, which survives the exec.
double peakResidentMB() {
    return statusMB("VmHWM");
}

storage::ReadResult convertFile(const QString& path, Zelvobase& base) {
    storage::ReadResult r;
    const std::optional<qint64> delimiter =
        storage::guessDelimiterOfFile(path, storage::Encoding::Utf8);
    storage::DelimitedResult c;
    if (delimiter)
        c = storage::convertDelimitedFile(base, path, storage::Encoding::Utf8, *delimiter);
    else
        c.unreadable = true;
    r.ok = !c.unreadable && c.made >= 0;
    if (c.unreadable)
        r.messages.append(QStringLiteral("The file could not be read."));
    else if (!r.ok)
        r.messages.append(storage::tooLargeMessage(c.size));
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // ZELVO_THREADS=n runs the model's parallel work on n threads, as the
    // benchmarks do.
    if (const int n = qEnvironmentVariableIntValue("ZELVO_THREADS"); n > 0) parallel::setThreads(n);
    const QStringList args = app.arguments();
    const bool convert = args.size() == 3 && args[1] == QLatin1String("--convert");
    const bool sortUndo = args.size() == 4 && args[1] == QLatin1String("--sort-undo");
    if (args.size() != 2 && !convert && !sortUndo) {
        QTextStream(stderr) << "usage: zelvo_openprobe [--convert | --sort-undo FIELD] FILE\n";
        return 2;
    }
    const QString path = args.last();
    const double startMB = residentMB();

    QElapsedTimer clock;
    clock.start();
    auto base = std::make_shared<Zelvobase>();
    base->init();
    storage::ReadResult r;
    if (convert)
        r = convertFile(path, *base);
    else
        r = storage::readDocumentFile(path, base, false);
    // What the record list reads first: the highlighted rows and one screenful.
    qint64 highlighted = 0, chars = 0;
    for (qint64 p = 1; p <= base->sel.count(); ++p) {
        const qint64 nr = base->sel[p];
        if (base->record.inRange(nr) && base->record[nr] && base->record[nr]->sel()) ++highlighted;
    }
    for (qint64 p = 1; p <= std::min<qint64>(base->sel.count(), 40); ++p)
        for (qint64 f = 1; f <= base->fieldName.count(); ++f)
            chars += base->record[base->sel[p]]->valueString(f).size();
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    QTextStream out(stdout);
    if (sortUndo && r.ok) {
        const double openPeakMB = peakResidentMB();
        Document doc;
        doc.setBase(base);
        clock.start();
        recordcommands::sort(doc, {args[2].toLongLong(), 0, 0}, true);
        const double sortMs = double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        doc.undoStack().undo();
        const double undoMs = double(clock.nsecsElapsed()) / 1e6;
        out << "open_peak_mb=" << openPeakMB << " sort_ms=" << sortMs << " undo_ms=" << undoMs
            << ' ';
    }
    for (const QString& m : r.messages)
        QTextStream(stderr) << m << '\n';
    out << "ms=" << ms << " peak_mb=" << peakResidentMB() << " start_mb=" << startMB
        << " records=" << base->record.count() << " highlighted=" << highlighted
        << " shown_chars=" << chars << " anon_mb=" << statusMB("RssAnon")
        << " file_mapped_mb=" << statusMB("RssFile") << '\n';
    return r.ok ? 0 : 1;
}
