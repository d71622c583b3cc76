// Writes a deterministic sample database:
//   zelvo_sample [--zd | --csv] [--wide] RECORDS [SEED]
// By default as tab-separated text with the field names in the first line;
// --csv as Export writes CSV, with the names first;
// --zd as a document file of the records. --wide puts a Greek letter into
// every record, so no record can keep its characters one byte each.
#include "storage/document.h"
#include "tools/sampledata.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

QString widened(const QString& line) {
    QString s = line;
    s.replace(u'o', QChar(0x03BF)); // Greek small omicron
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    enum { Tab, Csv, Zd } form = Tab;
    bool wide = false;
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString o = args.takeFirst();
        if (o == QLatin1String("--zd"))
            form = Zd;
        else if (o == QLatin1String("--csv"))
            form = Csv;
        else if (o == QLatin1String("--wide"))
            wide = true;
        else
            args = {};
    }
    bool ok = !args.isEmpty() && args.size() <= 2;
    const qint64 n = ok ? args[0].toLongLong(&ok) : 0;
    quint64 seed = 1;
    if (ok && args.size() == 2) seed = args[1].toULongLong(&ok);
    if (!ok || n < 0) {
        QTextStream(stderr) << "usage: zelvo_sample [--zd | --csv] [--wide] RECORDS [SEED]\n";
        return 2;
    }
    QStringList lines = sampledata::recordLines(n, QStringLiteral("\t"), seed);
    if (wide)
        for (QString& l : lines)
            l = widened(l);

    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    if (form != Tab) {
        // The program's own writers: a document as Save writes it, CSV as Export does.
        auto db = std::make_shared<Zelvobase>();
        db->init();
        const QStringList names = sampledata::fieldNames();
        const QList<qint64> types = sampledata::fieldTypes();
        for (qsizetype f = 0; f < names.size(); ++f)
            db->addfield(0, names[f], types[f], false);
        for (const QString& l : lines)
            db->makeRecord(l, QStringLiteral("\t"));
        const bool csv = form == Csv;
        return storage::save(out, *db, {}, {}, csv ? storage::ModeCsv : storage::ModeDocument,
                             false, csv)
                   ? 0
                   : 1;
    }
    QTextStream text(&out);
    text << sampledata::fieldNames().join(QLatin1Char('\t')) << '\n';
    for (const QString& l : lines)
        text << l << '\n';
    return 0;
}
