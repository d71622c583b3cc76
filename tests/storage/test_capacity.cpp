// Files whose few bytes would make a database far too large to hold are
// refused before anything is made; real large documents are not.

#include "storage/capacity.h"
#include "storage/delimited.h"
#include "storage/document.h"

#include "tests/support/fakeui.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

using storage::DatabaseSize;
using storagetest::rows;

namespace {

ZelvobaseRef freshDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

// One row of 8,000 Tabs, then 8,000 empty rows: 8,001 fields × 8,001 records.
QString wideThenEmptyRows(QChar end) {
    return QString(8000, QChar(9)) + end + QString(8000, end);
}

} // namespace

TEST(Capacity, LimitLiesBetweenRealDocumentsAndBombs) {
    EXPECT_FALSE((DatabaseSize{10, 1'000'000}.tooLarge()));
    EXPECT_FALSE((DatabaseSize{10, 5'000'000}.tooLarge())); // exactly the limit
    EXPECT_TRUE((DatabaseSize{10, 5'000'001}.tooLarge()));
    EXPECT_TRUE((DatabaseSize{8001, 8001}.tooLarge()));
    EXPECT_FALSE((DatabaseSize{0, 1'000'000'000}.tooLarge()));
    EXPECT_TRUE((DatabaseSize{1'000'000'000'000, 1'000'000'000'000}.tooLarge())); // no overflow
}

TEST(Capacity, CountsRowsAsTheReadersMakeThem) {
    const QString t = QStringLiteral("a\tb|||c\t\t\t|d");
    // Every closed piece is a row, the rest after the last is none.
    DatabaseSize s = storage::sizeAfterRows(0, 0, t, u'|', u'\t');
    EXPECT_EQ(s.records, 4);
    EXPECT_EQ(s.fields, 4);
    s = storage::sizeAfterRows(7, 1, QString(), u'|', u'\t');
    EXPECT_EQ(s.fields, 7);
    EXPECT_EQ(s.records, 1);

    // A million rows of ten values stays well inside.
    const QString row = QStringLiteral("value\t").repeated(9) + QStringLiteral("value") + QChar(0);
    s = storage::sizeAfterRows(10, 0, row.repeated(1'000'000), QChar(0), u'\t');
    EXPECT_EQ(s.records, 1'000'000);
    EXPECT_EQ(s.fields, 10);
    EXPECT_FALSE(s.tooLarge());
}

TEST(Capacity, DocumentThatWouldExplodeIsRefusedUntouched) {
    const QString nul(QChar(0)), soh(QChar(1));
    // Header field lines count too: 10,000 of them and 5,001 short rows.
    QString manyFields = QStringLiteral("ZeDa0.6\r");
    for (int k = 1; k <= 10000; ++k)
        manyFields += QStringLiteral("<w.field%1>f\t0\t0\r").arg(k);
    manyFields += soh + QString(5001, QChar(0));

    const QList<QByteArray> files = {
        (QStringLiteral("ZeDa0.6\r<w.top>5\r") + soh + wideThenEmptyRows(QChar(0))).toUtf8(),
        (QStringLiteral("ZeDa0.5\t1\t2\t3\t4\t1\tx") + soh + soh + wideThenEmptyRows(QChar(0)))
            .toUtf8(),
        manyFields.toUtf8(),
    };
    for (const QByteArray& bytes : files) {
        testsupport::FakeUi ui;
        auto db = freshDb();
        const storage::ReadResult r =
            storage::readDocument(bytes, QStringLiteral("Bomb"), db, false);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(ui.messages.isEmpty());
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_EQ(r.messages[0], r.refusal);
        EXPECT_TRUE(r.refusal.startsWith(QStringLiteral("This file would make a database of ")));
        EXPECT_TRUE(r.refusal.endsWith(QStringLiteral("Nothing was read.")));
        EXPECT_EQ(db->dbname, "Untitled.zd");
        EXPECT_EQ(db->fieldName.count(), 0);
        EXPECT_EQ(db->record.count(), 0);
        EXPECT_FALSE(r.window.hasWindow);
    }
    testsupport::FakeUi ui;
    auto db = freshDb();
    const storage::ReadResult refused =
        storage::readDocument(files[0], QStringLiteral("Bomb"), db, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.messages.value(0),
              "This file would make a database of 8001 fields and 8001 records, more values "
              "than ZelvoData can hold (at most 50,000,000). Nothing was read.");

    // The same shape at a modest size opens.
    auto small = freshDb();
    const QString ok =
        QStringLiteral("ZeDa0.6\r") + soh + QString(99, QChar(9)) + nul + QString(99, QChar(0));
    EXPECT_TRUE(storage::readDocument(ok.toUtf8(), QStringLiteral("Fine.zd"), small, false).ok);
    EXPECT_EQ(small->fieldName.count(), 100);
    EXPECT_EQ(small->record.count(), 100);
}

TEST(Capacity, DelimitedTextThatWouldExplodeMakesNothing) {
    auto db = freshDb();
    db->addfield(0, "A", 0, false);
    db->makeRecord("kept", "\t");
    // Blank lines make no record, so the short rows hold one letter each.
    const QString text = QString(8000, QChar(9)) + u'\n' + QStringLiteral("a\n").repeated(8000);
    EXPECT_EQ(storage::convertDelimited(*db, text, 9), -1);
    EXPECT_EQ(db->fieldName.count(), 1);
    EXPECT_EQ(rows(*db), QList<QStringList>({{"kept"}}));
}
