// The record entry window's widget-free parts: row placement, Boolean boxes,
// popup value lists, the value proposed while typing and wheel steps.

#include "entry/editedtext.h"
#include "entry/entrycore.h"
#include "model/parallel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using entry::planRows;

TEST(EntryRows, PlacementByFieldsHeightAndScrollValue) {
    struct Case {
        qint64 fields, height, value;
        bool scrollBar;
        qint64 maximum, heldValue, inView, firstInView, lastInView;
    } cases[] = {
        {14, 400, 0, false, 0, 0, 14, 0, 13},
        {14, 400, 5, false, 0, 0, 14, 0, 13}, // every row fits: the value goes back to 0
        {15, 400, 0, true, 1, 0, 14, 0, 13},
        {15, 400, 1, true, 1, 1, 14, 1, 14},
        {15, 400, 9, true, 1, 1, 14, 1, 14}, // held at the maximum
        {7, 224, 0, true, 1, 0, 7, 0, 6},    // (H - 65) mod 25 = 9: one row more than fit
        {7, 224, 1, true, 1, 1, 6, 1, 6},
        {6, 200, 0, false, 0, 0, 6, 0, 5},
        {7, 200, 0, true, 1, 0, 6, 0, 5},
        {1, 200, 0, false, 0, 0, 1, 0, 0},
        {40, 400, -3, true, 26, 0, 14, 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fields << " fields, H " << c.height << ", v " << c.value);
        const entry::RowPlan p = planRows(c.fields, c.height, c.value);
        EXPECT_EQ(p.scrollBar, c.scrollBar);
        EXPECT_EQ(p.maximum, c.maximum);
        EXPECT_EQ(p.value, c.heldValue);
        EXPECT_EQ(p.rowsInView(), c.inView);
        EXPECT_TRUE(p.inView(c.firstInView));
        EXPECT_TRUE(p.inView(c.lastInView));
        EXPECT_FALSE(p.inView(c.firstInView - 1));
        EXPECT_FALSE(p.inView(c.lastInView + 1));
    }
}

// The rows in view, counted without visiting every row, and the scroll value
// that brings a row into view by scrolling least, against the placement rule.
TEST(EntryRows, RowsInViewAndTheValueThatShowsARow) {
    for (qint64 fields : {1, 6, 7, 14, 15, 40, 3000}) {
        for (qint64 height : {200, 224, 225, 230, 249, 250, 400, 401, 1000}) {
            const qint64 maximum = planRows(fields, height, 0).maximum;
            for (qint64 value :
                 {qint64(-3), qint64(0), qint64(1), qint64(5), maximum - 1, maximum, maximum + 4}) {
                SCOPED_TRACE(testing::Message()
                             << fields << " fields, H " << height << ", v " << value);
                const entry::RowPlan p = planRows(fields, height, value);
                qint64 first = -1, end = -1;
                for (qint64 row = 0; row < fields; ++row) {
                    if (!p.inView(row)) continue;
                    if (first < 0) first = row;
                    ASSERT_TRUE(end < 0 || end == row) << "rows in view are one run";
                    end = row + 1;
                }
                EXPECT_EQ(p.firstInView(), first);
                EXPECT_EQ(p.endOfView(), end);
                if (fields > 60) continue;
                for (qint64 row = 0; row < fields; ++row) {
                    const qint64 v = p.valueShowing(row);
                    EXPECT_TRUE(planRows(fields, height, v).inView(row)) << row;
                    for (qint64 other = 0; other <= p.maximum; ++other) {
                        if (!planRows(fields, height, other).inView(row)) continue;
                        EXPECT_LE(std::abs(v - p.value), std::abs(other - p.value)) << row;
                    }
                }
            }
        }
    }
}

