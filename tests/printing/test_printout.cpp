// Page and label printouts of a document without a window: what each page
// shows, fitted to the paper, continued on further pages or cut off, read
// back from real PDFs and from a recording drawing context.

#include "printing/printout.h"

#include "layout/band.h"
#include "platform/gui/graphics.h"
#include "platform/gui/pdfjob.h"
#include "tests/layout/layoutfixture.h"
#include "tests/printing/pdftext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

using namespace printingtest;
using platform::WideLayout;

namespace {

// Letter with margins of half an inch: a printable area of 540 x 720.
QPageLayout letter() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

// A document of `fields` fields named F1.. and `records` records whose values
// say where they stand: "r3f7" is record 3, field 7.
std::unique_ptr<Document> document(int fields, int records) {
    auto doc = std::make_unique<Document>();
    auto base = std::make_shared<Zelvobase>();
    base->init();
    for (int f = 1; f <= fields; ++f)
        base->addfield(f, QStringLiteral("F%1").arg(f), 0, false);
    for (int r = 1; r <= records; ++r) {
        QStringList values;
        for (int f = 1; f <= fields; ++f)
            values << QStringLiteral("r%1f%2").arg(r).arg(f);
        base->makeRecord(values.join(u'\t'), QStringLiteral("\t"));
    }
    doc->setBase(base);
    return doc;
}

// A document of one field whose records hold the values given.
std::unique_ptr<Document> documentOf(std::initializer_list<const char*> values) {
    auto doc = document(1, 0);
    for (const char* value : values)
        doc->base()->makeRecord(QString::fromUtf8(value), QStringLiteral("\t"));
    return doc;
}

// The Standard layout: a column of 100 per field, 1,010 wide for ten fields.
std::shared_ptr<Layout> standard(const Document& doc) {
    auto l = std::make_shared<Layout>();
    l->initStandard(doc.base(), {});
    l->name = QStringLiteral("Standard");
    return l;
}

// Where the longest dark line across the top 60 points of a page runs, in
// points from the paper's left edge: the page rendered at 4 pixels a point.
std::pair<double, double> longestLineAtTop(const QString& pdf, int page) {
    const QImage image = pageImage(pdf, page, 288);
    int bestStart = -1, bestLength = 0;
    for (int y = 0; y < std::min(image.height(), 60 * 4); ++y) {
        for (int x = 0; x < image.width();) {
            if (qGray(image.pixel(x, y)) >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qGray(image.pixel(x, y)) < 128)
                ++x;
            if (x - start > bestLength) bestStart = start, bestLength = x - start;
        }
    }
    return {bestStart / 4.0, (bestStart + bestLength) / 4.0};
}

class Printout : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The pages of the layout's printout in a PDF, one text per page.
    QStringList printed(const Document& doc, const Layout& l, WideLayout wide) {
        const QString path = printedFile(doc, l, wide);
        QStringList pages;
        for (int p = 1; p <= pdfPages(path); ++p)
            pages << pdfText(path, p);
        platform::PdfSetup setup(letter());
        setup.setWideLayout(wide);
        EXPECT_EQ(pages.size(), printing::PagePrintout(doc, l, setup).pages());
        return pages;
    }

    // The PDF of the layout's printout.
    QString printedFile(const Document& doc, const Layout& l, WideLayout wide) {
        platform::PdfSetup setup(letter());
        setup.setWideLayout(wide);
        const QString path = dir.filePath(QStringLiteral("out%1.pdf").arg(++files_));
        const printing::PagePrintout out(doc, l, setup);
        platform::PdfJob job(path, letter());
        EXPECT_TRUE(job.started());
        out.draw(job.graphics(), {});
        EXPECT_TRUE(job.finish());
        return path;
    }

    // Which of record r's ten values a page shows: "1 2 3 4 5".
    static QString fieldsOf(const QString& page, int r) {
        QStringList out;
        for (int f = 1; f <= 10; ++f)
            if (page.contains(QRegularExpression(QStringLiteral("\\br%1f%2\\b").arg(r).arg(f))))
                out << QString::number(f);
        return out.join(u' ');
    }

private:
    int files_ = 0;
};

} // namespace

TEST_F(Printout, TheStandardLayoutOfTenFieldsIsWiderThanLetter) {
    const auto doc = document(10, 3);
    const auto l = standard(*doc);
    EXPECT_EQ(contentRight(*l), 1010);
    platform::PdfSetup setup(letter());
    EXPECT_EQ(setup.printableWidth(), 540);
    const printing::PagePrintout out(*doc, *l, setup);
    EXPECT_TRUE(out.wide());
    EXPECT_FALSE(out.cutOff()) << "fitted by default";
    EXPECT_DOUBLE_EQ(out.scale(), 540.0 / 1010.0);
}

