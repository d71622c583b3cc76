/*
 * Checks that the sample data generator gives the same lines for the same arguments, that the
 * databases it builds store exactly those lines, and that filtering with its filter text gives the
 * result of a single storage-order scan and shows a predictable share of records.
 */
#include "modelfixture.h"
#include "tools/sampledata.h"

using namespace modeltest;

namespace {

TEST(SampleData, DeterministicAndConsistentWithItsLines) {
    const QStringList lines = sampledata::recordLines(300, "\t", 5);
    // Equal arguments give equal lines, while changing only the last argument from 5 to 6 changes
    // them.
    EXPECT_EQ(lines, sampledata::recordLines(300, "\t", 5));
    EXPECT_NE(lines, sampledata::recordLines(300, "\t", 6));
    const ZelvobaseRef db = sampledata::makeDatabase(300, 5);
    ASSERT_EQ(db->record.count(), 300);
    EXPECT_EQ(db->sel.count(), 300);
    EXPECT_EQ(db->fieldName.count(), 10);
    EXPECT_EQ(db->fieldType[sampledata::Born], 2);
    for (qint64 i = 1; i <= 300; ++i)
        ASSERT_EQ(db->recordToString(i), lines[i - 1] + QChar(0)) << i;
    const QStringList words = db->record[1]->valueString(sampledata::Notes).split(' ');
    EXPECT_GE(words.size(), 3);
    EXPECT_LE(words.size(), 12);
}

// A large database is filtered in pieces; the result must be that of one
// pass in storage order, with every highlight cleared.
TEST(SampleData, FilterOfALargeDatabaseEqualsOnePass) {
    const ZelvobaseRef db = sampledata::makeDatabase(40000, 3);
    // Every seventh record is highlighted and the shown set is emptied beforehand, so the filter
    // must rebuild the shown set itself and clear those highlights.
    for (qint64 i = 1; i <= db->record.count(); i += 7) db->record[i]->doselect();
    db->sel.clear();
    db->zd_filter(sampledata::filterText);
    std::vector<qint64> expected;
    for (qint64 i = 1; i <= db->record.count(); ++i) {
        for (const QString& v : db->record[i]->values()) {
            if (v.contains(sampledata::filterText, Qt::CaseInsensitive)) {
                // The break stops at the first matching value, so each record number appears once
                // even when several of its values match.
                expected.push_back(i);
                break;
            }
        }
    }
    EXPECT_EQ(shown(*db), expected);
    EXPECT_EQ(db->zd_selected(), 0);
    EXPECT_EQ(db->CrGet(), 1);
}

TEST(SampleData, FilterTextMatchesAboutFortyPercent) {
    const ZelvobaseRef db = sampledata::makeDatabase(4000);
    db->zd_filter(sampledata::filterText);
    // A tolerance of 0.04 around 0.40 accepts between 1440 and 1760 shown records out of 4000.
    EXPECT_NEAR(double(db->sel.count()) / 4000.0, 0.40, 0.04);
}

} // namespace