TEST(EntryRows, Tops) {
    const entry::RowPlan fits = planRows(14, 400, 0);
    EXPECT_EQ(fits.fit, 14);
    EXPECT_EQ(fits.fieldTop(0), 10);
    EXPECT_EQ(fits.fieldTop(13), 335);
    EXPECT_EQ(fits.labelTop(13), 337);
    const entry::RowPlan scrolled = planRows(15, 400, 1);
    EXPECT_EQ(scrolled.fieldTop(0), -15);
    EXPECT_EQ(scrolled.fieldTop(14), 335);
    EXPECT_EQ(planRows(15, 400, 0).fieldTop(14), 360);
    const entry::RowPlan small = planRows(7, 224, 0);
    EXPECT_EQ(small.fit, 6);
    EXPECT_EQ(small.fieldTop(6), 160);
}

TEST(EntryRows, WheelStepsGatherSmallDeltas) {
    struct Case {
        int rowsPerStep; // the desktop's setting
        std::vector<int> deltas;
        std::vector<int> rows;
    } cases[] = {
        {1, {-120}, {1}}, // rolling down: value + 1
        {1, {120}, {-1}},
        {1, {-240}, {2}},
        {1, {-40, -40, -40}, {0, 0, 1}},  // a touchpad's small steps add up
        {1, {-100, 60, -100}, {0, 0, 0}}, // turning back starts afresh
        {1, {0}, {0}},
        {3, {-120, 120}, {3, -3}},
        {3, {-240}, {6}},
        {3, {-40, -40, -40, -40}, {0, 0, 3, 0}}, // a step, not a row, is gathered
        {5, {-100, 60, -100}, {0, 0, 0}},
        {0, {-120}, {1}}, // at least a row
        {std::numeric_limits<int>::max(), {-240}, {std::numeric_limits<int>::max()}},
        {std::numeric_limits<int>::max(), {240}, {-std::numeric_limits<int>::max()}},
    };
    for (const Case& c : cases) {
        int acc = 0;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(entry::wheelRows(acc, c.deltas[i], c.rowsPerStep), c.rows[i])
                << c.rowsPerStep << " " << i;
    }
}

TEST(EntryRows, APageIsTheRowsAScrolledWindowShows) {
    struct Case {
        qint64 fields, height, page;
    } cases[] = {
        {10000, 400, 14}, {15, 400, 14}, {7, 224, 7}, {40, 200, 6},
        {40, 399, 14},    {5, 400, 14}, // every row fits: a page reaches past the last
    };
    for (const Case& c : cases) {
        const entry::RowPlan p = planRows(c.fields, c.height, 0);
        EXPECT_EQ(p.pageRows(), c.page) << c.fields << " at " << c.height;
        if (p.scrollBar) {
            EXPECT_EQ(p.rowsInView(), c.page) << c.fields << " at " << c.height;
        }
    }
    EXPECT_EQ(planRows(40, 60, 0).pageRows(), 1); // no room still moves a row
}