TEST_F(Printout, FittedEveryColumnOfRecordOneIsOnPageOne) {
    const auto doc = document(10, 60);
    const auto l = standard(*doc);
    const QStringList pages = printed(*doc, *l, WideLayout::FitWidth);
    ASSERT_EQ(pages.size(), 2) << "scaled down, a page holds more records: 52 of 60";
    EXPECT_EQ(fieldsOf(pages[0], 1), QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
    EXPECT_EQ(fieldsOf(pages[0], 52), QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
    EXPECT_EQ(fieldsOf(pages[1], 53), QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("F10"))) << "the head on every page";
}

TEST_F(Printout, ContinuedTheColumnsPastTheEdgeFollowOnTheNextPage) {
    const auto doc = document(10, 30);
    const auto l = standard(*doc);
    const QStringList pages = printed(*doc, *l, WideLayout::Continue);
    // 27 records a page, each run of records on two pages side by side.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(fieldsOf(pages[0], 1), QStringLiteral("1 2 3 4 5"));
    EXPECT_EQ(fieldsOf(pages[1], 1), QStringLiteral("6 7 8 9 10"));
    EXPECT_EQ(fieldsOf(pages[1], 27), QStringLiteral("6 7 8 9 10"));
    EXPECT_EQ(fieldsOf(pages[2], 28), QStringLiteral("1 2 3 4 5"));
    EXPECT_EQ(fieldsOf(pages[3], 30), QStringLiteral("6 7 8 9 10"));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("F6")) && !pages[1].contains(QStringLiteral("F5")))
        << "each page its own column heads";
}

// The rule under the Standard layout's headings ends with its last column,
// also fitted to the paper and on pages continued side by side, where each
// page shows the part of it over its own columns. Not past them to the
// paper's edge (and over the margins), as a rule wider than the columns would.
TEST_F(Printout, TheHeadRuleEndsWithTheColumns) {
    const auto doc = document(10, 3);
    const auto l = standard(*doc);
    struct Case {
        const char* name;
        WideLayout wide;
        int page;
        double from, to; // points from the paper's left edge; the printable area starts at 36
    };
    const Case cases[] = {
        // 1,010 wide on 540: the last column ends at the printable area's right edge.
        {"fitted", WideLayout::FitWidth, 1, 36, 576},
        // Columns 1 to 5 (0 to 506) on the first page, 6 to 10 on the second.
        {"continued, first page", WideLayout::Continue, 1, 36, 36 + 506},
        {"continued, second page", WideLayout::Continue, 2, 36, 36 + 1010 - 506},
        {"cut off", WideLayout::CutOff, 1, 36, 612},
    };
    for (const Case& c : cases) {
        const auto [from, to] = longestLineAtTop(printedFile(*doc, *l, c.wide), c.page);
        EXPECT_NEAR(from, c.from, 1) << c.name;
        EXPECT_NEAR(to, c.to, 1) << c.name;
    }
}

// What the preview needs to know before it draws a page: about how many
// objects it draws (pages of many are drawn apart from the window).
TEST_F(Printout, ObjectsAPageDraws) {
    const auto doc = document(10, 30);
    const auto l = standard(*doc); // 11 in the head (the rule too), 10 a record
    platform::PdfSetup setup(letter());
    setup.setWideLayout(WideLayout::Continue);
    const printing::PagePrintout continued(*doc, *l, setup);
    ASSERT_EQ(continued.pages(), 4) << "27 records, then 3, each on two pages side by side";
    EXPECT_EQ(continued.objectsOn(1), 11 + 27 * 10);
    EXPECT_EQ(continued.objectsOn(2), 11 + 27 * 10);
    EXPECT_EQ(continued.objectsOn(4), 11 + 3 * 10);
    auto labels = std::make_shared<Layout>();
    labels->initEmpty(doc->base());
    labels->width = 180;
    labels->detailheight = 72;
    for (int f = 1; f <= 2; ++f) {
        auto o = std::make_shared<FieldObject>();
        o->init(doc->base(), f, 0, 20 * (f - 1), 170);
        labels->lo.append(o);
    }
    const printing::LabelPrintout sheets(*doc, *labels, setup, {0, true, 0});
    ASSERT_EQ(sheets.pages(), 1) << "30 labels a sheet";
    EXPECT_EQ(sheets.objectsOn(1), 30 * 2);
}

