// Writes a deterministic sample database as tab-separated text, the field
// names in the first line: zelvo_sample RECORDS [SEED]
#include "tools/sampledata.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() >= 2;
    const qint64 n = ok ? args[1].toLongLong(&ok) : 0;
    quint64 seed = 1;
    if (ok && args.size() >= 3) seed = args[2].toULongLong(&ok);
    if (!ok || n < 0 || args.size() > 3) {
        QTextStream(stderr) << "usage: zelvo_sample RECORDS [SEED]\n";
        return 2;
    }
    QTextStream out(stdout);
    out << sampledata::fieldNames().join(QLatin1Char('\t')) << '\n';
    for (const QString& line : sampledata::recordLines(n, QStringLiteral("\t"), seed))
        out << line << '\n';
    return 0;
}
