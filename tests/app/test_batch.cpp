// The batch commands through the real program, started as a shell would start
// it without a display: exit status, the one line on stderr, and the files.

#include "document/document.h"
#include "tests/printing/pdftext.h"
#include "tests/support/streamreaders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using printingtest::pdfPages;
using printingtest::pdfText;

namespace {

struct Result {
    int status = -1;
    QString out, err;
    QByteArray outBytes; // what a PDF or document on the standard output needs
};

class Batch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The largest file the program may write, in bytes (0: no limit): a file
    // that would grow larger is cut short there, as on a disk that is full.
    rlim_t fileSizeLimit = 0;

    QString path(const QString& name) const { return dir.filePath(name); }

    // The program with no display of any kind, from the folder of the files.
    // unprivileged: run as nobody when the test runs as root, whom no folder
    // permission stops (the folder of the files is then opened to everyone).
    Result zelvodata(const QStringList& args, bool unprivileged = false,
                     const QString& command = QStringLiteral(ZELVO_PROGRAM)) const {
        QProcess program;
        const bool asNobody = unprivileged && ::geteuid() == 0;
        if (asNobody) {
            QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup);
            QDir(dir.path()).mkpath(QStringLiteral("cache"));
            QFile::setPermissions(path(QStringLiteral("cache")), QFileDevice::Permissions(0x7777));
        }
        const rlim_t sizeLimit = fileSizeLimit;
        if (asNobody || sizeLimit > 0)
            program.setChildProcessModifier([asNobody, sizeLimit] {
                if (sizeLimit > 0) {
                    // A write past the limit then fails as on a full disk.
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{};
                    ::getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = sizeLimit;
                    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(98);
                }
                if (asNobody &&
                    (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                    ::_exit(99);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(command, args);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            ADD_FAILURE() << "still running after a minute";
        }
        Result r;
        r.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        r.outBytes = program.readAllStandardOutput();
        r.out = QString::fromLocal8Bit(r.outBytes);
        r.err = QString::fromLocal8Bit(program.readAllStandardError());
        return r;
    }

    // A document of ten fields F1..F10 whose values say where they stand
    // ("r3f7"), with a layout "Labels" (field 1 in a 180 x 72 label) besides
    // the Standard one, which is current.
    void writeDocument(const QString& name, int records) {
        Document doc;
        auto base = std::make_shared<Zelvobase>();
        base->init();
        for (int f = 1; f <= 10; ++f)
            base->addfield(f, QStringLiteral("F%1").arg(f), 0, false);
        for (int r = 1; r <= records; ++r) {
            QStringList values;
            for (int f = 1; f <= 10; ++f)
                values << QStringLiteral("r%1f%2").arg(r).arg(f);
            base->makeRecord(values.join(u'\t'), QStringLiteral("\t"));
        }
        doc.setBase(base);
        auto standard = std::make_shared<Layout>();
        standard->initStandard(doc.base(), {});
        standard->name = QStringLiteral("Standard");
        auto labels = std::make_shared<Layout>();
        labels->initEmpty(doc.base());
        labels->name = QStringLiteral("Labels");
        labels->width = 180;
        labels->detailheight = 72;
        auto f = std::make_shared<FieldObject>();
        f->init(doc.base(), 1, 0, 0, 170);
        f->area = AreaDetail;
        labels->lo.append(f);
        doc.layouts().append(standard);
        doc.layouts().append(labels);
        doc.setCurrentLayoutIndex(1);
        ASSERT_TRUE(doc.save(path(name)).ok);
    }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The field names and the records of a document the program wrote.
    struct Contents {
        QStringList fields;
        QList<QStringList> records;
    };
    Contents contentsOf(const QString& name) const {
        Document doc;
        Contents c;
        if (!doc.open(path(name), false).ok) {
            ADD_FAILURE() << name.toStdString() << " could not be opened";
            return c;
        }
        for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f)
            c.fields << doc.db().fieldName[f];
        for (qint64 i = 1; i <= doc.db().record.count(); ++i) {
            QStringList values;
            for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f)
                values << doc.db().record[i]->value(f).toString();
            c.records << values;
        }
        return c;
    }

    // A failure: status 1, and one line on stderr that names the file and says
    // what is wrong.
    static void expectFailure(const Result& r, const QString& file, const QString& cause) {
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zelvodata: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(cause, Qt::CaseInsensitive)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
};

QString fieldsOf(const QString& page, int r) {
    QStringList out;
    for (int f = 1; f <= 10; ++f)
        if (page.contains(QRegularExpression(QStringLiteral("\\br%1f%2\\b").arg(r).arg(f))))
            out << QString::number(f);
    return out.join(u' ');
}

} // namespace