TEST_F(Printout, CutOffWhatIsPastTheEdgeIsLost) {
    const auto doc = document(10, 3);
    const auto l = standard(*doc);
    platform::PdfSetup setup(letter());
    setup.setWideLayout(WideLayout::CutOff);
    EXPECT_TRUE(printing::PagePrintout(*doc, *l, setup).cutOff());
    const QStringList pages = printed(*doc, *l, WideLayout::CutOff);
    ASSERT_EQ(pages.size(), 1);
    // The sixth column starts at 506, inside the 540 points.
    EXPECT_EQ(fieldsOf(pages[0], 1), QStringLiteral("1 2 3 4 5 6"));
}

TEST_F(Printout, ALayoutWithinThePagePrintsAsItIsWhateverTheChoice) {
    const auto doc = document(4, 3); // 405 wide
    const auto l = standard(*doc);
    for (const auto wide : {WideLayout::FitWidth, WideLayout::Continue, WideLayout::CutOff}) {
        platform::PdfSetup setup(letter());
        setup.setWideLayout(wide);
        const printing::PagePrintout out(*doc, *l, setup);
        EXPECT_FALSE(out.wide());
        EXPECT_FALSE(out.cutOff());
        EXPECT_EQ(out.scale(), 1);
        EXPECT_EQ(out.across(), 1);
        platform::RecordingGraphics g(540, 720);
        out.draw(g, {});
        EXPECT_TRUE(g.callsOf(QStringLiteral("scale")).isEmpty());
    }
}

// Pages are cut before a text or field that would not fit whole, so each is
// drawn on one page, unless it is wider than a page; rules run across all.
TEST_F(Printout, ContinuedPagesAreCutBetweenObjects) {
    const auto doc = document(2, 1);
    auto l = std::make_shared<Layout>();
    l->initEmpty(doc->base());
    l->headheight = 20;
    l->detailheight = 20;
    auto text = [&](qint64 x, qint64 w, const char* s) {
        auto t = std::make_shared<TextObject>();
        t->area = AreaHead, t->x = x, t->w = w, t->h = 16, t->size = 12;
        t->font = QStringLiteral("DejaVu Sans");
        t->text = QString::fromLatin1(s);
        l->lo.append(t);
    };
    text(0, 300, "A");    // page 1
    text(400, 200, "B");  // would cross 540: starts page 2 at 400
    text(850, 100, "C");  // 850..950 fits on page 2 (400..940)? no: page 3 at 850
    text(1000, 900, "D"); // wider than a page: pages 4 and 5
    auto rule = std::make_shared<LayoutObject>();
    rule->area = AreaHead, rule->y = 18, rule->w = 3000, rule->h = 1;
    l->lo.append(rule);

    platform::PdfSetup setup(letter());
    setup.setWideLayout(WideLayout::Continue);
    const printing::PagePrintout out(*doc, *l, setup);
    ASSERT_EQ(out.across(), 5);
    EXPECT_EQ(out.pages(), 5);
    platform::RecordingGraphics g(540, 720);
    out.draw(g, {});
    QStringList seen;
    for (const auto& c : g.calls) {
        if (c.op == QLatin1String("nextPage")) seen << QStringLiteral("|");
        if (c.op == QLatin1String("drawString") || c.op == QLatin1String("drawStringWrapped"))
            seen << QStringLiteral("%1@%2").arg(c.text).arg(c.a);
        if (c.op == QLatin1String("drawRect") || c.op == QLatin1String("fillRect"))
            if (c.d == 1) seen << QStringLiteral("rule@%1").arg(c.a);
    }
    EXPECT_EQ(seen.join(u' '), QStringLiteral("A@0 rule@0 | B@0 rule@-400 | C@0 rule@-850 | "
                                              "D@0 rule@-1000 | D@-540 rule@-1540"));
}

TEST_F(Printout, FittingScalesFirstAndFillsTheLongerPage) {
    const auto doc = document(10, 60);
    const auto l = standard(*doc);
    platform::PdfSetup setup(letter());
    const printing::PagePrintout out(*doc, *l, setup);
    // 720 points are 1,346 layout units at 540/1010: the head and 52 records.
    EXPECT_EQ(out.pages(), 2);
    platform::RecordingGraphics g(540, 720);
    out.draw(g, {});
    ASSERT_FALSE(g.calls.isEmpty());
    EXPECT_EQ(g.calls.first().op, QStringLiteral("scale"));
    EXPECT_DOUBLE_EQ(g.calls.first().a, 540.0 / 1010.0);
    EXPECT_EQ(g.callsOf(QStringLiteral("scale")).size(), 1);
    EXPECT_NEAR(g.height(), 720 * 1010.0 / 540.0, 1e-9);
}

