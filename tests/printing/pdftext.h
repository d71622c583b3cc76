/*
 * Runs poppler's command-line tools as child processes and parses what they print: pdfinfo for the
 * page count, pdftotext for the text of one page, and pdftoppm for a grey image of one page. Every
 * reader goes through run, which blocks for up to a minute and returns only standard output. A
 * tool that is missing or fails therefore shows up as empty text, zero pages or a null image.
 */
#pragma once
// Reading back the PDFs printing writes, through poppler's tools.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace printingtest {

// Standard error is dropped and the exit code is not read; callers judge only the text that comes
// back.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& path) {
    // pdfinfo prints a line such as "Pages:          3"; mid(6) drops "Pages:" and trimmed drops
    // the padding. With no such line the result is 0.
    for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

inline QString pdfText(const QString& path, int page) {
    // "-f" and "-l" both name the same page, so exactly one page is extracted. The output file "-"
    // sends the text to standard output, where run reads it. "-layout" keeps columns where they
    // were printed.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

// A page rendered by poppler at `dpi` dots per inch in grey.
inline QImage pageImage(const QString& pdf, int page, int dpi = 150) {
    // The stem differs per page and dpi (for example "out.pdf.page2-150"), so renders do not
    // overwrite each other. "-singlefile" makes pdftoppm write exactly stem + ".pgm", with no page
    // number added.
    const QString stem = pdf + QStringLiteral(".page%1-%2").arg(page).arg(dpi);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), pdf, stem});
    return QImage(stem + QStringLiteral(".pgm"));
}

} // namespace printingtest