TEST(EntryContent, BooleanBoxShowsWhatFindReads) {
    struct Case {
        const char* value;
        Qt::CheckState state;
    };
    const Case cases[] = {
        {"true", Qt::Checked},         {"TRUE", Qt::Checked},
        {"yEs", Qt::Checked},          {"1", Qt::Checked},
        {"no", Qt::Unchecked},         {"No", Qt::Unchecked},
        {"FALSE", Qt::Unchecked},      {"0", Qt::Unchecked},
        {"", Qt::PartiallyChecked},    {"y", Qt::PartiallyChecked},
        {"11", Qt::PartiallyChecked},  {" yes", Qt::PartiallyChecked},
        {"no ", Qt::PartiallyChecked}, {"on", Qt::PartiallyChecked},
        {"off", Qt::PartiallyChecked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry::checkStateOf(QString::fromUtf8(c.value)), c.state) << c.value;
    EXPECT_EQ(entry::checkStateOf(entry::newRecordValue(FieldType::Boolean)), Qt::Unchecked);
    for (FieldType t : {FieldType::Text, FieldType::Number, FieldType::Date})
        EXPECT_EQ(entry::newRecordValue(t), QString());
}

// The popup list as a walk over the rows collected so far builds it.
struct PlainPopup {
    QStringList rows;
    qint64 current = 0;
};
PlainPopup plainPopup(const QStringList& values, const QString* current) {
    QStringList found;
    for (const QString& v : values) {
        if (v.isEmpty()) continue;
        bool in = false;
        for (const QString& f : found)
            if (f.compare(v, Qt::CaseInsensitive) == 0) {
                in = true;
                break;
            }
        if (!in) found << v;
    }
    QStringList list{QString()};
    list += found;
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    PlainPopup out{list, 0};
    if (current) {
        while (list[out.current].compare(*current, Qt::CaseInsensitive) != 0 &&
               out.current < list.size() - 1)
            ++out.current;
    }
    return out;
}

QStringList rowsOf(const entry::PopupValues& p, const QStringList& values) {
    QStringList rows{QString()};
    for (qint64 r : p.records)
        rows << values[r - 1];
    return rows;
}

entry::PopupValues popupOf(const QStringList& values, const QString* current) {
    return entry::popupValues(
        values.size(), [&](qint64 r) { return QStringView(values[r - 1]); }, current);
}

TEST(EntryContent, PopupKeepsTheFirstSpellingAndSorts) {
    const QStringList values{"pear", "Apple", "", "banana", "apple", "PEAR", "Äpfel", "äpfel"};
    const QString current = "apple";
    const entry::PopupValues p = popupOf(values, &current);
    EXPECT_EQ(rowsOf(p, values), (QStringList{"", "Apple", "banana", "pear", "Äpfel"}));
    EXPECT_EQ(p.current, 1);
    EXPECT_EQ(p.rowCount(), 5);
    const QString empty;
    EXPECT_EQ(popupOf(values, &empty).current, 0);
    EXPECT_EQ(popupOf(values, nullptr).current, 0);
    const QString umlaut = "ÄPFEL";
    EXPECT_EQ(popupOf(values, &umlaut).current, 4);
}

TEST(EntryContent, PopupOfEmptyValuesHasOnlyTheEmptyRow) {
    const QStringList values{"", "", ""};
    const QString current;
    const entry::PopupValues p = popupOf(values, &current);
    EXPECT_TRUE(p.records.empty());
    EXPECT_EQ(p.current, 0);
    EXPECT_EQ(popupOf({}, nullptr).rowCount(), 1);
}

// count values of fewer than `below` of the letters, drawn by a generator of seed.
QStringList randomValues(quint32 seed, const QString& letters, int count, int below) {
    QRandomGenerator rng(seed);
    QStringList values;
    for (int i = 0; i < count; ++i) {
        QString v;
        const int n = int(rng.bounded(below));
        for (int k = 0; k < n; ++k)
            v += letters[int(rng.bounded(letters.size()))];
        values << v;
    }
    return values;
}

TEST(EntryContent, PopupMatchesTheWalkOnRandomRecords) {
    const QStringList values = randomValues(14, "abcABCxyzXYZéÉ 1", 2000, 4);
    for (int pick : {0, 1, 17, 999, 1999}) {
        const QString current = values[pick];
        const PlainPopup plain = plainPopup(values, &current);
        const entry::PopupValues fast = popupOf(values, &current);
        ASSERT_EQ(rowsOf(fast, values), plain.rows);
        EXPECT_EQ(fast.current, plain.current) << pick;
    }
    // Several lists in one pass give what one list per pass gives.
    QStringList reversed = values;
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<entry::PopupValues> both =
        entry::popupValues(values.size(), 2, [&](qint64 r, ValueView* out) {
            out[0] = QStringView(values[r - 1]);
            out[1] = QStringView(reversed[r - 1]);
        });
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].records, popupOf(values, nullptr).records);
    EXPECT_EQ(both[1].records, popupOf(reversed, nullptr).records);
}