TEST_F(Printout, PageRangesAndCopiesCountTheContinuedPages) {
    const auto doc = document(10, 30);
    const auto l = standard(*doc);
    platform::PdfSetup setup(letter());
    setup.setWideLayout(WideLayout::Continue);
    const printing::PagePrintout out(*doc, *l, setup);
    ASSERT_EQ(out.pages(), 4);
    platform::RecordingGraphics g(540, 720);
    qint64 last = 0;
    out.draw(g, platform::PrintChoice{{{2, 3}}, 2}, [&](qint64 page) {
        last = page;
        return true;
    });
    EXPECT_EQ(last, 4) << "pages 2 and 3, twice";
    EXPECT_EQ(g.callsOf(QStringLiteral("nextPage")).size(), 3);
}

TEST_F(Printout, LabelsWithoutAWindow) {
    const auto doc = document(2, 5);
    auto l = std::make_shared<Layout>();
    l->initEmpty(doc->base());
    l->width = 180;
    l->detailheight = 72;
    l->headheight = 36;
    auto f = std::make_shared<FieldObject>();
    f->init(doc->base(), 1, 0, 0, 170);
    f->area = AreaDetail;
    l->lo.append(f);
    platform::PdfSetup setup(letter());
    setup.setWideLayout(WideLayout::CutOff); // no meaning for labels
    const printing::LabelPrintout out(*doc, *l, setup, {4, true, 0});
    EXPECT_FALSE(out.tooWide());
    EXPECT_EQ(out.labels(), 5);
    EXPECT_EQ(out.sheets(), 1);
    platform::RecordingGraphics g(540, 720);
    out.draw(g, {});
    QStringList places;
    for (const auto& c : g.calls)
        if (c.op == QLatin1String("drawStringWrapped"))
            places << QStringLiteral("%1@%2").arg(c.text).arg(c.a);
    EXPECT_EQ(places, QStringList({"r1f1@180", "r2f1@360", "r3f1@0", "r4f1@180", "r5f1@360"}));
}

TEST(PrintoutRefusal, ADetailBandWithoutHeightOrWidth) {
    Layout l;
    l.name = QStringLiteral("Flat");
    l.width = 100;
    l.detailheight = 0;
    EXPECT_EQ(printing::refusal(l),
              QStringLiteral("The layout 'Flat' cannot be printed: its detail band is 0 high."));
    l.detailheight = 10;
    l.width = 0;
    EXPECT_EQ(printing::refusal(l),
              QStringLiteral("The layout 'Flat' cannot be printed: its detail band is 0 wide."));
    l.width = 1;
    EXPECT_TRUE(printing::refusal(l).isEmpty());
}

// A printout whose output refuses a write (a full disk, here a full device or
// a limit on file sizes) stops at the next page, not after the last: the job
// says why, and an earlier file of that name stays as it was.
TEST_F(Printout, AFullDiskEndsThePrintoutAtTheFirstRefusedWrite) {
    const auto doc = document(10, 3000);
    const auto l = standard(*doc);
    platform::PdfSetup setup(letter());
    const printing::PagePrintout out(*doc, *l, setup);
    ASSERT_GT(out.pages(), 50);
    const QString earlier = dir.filePath(QStringLiteral("earlier.pdf"));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const struct {
        const char* what;
        QString target;
        rlim_t sizeLimit; // 0: none
        QString reason;
    } cases[] = {
        {"a full device", QStringLiteral("/dev/full"), 0,
         QStringLiteral("No space left on device")},
        {"a regular file on a disk that fills up", earlier, 4096, QStringLiteral("File too large")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sizeLimit == 0 && !QFile::exists(c.target)) continue;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        void (*oldHandler)(int) = SIG_DFL;
        if (c.sizeLimit > 0) {
            rlimit small = old;
            small.rlim_cur = c.sizeLimit;
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
        }
        platform::PdfJob job(c.target, letter());
        ASSERT_TRUE(job.started());
        qint64 drawn = 0;
        out.draw(job.graphics(), {}, [&](qint64 page) {
            drawn = page;
            return !job.pageFailed();
        });
        const bool finished = job.finish();
        if (c.sizeLimit > 0) {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        // The first write (16 KiB) holds a few pages.
        EXPECT_LE(drawn, 15) << "of " << out.pages();
        EXPECT_FALSE(finished);
        EXPECT_EQ(job.errorString(), c.reason);
    }
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"earlier.pdf"}))
        << "no half-written file left behind";
}

