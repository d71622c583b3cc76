// Input files by kind, for the document reader and the delimited-text reader
// alike: a document cut inside its header, files that shrink or grow while
// they are read, and files whose size the system does not tell (/proc, /sys).

#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/inputfile.h"

#include "tests/storage/storagetest.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using storagetest::freshDb;
using storagetest::rows;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString absolute(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString notDocument(const QString& path) {
    return storage::notZelvoDataMessage(QFileInfo(path).fileName());
}

// A document as the program writes it: fields, a layout and records.
QByteArray savedDocument() {
    auto db = freshDb();
    db->addfield(0, "Name", 0, false);
    db->addfield(0, "Town", 0, true);
    db->makeRecord(u"Ada\tLondon", u"\t");
    db->makeRecord(u"Zo\u00eb\tZ\u00fcrich", u"\t");
    storage::LayoutList lay;
    auto l = std::make_shared<Layout>();
    l->initStandard(db, {});
    l->name = "Standard";
    lay.append(l);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(storage::save(buf, *db, lay, {}, storage::ModeDocument, false, false));
    return out;
}

// The document reader over a file, in small pieces, so that a change to the
// file between reports falls inside the reading.
storage::ReadResult readDocumentFile(const QString& path, const ZelvobaseRef& db,
                                     const storage::ProgressFn& progress = {}) {
    return storage::detail::readDocumentFile(path, db, false, {1, 64, 1}, progress);
}

storage::DelimitedResult convertFile(Zelvobase& db, const QString& path,
                                     const storage::ProgressFn& progress = {}) {
    return storage::detail::convertDelimitedFileInBlocks(db, path, storage::Encoding::Utf8, 44, 64,
                                                         false, progress);
}

} // namespace

// The writer always ends the header with its record mark (SOH): a document
// that ends before the mark was cut short; it is refused, never opened as an
// empty database. With the mark and nothing after it, the file is whole.
TEST(InputFiles, DocumentCutInsideItsHeaderIsRefused) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    const QString path = dir.filePath("Cut.zd");
    const QByteArray whole = savedDocument();
    const qsizetype mark = whole.indexOf('\1');
    ASSERT_GT(mark, 100);
    const QString cut =
        "The file Cut.zd ends inside its header; it was cut short. Nothing was read.";
    for (qsizetype n = 0; n <= mark + 1; ++n) {
        SCOPED_TRACE(n);
        const QByteArray bytes = whole.left(n);
        // An empty file is said to be empty; below seven bytes the magic is incomplete.
        const QString expected = n == 0  ? storage::emptyFileMessage(path)
                                 : n < 7 ? notDocument(path)
                                         : cut;
        auto db = freshDb();
        const storage::ReadResult fromMemory = storage::readDocument(bytes, "Cut.zd", db, false);
        writeFile(path, bytes);
        auto dbFile = freshDb();
        const storage::ReadResult fromFile = readDocumentFile(path, dbFile);
        if (n == mark + 1) {
            EXPECT_TRUE(fromMemory.ok);
            ASSERT_TRUE(fromFile.ok) << fromFile.messages.join('|').toStdString();
            EXPECT_TRUE(fromFile.messages.isEmpty());
            EXPECT_EQ(dbFile->fieldName.count(), 2);
            EXPECT_EQ(dbFile->record.count(), 0);
            continue;
        }
        for (const auto* r : {&fromMemory, &fromFile}) {
            EXPECT_FALSE(r->ok);
            EXPECT_TRUE(r->lay.isEmpty());
        }
        if (n > 0) {
            EXPECT_EQ(fromMemory.messages, QStringList{expected});
        }
        EXPECT_EQ(fromFile.messages, QStringList{expected});
        EXPECT_EQ(fromFile.refusal, expected);
        for (const ZelvobaseRef& d : {db, dbFile}) {
            EXPECT_EQ(d->dbname, "Untitled.zd");
            EXPECT_EQ(d->fieldName.count(), 0);
        }
    }
    // Held with Alt, the note on the encoding comes first, as for any refusal.
    auto db = freshDb();
    const storage::ReadResult alt = storage::readDocument(whole.left(mark), "Cut.zd", db, true);
    EXPECT_EQ(alt.messages, QStringList({"Opening file as 'MacRoman'", cut}));
}

