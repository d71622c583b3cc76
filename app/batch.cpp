#include "app/batch.h"

#include "app/version.h"
#include "document/document.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/outputfile.h"
#include "platform/gui/pdfjob.h"
#include "printing/printout.h"
#include "storage/delimited.h"
#include "storage/inputfile.h"

#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QTextStream>

#include <optional>

namespace batch {
namespace {

const QStringList kCommands = {QStringLiteral("--print"), QStringLiteral("--export"),
                               QStringLiteral("--convert"), QStringLiteral("--help"),
                               QStringLiteral("--version")};

// Qt's own options, which Qt takes with one dash or two ("-style Fusion",
// "--style Fusion"); a start without batch work leaves them to Qt.
const QStringList kQtOptions =
    QStringLiteral("platform platformpluginpath platformtheme plugin qmljsdebugger "
                   "qwindowgeometry qwindowicon qwindowtitle reverse session display geometry "
                   "name title visual ncols cmap nograb dograb sync style stylesheet widgetcount")
        .split(QLatin1Char(' '));

// "--" ends the options: what follows are file names, whatever they look like.
const QString kEndOfOptions = QStringLiteral("--");

const QString kUnknownOption = QStringLiteral("unknown option ");

// What stopped a command, and the file it concerns (empty when none).
struct Failure {
    QString file;
    QString cause;
};

// One line: the program, the file (unless the cause names it) and the cause.
QString line(const Failure& f) {
    QString cause = f.cause;
    cause.replace(QLatin1String("\r\n"), QLatin1String(" "));
    cause.replace(QLatin1Char('\r'), QLatin1Char(' '));
    cause.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool named = f.file.isEmpty() || f.file == QLatin1String("-") || cause.contains(f.file) ||
                       cause.contains(QFileInfo(f.file).fileName());
    return QStringLiteral("zelvodata: ") + (named ? QString() : f.file + QStringLiteral(": ")) +
           cause;
}

// Reports f and gives the exit status of a failed command: 2 for an option
// that is none, as getopt's programs give, otherwise 1.
int fail(QTextStream& err, const Failure& f) {
    err << line(f) << Qt::endl;
    return f.cause.startsWith(kUnknownOption) ? 2 : 1;
}

// A write to `out` failed. When the reader of the standard output stopped
// reading (`| head` has what it wanted), the run ends with 1 and no word, as
// quietly as a program that SIGPIPE ends; otherwise the message says why.
int writeFailed(QTextStream& err, const QString& out, const QString& message) {
    if (out == QLatin1String("-") && platform::OutputFile::standardOutputReaderGone()) return 1;
    return fail(err, {out, message});
}

// The arguments of one command: its values, options and the rest.
struct Arguments {
    QStringList values;
    QHash<QString, QString> options;
    QStringList flags;
    QStringList rest;
};

// Reads `count` values after the command, then options (those in `withValue`
// take the next argument) and anything else as the rest.
std::optional<Arguments> parse(const QStringList& args, qsizetype count,
                               const QStringList& withValue, const QStringList& flags,
                               QString* error) {
    Arguments a;
    qsizetype i = 1;
    for (; i <= count; ++i) {
        if (i >= args.size()) {
            *error = args[0] + QStringLiteral(" needs ") + QString::number(count) +
                     (count == 1 ? QStringLiteral(" file") : QStringLiteral(" arguments")) +
                     QStringLiteral(" (see --help)");
            return std::nullopt;
        }
        a.values << args[i];
    }
    for (; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (withValue.contains(arg)) {
            if (i + 1 >= args.size()) {
                *error = arg + QStringLiteral(" needs a value (see --help)");
                return std::nullopt;
            }
            a.options.insert(arg, args[++i]);
        } else if (flags.contains(arg)) {
            a.flags << arg;
        } else if (arg == kEndOfOptions) {
            a.rest << args.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1String("--"))) {
            *error = unknownOption(arg);
            return std::nullopt;
        } else {
            a.rest << arg;
        }
    }
    return a;
}

// The document at path, or the reason it is none.
std::optional<Failure> openDocument(Document& doc, const QString& path, QTextStream& err) {
    const Document::Outcome r = doc.open(path, false);
    if (!r.ok)
        return Failure{path, r.messages.isEmpty() ? QStringLiteral("It could not be read.")
                                                  : r.messages.last()};
    for (const QString& note : r.messages)
        err << line({path, note}) << Qt::endl;
    return std::nullopt;
}

// The paper named, or the locale's, as the print commands' default page.
std::optional<QPageLayout> paper(const QString& name) {
    if (name.isEmpty()) return printing::defaultPage();
    const std::pair<const char*, QPageSize::PageSizeId> known[] = {
        {"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    for (const auto& [text, id] : known)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return printing::defaultPage(id);
    return std::nullopt;
}

// The layout to print: the one named (the last of that name, letter case
// ignored, as Print finds the Standard layout), else the current one, else
// the Standard layout. The Standard layout is first made as a window opening
// the document makes it, from the record list's columns, so it can be named too.
LayoutRef layoutFor(Document& doc, const QString& name) {
    const LayoutRef current = doc.currentLayout();
    const qint64 standard = doc.buildStandardLayout(doc.storedColumnWidths());
    if (!name.isNull()) {
        const qint64 i = shownset::lastNamed(doc.layouts(), name);
        return i > 0 ? doc.layouts()[i] : nullptr;
    }
    return current ? current : doc.layouts()[standard];
}

// One file by device and inode: a link or a second path to the input is the input.
bool samePlace(const QString& a, const QString& b) {
    return storage::sameFile(a, b);
}

int print(const QStringList& args, QTextStream& err) {
    QString error;
    const auto a = parse(args, 1, {QStringLiteral("--layout"), QStringLiteral("--paper")},
                         {QStringLiteral("--labels")}, &error);
    if (!a) return fail(err, {{}, error});
    if (a->rest.size() != 1)
        return fail(err, {{}, QStringLiteral("--print needs one document (see --help)")});
    const QString out = a->values[0], path = a->rest[0];
    const auto page = paper(a->options.value(QStringLiteral("--paper")));
    if (!page)
        return fail(err, {{},
                          QStringLiteral("unknown paper ") +
                              a->options.value(QStringLiteral("--paper")) +
                              QStringLiteral(" (A4, Letter or Legal)")});
    if (samePlace(out, path))
        return fail(err, {out, QStringLiteral("is the document itself; print under another "
                                              "name.")});

    Document doc;
    if (const auto f = openDocument(doc, path, err)) return fail(err, *f);
    const QString wanted = a->options.contains(QStringLiteral("--layout"))
                               ? a->options.value(QStringLiteral("--layout"))
                               : QString();
    const LayoutRef l = layoutFor(doc, wanted);
    if (!l)
        return fail(err, {path, QStringLiteral("it has no layout named '") + wanted +
                                    QStringLiteral("'.")});
    if (const QString why = printing::refusal(*l); !why.isEmpty()) return fail(err, {path, why});

    platform::PdfSetup setup(*page);
    setup.setWideLayout(platform::WideLayout::FitWidth);
    const bool labels = a->flags.contains(QStringLiteral("--labels"));
    std::optional<printing::PagePrintout> pages;
    std::optional<printing::LabelPrintout> sheets;
    if (labels) {
        sheets.emplace(doc, *l, setup, printing::LabelChoice{0, true, 0});
        if (sheets->labels() < 1)
            return fail(err, {path, QStringLiteral("it shows no records to print as labels.")});
        if (sheets->tooWide())
            err << line({path, QStringLiteral("Attention: Label is wider than page. Some data may "
                                              "be missing.")})
                << Qt::endl;
    } else {
        pages.emplace(doc, *l, setup);
    }

    platform::PdfOptions options;
    options.title = Globals::withoutZd(doc.db().dbname);
    options.creator = QStringLiteral("ZelvoData ") + version::number();
    platform::PdfJob job(out, *page, options);
    if (!job.started()) return writeFailed(err, out, writeFailureMessage(out, job.errorString()));
    // Pages the output refused (a full disk) end the job at once.
    const printing::PageDone going = [&job](qint64) { return !job.pageFailed(); };
    if (labels)
        sheets->draw(job.graphics(), {}, going);
    else
        pages->draw(job.graphics(), {}, going);
    if (!job.finish()) return writeFailed(err, out, writeFailureMessage(out, job.errorString()));
    return 0;
}

int exportTo(const QStringList& args, QTextStream& err) {
    QString error;
    const auto a = parse(args, 2, {}, {}, &error);
    if (!a) return fail(err, {{}, error});
    if (a->rest.size() != 1)
        return fail(err, {{}, QStringLiteral("--export needs one document (see --help)")});
    const QString format = a->values[0].toLower(), out = a->values[1], path = a->rest[0];
    qint64 mode;
    if (format == QLatin1String("tab"))
        mode = storage::ModeTabText;
    else if (format == QLatin1String("html"))
        mode = storage::ModeHtml;
    else if (format == QLatin1String("csv"))
        mode = storage::ModeCsv;
    else
        return fail(err, {{},
                          QStringLiteral("unknown export format ") + a->values[0] +
                              QStringLiteral(" (tab, html or csv)")});
    if (samePlace(out, path))
        return fail(err, {out, QStringLiteral("is the document itself; export under another "
                                              "name.")});
    Document doc;
    if (const auto f = openDocument(doc, path, err)) return fail(err, *f);
    // With the field names first, so a conversion with --header gives them back.
    const Document::Outcome r = doc.exportTo(out, mode, false, true);
    if (!r.ok)
        return writeFailed(err, out,
                           r.messages.isEmpty() ? QStringLiteral("could not be written.")
                                                : r.messages.last());
    return 0;
}

int convert(const QStringList& args, QTextStream& err) {
    QString error;
    const auto a = parse(
        args, 2,
        {QStringLiteral("--delimiter"), QStringLiteral("--encoding"), QStringLiteral("--quotes")},
        {QStringLiteral("--header")}, &error);
    if (!a) return fail(err, {{}, error});
    if (!a->rest.isEmpty())
        return fail(err, {{},
                          QStringLiteral("unexpected argument ") + a->rest[0] +
                              QStringLiteral(" (see --help)")});
    const QString in = a->values[0], out = a->values[1];

    storage::Encoding encoding = storage::Encoding::Utf8;
    const QString enc = a->options.value(QStringLiteral("--encoding"), QStringLiteral("utf8"));
    if (enc.compare(QLatin1String("macroman"), Qt::CaseInsensitive) == 0)
        encoding = storage::Encoding::MacRoman;
    else if (enc.compare(QLatin1String("utf8"), Qt::CaseInsensitive) != 0)
        return fail(err, {{},
                          QStringLiteral("unknown encoding ") + enc +
                              QStringLiteral(" (utf8 or macroman)")});

    storage::Quotes quotes = storage::Quotes::Csv;
    const QString q = a->options.value(QStringLiteral("--quotes"), QStringLiteral("csv"));
    if (q.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        quotes = storage::Quotes::None;
    else if (q.compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return fail(err, {{}, QStringLiteral("--quotes must be csv or none, not ") + q});

    std::optional<qint64> delimiter;
    if (a->options.contains(QStringLiteral("--delimiter"))) {
        const QString d = a->options.value(QStringLiteral("--delimiter"));
        if (d.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0 || d == QLatin1String("\\t"))
            delimiter = storage::kTab;
        else if (d == QLatin1String("\""))
            return fail(err, {{},
                              QStringLiteral("the delimiter cannot be the double quote, which "
                                             "quotes values")});
        else if (d == QLatin1String("\n") || d == QLatin1String("\r"))
            return fail(err, {{},
                              QStringLiteral("the delimiter cannot be a line break, which ends "
                                             "records")});
        else if (d.size() == 1)
            delimiter = d[0].unicode();
        else
            return fail(err, {{},
                              QStringLiteral("the delimiter must be one character or "
                                             "\"tab\", not ") +
                                  d});
    }

    // Anything but a regular file (a FIFO, a device) is refused as Convert refuses it.
    if (const QString why = storage::checkInputFile(in); !why.isEmpty())
        return fail(err, {in, why});
    if (samePlace(out, in))
        return fail(err, {out, QStringLiteral("is the text itself; convert under another name.")});
    QString unread;
    if (!delimiter) delimiter = storage::guessDelimiterOfFile(in, encoding, quotes, &unread);
    if (!delimiter) return fail(err, {in, unread});

    auto base = std::make_shared<Zelvobase>();
    base->init();
    const storage::DelimitedResult r = storage::convertDelimitedFile(
        *base, in, encoding, *delimiter, a->flags.contains(QStringLiteral("--header")), {}, quotes);
    if (const QString why = storage::conversionFailureMessage(in, r); !why.isEmpty())
        return fail(err, {in, why});
    for (const QString& note : storage::conversionNotes(QFileInfo(in).fileName(), r, true))
        err << line({in, note}) << Qt::endl;

    Document doc;
    doc.setBase(base);
    // Named after its file, as Save names a document; on the standard output
    // it keeps the name a converted document has in the window.
    if (out != QLatin1String("-")) doc.setDatabaseName(QFileInfo(out).fileName());
    const Document::Outcome saved = doc.save(out);
    if (!saved.ok)
        return writeFailed(err, out,
                           saved.messages.isEmpty() ? QStringLiteral("could not be written.")
                                                    : saved.messages.last());
    return 0;
}

} // namespace

bool wanted(const QStringList& args) {
    for (const QString& a : args) {
        if (a == kEndOfOptions) return false;
        if (kCommands.contains(a)) return true;
    }
    return false;
}

QString unknownOption(const QString& arg) {
    return kUnknownOption + arg + QStringLiteral(" (see zelvodata --help)");
}

QString firstUnknownOption(const QStringList& args) {
    for (const QString& a : args) {
        if (a == kEndOfOptions) break;
        if (!a.startsWith(QLatin1String("--"))) continue;
        if (a == QLatin1String("--quit-after-paint") || kCommands.contains(a)) continue;
        // Qt's options may carry their value after "=".
        if (!kQtOptions.contains(a.mid(2).section(QLatin1Char('='), 0, 0))) return a;
    }
    return QString();
}

QString usage() {
    return QStringLiteral(
        "Usage: zelvodata [DOCUMENT.zd ...]\n"
        "       zelvodata --print OUT.pdf [--layout NAME] [--labels] [--paper A4|Letter|Legal] "
        "DOCUMENT.zd\n"
        "       zelvodata --export tab|html|csv OUT DOCUMENT.zd\n"
        "       zelvodata --convert IN OUT.zd [--delimiter CHAR] [--encoding utf8|macroman] "
        "[--quotes csv|none] [--header]\n"
        "       zelvodata --help | --version\n"
        "\n"
        "Without a command the program opens the documents named in its windows.\n"
        "The commands need no display and open no window:\n"
        "  --print     prints the document's records into a PDF file through its current layout\n"
        "              (or the one named), or as labels; the paper is the locale's unless\n"
        "              given; a layout wider than the page is fitted to its width.\n"
        "  --export    writes the records with their field names first as tab-separated text,\n"
        "              an HTML table or CSV.\n"
        "  --convert   makes a document of delimited text: the delimiter is guessed unless\n"
        "              given (a character but the double quote, or \"tab\"), the text read\n"
        "              as UTF-8 unless told; a double quote starting a value quotes it as in\n"
        "              CSV unless --quotes none makes every quote a character; --header takes\n"
        "              the first line's values as the field names.\n"
        "Each exits with 0 on success and 1 with a message otherwise, 2 for an unknown option.\n"
        "An earlier file of the output's name is replaced only when the new one was written\n"
        "whole; a FIFO or device is written straight through, and - is the standard output.\n"
        "-- ends the options: what follows are file names (or write ./--name.zd).\n");
}

int run(const QStringList& args, QTextStream& out, QTextStream& err) {
    // A FIFO named as the output waits for its reader, as a shell's redirection does.
    platform::OutputFile::setWaitForReader(true);
    qsizetype at = -1;
    for (qsizetype i = 0; i < args.size() && at < 0; ++i)
        if (kCommands.contains(args[i])) at = i;
    if (at < 0) return fail(err, {{}, QStringLiteral("nothing to do (see --help)")});
    if (const QString bad = firstUnknownOption(args.mid(0, at)); !bad.isEmpty())
        return fail(err, {{}, unknownOption(bad)});
    if (at > 0)
        return fail(err, {{},
                          QStringLiteral("the command comes first: ") + args[at] +
                              QStringLiteral(" (see --help)")});
    const QString& command = args[0];
    if (command == QLatin1String("--help")) return out << usage(), 0;
    if (command == QLatin1String("--version")) return out << version::shortVersion() << Qt::endl, 0;
    if (command == QLatin1String("--print")) return print(args, err);
    if (command == QLatin1String("--export")) return exportTo(args, err);
    return convert(args, err);
}

} // namespace batch