// Text prints as the letters typed: a PDF reader finds and copies "ff", "fi"
// and "ffi" as two or three letters, not as one ligature glyph, in texts and
// in fields alike.
TEST_F(Printout, PrintedTextIsSearchableLetterForLetter) {
    auto doc = documentOf({"Hoffmann", "field 1", "office", "Waffle flour"});
    auto l = std::make_shared<Layout>();
    l->initEmpty(doc->base());
    l->headheight = 30;
    l->detailheight = 20;
    auto head = std::make_shared<TextObject>();
    head->area = AreaHead, head->x = 0, head->y = 0, head->w = 300, head->h = 20;
    head->font = QStringLiteral("DejaVu Sans"), head->size = 14;
    head->text = QStringLiteral("Staff affiliation office");
    l->lo.append(head);
    auto f = std::make_shared<FieldObject>();
    f->init(doc->base(), 1, 0, 0, 300);
    f->font = QStringLiteral("DejaVu Sans");
    l->lo.append(f);

    const QString text = pdfText(printedFile(*doc, *l, WideLayout::CutOff), 1);
    for (const char* word :
         {"Staff affiliation office", "Hoffmann", "field 1", "office", "Waffle flour"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(word)))
            << word << " in " << text.toStdString();
    static const QRegularExpression ligature(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
    EXPECT_FALSE(text.contains(ligature)) << text.toStdString();
}

// Labels show the text and the rule placed below a field whose value wraps,
// whatever order the three were placed in, and the PDF's text holds what
// shows: the value's first line, not the line its box hides.
TEST_F(Printout, LabelsShowWhatLiesBelowAWrappingFieldWhateverTheOrder) {
    const auto doc = document(3, 6);
    for (int r = 1; r <= 6; ++r)
        doc->base()->record[r]->setValue(
            3, QString::fromLatin1(r % 2 ? "6469 eiusmod street" : "12 Elm Row"));
    const platform::PdfSetup setup(letter());
    QImage first;
    QString firstText;
    for (const QList<int>& order : layouttest::everyOrder(3)) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        const auto l = layouttest::fieldTextAndRule(doc->base(), order);
        const printing::LabelPrintout out(*doc, *l, setup, {0, true, 1});
        const QString path = dir.filePath(
            QStringLiteral("labels%1%2%3.pdf").arg(order[0]).arg(order[1]).arg(order[2]));
        platform::PdfJob job(path, letter());
        out.draw(job.graphics(), {});
        ASSERT_TRUE(job.finish());
        const QImage page = pageImage(path, 1);
        const QString text = pdfText(path, 1);
        if (first.isNull()) {
            first = page, firstText = text;
            EXPECT_EQ(text.count(QStringLiteral("Dear customer")), 6) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("6469 eiusmod")), 3);
            EXPECT_EQ(text.count(QStringLiteral("12 Elm Row")), 3);
            EXPECT_FALSE(text.contains(QStringLiteral("street")));
            continue;
        }
        EXPECT_EQ(text, firstText);
        EXPECT_TRUE(page == first) << "the page differs";
    }
}

// Nothing of a printed field lies outside its box: not a letter leaning past
// its left edge, not one wider than the box, not the lower half of a line its
// bottom edge cuts.
TEST_F(Printout, PrintedFieldsPaintNothingOutsideTheirBoxes) {
    const auto doc = documentOf({"Jones", "WWWWWWWWWWWWWWWW", "Ågren Åsa Émile Ørsted Ödön Ärlig"});
    auto l = std::make_shared<Layout>();
    l->initEmpty(doc->base());
    l->width = 200;
    l->detailheight = 100;
    auto f = std::make_shared<FieldObject>();
    f->init(doc->base(), 1, 20, 10, 90);
    f->h = 35;
    f->size = 20;
    f->font = QStringLiteral("DejaVu Sans");
    l->lo.append(f);
    const platform::PdfSetup setup(letter());
    const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
    platform::PdfJob job(path, letter());
    printing::LabelPrintout(*doc, *l, setup, {0, true, 1}).draw(job.graphics(), {});
    ASSERT_TRUE(job.finish());

    // Four pixels a point; two labels a row from the printable area's corner
    // at (36, 36), each box from (20, 10) in its label.
    const QImage page = pageImage(path, 1, 288);
    int inked = 0, outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) > 200) continue;
            const double px = x / 4.0 - 36, py = y / 4.0 - 36;
            const double bx = px - 200 * std::floor(px / 200) - 20;
            const double by = py - 100 * std::floor(py / 100) - 10;
            const bool inBox = px >= 0 && px < 400 && py >= 0 && py < 200 && bx >= -0.25 &&
                               bx < 90.25 && by >= -0.25 && by < 35.25;
            ++(inBox ? inked : outside);
        }
    EXPECT_GT(inked, 300);
    EXPECT_EQ(outside, 0);
}