TEST_F(Batch, HelpAndVersion) {
    const Result help = zelvodata({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const char* s : {"--print OUT.pdf", "--export tab|html|csv", "--convert IN OUT.zd",
                          "--layout NAME", "--labels", "--paper A4|Letter|Legal", "--delimiter",
                          "--encoding utf8|macroman", "--quotes csv|none", "--header"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(s))) << s;
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    const Result version = zelvodata({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("ZelvoData 0.75\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
}

TEST_F(Batch, PrintsTheCurrentLayoutFittedToThePaper) {
    writeDocument(QStringLiteral("ten.zd"), 60);
    const Result r = zelvodata({"--print", "out.pdf", "--paper", "Letter", "ten.zd"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const QString out = path(QStringLiteral("out.pdf"));
    EXPECT_EQ(
        printingtest::run(QStringLiteral("pdfinfo"), {out}).contains(QStringLiteral("612 x 792")),
        true);
    ASSERT_EQ(pdfPages(out), 2) << "52 records a fitted page";
    EXPECT_EQ(fieldsOf(pdfText(out, 1), 1), QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
    EXPECT_EQ(fieldsOf(pdfText(out, 2), 60), QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
}

TEST_F(Batch, PrintsANamedLayoutAsLabelsOnTheChosenPaper) {
    writeDocument(QStringLiteral("ten.zd"), 40);
    const Result r = zelvodata(
        {"--print", "labels.pdf", "--layout", "labels", "--labels", "--paper", "Legal", "ten.zd"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString out = path(QStringLiteral("labels.pdf"));
    EXPECT_TRUE(
        printingtest::run(QStringLiteral("pdfinfo"), {out}).contains(QStringLiteral("612 x 1008")));
    // Legal with half-inch margins: 3 labels across, 13 rows: 39 a sheet.
    ASSERT_EQ(pdfPages(out), 2);
    EXPECT_TRUE(pdfText(out, 1).contains(QStringLiteral("r39f1")));
    EXPECT_TRUE(pdfText(out, 2).contains(QStringLiteral("r40f1")));
    EXPECT_FALSE(pdfText(out, 1).contains(QStringLiteral("r1f2"))) << "the label's field only";
}

// A document converted from text has no layouts yet; the Standard layout a
// window shows it through prints by that name, and without a name, as
// Print does from the record list. The document itself stays as it was.
TEST_F(Batch, PrintsTheStandardLayoutOfAConvertedDocument) {
    writeFile(QStringLiteral("people.csv"), "Name,City\nAnn,Rome\nBob,Oslo\n");
    const Result converted = zelvodata({"--convert", "people.csv", "people.zd", "--header"});
    ASSERT_EQ(converted.status, 0) << converted.err.toStdString();
    const QByteArray doc = readFile(QStringLiteral("people.zd"));
    const QList<QStringList> ways = {{"--layout", "Standard"}, {"--layout", "STANDARD"}, {}};
    for (const QStringList& way : ways) {
        SCOPED_TRACE(way.join(u' ').toStdString());
        QFile::remove(path(QStringLiteral("out.pdf")));
        const Result r =
            zelvodata(QStringList{"--print", "out.pdf"} + way + QStringList{"people.zd"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QString out = path(QStringLiteral("out.pdf"));
        ASSERT_EQ(pdfPages(out), 1);
        const QStringList words = pdfText(out, 1).simplified().split(u' ');
        EXPECT_EQ(words, QStringList({"Name", "City", "Ann", "Rome", "Bob", "Oslo"}));
    }
    EXPECT_EQ(readFile(QStringLiteral("people.zd")), doc);
}

TEST_F(Batch, PrintRefusesWhatItCannotPrint) {
    writeDocument(QStringLiteral("ten.zd"), 3);
    writeFile(QStringLiteral("notes.txt"), "just some text\n");
    writeFile(QStringLiteral("kept.pdf"), "an earlier printout");
    const struct {
        const char* what;
        QStringList args;
        const char* file;
        const char* cause;
    } cases[] = {
        {"not a document",
         {"--print", "kept.pdf", "notes.txt"},
         "notes.txt",
         "not a ZelvoData file"},
        {"a missing document", {"--print", "kept.pdf", "gone.zd"}, "gone.zd", "could not be read"},
        {"no such layout",
         {"--print", "kept.pdf", "--layout", "Nope", "ten.zd"},
         "ten.zd",
         "no layout named 'Nope'"},
        {"an unwritable output",
         {"--print", "no/such/folder/out.pdf", "ten.zd"},
         "no/such/folder/out.pdf",
         "could not be written"},
        {"the document itself", {"--print", "ten.zd", "ten.zd"}, "ten.zd", "document itself"},
        {"an unknown paper",
         {"--print", "kept.pdf", "--paper", "A3", "ten.zd"},
         "A3",
         "unknown paper"},
        {"no document", {"--print", "kept.pdf"}, "--print", "one document"},
    };
    const QByteArray doc = readFile(QStringLiteral("ten.zd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailure(zelvodata(c.args), QString::fromLatin1(c.file), QString::fromLatin1(c.cause));
        EXPECT_EQ(readFile(QStringLiteral("kept.pdf")), QByteArray("an earlier printout"));
    }
    EXPECT_EQ(readFile(QStringLiteral("ten.zd")), doc);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"kept.pdf", "notes.txt", "ten.zd"}))
        << "no other file left behind";
}

TEST_F(Batch, ExportsAsTheMenuDoes) {
    writeDocument(QStringLiteral("ten.zd"), 2);
    for (const char* format : {"tab", "html", "csv"}) {
        SCOPED_TRACE(format);
        const QString out = QStringLiteral("out.") + QString::fromLatin1(format);
        const Result r = zelvodata({"--export", format, out, "ten.zd"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // The same bytes as the document's own export with the field names first.
        Document doc;
        ASSERT_TRUE(doc.open(path(QStringLiteral("ten.zd")), false).ok);
        const QString expected = path(QStringLiteral("expected.") + QString::fromLatin1(format));
        const qint64 mode = QByteArray(format) == "tab" ? 1 : QByteArray(format) == "html" ? 2 : 3;
        ASSERT_TRUE(doc.exportTo(expected, mode, false, true).ok);
        EXPECT_EQ(readFile(out), readFile(QFileInfo(expected).fileName()));
    }
    EXPECT_TRUE(readFile(QStringLiteral("out.csv"))
                    .startsWith("F1,F2,F3,F4,F5,F6,F7,F8,F9,F10\r\nr1f1,r1f2,"));
    EXPECT_TRUE(readFile(QStringLiteral("out.html")).contains("<td>r2f10</td>"));
    // Lines of tab text end with LF, as the system's tools read them.
    EXPECT_TRUE(readFile(QStringLiteral("out.tab")).startsWith("F1\tF2\t"));
    EXPECT_EQ(readFile(QStringLiteral("out.tab")).count('\n'), 3);
    EXPECT_EQ(readFile(QStringLiteral("out.tab")).count('\r'), 0);
    // So do an HTML page's.
    EXPECT_TRUE(readFile(QStringLiteral("out.html")).endsWith("</TABLE>\n</BODY>\n</HTML>\n"));
    EXPECT_EQ(readFile(QStringLiteral("out.html")).count('\r'), 0);

    writeFile(QStringLiteral("kept.csv"), "earlier");
    expectFailure(zelvodata({"--export", "xls", "kept.csv", "ten.zd"}), "xls",
                  "unknown export format");
    expectFailure(zelvodata({"--export", "csv", "kept.csv", "missing.zd"}), "missing.zd",
                  "could not be read");
    expectFailure(zelvodata({"--export", "csv", "no/folder/x.csv", "ten.zd"}), "x.csv",
                  "could not be written");
    EXPECT_EQ(readFile(QStringLiteral("kept.csv")), QByteArray("earlier"));
}

// A document that was damaged is said to be so on stderr, in the line the
// window shows; the output of what could be read is still written.
TEST_F(Batch, ADamagedDocumentIsSaidAndItsOutputWritten) {
    writeDocument(QStringLiteral("ten.zd"), 3);
    QByteArray bytes = readFile(QStringLiteral("ten.zd"));
    ASSERT_TRUE(bytes.contains("r2f5"));
    bytes.replace("r2f5", QByteArray("r2\0"
                                     "5",
                                     4));
    writeFile(QStringLiteral("ten.zd"), bytes);
    const Result r = zelvodata({"--export", "csv", "out.csv", "ten.zd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "zelvodata: The file ten.zd is damaged: record 2 and 1 other hold fewer "
                     "values than the document has fields. Their missing values were left "
                     "empty.\n");
    const QByteArray csv = readFile(QStringLiteral("out.csv"));
    EXPECT_EQ(csv.count("\r\n"), 5) << "the names and four records";
    EXPECT_TRUE(csv.contains("\r\nr2f1,r2f2,r2f3,r2f4,r2,,,,,\r\n5,r2f6,")) << csv.toStdString();
}

TEST_F(Batch, ConvertsDelimitedTextIntoADocument) {
    writeFile(QStringLiteral("people.csv"),
              "Name;Town\r\nAda;London\r\n\"Zo\xc3\xab\";\"Z\xc3\xbcrich; CH\"\r\n");
    writeFile(QStringLiteral("roman.txt"), "caf\x8e\tna\x95ve\n");
    const struct {
        const char* what;
        QStringList args;
        QStringList fields;
        QStringList firstRecord;
        qint64 records;
    } cases[] = {
        {"header, guessed delimiter",
         {"--convert", "people.csv", "people.zd", "--header"},
         {"Name", "Town"},
         {"Ada", "London"},
         2},
        {"no header",
         {"--convert", "people.csv", "plain.zd"},
         {"field 1", "field 2"},
         {"Name", "Town"},
         3},
        {"a delimiter given",
         {"--convert", "people.csv", "comma.zd", "--delimiter", ","},
         {"field 1"},
         {"Name;Town"},
         3},
        {"Mac Roman, tab",
         {"--convert", "roman.txt", "roman.zd", "--encoding", "macroman", "--delimiter", "tab"},
         {"field 1", "field 2"},
         {"café", "naïve"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = zelvodata(c.args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        Document doc;
        const QString out = path(c.args[2]);
        ASSERT_TRUE(doc.open(out, false).ok);
        EXPECT_EQ(doc.db().dbname, c.args[2]);
        QStringList fields;
        for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f)
            fields << doc.db().fieldName[f];
        EXPECT_EQ(fields, c.fields);
        ASSERT_EQ(doc.db().record.count(), c.records);
        QStringList first;
        for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f)
            first << doc.db().record[1]->value(f).toString();
        EXPECT_EQ(first, c.firstRecord);
    }

    writeFile(QStringLiteral("kept.zd"), "earlier");
    expectFailure(zelvodata({"--convert", "absent.csv", "kept.zd"}), "absent.csv",
                  "could not be read");
    expectFailure(zelvodata({"--convert", "people.csv", "kept.zd", "--encoding", "latin9"}),
                  "latin9", "unknown encoding");
    expectFailure(zelvodata({"--convert", "people.csv", "no/folder/x.zd"}), "x.zd",
                  "could not be written");
    EXPECT_EQ(readFile(QStringLiteral("kept.zd")), QByteArray("earlier"));
}

// A tab list whose texts hold stray quotes: read as in CSV only a quote that
// starts a value quotes it, and what the conversion changed inside quotes is
// said on stderr; with --quotes none every quote is a character.
TEST_F(Batch, ConvertReadsQuotesAsInCsvOrAsCharacters) {
    writeFile(QStringLiteral("list.tsv"),
              "a\t5\" disk, \"new\"\nb\t\"quoted\tvalue\"\nc\t\"x\r\ny\"\n");
    const QList<QStringList> asInCsv = {
        {"a", "5\" disk, \"new\""}, {"b", "quoted  value"}, {"c", "x\ny"}};
    const QStringList notes = {
        "zelvodata: list.tsv: 1 Tab inside a value became two blanks; no value can hold a Tab.",
        "zelvodata: list.tsv: 1 line break inside a quoted value was CR LF or CR and became LF; "
        "values hold line breaks as LF.",
        "zelvodata: list.tsv: 1 value holds line breaks (a quoted value over several lines)."};
    const struct {
        const char* what;
        QStringList options;
        QList<QStringList> records;
        QStringList notes;
    } cases[] = {
        {"as in CSV, the default", {}, asInCsv, notes},
        {"as in CSV, said so", {"--quotes", "csv"}, asInCsv, notes},
        {"quotes mean nothing",
         {"--quotes", "none"},
         {{"a", "5\" disk, \"new\"", ""},
          {"b", "\"quoted", "value\""},
          {"c", "\"x", ""},
          {"y\"", "", ""}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path(QStringLiteral("list.zd")));
        const Result r = zelvodata(QStringList({"--convert", "list.tsv", "list.zd"}) + c.options);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, c.notes.isEmpty() ? QString() : c.notes.join(u'\n') + u'\n');
        EXPECT_EQ(contentsOf(QStringLiteral("list.zd")).records, c.records);
    }
    expectFailure(zelvodata({"--convert", "list.tsv", "list2.zd", "--quotes", "excel"}), "excel",
                  "--quotes must be csv or none");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("list2.zd"))));
}

// The walk's files on the command line: a Tab in a comma file stays in its
// value, records longer than the first line of names are told of, and the
// double quote or a line break as the delimiter is refused.
TEST_F(Batch, ConvertKeepsTabsInValuesAndTellsOfAddedFields) {
    writeFile(QStringLiteral("walk.csv"),
              "Name,Note,Count\r\nBob,plain,3\r\nAnn,tab\there,4\r\nCid,\"q\tq\",5\r\n");
    writeFile(QStringLiteral("long.csv"),
              "Name,Town,Age\nAnn,Rome,31\nBob,Oslo,40,extra\nCid,Lima,22,x,y\nDan,Kyiv,50,z\n");
    const struct {
        const char* what;
        QStringList args;
        QStringList fields;
        qint64 record;
        QStringList values;
        QString err;
    } cases[] = {
        {"a Tab in a comma file",
         {"--convert", "walk.csv", "walk.zd"},
         {"field 1", "field 2", "field 3"},
         3,
         {"Ann", "tab  here", "4"},
         "zelvodata: walk.csv: 2 Tabs inside values became two blanks each; no value can hold a "
         "Tab.\n"},
        {"with the delimiter given",
         {"--convert", "walk.csv", "walk2.zd", "--delimiter", ",", "--header"},
         {"Name", "Note", "Count"},
         2,
         {"Ann", "tab  here", "4"},
         "zelvodata: walk.csv: 2 Tabs inside values became two blanks each; no value can hold a "
         "Tab.\n"},
        {"records longer than the names",
         {"--convert", "long.csv", "long.zd", "--header"},
         {"Name", "Town", "Age", "field 4", "field 5"},
         3,
         {"Cid", "Lima", "22", "x", "y"},
         "zelvodata: long.csv: 3 records hold more values than the first line names; the fields "
         "\"field 4\" and \"field 5\" were added for them.\n"},
        {"without --header the first line is a record",
         {"--convert", "long.csv", "long2.zd"},
         {"field 1", "field 2", "field 3", "field 4", "field 5"},
         4,
         {"Cid", "Lima", "22", "x", "y"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = zelvodata(c.args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, c.err);
        Document doc;
        ASSERT_TRUE(doc.open(path(c.args[2]), false).ok);
        QStringList fields, values;
        for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f) {
            fields << doc.db().fieldName[f];
            values << doc.db().record[c.record]->value(f).toString();
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(values, c.values);
    }

    for (const char* d : {"\"", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(d).toHex().toStdString());
        const Result r = zelvodata({"--convert", "walk.csv", "refused.zd", "--delimiter", d});
        expectFailure(r, "delimiter", "the delimiter cannot be");
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("refused.zd"))));
    }
    EXPECT_EQ(zelvodata({"--convert", "walk.csv", "q.zd", "--delimiter", "\""}).err,
              "zelvodata: the delimiter cannot be the double quote, which quotes values\n");
}

// A FIFO would block the read for ever, and a conversion over its own text
// would replace what the user had with the document.
TEST_F(Batch, ConvertRefusesAFifoAndItsOwnText) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    expectFailure(zelvodata({"--convert", "pipe.csv", "pipe.zd"}), "pipe.csv",
                  "is not a regular file.");
    const QByteArray text = "Name;Town\r\nAda;London\r\n";
    writeFile(QStringLiteral("people.csv"), text);
    expectFailure(zelvodata({"--convert", "people.csv", "people.csv"}), "people.csv",
                  "is the text itself");
    EXPECT_EQ(readFile(QStringLiteral("people.csv")), text);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              QStringList({"people.csv", "pipe.csv"}))
        << "no document left behind";
}

// No command writes over its input, however the output names it: the same
// name, a symbolic link, a hard link or a path through another folder are all
// the same file (device and inode).
TEST_F(Batch, NoCommandWritesOverItsInput) {
    writeDocument(QStringLiteral("ten.zd"), 3);
    const QByteArray text = "Name;Town\r\nAda;London\r\n";
    writeFile(QStringLiteral("people.csv"), text);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const char* input : {"ten.zd", "people.csv"}) {
        const QByteArray in = QFile::encodeName(path(QString::fromLatin1(input)));
        const QString stem = QFileInfo(QString::fromLatin1(input)).suffix();
        ASSERT_EQ(::symlink(in.constData(), QFile::encodeName(path("soft." + stem)).constData()),
                  0);
        ASSERT_EQ(::link(in.constData(), QFile::encodeName(path("hard." + stem)).constData()), 0);
    }
    const QByteArray doc = readFile(QStringLiteral("ten.zd"));
    const struct {
        const char* command;
        const char* input;
        const char* cause;
    } commands[] = {
        {"--export", "ten.zd", "is the document itself"},
        {"--print", "ten.zd", "is the document itself"},
        {"--convert", "people.csv", "is the text itself"},
    };
    for (const auto& c : commands) {
        const QString input = QString::fromLatin1(c.input);
        const QString suffix = QFileInfo(input).suffix();
        for (const QString& out : {input, "soft." + suffix, "hard." + suffix, "sub/../" + input}) {
            SCOPED_TRACE(std::string(c.command) + " into " + out.toStdString());
            QStringList args{QString::fromLatin1(c.command)};
            if (args[0] == "--export") args << "tab";
            if (args[0] == "--convert")
                args << input << out;
            else
                args << out << input;
            expectFailure(zelvodata(args), out, QString::fromLatin1(c.cause));
            EXPECT_EQ(readFile(QStringLiteral("ten.zd")), doc);
            EXPECT_EQ(readFile(QStringLiteral("people.csv")), text);
        }
    }
    EXPECT_TRUE(QFileInfo(path("soft.zd")).isSymLink());
}

// Files under /proc give their size as 0 and hold bytes all the same: every
// command reads them, so a document command says what it found ("not a
// ZelvoData file", never "empty") and --convert converts it.
TEST_F(Batch, FilesWithoutATrueSizeAreReadNotCalledEmpty) {
    const QString status = QStringLiteral("/proc/self/status");
    expectFailure(zelvodata({"--export", "csv", "out.csv", status}), "The file status",
                  "is not a ZelvoData file");
    expectFailure(zelvodata({"--print", "out.pdf", status}), "The file status",
                  "is not a ZelvoData file");
    const Result r = zelvodata({"--convert", status, "status.zd"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    Document doc;
    ASSERT_TRUE(doc.open(path(QStringLiteral("status.zd")), false).ok);
    ASSERT_GE(doc.db().record.count(), 5);
    EXPECT_EQ(doc.db().record[1]->value(1).toString(), QStringLiteral("Name:"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"status.zd"}));
}

namespace {

// What stands at path now, symbolic links not followed.
QString kindAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("symbolic link");
    if (S_ISREG(st.st_mode)) return QStringLiteral("regular file");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("FIFO");
    if (S_ISCHR(st.st_mode)) return QStringLiteral("character device");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("socket");
    return QStringLiteral("other");
}

bool isCharacterDevice(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// One command that writes an output, its arguments with OUT, DOC (a document
// of ten fields) and TEXT (delimited text) in place of the files, and how
// what it writes starts.
struct OutputCommand {
    const char* what;
    QStringList args;
    QByteArray start;
};

void PrintTo(const OutputCommand& c, std::ostream* os) {
    *os << c.what;
}

// Each command in a test case of its own, so they run side by side.
class BatchOutput : public Batch, public ::testing::WithParamInterface<OutputCommand> {
protected:
    QStringList args(const QString& out, const QString& doc, const QString& text) const {
        QStringList a = GetParam().args;
        a.replaceInStrings(QStringLiteral("OUT"), out);
        a.replaceInStrings(QStringLiteral("DOC"), doc);
        a.replaceInStrings(QStringLiteral("TEXT"), text);
        return a;
    }
};

} // namespace

// Every command's output by what its name stands for. A regular file (a
// symbolic link to one too) is replaced whole or not at all; a FIFO, a device
// and "-" (the standard output) are written straight through and stay what
// they were, and so does a socket, written through a connection; a folder and
// a read-only folder are refused, naming the file first.
TEST_P(BatchOutput, ByKindOfFile) {
    if (!isCharacterDevice("/dev/null") || !isCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/null or /dev/full";
    writeDocument(QStringLiteral("ten.zd"), 3);
    writeFile(QStringLiteral("people.csv"), "Name;Town\r\nAda;London\r\n");
    for (const char* input : {"ten.zd", "people.csv"}) {
        const QString file = path(QString::fromLatin1(input));
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOther);
    }
    const QByteArray start = GetParam().start;

    enum class Bytes { InFile, InReader, InListener, OnStandardOutput, Nowhere };
    const QString folder = QDir(dir.path()).absolutePath();
    const QString earlier = QStringLiteral(" Any earlier version of the file is unchanged.");
    const struct {
        const char* what;
        QString out;
        int status;
        QString err; // all of stderr
        Bytes bytes;
        QString kindAfter; // at out
        bool unprivileged = false;
    } targets[] = {
        {"a regular file", "out", 0, "", Bytes::InFile, "regular file"},
        {"a missing file", "new", 0, "", Bytes::InFile, "regular file"},
        {"a symbolic link to a regular file", "link", 0, "", Bytes::InFile, "symbolic link"},
        {"a FIFO with a reader", "pipe", 0, "", Bytes::InReader, "FIFO"},
        {"a socket with a listener", "socket", 0, "", Bytes::InListener, "socket"},
        {"a character device", "/dev/null", 0, "", Bytes::Nowhere, "character device"},
        {"a device that is full", "/dev/full", 1,
         "zelvodata: The file /dev/full could not be written: No space left on device.\n",
         Bytes::Nowhere, "character device"},
        {"the standard output", "-", 0, "", Bytes::OnStandardOutput, "nothing"},
        {"a folder", "folder", 1,
         "zelvodata: The file " + folder + "/folder could not be written: It is a folder.\n",
         Bytes::Nowhere, "folder"},
        {"a read-only folder", "ro/out", 1,
         "zelvodata: The file " + folder + "/ro/out could not be written: The folder " + folder +
             "/ro cannot be written to." + earlier + "\n",
         Bytes::Nowhere, "nothing", true},
    };

    for (const auto& target : targets) {
        SCOPED_TRACE(target.what);
        // Each target as it stood before the command.
        for (const char* name : {"out", "new", "link", "target", "pipe", "socket"})
            QFile::remove(path(QString::fromLatin1(name)));
        writeFile(QStringLiteral("out"), "earlier");
        writeFile(QStringLiteral("target"), "earlier");
        ASSERT_TRUE(QFile::link(QStringLiteral("target"), path(QStringLiteral("link"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        QDir(dir.path()).mkpath(QStringLiteral("folder"));
        QDir(dir.path()).mkpath(QStringLiteral("ro"));
        QFile::setPermissions(path(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner |
                                                              QFile::ReadOther | QFile::ExeOther);

        std::optional<testsupport::FifoReader> reader;
        if (target.bytes == Bytes::InReader) reader.emplace(path(target.out));
        std::optional<testsupport::SocketReader> listener;
        if (target.bytes == Bytes::InListener) {
            listener.emplace(path(target.out));
            ASSERT_TRUE(listener->ready());
        }
        const Result r = zelvodata(args(target.out, "ten.zd", "people.csv"), target.unprivileged);

        EXPECT_EQ(r.status, target.status) << r.err.toStdString();
        EXPECT_EQ(r.err, target.err);
        const QString at = target.out.startsWith(u'/') ? target.out : path(target.out);
        if (target.out != QLatin1String("-")) {
            EXPECT_EQ(kindAt(at), target.kindAfter);
        }
        switch (target.bytes) {
        case Bytes::InFile:
            // Through the link: its file took the output.
            EXPECT_TRUE(readFile(target.out).startsWith(start));
            EXPECT_TRUE(r.outBytes.isEmpty());
            break;
        case Bytes::InReader:
            EXPECT_TRUE(reader->sawEnd());
            EXPECT_TRUE(reader->bytes().startsWith(start));
            EXPECT_TRUE(r.outBytes.isEmpty());
            break;
        case Bytes::InListener:
            EXPECT_TRUE(listener->sawEnd());
            EXPECT_TRUE(listener->bytes().startsWith(start));
            EXPECT_TRUE(r.outBytes.isEmpty());
            break;
        case Bytes::OnStandardOutput:
            EXPECT_TRUE(r.outBytes.startsWith(start));
            if (start == "%PDF-") {
                // The PDF on the standard output is whole.
                writeFile(QStringLiteral("stdout.pdf"), r.outBytes);
                EXPECT_EQ(pdfPages(path(QStringLiteral("stdout.pdf"))), 1);
            }
            break;
        case Bytes::Nowhere:
            EXPECT_TRUE(r.outBytes.isEmpty());
            break;
        }
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("ro"))).isEmpty()) << "nothing left in the folder";
}

// A reader that stops early (`| head`) ends the run: on the standard output
// quietly with status 1, as a pipeline's writer ends there; into a FIFO named
// on the command line with status 1 and the cause. Never a crash or a hang.
TEST_P(BatchOutput, AReaderThatStopsEarlyEndsTheRun) {
    // More than a pipe and one read of the reader hold (128 KiB), whatever the
    // command: a page of the PDF holds more than a line of CSV.
    writeDocument(QStringLiteral("many.zd"), GetParam().start == "%PDF-" ? 1000 : 4000);
    QByteArray text = "Name,Town\n";
    for (int i = 0; i < 20000; ++i)
        text += "someone " + QByteArray::number(i) + ",somewhere\n";
    writeFile(QStringLiteral("many.csv"), text);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);

    // The program's own status through the pipeline, not head's.
    const Result quiet =
        zelvodata(QStringList{"-c", "\"$0\" \"$@\" | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}",
                              QStringLiteral(ZELVO_PROGRAM)} +
                      args("-", "many.zd", "many.csv"),
                  false, QStringLiteral("bash"));
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, QString());

    testsupport::FifoReader head(path(QStringLiteral("pipe")), 100);
    const Result named = zelvodata(args("pipe", "many.zd", "many.csv"));
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "zelvodata: The file " + QDir(dir.path()).absolutePath() +
                             "/pipe could not be written: Broken pipe.\n");
    EXPECT_EQ(kindAt(path(QStringLiteral("pipe"))), QStringLiteral("FIFO"));
    EXPECT_GE(head.bytes().size(), 100);
}

// A regular file that cannot be written beside and renamed into place is
// refused with what stands in the way, the file or its folder; nothing is
// written in place instead, and the file stays as it was.
TEST_P(BatchOutput, AFileThatCannotBeReplacedNamesTheCause) {
    writeDocument(QStringLiteral("ten.zd"), 3);
    writeFile(QStringLiteral("people.csv"), "Name;Town\r\nAda;London\r\n");
    for (const char* input : {"ten.zd", "people.csv"}) {
        const QString file = path(QString::fromLatin1(input));
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOther);
    }
    const QString folder = QDir(dir.path()).absolutePath();
    const auto all = QFileDevice::Permissions(0x7777);
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // A read-only folder holding a file anyone may write, and a folder anyone
    // may write holding a read-only file.
    QDir(dir.path()).mkpath(QStringLiteral("ro"));
    QDir(dir.path()).mkpath(QStringLiteral("rw"));
    writeFile(QStringLiteral("ro/kept"), "earlier");
    writeFile(QStringLiteral("rw/readonly"), "earlier");
    QFile::setPermissions(path(QStringLiteral("ro/kept")), all & ~searchable);
    QFile::setPermissions(path(QStringLiteral("rw/readonly")), readable);
    QFile::setPermissions(path(QStringLiteral("ro")), readable | searchable);
    QFile::setPermissions(path(QStringLiteral("rw")), all);

    const QString earlier = QStringLiteral(" Any earlier version of the file is unchanged.");
    const struct {
        const char* what;
        QString out;
        QString cause;
    } targets[] = {
        {"a writable file in a read-only folder", "ro/kept",
         "The folder " + folder +
             "/ro cannot be written to, so the file cannot be replaced "
             "safely."},
        {"a new file in a read-only folder", "ro/new",
         "The folder " + folder + "/ro cannot be written to."},
        {"a read-only file in a writable folder", "rw/readonly", "It is read-only."},
        {"a file in a folder that does not exist", "missing/out",
         "The folder " + folder + "/missing does not exist."},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.what);
        const Result r = zelvodata(args(target.out, "ten.zd", "people.csv"), true);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zelvodata: The file " + folder + "/" + target.out +
                             " could not be written: " + target.cause + earlier + "\n");
        EXPECT_TRUE(r.outBytes.isEmpty());
    }
    EXPECT_EQ(readFile(QStringLiteral("ro/kept")), "earlier");
    EXPECT_EQ(readFile(QStringLiteral("rw/readonly")), "earlier");
    EXPECT_EQ(QDir(path(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"kept"}));
    EXPECT_EQ(QDir(path(QStringLiteral("rw"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"readonly"}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

// A disk that fills up while the output is written (a limit on file sizes
// stands in for it) ends the command with the system's reason; the earlier
// file stays whole and nothing is left beside it.
TEST_P(BatchOutput, ADiskThatFillsUpLeavesTheEarlierFileWhole) {
    writeDocument(QStringLiteral("many.zd"), 2000);
    QByteArray text = "Name,Town\n";
    for (int i = 0; i < 2000; ++i)
        text += "someone " + QByteArray::number(i) + ",somewhere\n";
    writeFile(QStringLiteral("many.csv"), text);
    writeFile(QStringLiteral("out"), "earlier");
    fileSizeLimit = 8192;
    const Result r = zelvodata(args("out", "many.zd", "many.csv"));
    fileSizeLimit = 0;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelvodata: The file " + QDir(dir.path()).absolutePath() +
                         "/out could not be written: File too large. Any earlier version of the "
                         "file is unchanged.\n");
    EXPECT_EQ(readFile(QStringLiteral("out")), "earlier");
    EXPECT_EQ(QDir(dir.path())
                  .entryList({QStringLiteral("out*"), QStringLiteral(".out*")},
                             QDir::Files | QDir::Hidden),
              QStringList({"out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BatchOutput,
    ::testing::Values(OutputCommand{"export", {"--export", "csv", "OUT", "DOC"}, "F1,F2,F3"},
                      OutputCommand{"print", {"--print", "OUT", "DOC"}, "%PDF-"},
                      OutputCommand{"convert", {"--convert", "TEXT", "OUT"}, "ZeDa0.6"}),
    [](const ::testing::TestParamInfo<OutputCommand>& info) {
        return std::string(info.param.what);
    });

TEST_F(Batch, AnExportConvertedBackGivesTheSameFieldsAndRecords) {
    writeDocument(QStringLiteral("ten.zd"), 5);
    ASSERT_EQ(zelvodata({"--export", "csv", "ten.csv", "ten.zd"}).status, 0);
    ASSERT_EQ(zelvodata({"--convert", "ten.csv", "back.zd", "--header"}).status, 0);
    ASSERT_EQ(zelvodata({"--export", "csv", "back.csv", "back.zd"}).status, 0);
    EXPECT_EQ(readFile(QStringLiteral("back.csv")), readFile(QStringLiteral("ten.csv")));
}

// Texts whose values hold commas, semicolons, quotes and Tabs, converted with
// the delimiter guessed, exported as tab-separated text or CSV and converted
// back, again guessed: every step gives the same fields and records.
TEST_F(Batch, ExportsOfAnyValuesConvertBackWithTheGuessedDelimiter) {
    const QByteArray addresses = "Name,Address\nAnn,\"12 Main St, Springfield, IL, USA\"\n"
                                 "Bob,\"5 Elm Rd, Salem, OR, USA\"\n";
    const QByteArray european = "Artikel;Preis\r\nBrot, hell;2,50\r\nMilch;1,19\r\n";
    const QByteArray mixed = "Name,Address,Note,Price\r\n"
                             "Ann,\"12 Main St, Springfield\",12\" pizza; extra cheese,\"2,50\"\r\n"
                             "Bob,\"Elm Rd; Salem\",\"say \"\"hi\"\"\ttwice, then go\",1;19\r\n"
                             "Cid,\"Brot, hell\",tab\there; a;b;c,3\r\n";
    const struct {
        const char* name;
        QByteArray text;
        QStringList fields;
        QList<QStringList> records;
    } texts[] = {
        {"addresses",
         addresses,
         {"Name", "Address"},
         {{"Ann", "12 Main St, Springfield, IL, USA"}, {"Bob", "5 Elm Rd, Salem, OR, USA"}}},
        {"european", european, {"Artikel", "Preis"}, {{"Brot, hell", "2,50"}, {"Milch", "1,19"}}},
        {"mixed",
         mixed,
         {"Name", "Address", "Note", "Price"},
         {{"Ann", "12 Main St, Springfield", "12\" pizza; extra cheese", "2,50"},
          {"Bob", "Elm Rd; Salem", "say \"hi\"  twice, then go", "1;19"},
          {"Cid", "Brot, hell", "tab  here; a;b;c", "3"}}},
    };
    const auto expectHolds = [&](const QString& name, const QStringList& fields,
                                 const QList<QStringList>& records) {
        const Contents c = contentsOf(name);
        EXPECT_EQ(c.fields, fields);
        EXPECT_EQ(c.records, records);
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        const QString name = QString::fromLatin1(t.name);
        writeFile(name + ".txt", t.text);
        const Result first = zelvodata({"--convert", name + ".txt", name + ".zd", "--header"});
        ASSERT_EQ(first.status, 0) << first.err.toStdString();
        expectHolds(name + ".zd", t.fields, t.records);
        for (const QString format : {"tab", "csv"}) {
            SCOPED_TRACE(format.toStdString());
            const QString exported = name + '.' + format, back = name + '-' + format + ".zd";
            ASSERT_EQ(zelvodata({"--export", format, exported, name + ".zd"}).status, 0);
            const Result again = zelvodata({"--convert", exported, back, "--header"});
            ASSERT_EQ(again.status, 0) << again.err.toStdString();
            EXPECT_EQ(again.err, QString()) << "nothing changed on the way back";
            expectHolds(back, t.fields, t.records);
        }
    }
}

// Without a command the arguments stay documents to open (and the start switch).
TEST_F(Batch, OtherArgumentsAreNoBatchWork) {
    const Result late = zelvodata({"ten.zd", "--print", "x.pdf"});
    EXPECT_EQ(late.status, 1);
    EXPECT_TRUE(late.err.contains(QStringLiteral("the command comes first")))
        << late.err.toStdString();
    const Result unknown = zelvodata({"--print", "x.pdf", "--fast", "ten.zd"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "zelvodata: unknown option --fast (see zelvodata --help)\n");
}

// An argument with two dashes that is no option ends the program with 2 and
// one line before anything needs a display: here there is none, and Qt would
// abort the start of a window without one.
TEST_F(Batch, AnUnknownOptionEndsWithTwoBeforeAnyDisplay) {
    writeDocument(QStringLiteral("ten.zd"), 1);
    const struct {
        const char* what;
        QStringList args;
        const char* option;
    } cases[] = {
        {"alone", {"--frobnicate"}, "--frobnicate"},
        {"after a document", {"ten.zd", "--frobnicate"}, "--frobnicate"},
        {"a document's name without ./", {"--name.zd"}, "--name.zd"},
        {"before a command", {"--frobnicate", "--print", "x.pdf", "ten.zd"}, "--frobnicate"},
        {"among a command's options",
         {"--convert", "in.csv", "out.zd", "--delimiter", ";", "--frobnicate"},
         "--frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = zelvodata(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, QStringLiteral("zelvodata: unknown option ") +
                             QString::fromLatin1(c.option) +
                             QStringLiteral(" (see zelvodata --help)\n"));
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.pdf"))));
    // After "--" a name with two dashes is a file like any other.
    writeFile(QStringLiteral("--in.csv"), "a,b\n");
    ASSERT_EQ(zelvodata({"--convert", "./--in.csv", "out.zd"}).status, 0);
    const Result r = zelvodata({"--export", "csv", "out.csv", "--", "--out.zd"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--out.zd could not be read")))
        << r.err.toStdString();
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("out.zd")), path(QStringLiteral("--out.zd"))));
    EXPECT_EQ(zelvodata({"--export", "csv", "out.csv", "--", "--out.zd"}).status, 0);
    EXPECT_EQ(readFile(QStringLiteral("out.csv")), QByteArray("field 1,field 2\r\na,b\r\n"));
}