// A file changed while it is read, at the first progress report: one that
// becomes shorter makes nothing and says so; one that grows is read as it was
// when it was opened, by both readers.
TEST(InputFiles, FilesThatShrinkOrGrowWhileRead) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    QByteArray text;
    // Larger than a file's read-ahead buffer: the change falls after its first fill.
    for (int i = 1; i <= 5000; ++i)
        text += "name " + QByteArray::number(i) + ",town " + QByteArray::number(i) + "\r\n";
    QByteArray document = savedDocument();
    for (int i = 1; i <= 200; ++i)
        document += "more " + QByteArray::number(i) + "\tx" + '\0';
    enum class Change { Shrink, Grow };
    const struct {
        const char* what;
        bool isDocument;
        Change change;
    } cases[] = {
        {"document, shrinks", true, Change::Shrink},
        {"document, grows", true, Change::Grow},
        {"text, shrinks", false, Change::Shrink},
        {"text, grows", false, Change::Grow},
    };
    const QString shrank = ": It became shorter while it was read.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(c.isDocument ? "Doc.zd" : "text.csv");
        const QByteArray bytes = c.isDocument ? document : text;
        writeFile(path, bytes);
        int reports = 0;
        const storage::ProgressFn change = [&](qint64, qint64) {
            if (++reports == 1) {
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::ReadWrite));
                if (c.change == Change::Shrink)
                    EXPECT_TRUE(f.resize(bytes.size() / 2));
                else
                    EXPECT_TRUE(f.seek(bytes.size()) && f.write("added\tlater\r\n\0", 14) == 14);
            }
            return true;
        };
        // What the same bytes make when nothing changes them.
        auto expected = freshDb();
        if (c.isDocument) {
            ASSERT_TRUE(storage::readDocument(bytes, "Doc.zd", expected, false).ok);
        } else {
            ASSERT_EQ(storage::convertDelimited(*expected, bytes, storage::Encoding::Utf8, 44).made,
                      5000);
        }
        auto db = freshDb();
        bool ok = false;
        QString message;
        if (c.isDocument) {
            const storage::ReadResult r = readDocumentFile(path, db, change);
            ok = r.ok;
            message = r.refusal;
        } else {
            const storage::DelimitedResult r = convertFile(*db, path, change);
            ok = r.made >= 0;
            message = storage::conversionFailureMessage(path, r);
        }
        if (c.change == Change::Grow) {
            EXPECT_GE(reports, 2) << "the change must fall inside the reading";
        }
        if (c.change == Change::Shrink) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(message, "The file " + absolute(path) + " could not be read" + shrank);
            EXPECT_EQ(db->record.count(), 0);
            EXPECT_EQ(db->fieldName.count(), 0);
        } else {
            EXPECT_TRUE(ok) << message.toStdString();
            EXPECT_EQ(rows(*db), rows(*expected));
        }
    }
}

namespace {

// A process that sleeps with the given first argument, so that its
// /proc/PID/cmdline holds those bytes (a file whose size the system gives
// as 0); it is ended when this goes.
class Sleeper {
public:
    explicit Sleeper(const QByteArray& argument0) {
        pid_ = ::fork();
        if (pid_ == 0) {
            char* const argv[] = {const_cast<char*>(argument0.constData()), const_cast<char*>("30"),
                                  nullptr};
            ::execvp("sleep", argv);
            ::_exit(127);
        }
    }
    ~Sleeper() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;
    // The command line once the program runs with it.
    QString cmdline(const QByteArray& starts) const {
        const QString path = QStringLiteral("/proc/%1/cmdline").arg(pid_);
        for (int i = 0; i < 500; ++i) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll().startsWith(starts)) return path;
            ::usleep(10000);
        }
        return QString();
    }

private:
    pid_t pid_ = -1;
};

} // namespace

// Files under /proc give their size as 0 and files under /sys as 4096,
// whatever they hold. Both readers read them to their end (up to
// kMaxUnsizedBytes): a document is read, a text converted, and anything else
// is refused for what it is, never as "empty".
TEST(InputFiles, FilesWithoutATrueSizeAreReadToTheirEnd) {
    testsupport::FakeUi ui;
    const QByteArray docLine = "ZeDa0.6\r<w.field1>Word\t0\t0\r\1one";
    Sleeper sleeper(docLine);
    const QString cmdline = sleeper.cmdline(docLine);
    ASSERT_FALSE(cmdline.isEmpty());
    const QString sysFile = "/sys/devices/system/cpu/online";
    struct Case {
        QString path;
        QString documentRefusal; // empty: read as a document
        QStringList documentFirst;
        QString textRefusal; // how the refusal begins; empty: converted
        QStringList textFirst;
    };
    const QString tooLarge = " could not be read: The system gives no size for it, and it "
                             "holds more than 64 MB.";
    const Case cases[] = {
        {"/proc/self/status", notDocument("status"), {}, {}, {"Name:", "storage_test"}},
        {cmdline, {}, {"one"}, {}, {"ZeDa0.6"}},
        {sysFile, notDocument("online"), {}, {}, {}},
        // Read only in steps of eight bytes, which the text reader does not
        // keep to: it is refused either way, for what stands against it.
        {"/proc/self/pagemap",
         "The file /proc/self/pagemap" + tooLarge,
         {},
         "The file /proc/self/pagemap could not be read: ",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (!QFileInfo::exists(c.path)) {
            ADD_FAILURE() << "not on this system";
            continue;
        }
        QFile probe(c.path);
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
        EXPECT_EQ(storage::sizeToRead(probe), 0);

        auto db = freshDb();
        const storage::ReadResult r = storage::readDocumentFile(c.path, db, false);
        EXPECT_EQ(r.ok, c.documentRefusal.isEmpty());
        EXPECT_EQ(r.refusal, c.documentRefusal);
        if (r.ok) {
            ASSERT_GE(db->record.count(), 1);
            EXPECT_EQ(db->fieldName[1], "Word");
            EXPECT_EQ(db->record[1]->values(), c.documentFirst);
        }

        auto text = freshDb();
        const storage::DelimitedResult t =
            storage::convertDelimitedFile(*text, c.path, storage::Encoding::Utf8, 9);
        const QString why = storage::conversionFailureMessage(c.path, t);
        if (c.textRefusal.isEmpty()) {
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            EXPECT_GE(t.made, 1);
            EXPECT_EQ(text->record[1]->values().mid(0, c.textFirst.size()), c.textFirst);
            const std::optional<qint64> guess =
                storage::guessDelimiterOfFile(c.path, storage::Encoding::Utf8);
            EXPECT_TRUE(guess.has_value());
        } else {
            EXPECT_TRUE(why.startsWith(c.textRefusal)) << why.toStdString();
            EXPECT_EQ(t.made, -1);
        }
    }
}
