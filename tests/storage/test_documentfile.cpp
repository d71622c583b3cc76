// The document file reader cuts the body into pieces of whole rows, reads them
// a block at a time on several threads and joins the records in file order.
// Whatever the cuts, the database must be the one that decoding the whole
// text and making one record per row gives.

#include "storage/document.h"
#include "storage/textcodec.h"
#include "storage/utf8scan.h"

#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

ZelvobaseRef freshDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

const QByteArray kHeader = QByteArrayLiteral("ZeDa0.6\r<w.field1>A\t0\t0\r<w.field2>B\t1\t0\r");

// The records of fewer values than the two fields: the first and how many.
struct ShortRows {
    qint64 first = 0;
    qint64 count = 0;
};

// The plain reading: the whole file decoded at once, the body (between the
// first and second SOH) cut at NUL, one makeRecord per row.
ZelvobaseRef plainRead(const QByteArray& bytes, bool* cutShort, ShortRows* shortRows) {
    const storage::Utf8Scan scan = storage::scanUtf8(bytes);
    const storage::Encoding encoding =
        scan.looksMacRoman() ? storage::Encoding::MacRoman : storage::Encoding::Utf8;
    const QString text = storage::decode(bytes, encoding);
    const QStringList parts = text.split(QChar(1));
    const QString body = parts.size() > 1 ? parts[1] : QString();
    auto db = freshDb();
    db->addfield(0, "A", 0, false);
    db->addfield(0, "B", 1, false);
    const QStringList rows = body.split(QChar(0));
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        db->makeRecord(rows[i], QStringLiteral("\t"));
        if (rows[i].count(u'\t') + 1 < 2 && shortRows->count++ == 0) shortRows->first = i + 1;
    }
    *cutShort = !rows.last().isEmpty();
    return db;
}

// A body of random rows: ASCII, Latin-1 and wider letters, bytes that are no
// UTF-8, a Tab now and then, empty rows and rows longer than a block.
QByteArray randomBody(std::mt19937& rnd, int kind) {
    static const QList<QByteArray> ascii = {"a", "Zz", "12.5", " ", "x y"};
    static const QList<QByteArray> utf8 = {"\xc3\xa9",     "\xc3\x9f",         "\xce\xa9",
                                           "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xef\xbb\xbf"};
    QByteArray body;
    const int rows = int(rnd() % 40);
    for (int r = 0; r < rows; ++r) {
        const int values = int(rnd() % 5);
        for (int v = 0; v < values; ++v) {
            if (v > 0) body += '\t';
            const int length = rnd() % 13 == 0 ? 300 : int(rnd() % 4);
            for (int k = 0; k < length; ++k) {
                const unsigned pick = rnd() % 10;
                if (kind == 1 && pick == 0)
                    body += utf8[int(rnd() % utf8.size())];
                else if (kind == 2 && pick == 0)
                    body += char(0x80 + rnd() % 0x80); // Mac Roman
                else if (kind == 3 && pick == 0)
                    body += char(0xFF); // damaged UTF-8
                else if (kind == 3 && pick == 1)
                    body += utf8[int(rnd() % utf8.size())];
                else
                    body += ascii[int(rnd() % ascii.size())];
            }
        }
        body += '\0';
    }
    if (rnd() % 3 == 0) body += "cut"; // the file ends inside a record
    if (rnd() % 5 == 0) body += QByteArray("\1after\0the body\0", 16);
    return body;
}

TEST(DocumentFile, PiecesOnThreadsEqualThePlainReading) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    const QString path = dir.filePath("Doc.zd");
    std::mt19937 rnd(2020);
    const storage::detail::ReadTuning tunings[] = {
        {1, 1, 1}, {3, 7, 1}, {5, 64, 1}, {2, 3, 1}, {0, 256 << 10, 4 << 20}};
    for (int round = 0; round < 60; ++round) {
        const int kind = round % 4;
        const QByteArray bytes = kHeader + '\1' + randomBody(rnd, kind);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        bool cutShort = false;
        ShortRows shortRows;
        const ZelvobaseRef plain = plainRead(bytes, &cutShort, &shortRows);
        // The first short record, wherever the cuts put it, and how many there are.
        const QString shortSaid =
            shortRows.count == 0 ? QStringLiteral("fewer values")
            : shortRows.count == 1
                ? QStringLiteral("record %1 holds fewer values").arg(shortRows.first)
                : QStringLiteral("record %1 and %2 other")
                      .arg(shortRows.first)
                      .arg(shortRows.count - 1);
        for (const auto& tuning : tunings) {
            SCOPED_TRACE(testing::Message() << "round " << round << " threads " << tuning.threads
                                            << " block " << tuning.blockBytes);
            auto db = freshDb();
            const storage::ReadResult r =
                storage::detail::readDocumentFile(path, db, false, tuning);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.macRoman, storage::scanUtf8(bytes).looksMacRoman());
            ASSERT_EQ(db->fieldName.raw(), plain->fieldName.raw());
            ASSERT_EQ(db->record.count(), plain->record.count());
            EXPECT_EQ(db->sel.raw(), plain->sel.raw());
            for (qint64 i = 1; i <= db->record.count(); ++i)
                ASSERT_EQ(db->record[i]->values(), plain->record[i]->values()) << i;
            EXPECT_EQ(r.messages.join('|').contains("ends inside a record"), cutShort);
            EXPECT_EQ(r.messages.join('|').contains(shortSaid), shortRows.count > 0);
        }
    }
}

// The records of one million-value file read the same from memory and from a
// file cut into many pieces, and the size limit counts the rows of every piece.
TEST(DocumentFile, TheSizeLimitSeesEveryPiece) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    const QString path = dir.filePath("Wide.zd");
    // One row of 8,000 Tabs and 7,000 empty rows: 56 million values.
    QByteArray bytes = kHeader + '\1' + QByteArray(8000, '\t') + '\0' + QByteArray(7000, '\0');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto db = freshDb();
    const storage::ReadResult r = storage::detail::readDocumentFile(path, db, false, {6, 512, 1});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refusal.startsWith("This file would make a database of 8001 fields and 7001 "
                                     "records"))
        << r.refusal.toStdString();
    EXPECT_EQ(db->fieldName.count(), 0);
    EXPECT_EQ(db->record.count(), 0);
}

// A file that is no document is refused after its first bytes, without the
// notes on its encoding that only reading it whole could give.
TEST(DocumentFile, RefusalsNameTheFile) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        bool alt;
        QStringList messages;
    } cases[] = {
        {"\xff\xfe not ours",
         false,
         {"The file x.zd is not a ZelvoData file or it is from a newer version. Try using "
          "File->Convert to open it"}},
        {"\xef\xbb\xbfZeDa0.9",
         false,
         {"The file x.zd is not a ZelvoData file or it is from a newer version. Try using "
          "File->Convert to open it"}},
        {"abc",
         true,
         {"Opening file as 'MacRoman'",
          "The file x.zd is not a ZelvoData file or it is from a newer version. Try using "
          "File->Convert to open it"}},
        {"", false, {"The file " + dir.filePath("x.zd") + " is empty."}},
    };
    for (const Case& c : cases) {
        QFile f(dir.filePath("x.zd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto db = freshDb();
        const storage::ReadResult r = storage::readDocumentFile(f.fileName(), db, c.alt);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.refusal, c.messages.last());
    }
}

} // namespace
