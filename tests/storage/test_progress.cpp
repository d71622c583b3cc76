// Progress of the readers and writers: told once per block, rising to the
// whole, and a stop at any report leaves nothing behind.

#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/progress.h"
#include "storage/rows.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using storagetest::rows;
using storagetest::SmallBlocks;

namespace {

// Keeps every report; says stop at report number stopAt (from 1; 0 never).
struct Reports {
    int stopAt = 0;
    QList<std::pair<qint64, qint64>> seen;
    storage::ProgressFn fn() {
        return [this](qint64 done, qint64 total) {
            seen.append({done, total});
            return seen.size() != stopAt;
        };
    }
};

// Several reports, each further than the one before and within its total,
// the last at the end of `total`. With mayGrow the reports start from
// `total` and it may grow once the work knows it must read again; the share
// done, which the bar shows, never goes back.
void expectRising(const Reports& r, qint64 total, bool mayGrow = false) {
    ASSERT_GE(r.seen.size(), 3);
    for (qsizetype i = 0; i < r.seen.size(); ++i) {
        EXPECT_LE(r.seen[i].first, r.seen[i].second) << "report " << i;
        if (i == 0) continue;
        EXPECT_GT(r.seen[i].first, r.seen[i - 1].first) << "report " << i;
        EXPECT_GE(r.seen[i].second, r.seen[i - 1].second) << "report " << i;
        EXPECT_GE(r.seen[i].first * r.seen[i - 1].second, r.seen[i - 1].first * r.seen[i].second)
            << "report " << i << " shows less done than the one before";
    }
    if (mayGrow) {
        EXPECT_EQ(r.seen.first().second, total);
        EXPECT_EQ(r.seen.last().first, r.seen.last().second);
    } else {
        EXPECT_EQ(r.seen.last(), std::make_pair(total, total));
    }
}

ZelvobaseRef someRecords(int n) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->dbname = "Some.zd";
    db->addfield(0, "Name", 0, false);
    db->addfield(0, "City", 0, false);
    for (int i = 1; i <= n; ++i)
        db->makeRecord(QStringLiteral("name %1\tcity, %2").arg(i).arg(i % 7), "\t");
    return db;
}

ZelvobaseRef fresh() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

QByteArray written(const Zelvobase& db, qint64 mode, const storage::ProgressFn& progress = {}) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    storage::save(buf, db, {}, {}, mode, false, true, progress);
    return out;
}

// A disk that fills up: takes the first `room` bytes (the write that reaches
// past them is cut short), then refuses every write.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : room_(room) { open(WriteOnly | Unbuffered); }
    bool full = false;
    int writesWhenFull = 0; // tried after a write was cut short or refused

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        if (full) {
            ++writesWhenFull;
            return -1;
        }
        const qint64 fits = std::min(n, room_ - taken_);
        full = fits < n;
        taken_ += fits;
        return fits > 0 ? fits : -1;
    }

private:
    qint64 room_;
    qint64 taken_ = 0;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(Progress, AStoppedConversionAddsNothing) {
    const SmallBlocks blocks;
    QTemporaryDir dir;
    const QByteArray plain = written(*someRecords(40), storage::ModeCsv);
    // A first line far wider than the rest: the text is read twice.
    const QByteArray wide = QByteArray(2000, ',') + "\r\n" + plain;
    for (const bool twice : {false, true}) {
        const QByteArray& bytes = twice ? wide : plain;
        const QString path = dir.filePath("in.csv");
        writeFile(path, bytes);
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << (twice ? "read twice" : "read once")
                                            << (fromFile ? " from a file" : " from memory"));
            const auto convert = [&](Zelvobase& db, const storage::ProgressFn& p) {
                return fromFile ? storage::convertDelimitedFile(db, path, storage::Encoding::Utf8,
                                                                44, false, p)
                                : storage::convertDelimited(db, bytes, storage::Encoding::Utf8, 44,
                                                            false, p);
            };
            Reports all;
            const ZelvobaseRef whole = someRecords(0);
            EXPECT_EQ(convert(*whole, all.fn()).made, twice ? 42 : 41);
            expectRising(all, bytes.size(), twice);
            // Read twice, the second read is known only part-way through the first.
            if (twice) EXPECT_GT(all.seen.last().second, bytes.size());

            for (int k = 1; k <= all.seen.size(); ++k) {
                const ZelvobaseRef db = someRecords(2);
                const QList<QStringList> before = rows(*db);
                Reports stopping{k};
                const storage::DelimitedResult r = convert(*db, stopping.fn());
                EXPECT_TRUE(r.canceled) << "stopped at " << k;
                EXPECT_EQ(r.made, -1);
                EXPECT_EQ(stopping.seen.size(), k);
                EXPECT_EQ(rows(*db), before);
                EXPECT_EQ(db->fieldName.count(), 2);
                EXPECT_EQ(db->sel.count(), 2);
            }
        }
    }
}

