// The batch commands through the real program, started as a shell would start
// it without a display: exit status, the one line on stderr, and the files.

#include "document/document.h"
#include "tests/printing/pdftext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

using printingtest::pdfPages;
using printingtest::pdfText;

namespace {

struct Result {
    int status = -1;
    QString out, err;
};

class Batch : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // The program with no display of any kind, from the folder of the files.
    Result zelvodata(const QStringList& args) const {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(ZELVO_PROGRAM), args);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            ADD_FAILURE() << "still running after a minute";
        }
        Result r;
        r.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        r.out = QString::fromLocal8Bit(program.readAllStandardOutput());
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

    writeFile(QStringLiteral("kept.csv"), "earlier");
    expectFailure(zelvodata({"--export", "xls", "kept.csv", "ten.zd"}), "xls",
                  "unknown export format");
    expectFailure(zelvodata({"--export", "csv", "kept.csv", "missing.zd"}), "missing.zd",
                  "could not be read");
    expectFailure(zelvodata({"--export", "csv", "no/folder/x.csv", "ten.zd"}), "x.csv",
                  "could not be written");
    EXPECT_EQ(readFile(QStringLiteral("kept.csv")), QByteArray("earlier"));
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
        "zelvodata: list.tsv: 1 Tab inside a quoted value became two blanks; no value can hold "
        "a Tab.",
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
        Document doc;
        ASSERT_TRUE(doc.open(path(QStringLiteral("list.zd")), false).ok);
        QList<QStringList> records;
        for (qint64 i = 1; i <= doc.db().record.count(); ++i) {
            QStringList values;
            for (qint64 f = 1; f <= doc.db().fieldName.count(); ++f)
                values << doc.db().record[i]->value(f).toString();
            records << values;
        }
        EXPECT_EQ(records, c.records);
    }
    expectFailure(zelvodata({"--convert", "list.tsv", "list2.zd", "--quotes", "excel"}), "excel",
                  "--quotes must be csv or none");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("list2.zd"))));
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

TEST_F(Batch, AnExportConvertedBackGivesTheSameFieldsAndRecords) {
    writeDocument(QStringLiteral("ten.zd"), 5);
    ASSERT_EQ(zelvodata({"--export", "csv", "ten.csv", "ten.zd"}).status, 0);
    ASSERT_EQ(zelvodata({"--convert", "ten.csv", "back.zd", "--header"}).status, 0);
    ASSERT_EQ(zelvodata({"--export", "csv", "back.csv", "back.zd"}).status, 0);
    EXPECT_EQ(readFile(QStringLiteral("back.csv")), readFile(QStringLiteral("ten.csv")));
}

// Without a command the arguments stay documents to open (and the start switch).
TEST_F(Batch, OtherArgumentsAreNoBatchWork) {
    const Result late = zelvodata({"ten.zd", "--print", "x.pdf"});
    EXPECT_EQ(late.status, 1);
    EXPECT_TRUE(late.err.contains(QStringLiteral("the command comes first")))
        << late.err.toStdString();
    const Result unknown = zelvodata({"--print", "x.pdf", "--fast", "ten.zd"});
    expectFailure(unknown, "--fast", "unknown option");
}