// While the user types, the value proposed is the first row of the popup's
// list that begins with the typed text, as the list spells it; typing on,
// typing after Backspace and typing after the values changed all agree with
// the list, however many threads share the search.
TEST(EntryContent, ProposalIsTheListsFirstRowThatBeginsWithTheTypedText) {
    QStringList values = randomValues(31, "abcABCéÉ 1", 3000, 6);
    Zelvobase db;
    db.init();
    db.addfield(0, "T", 0, false);
    db.addfield(0, "P", 0, true);
    for (const QString& v : values)
        db.makeRecord("t\t" + v, "\t");
    auto expected = [&](const QString& typed) -> qint64 {
        if (typed.isEmpty()) return 0; // nothing typed, nothing proposed
        const entry::PopupValues list = popupOf(values, nullptr);
        for (qint64 r : list.records)
            if (values[r - 1].startsWith(typed, Qt::CaseInsensitive)) return r;
        return 0;
    };
    // Each line: what the popup holds after each key.
    const QList<QStringList> typing = {
        {"a", "ab", "abC", "abCé", "abCé1"},
        {"É", "Éa", "É", "Éb", "Éb "},
        {"1", "1 ", "1"},
        {"C", "Cc", "C", "", "c", "cz"},
        {"z"},
    };
    const qsizetype emptied = values.indexOf(QString()); // a record that begins with no letter
    ASSERT_GE(emptied, 0);
    parallel::setPieceMinimum(100);
    for (int threads : {1, 2, 8}) {
        parallel::setThreads(threads);
        entry::PopupCompletion completion;
        for (const QStringList& keys : typing) {
            for (const QString& typed : keys) {
                SCOPED_TRACE(testing::Message()
                             << threads << " threads, typed \"" << typed.toStdString() << "\"");
                EXPECT_EQ(completion.propose(db, 2, typed), expected(typed));
            }
        }
        // Another field's values are not taken for this one's.
        EXPECT_EQ(completion.propose(db, 1, u"T"), 1);
        EXPECT_EQ(completion.propose(db, 2, u"Ab"), expected("Ab"));
        // A record written anew: what was found before no longer holds.
        const QString written = "aaaaaa\u00e0";
        db.record[emptied + 1]->setValue(2, written);
        values[emptied] = written;
        completion.forget();
        EXPECT_EQ(completion.propose(db, 2, u"aaaaaa\u00c0"), emptied + 1);
        values[emptied] = QString();
        db.record[emptied + 1]->setValue(2, QString());
    }
    parallel::setThreads(0);
    parallel::setPieceMinimum(0);
}

// The editor's text as Qt's text area holds it: each line end one paragraph
// separator.
QString areaText(QString v) {
    v.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    v.replace(u'\r', QChar::ParagraphSeparator);
    v.replace(u'\n', QChar::ParagraphSeparator);
    return v;
}