TEST(Progress, AStoppedWriteReplacesNoFile) {
    const SmallBlocks blocks;
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    const ZelvobaseRef db = someRecords(30);
    for (const qint64 mode :
         {storage::ModeDocument, storage::ModeTabText, storage::ModeHtml, storage::ModeCsv}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        Reports all;
        const QByteArray whole = written(*db, mode, all.fn());
        EXPECT_EQ(whole, written(*db, mode));
        expectRising(all, 30);

        for (int k = 1; k <= all.seen.size(); ++k) {
            writeFile(path, "the old file");
            Reports stopping{k};
            EXPECT_FALSE(storage::writeFileSafely(
                path,
                [&](QIODevice& s) {
                    return storage::save(s, *db, {}, {}, mode, false, true, stopping.fn());
                }))
                << "stopped at " << k;
            EXPECT_EQ(stopping.seen.size(), k);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "the old file");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out"}));
        }
    }
}

// The first write that fails ends the save: it fails, and nothing after it is
// written, made or reported.
TEST(Progress, AFailedWriteEndsTheSave) {
    const SmallBlocks blocks;
    const ZelvobaseRef db = someRecords(30);
    for (const qint64 mode :
         {storage::ModeDocument, storage::ModeTabText, storage::ModeHtml, storage::ModeCsv}) {
        const qint64 size = written(*db, mode).size();
        for (const qint64 room : {qint64(0), size / 3, size - 1}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", room for " << room << " of " << size << " bytes");
            FillingDevice device(room);
            int reportsWhenFull = 0;
            EXPECT_FALSE(storage::save(device, *db, {}, {}, mode, false, true, [&](qint64, qint64) {
                reportsWhenFull += device.full ? 1 : 0;
                return true;
            }));
            EXPECT_TRUE(device.full);
            EXPECT_EQ(device.writesWhenFull, 0);
            EXPECT_EQ(reportsWhenFull, 0);
        }
    }
}

TEST(Progress, AStoppedOpenReadsNothing) {
    const SmallBlocks blocks;
    QTemporaryDir dir;
    const QByteArray bytes = written(*someRecords(30), storage::ModeDocument);
    const QString path = dir.filePath("Some.zd");
    writeFile(path, bytes);
    // The body is read twice: surveyed, then made into records.
    const qint64 body = bytes.size() - (bytes.indexOf('\1') + 1);
    storage::detail::ReadTuning threads;
    threads.threads = 3;
    const auto open = [&](int how, const ZelvobaseRef& db, const storage::ProgressFn& p) {
        return how == 0   ? storage::readDocument(bytes, "Some.zd", db, false, p)
               : how == 1 ? storage::readDocumentFile(path, db, false, p)
                          : storage::detail::readDocumentFile(path, db, false, threads, p);
    };
    for (const int how : {0, 1, 2}) {
        SCOPED_TRACE(how == 0 ? "from memory" : how == 1 ? "from a file" : "on three threads");
        Reports all;
        const ZelvobaseRef whole = fresh();
        const storage::ReadResult r = open(how, whole, all.fn());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(whole->record.count(), 31); // the field names row too
        expectRising(all, 2 * body);

        for (int k = 1; k <= all.seen.size(); ++k) {
            Reports stopping{k};
            const ZelvobaseRef db = fresh();
            const storage::ReadResult s = open(how, db, stopping.fn());
            EXPECT_FALSE(s.ok) << "stopped at " << k;
            EXPECT_TRUE(s.canceled);
            EXPECT_TRUE(s.messages.isEmpty());
            EXPECT_TRUE(s.lay.isEmpty());
            EXPECT_EQ(stopping.seen.size(), k);
            EXPECT_EQ(db->record.count(), 0);
            EXPECT_EQ(db->fieldName.count(), 0);
        }
    }
}

// Only the calling thread reports, with the bytes every thread has read; how
// many reports it gives, and that the last one is its finish, must not depend
// on whether the other threads were done before its last block.
TEST(Progress, ReportsOfAReadOnThreadsDoNotDependOnTheirOrder) {
    for (const bool othersFirst : {false, true}) {
        for (const int stopAt : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << (othersFirst ? "others first" : "caller first")
                                            << ", stop at " << stopAt);
            Reports r{stopAt};
            const storage::ProgressFn fn = r.fn();
            storage::detail::SharedProgress progress(fn, 100);
            if (othersFirst) progress.blockRead(60, false);
            EXPECT_EQ(progress.blockRead(40, true), stopAt != 1);
            if (!othersFirst) progress.blockRead(60, false);
            EXPECT_EQ(progress.finish(), stopAt == 0);
            EXPECT_EQ(r.seen.size(), stopAt == 1 ? 1 : 2);
            if (stopAt != 1) EXPECT_EQ(r.seen.last(), std::make_pair(qint64(100), qint64(100)));
        }
    }
}
