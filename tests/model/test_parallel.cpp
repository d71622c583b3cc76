// The model's passes over many records run in pieces on several threads, and
// some keep what they found. Each such fast path gives exactly what the plain
// path gives, on random data, with 1, 2 and 8 threads: small pieces make even
// small data split.
#include "model/filtermemory.h"
#include "model/parallel.h"
#include "model/recordset.h"
#include "model/shownset.h"
#include "model/values.h"
#include "modelfixture.h"
#include "tools/sampledata.h"

#include <QStringView>

#include <algorithm>
#include <numeric>
#include <random>

using namespace modeltest;

namespace {

class Threads : public ModelTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        parallel::setThreads(GetParam());
        parallel::setPieceMinimum(7);
    }
    void TearDown() override {
        parallel::setThreads(0);
        parallel::setPieceMinimum(0);
    }
};

INSTANTIATE_TEST_SUITE_P(, Threads, ::testing::Values(1, 2, 8));

// Pieces of text: ASCII in both cases, Latin-1 letters, and letters beyond
// Latin-1 among them those that fold into ASCII or into Latin-1 (the long s,
// the Kelvin sign, the capital Y with diaeresis, the micro sign folding out of
// it), Greek sigmas, CJK and case pairs beyond the BMP.
const QStringList& atoms() {
    static const QStringList a = {
        "a", "A", "b", "B", "k", "K", "s", "S", "y", "Y", "er", "ER", "Er", " ", "1", "-",
        QString(QChar(0xE4)), QString(QChar(0xC4)), QString(QChar(0xDF)), QString(QChar(0xB5)),
        QString(QChar(0xFF)), QString(QChar(0x178)), QString(QChar(0x17F)), QString(QChar(0x212A)),
        QString(QChar(0x3BC)), QString(QChar(0x3A3)), QString(QChar(0x3C3)), QString(QChar(0x3C2)),
        QString(QChar(0x130)), QString(QChar(0x131)), QString(QChar(0x1E9E)),
        QString::fromUtf8("\xE4\xB8\xAD"),         // CJK
        QString::fromUtf8("\xF0\x90\x90\x80"),     // Deseret capital long I
        QString::fromUtf8("\xF0\x90\x90\xA8"),     // its small letter
        QString::fromUtf8("\xF0\x9F\x98\x80")};    // an emoji
    return a;
}

// A text of up to maxAtoms pieces; Latin-1 only when wanted.
template <class Rng> QString randomText(Rng& rnd, int maxAtoms, bool latin1) {
    QString s;
    const int n = int(rnd() % unsigned(maxAtoms + 1));
    for (int i = 0; i < n; ++i) {
        QString a = atoms()[qsizetype(rnd() % unsigned(atoms().size()))];
        if (latin1 && a.front().unicode() > 0xFF) a = QStringLiteral("x");
        s += a;
    }
    return s;
}

// A database of `fields` Text fields; some records hold one byte per
// character, others UTF-16, and some have fewer or more values than fields.
template <class Rng> ZelvobaseRef randomDb(Rng& rnd, int records, int fields) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    for (int f = 1; f <= fields; ++f)
        db->addfield(0, QStringLiteral("f%1").arg(f), 0, false);
    for (int i = 0; i < records; ++i) {
        const bool latin1 = rnd() % 2;
        QStringList values;
        for (int f = 0; f < fields; ++f)
            values << randomText(rnd, 4, latin1);
        db->addRecord(newRecord(values));
        if (rnd() % 17 == 0) db->record[db->record.count()]->resize(1 + rnd() % unsigned(fields + 2));
        if (rnd() % 5 == 0) db->record[db->record.count()]->doselect();
    }
    return db;
}