// Edits one after another, some far apart, over values with mixed line ends:
// what was not edited stays as it was, a line break typed takes the value's
// first line end.
TEST(EditedText, OnlyTheEditedStretchesChange) {
    struct Case {
        const char* name;
        QString value;
        QStringList steps; // the area's text after each edit, line ends as in areaText
        QString expected;
    } const cases[] = {
        {"nothing", "a\r\nb\nc\rd", {}, "a\r\nb\nc\rd"},
        {"typed and taken back", "a\r\nb\nc", {"a\nXb\nc", "a\nb\nc"}, "a\r\nb\nc"},
        {"at both ends", "a\r\nb\nc\rd", {"Xa\nb\nc\nd", "Xa\nb\nc\ndY"}, "Xa\r\nb\nc\rdY"},
        {"a line end deleted", "a\r\nb\nc", {"a\nbc"}, "a\r\nbc"},
        {"a line break typed", "a\rb\r\nc", {"a\nb\nc\n"}, "a\rb\r\nc\r"},
        {"no line end yet", "a\u00A0b", {"a\u00A0b\nc"}, "a\u00A0b\nc"},
        {"a line separator first", "a\u2028b\r\nc", {"\na\u2028b\nc"}, "\u2028a\u2028b\r\nc"},
        {"all replaced", "a\r\nb", {"", "x\ny"}, "x\r\ny"},
        {"a paragraph separator of its own", "a\u2029b\nc", {"a\nb\ncd"}, "a\u2029b\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry::EditedText text(c.value, areaText(c.value));
        for (const QString& step : c.steps)
            text.update(areaText(step));
        EXPECT_EQ(text.value(), c.expected);
        EXPECT_EQ(text.edited(), text.value() != c.value);
    }
}

// Edits as the area reports them over values with line ends of several kinds:
// each line break the area shows is one line end of the value, none joins a
// neighbour into a CR LF, and the area's undo brings back the line ends it
// took.
TEST(EditedText, EachLineBreakShownIsOneLineEnd) {
    const QString ps(QChar::ParagraphSeparator);
    struct Step {
        qsizetype position, removed;
        QString added;
        bool undoing = false;
    };
    struct Case {
        const char* name;
        QString value;
        std::vector<Step> steps;
        QString expected;
    } const cases[] = {
        {"a break typed after a lone CR, LF first",
         "a\nb\r",
         {{4, 0, ps}, {5, 0, "Y"}},
         "a\nb\r\rY"},
        {"a break typed before an LF, CR first", "a\rb\nc", {{3, 0, ps}}, "a\rb\n\nc"},
        {"a break typed between a CR and an LF", "a\rX\nb", {{2, 1, ps}}, "a\r\r\n\nb"},
        {"two breaks typed after a lone CR", "a\nb\r", {{4, 0, ps + ps}}, "a\nb\r\r\r"},
        {"what stood between a CR and an LF deleted", "a\rX\nb", {{2, 1, ""}}, "a\r\rb"},
        {"the first of a CR LF and an LF deleted", "a\r\n\nb", {{1, 1, ""}}, "a\nb"},
        {"the second of them deleted", "a\r\n\nb", {{2, 1, ""}}, "a\r\nb"},
        {"a CR deleted, then undone", "a\rb\nc", {{1, 1, ""}, {1, 0, ps, true}}, "a\rb\nc"},
        {"an LF deleted, typed again", "a\rb\nc", {{3, 1, ""}, {3, 0, ps}}, "a\rb\nc"},
        {"an LF deleted, typed again, more typed",
         "a\rb\nc",
         {{3, 1, ""}, {3, 0, ps}, {5, 0, "Z"}},
         "a\rb\rcZ"},
        {"all deleted, then undone",
         "a\r\nb\rc\n",
         {{0, 6, ""}, {0, 0, "a" + ps + "b" + ps + "c" + ps, true}},
         "a\r\nb\rc\n"},
        {"line ends typed over, then undone",
         "a\rb\nc",
         {{1, 3, "Z"}, {1, 1, ps + "b" + ps, true}},
         "a\rb\nc"},
        {"two deletions undone in turn",
         "a\rb\nc",
         {{3, 1, ""}, {1, 1, ""}, {1, 0, ps, true}, {3, 0, ps, true}},
         "a\rb\nc"},
        {"a change of format only", "a\r\nb", {{0, 3, "a" + ps + "b"}}, "a\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString raw = areaText(c.value);
        entry::EditedText text(c.value, raw);
        for (const Step& s : c.steps) {
            raw.replace(s.position, s.removed, s.added);
            text.replace(s.position, s.removed, s.added, s.undoing);
            ASSERT_EQ(text.raw(), raw);
        }
        EXPECT_EQ(text.value(), c.expected);
        EXPECT_EQ(text.edited(), c.expected != c.value);
    }
}

} // namespace