// A needle: a piece of some value with its letters' case changed at random,
// or a random text.
template <class Rng> QString randomNeedle(Rng& rnd, const Zelvobase& db) {
    if (rnd() % 3 == 0 || db.record.isEmpty()) return randomText(rnd, 3, false);
    const Record& r = *db.record[1 + qint64(rnd() % quint64(db.record.count()))];
    const QString v = r.valueString(1 + qint64(rnd() % quint64(std::max<qint64>(r.count(), 1))));
    if (v.isEmpty()) return QStringLiteral("a");
    const qsizetype from = qsizetype(rnd() % quint64(v.size()));
    QString s = v.mid(from, 1 + qsizetype(rnd() % 4));
    for (QChar& c : s) {
        if (rnd() % 2) c = c.toUpper();
        else c = c.toLower();
    }
    return s;
}

// The records a filter for text shows, each value searched by itself, as
// the plain filter does; or, for a text without surrogates, as QString
// finds it (which searches a single character without regard to the one
// before it, so that a lone surrogate differs).
std::vector<qint64> plainFilter(const Zelvobase& db, const QString& text, bool byQString) {
    std::vector<qint64> out;
    if (text.isEmpty()) return out;
    const zvalues::TextFinder finder(text);
    for (qint64 i = 1; i <= db.record.count(); ++i) {
        const Record& r = *db.record[i];
        const qint64 last = std::min<qint64>(db.fieldName.count(), r.count());
        for (qint64 f = 1; f <= last; ++f) {
            if (byQString ? r.valueString(f).contains(text, Qt::CaseInsensitive)
                          : finder.foundIn(r.value(f))) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

bool hasSurrogates(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

void expectFiltered(const Zelvobase& db, const QString& text, const std::string& what) {
    const std::vector<qint64> expected = plainFilter(db, text, false);
    if (!hasSurrogates(text)) {
        ASSERT_EQ(plainFilter(db, text, true), expected) << what;
    }
    ASSERT_EQ(shown(db), expected) << what;
    EXPECT_EQ(db.CrGet(), expected.empty() ? 0 : 1) << what;
    EXPECT_EQ(db.zd_selected(), 0) << what;
}

std::string describe(const QString& text) {
    std::string out = "'";
    for (QChar c : text)
        out += c.unicode() < 0x80 ? std::string(1, char(c.unicode()))
                                  : "\\u" + QString::number(c.unicode(), 16).toStdString();
    return out + "'";
}

TEST_P(Threads, FilterFindsWhatQStringFinds) {
    std::mt19937 rnd(101 + GetParam());
    for (int round = 0; round < 6; ++round) {
        auto db = randomDb(rnd, 150 + round * 40, 1 + round % 4);
        for (int k = 0; k < 40; ++k) {
            const QString needle = randomNeedle(rnd, *db);
            db->record[1]->doselect();
            db->zd_filter(needle);
            expectFiltered(*db, needle, describe(needle));
        }
    }
}

// Typing on, Backspace, typing something else, pasting: each text shows what
// a filter from scratch shows, and the texts kept are one line of typing.
TEST_P(Threads, FilterMemoryShowsWhatAFilterFromScratchShows) {
    std::mt19937 rnd(202 + GetParam());
    for (int round = 0; round < 4; ++round) {
        auto db = randomDb(rnd, 200, 3);
        FilterMemory memory;
        QString text;
        for (int k = 0; k < 120; ++k) {
            const unsigned what = rnd() % 10;
            if (what < 5) {
                text += randomNeedle(rnd, *db).left(1);
            } else if (what < 8) {
                text.chop(1 + qsizetype(rnd() % 2));
            } else if (what == 8) {
                text = randomNeedle(rnd, *db);
            } else {
                text.insert(0, QStringLiteral("e"));
            }
            if (rnd() % 3 == 0) db->record[1 + qint64(rnd() % quint64(db->record.count()))]->doselect();
            memory.filter(*db, text);
            expectFiltered(*db, text, describe(text) + " round " + std::to_string(round));
            const QStringList kept = memory.texts();
            for (qsizetype i = 1; i < kept.size(); ++i)
                ASSERT_TRUE(kept[i].startsWith(kept[i - 1])) << describe(kept[i]);
            ASSERT_LE(size_t(kept.size()), FilterMemory::kMaxKept);
        }
    }
}

TEST_P(Threads, FilterMemoryStartsAfreshOnAnotherDatabase) {
    std::mt19937 rnd(303);
    auto a = randomDb(rnd, 100, 2);
    auto b = randomDb(rnd, 100, 2);
    FilterMemory memory;
    memory.filter(*a, QStringLiteral("a"));
    memory.filter(*b, QStringLiteral("ab"));
    expectFiltered(*b, QStringLiteral("ab"), "b");
    // A record more in the same database: what was kept is dropped.
    b->addRecord(newRecord(QStringList{QStringLiteral("xaby"), QString()}));
    memory.filter(*b, QStringLiteral("aby"));
    expectFiltered(*b, QStringLiteral("aby"), "aby");
    memory.clear();
    EXPECT_TRUE(memory.texts().isEmpty());
    EXPECT_EQ(memory.memory(), 0);
}

TEST_P(Threads, SortGivesThePairwiseOrder) {
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    std::mt19937 rnd(404 + GetParam());
    // Few distinct values per key (names, places) and many (each value its
    // own), in every type.
    const QStringList few = {"Miller", "miller", "MILLER", QString(QChar(0x212A)) + "och", "koch",
                             "", "Smith", QString::fromUtf8("\xF0\x90\x90\x80"),
                             QString::fromUtf8("\xF0\x90\x90\xA8"), QString(QChar(0xDF)),
                             "10", "9", "yes", "no", "1/2/1990", "2/1/1990"};
    // Keys of these alone stay few in every piece (they are ranked by
    // counting), with letters whose case folding is easy to get wrong.
    const QStringList fewOnly = {"Miller", "miller", QString(QChar(0x212A)) + "och", "koch", "",
                                 QString(QChar(0xDF)), "ss", QString(QChar(0x178)) + "a",
                                 QString(QChar(0xFF)) + "a", QString(QChar(0xB5)),
                                 QString(QChar(0x3BC)), QString(QChar(0x3A3)),
                                 QString(QChar(0x3C2)), QString(QChar(0x17F)) + "un", "SUN",
                                 QString::fromUtf8("\xF0\x90\x90\xA8")};
    for (const QLocale& locale : locales) {
        LocaleGuard guard(locale);
        for (int round = 0; round < 12; ++round) {
            auto db = makeDb({{"t", 0}, {"n", 1}, {"d", 2}, {"b", 3}, {"u", 0}});
            const int n = 150 + int(rnd() % 150);
            for (int i = 0; i < n; ++i) {
                QStringList v;
                for (int f = 0; f < 4; ++f) {
                    if (round % 2 == 0)
                        v << fewOnly[qsizetype(rnd() % unsigned(fewOnly.size()))];
                    else
                        v << (rnd() % 2 ? few[qsizetype(rnd() % unsigned(few.size()))]
                                        : randomText(rnd, 3, rnd() % 2));
                }
                v << randomText(rnd, 6, rnd() % 2); // nearly every value its own
                add(*db, v);
            }
            showRandomSubset(*db, rnd, 4);
            db->sortorder.clear();
            for (int k = 0; k < 3; ++k)
                db->sortorder.append(qint64(rnd() % 6));
            db->sortAscending = rnd() % 2;

            const auto [fast, pairwise] = fastAndPairwise(*db);
            ASSERT_EQ(fast, pairwise) << locale.name().toStdString() << " round " << round;
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_P(Threads, SearchFindsWhatOneByOneFinds) {
    LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    std::mt19937 rnd(505 + GetParam());
    auto db = makeDb({{"town", 0}, {"amount", 1}});
    for (int i = 0; i < 500; ++i) {
        add(*db, {randomText(rnd, 3, rnd() % 2), QString::number(int(rnd() % 5000) - 10)});
        if (rnd() % 3 == 0) db->record[db->record.count()]->doselect();
    }
    for (const char* joiner : {"And", "Or", ""}) {
        const QString needle = randomNeedle(rnd, *db);
        db->zd_search(1, "contains", needle, joiner, 2, ">=", "2500");
        std::vector<qint64> expected;
        for (qint64 i = 1; i <= db->record.count(); ++i) {
            const bool a = db->record[i]->valueString(1).contains(needle, Qt::CaseInsensitive);
            const bool b = db->record[i]->valueString(2).toDouble() >= 2500;
            const QString j = joiner;
            if (j == "And" ? a && b : j == "Or" ? a || b : a) expected.push_back(i);
        }
        EXPECT_EQ(shown(*db), expected) << joiner;
        EXPECT_EQ(db->zd_selected(), 0);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_P(Threads, HighlightCountsAndRunsAreThoseOfOneByOne) {
    std::mt19937 rnd(606 + GetParam());
    auto db = randomDb(rnd, 400, 1);
    for (int round = 0; round < 10; ++round) {
        showRandomSubset(*db, rnd, 3);
        for (const RecordRef& r : db->record) {
            if (rnd() % (round + 2) == 0) r->doselect();
            else r->dodeselect();
        }
        qint64 count = 0;
        for (const RecordRef& r : db->record)
            count += r->sel();
        EXPECT_EQ(db->zd_selected(), count);
        const qint64 rows = db->sel.count() - qint64(rnd() % 3);
        std::vector<std::pair<qint64, qint64>> runs;
        for (qint64 row = 0; row < rows; ++row) {
            if (!db->record[db->sel[row + 1]]->sel()) continue;
            if (!runs.empty() && runs.back().second == row - 1) runs.back().second = row;
            else runs.emplace_back(row, row);
        }
        EXPECT_EQ(shownset::highlightedRuns(*db, rows), runs) << round;
        EXPECT_EQ(shownset::highlightedRuns(*db, rows, qint64(runs.size())), runs) << round;
        if (!runs.empty()) {
            EXPECT_EQ(shownset::highlightedRuns(*db, rows, qint64(runs.size()) - 1), std::nullopt)
                << round;
        }
    }
}

// Long texts of few letters, so that starts of the needle abound: the search
// sixteen characters at a time, and a record's values searched side by side
// (a hit reaching over a value's end does not count), answer as QString does.
TEST(TextFinder, LongTextsAndValuesSideBySideAgreeWithQtContains) {
    std::mt19937 rnd(9);
    const QString letters = QString("abAB ") + QChar(0xE4);
    auto text = [&](int maxLen, bool wide) {
        QString s;
        const int len = int(rnd() % unsigned(maxLen + 1));
        for (int k = 0; k < len; ++k)
            s += letters[qsizetype(rnd() % unsigned(letters.size()))];
        if (wide && !s.isEmpty()) s[qsizetype(rnd() % unsigned(s.size()))] = QChar(0x3A3);
        return s;
    };
    for (int i = 0; i < 400; ++i) {
        const QString needle = text(5, false).isEmpty() ? QStringLiteral("ab") : text(5, false);
        const zvalues::TextFinder finder(needle);
        for (int j = 0; j < 20; ++j) {
            const bool wide = rnd() % 4 == 0;
            QStringList values;
            const int fields = 1 + int(rnd() % 4);
            for (int f = 0; f < fields; ++f)
                values << text(f == 0 ? 70 : 12, wide);
            const Record r(values);
            bool expected = false;
            for (const QString& v : values) {
                const bool found = v.contains(needle, Qt::CaseInsensitive);
                ASSERT_EQ(finder.foundIn(QStringView(v)), found);
                expected = expected || found;
            }
            const qint64 last = 1 + qint64(rnd() % unsigned(fields));
            bool inFirst = false;
            for (qint64 f = 1; f <= last; ++f)
                inFirst = inFirst || values[f - 1].contains(needle, Qt::CaseInsensitive);
            ASSERT_EQ(finder.foundInValues(r, last), inFirst)
                << needle.toStdString() << " in " << values.join('|').toStdString();
        }
    }
}

TEST(RecordSet, KeepsItsMembersAsListOrBits) {
    std::mt19937 rnd(7);
    for (qint64 records : {0, 1, 63, 64, 65, 1000}) {
        for (unsigned every : {1u, 2u, 40u, 1000u}) {
            std::vector<quint32> members;
            for (qint64 n = 1; n <= records; ++n)
                if (rnd() % every == 0) members.push_back(quint32(n));
            const RecordSet set(members, records);
            EXPECT_EQ(set.size(), qint64(members.size()));
            EXPECT_LE(set.memory(), std::max<qint64>(qint64(members.size()) * 4, (records + 63) / 64 * 8 + 8));
            for (int k = 0; k < 20; ++k) {
                const qint64 from = records ? qint64(rnd() % quint64(records + 2)) : 0;
                const qint64 to = from + qint64(rnd() % 100);
                std::vector<qint64> got, expected;
                set.forEachBetween(from, to, [&](qint64 n) { got.push_back(n); });
                for (quint32 m : members)
                    if (qint64(m) >= from && qint64(m) <= to) expected.push_back(m);
                ASSERT_EQ(got, expected) << records << " " << every << " " << from << ".." << to;
                ASSERT_EQ(set.countBetween(from, to), qint64(expected.size()));
            }
            const std::vector<qint64> wide(members.begin(), members.end());
            const RecordSet again = RecordSet::fromAscending(wide.data(), qint64(wide.size()), records);
            std::vector<quint32> back;
            again.appendBetween(1, records, back);
            EXPECT_EQ(back, members);
        }
    }
}

TEST_P(Threads, SortInPiecesGivesTheOneOrder) {
    std::mt19937 rnd(808 + GetParam());
    for (size_t n : {0u, 1u, 5u, 37u, 1000u, 4099u}) {
        std::vector<std::pair<int, size_t>> items(n), expected;
        for (size_t i = 0; i < n; ++i)
            items[i] = {int(rnd() % 50), i};
        expected = items;
        std::sort(expected.begin(), expected.end());
        parallel::sort(items, [](const auto& a, const auto& b) { return a < b; }, 3);
        EXPECT_EQ(items, expected) << n;
    }
}

// Moving every record to a new place keeps what each record is: its values,
// its highlight and, for a record a RecordRef elsewhere holds, the record
// itself. Records of every kind: characters of one byte or two, made in bulk
// or alone, without values, with a value too long for a block, and a slot
// without a record.
TEST_P(Threads, MovedRecordsKeepTheirValuesHighlightAndIdentity) {
    std::mt19937 rnd(909 + GetParam());
    for (int round = 0; round < 4; ++round) {
        auto db = randomDb(rnd, 150 + round * 57, 3);
        for (int i = 0; i < 150; ++i) {
            const bool latin1 = rnd() % 2;
            db->makeRecord(randomText(rnd, 4, latin1) + u'\t' + randomText(rnd, 4, latin1),
                           QStringLiteral("\t"));
            if (rnd() % 5 == 0) db->record[db->record.count()]->doselect();
        }
        std::shuffle(db->record.raw().begin() + 1, db->record.raw().end(), rnd);
        db->record[3] = newRecord(QStringList());
        db->record[5]->setValue(2, QString(70000, QLatin1Char('v')));
        db->record[7].reset();
        const qint64 n = db->record.count();
        std::vector<QStringList> values(size_t(n) + 1);
        std::vector<bool> lit(size_t(n) + 1);
        std::vector<std::pair<qint64, RecordRef>> held;
        for (qint64 i = 1; i <= n; ++i) {
            if (const RecordRef& r = db->record[i]) {
                values[size_t(i)] = r->values();
                lit[size_t(i)] = r->sel();
                if (i % 11 == 0) held.emplace_back(i, r);
            }
        }
        std::vector<quint32> to(static_cast<size_t>(n));
        std::iota(to.begin(), to.end(), quint32(1));
        std::shuffle(to.begin(), to.end(), rnd);

        moveRecords(db->record.raw(), to);
        ASSERT_EQ(db->record.count(), n);
        for (qint64 j = 1; j <= n; ++j) {
            const RecordRef& r = db->record[to[size_t(j - 1)]];
            if (j == 7) {
                EXPECT_FALSE(r) << round;
                continue;
            }
            ASSERT_TRUE(r) << round << " " << j;
            EXPECT_EQ(r->values(), values[size_t(j)]) << round << " " << j;
            EXPECT_EQ(r->sel(), lit[size_t(j)]) << round << " " << j;
        }
        for (const auto& [j, r] : held)
            EXPECT_EQ(db->record[to[size_t(j - 1)]], r) << round << " " << j;
    }
}

// Each position keeps its record object, which takes what the record moving
// there holds, so the objects stay in the order a pass reads them; a record
// another RecordRef holds moves as it is, and the object of the position it
// takes goes to the one it left. On one thread the values then lie in the new
// order, each record's just after the one before, as on a document just
// opened.
TEST(RecordLayout, MovedRecordsLieInTheirNewOrder) {
    parallel::setThreads(1);
    parallel::setPieceMinimum(7);
    auto db = sampledata::makeDatabase(3000);
    std::vector<const Record*> objects{nullptr}; // from record 1
    for (const RecordRef& r : db->record)
        objects.push_back(r.get());
    const RecordRef held = db->record[10];
    std::vector<quint32> to(3000);
    std::iota(to.begin(), to.end(), quint32(1));
    std::mt19937 rnd(77);
    std::shuffle(to.begin(), to.end(), rnd);

    moveRecords(db->record.raw(), to);
    parallel::setThreads(0);
    parallel::setPieceMinimum(0);
    const qint64 heldAt = to[9];
    EXPECT_EQ(db->record[heldAt], held);
    EXPECT_EQ(db->record[10].get(), objects[size_t(heldAt)]);
    const auto text = [&](qint64 i) {
        return reinterpret_cast<quintptr>(db->record[i]->leadingValues(1).latin1().data());
    };
    int apart = 0;
    for (qint64 i = 1; i <= 3000; ++i) {
        if (i != heldAt && i != 10) EXPECT_EQ(db->record[i].get(), objects[size_t(i)]) << i;
        if (i > 1 && (text(i) <= text(i - 1) || text(i) - text(i - 1) > 512)) ++apart;
    }
    // Where a block is full the next one may lie anywhere.
    EXPECT_LE(apart, 2);
}

} // namespace

namespace {

// Every piece runs once, whoever takes it, and all it wrote is there when the
// run returns, also for runs that follow each other quickly and runs started
// from inside a piece.
TEST_P(Threads, RunTakesEveryPieceOnce) {
    for (int round = 0; round < 2000; ++round) {
        const int pieces = 1 + round % 11;
        std::vector<int> ran(size_t(pieces), 0);
        std::vector<std::vector<int>> inner(static_cast<size_t>(pieces));
        parallel::run(pieces, [&](int p) {
            ++ran[size_t(p)];
            if (round % 50 == 0) {
                inner[size_t(p)].assign(3, 0);
                parallel::run(3, [&](int q) { ++inner[size_t(p)][size_t(q)]; });
            }
        });
        ASSERT_EQ(ran, std::vector<int>(size_t(pieces), 1)) << round;
        if (round % 50 == 0)
            for (const auto& in : inner) ASSERT_EQ(in, std::vector<int>(3, 1)) << round;
    }
}

} // namespace
