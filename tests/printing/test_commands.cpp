// Page setup, Print and Print labels driven through their menu handlers, with
// the scripted desktop answering the dialogs and real PDFs read back by poppler.

#include "tests/printing/printingfixture.h"

#include "layout/band.h"
#include "model/shownset.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/qtui.h"
#include "ui/printing/labelwindow.h"
#include "ui/printing/pageview.h"
#include "ui/printing/printpreview.h"
#include "tests/support/mnemonics.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include "platform/widgets/widelayoutchoice.h"
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <deque>
#include <optional>

using namespace printingtest;

namespace {

// Gives a fresh setup's printer a page of that size and orientation, with equal margins in points,
// and returns the settings string. Tests compare these strings with what the document stores and
// what each dialog opened on.
QString settingsFor(QPageSize::PageSizeId size, QPageLayout::Orientation o, double margin) {
    platform::QtPrinterSetup s;
    s.printer().setPageLayout(QPageLayout(
        QPageSize(size), o, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
    return s.settingsString();
}

// Letter with margins of half an inch: a printable area of 540 x 720.
QString letter() {
    // Letter is 612 x 792 points; taking 36 off each side leaves 540 x 720.
    return settingsFor(QPageSize::Letter, QPageLayout::Portrait, 36);
}

// Words of a page with their top left corner in points: "rec1@216,150".
QStringList wordsAt(const QString& pdf, int page) {
    // With "-bbox", pdftotext writes HTML with one <word> element per word and its box in points.
    // The expression takes the left and top corners and the word, rounded to whole points.
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Static, so the expression is built once for all calls.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QStringList out;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        out << QStringLiteral("%1@%2,%3")
                   .arg(w.captured(3))
                   .arg(qRound(w.captured(1).toDouble()))
                   .arg(qRound(w.captured(2).toDouble()));
    }
    return out;
}

// The share of dark pixels in one pixel row of a page rendered at 72 dpi.
double darkShare(const QString& pdf, int page, int row) {
    // A single file name per PDF, so each call overwrites the previous render. At 72 dpi one pixel
    // is one point, so a row is the distance in points from the top of the paper.
    const QString stem = pdf + QStringLiteral(".row");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), pdf, stem});
    QFile f(stem + QStringLiteral(".pgm"));
    // -1 marks a render that could not be read, which no comparison with a share in 0..1 accepts.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    // "P5\n<w> <h>\n255\n" then the pixels.
    const QList<QByteArray> head = data.left(64).split('\n');
    if (head.size() < 3) return -1;
    const QList<QByteArray> dims = head[1].split(' ');
    const int w = dims.value(0).toInt(), h = dims.value(1).toInt();
    // The three header lines plus their newlines. For example, "P5" (2) + "612 792" (7) + "255"
    // (3) + 3 gives pixels from byte 15.
    const qsizetype offset = head[0].size() + head[1].size() + head[2].size() + 3;
    // A row outside the image, or a file shorter than w x h pixels, gives -1 instead of reading
    // past the data.
    if (row < 0 || row >= h || data.size() < offset + qsizetype(w) * h) return -1;
    int dark = 0;
    for (int x = 0; x < w; ++x)
        if (quint8(data[offset + qsizetype(row) * w + x]) < 128) ++dark;
    // A line across 300 of 612 pixels gives about 0.49.
    return double(dark) / w;
}

// The label dialog's script: the current record, n times.
std::function<void(QWidget*)> copies(const char* n) {
    // The lambda keeps the pointer n, so it must point at text that outlives the script, as the
    // string literals do. Clicking the current-record choice comes before typing the count.
    return [n](QWidget* d) {
        auto* dialog = static_cast<LabelWindow*>(d);
        dialog->r_current()->click();
        dialog->e_ntimes()->setText(QString::fromLatin1(n));
        dialog->b_ok()->click();
    };
}

// The largest difference of grey between two pages' pixels; 256 when the
// pages differ in size.
int greyDifference(const QImage& a, const QImage& b) {
    // Grey levels differ by at most 255, so 256 fails every bound a test checks. A size mismatch
    // or a null image (both null when sizes match) can never pass.
    if (a.size() != b.size() || a.isNull()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    return most;
}

// What printing looked like when every object was drawn and every white box
// painted: plain drawing onto Qt's PDF writer, with no sheet to stop at.
struct EverythingDrawn {
    // The members are built in declaration order: file, then pdf, then painter, then g. The pdf
    // writer must come after the file it writes into.
    QFile file;
    QPdfWriter pdf;
    QPainter painter;
    struct Unbounded : platform::PainterGraphics {
        using PainterGraphics::PainterGraphics;
        // A sheet far larger than any paper, so that no object counts as outside it and everything
        // is drawn.
        QRectF sheet() const override { return QRectF(-1.0e9, -1.0e9, 2.0e9, 2.0e9); }
    };
    std::unique_ptr<Unbounded> g;
    EverythingDrawn(const QString& path, platform::QtPrinterSetup& setup)
        : file(path), pdf((file.open(QIODevice::WriteOnly), &file)) {
        pdf.setPageLayout(setup.printer().pageLayout());
        // At 1200 dpi with a scale of 1200 / 72, one drawing unit is one point, as in the
        // printouts.
        pdf.setResolution(1200);
        painter.begin(&pdf);
        painter.scale(1200 / 72.0, 1200 / 72.0);
        g = std::make_unique<Unbounded>(painter, double(setup.printableWidth()),
                                        double(setup.printableHeight()), &pdf);
    }
    // The graphics go first, then the painter ends and completes the PDF, and only then is the
    // file closed.
    void end() {
        g.reset();
        painter.end();
        file.close();
    }
};

} // namespace

class PrintCommands : public PrintingTest {
protected:
    // Layouts "Standard", "Second", "Third", "Fourth"; Third is current and
    // says so in its head.
    void fourLayouts() {
        // Each addLayout makes its layout current in turn, so in the list of layouts Standard is
        // at index 1 and Fourth at index 4. Index 3, Third, is then made current again. Each head
        // holds a text such as "LAYOUTTHIRD", so a page shows which layout printed it.
        for (const char* n : {"Standard", "Second", "Third", "Fourth"}) {
            const LayoutRef l = addLayout(QString::fromLatin1(n), 20, 20, 0);
            l->lo.append(
                text(1, 0, QStringLiteral("LAYOUT%1").arg(QString::fromLatin1(n).toUpper())));
        }
        w->document().setCurrentLayoutIndex(3);
    }
};

TEST_F(PrintCommands, PageSetupOpensOnTheWindowsSettingsAndKeepsOnlyWhatOKConfirms) {
    // The three answers are: cancel (nullopt), the landscape settings, and an empty string, which
    // accepts the dialog as it opened. Each dialog opens on the settings stored at that moment, so
    // the shown list is Letter, Letter, then landscape. Storing page settings does not mark the
    // document modified.
    open(3);
    const QString landscape = settingsFor(QPageSize::Letter, QPageLayout::Landscape, 18);
    w->document().setPageSettings(letter());

    ui.pageSetupAnswers = {std::nullopt, landscape, QString()};
    EXPECT_FALSE(w->actions().FilePageSetup_Action());
    EXPECT_EQ(w->document().pageSettings(), letter()) << "Cancel keeps the settings";
    EXPECT_FALSE(w->actions().FilePageSetup_Action());
    EXPECT_EQ(w->document().pageSettings(), landscape);
    EXPECT_FALSE(w->actions().FilePageSetup_Action());
    EXPECT_EQ(w->document().pageSettings(), landscape) << "OK as it opened changes nothing";
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup", "pageSetup"}));
    EXPECT_EQ(ui.printSettingsShown, QStringList({letter(), letter(), landscape}));
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintCommands, PrintAsksForThePageSetupUntilOneIsConfirmed) {
    // With no stored settings, Print opens Page setup first. Cancelling it ends the command before
    // the print dialog and leaves the settings empty.
    open(3);
    fourLayouts();
    const QString out = pdf(QStringLiteral("out.pdf"));

    ui.pageSetupAnswers = {std::nullopt};
    w->actions().FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup"}));
    EXPECT_EQ(ui.printSettingsShown, QStringList({letter()}))
        << "the default page: Letter with half-inch margins in the US";
    EXPECT_TRUE(w->document().pageSettings().isEmpty());

    ui.pageSetupAnswers = {letter()};
    // An empty answer cancels the print dialog, but the Page setup just confirmed is kept.
    ui.printAnswers = {QString()};
    w->actions().FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup", "print"}));
    EXPECT_EQ(w->document().pageSettings(), letter())
        << "kept although the print dialog was cancelled";
    EXPECT_EQ(ui.printSettingsShown.last(), letter());

    // Now that settings are stored, only the print dialog is asked.
    ui.printAnswers = {out};
    w->actions().FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown.mid(3), QStringList({"print"}));
    EXPECT_EQ(ui.printSettingsShown.last(), letter());
    EXPECT_EQ(pdfPages(out), 1);
    EXPECT_EQ(w->document().currentLayoutIndex(), 3);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

TEST_F(PrintCommands, WhichLayoutPrints) {
    // On the list page (index 0) Print uses the layout named Standard, matched without regard to
    // case: the last of two such layouts, renamed and rebuilt with 5 objects. Without one, a new
    // Standard is appended at index 5 and becomes current. On the layout and settings pages the
    // current layout prints.
    const struct {
        const char* name;
        int page;            // the tab page shown
        bool secondStandard; // Fourth is named "standard"
        bool noStandard;     // Standard is named "Own"
        const char* printed; // text that must be on the page; "" for the rebuilt Standard
        const char* absent;
        qint64 currLayAfter;
    } cases[] = {
        {"list page: Standard, rebuilt", 0, false, false, "", "LAYOUTTHIRD", 3},
        {"two named Standard: the last", 0, true, false, "", "LAYOUTSTANDARD", 3},
        {"layout page: the current one", 1, false, false, "LAYOUTTHIRD", "rec1", 3},
        {"settings page: the current one", 2, false, false, "LAYOUTTHIRD", "rec1", 3},
        {"no Standard: a new one, current afterwards", 2, false, true, "", "LAYOUTTHIRD", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so renamed layouts do not carry over.
        w = newWindow();
        open(3);
        fourLayouts();
        if (c.secondStandard) w->document().layouts()[4]->name = QStringLiteral("standard");
        if (c.noStandard) w->document().layouts()[1]->name = QStringLiteral("Own");
        w->TabPanel1()->setCurrentIndex(c.page);
        w->document().setCurrentLayoutIndex(3);
        w->document().setPageSettings(letter());
        // The case's index (&c - cases) gives each case its own file.
        const QString out = pdf(QStringLiteral("which%1.pdf").arg(&c - cases));
        ui.printAnswers = {out};
        w->actions().FilePrint_Action();
        const QString page1 = pdfText(out, 1);
        // An empty expected text means the rebuilt Standard, recognised by its "Name" heading and
        // the third record.
        if (*c.printed)
            EXPECT_TRUE(page1.contains(QString::fromLatin1(c.printed))) << page1.toStdString();
        else
            EXPECT_TRUE(page1.contains(QStringLiteral("Name")) &&
                        page1.contains(QStringLiteral("rec3")))
                << page1.toStdString();
        EXPECT_FALSE(page1.contains(QString::fromLatin1(c.absent))) << page1.toStdString();
        EXPECT_EQ(w->document().currentLayoutIndex(), c.currLayAfter);
        if (c.secondStandard) {
            EXPECT_EQ(w->document().layouts()[1]->lo.count(), 1)
                << "the first Standard is left alone";
            EXPECT_EQ(w->document().layouts()[4]->name, QStringLiteral("Standard"));
            EXPECT_EQ(w->document().layouts()[4]->lo.count(), 5);
        }
        EXPECT_FALSE(w->document().isModified());
    }
}

TEST_F(PrintCommands, ANonExistingLayoutIsSaidAndNothingIsAsked) {
    // Only indexes 1 to 4 hold layouts. Index 7 on the settings page gives the same warning for
    // Print and Print labels, and opens no dialog at all.
    open(3);
    fourLayouts();
    w->TabPanel1()->setCurrentIndex(2);
    w->document().setCurrentLayoutIndex(7);
    w->document().setPageSettings(letter());
    w->actions().FilePrint_Action();
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(ui.messages, QStringList({"Warning: non existing layout selected! (7)",
                                        "Warning: non existing layout selected! (7)"}));
    EXPECT_TRUE(ui.printDialogsShown.isEmpty());
    EXPECT_TRUE(ui.modalShown.isEmpty());
    EXPECT_EQ(w->document().currentLayoutIndex(), 7);
}

TEST_F(PrintCommands, EveryWindowKeepsItsOwnPageSettings) {
    // Page settings belong to each document. Setting them in w leaves other empty, so other's
    // Print still opens Page setup first.
    open(2);
    w_Base* other = newWindow();
    fillBase(*other, 1);
    other->initPage();

    ui.pageSetupAnswers = {letter()};
    w->actions().FilePageSetup_Action();
    EXPECT_EQ(w->document().pageSettings(), letter());
    EXPECT_TRUE(other->document().pageSettings().isEmpty());

    ui.pageSetupAnswers = {std::nullopt};
    other->actions().FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup"}));
    EXPECT_FALSE(other->document().isModified());
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintCommands, PrintedPagesCarryTheHeadAndTheRecords) {
    // Standard has head 25 and detail 25: (720 − 25) / 25 = 27.8, so 27 records a page. Sixty
    // records give pages of 1–27, 28–54 and 55–60, and progress reports 1, 2 and 3.
    open(60);
    w->document().setPageSettings(letter());
    const QString out = pdf(QStringLiteral("pages.pdf"));
    ui.printAnswers = {out};
    w->actions().FilePrint_Action(); // the Standard layout: head 25, detail 25
    // 720 points: the head and 27 records a page.
    EXPECT_EQ(pdfPages(out), 3);
    const QString page2 = pdfText(out, 2);
    EXPECT_TRUE(page2.contains(QStringLiteral("Name"))) << "the head on every page";
    EXPECT_TRUE(page2.contains(QStringLiteral("rec28")));
    EXPECT_TRUE(page2.contains(QStringLiteral("rec54")));
    EXPECT_FALSE(page2.contains(QStringLiteral("rec55")));
    ASSERT_EQ(ui.progresses.size(), 1u);
    EXPECT_EQ(ui.progresses[0].maximum, 3);
    EXPECT_EQ(ui.progresses[0].values, QList<qint64>({1, 2, 3}));
    EXPECT_EQ(ui.progresses[0].labels.last(), QStringLiteral("Page 3 of 3"));
    EXPECT_TRUE(ui.progresses[0].finished);
    // The head's rule at 22 below the printable area's top (36), under the
    // columns from their left edge to the last one's right edge, of a paper 612 wide.
    const qint64 standard =
        shownset::lastNamed(w->document().layouts(), QStringLiteral("Standard"));
    ASSERT_GT(standard, 0);
    // contentRight gives the right edge of the last column, which must be more than 150 for the
    // check to mean anything.
    const qint64 columns = contentRight(*w->document().layouts()[standard]);
    EXPECT_GT(columns, 150);
    EXPECT_NEAR(darkShare(out, 1, 36 + 22), double(columns) / 612, 2.0 / 612);
    EXPECT_LT(darkShare(out, 1, 36 + 30), 0.3);
}

// Leaving out what cannot show (objects past the paper, white boxes on blank
// paper) changes nothing that shows: the text of every page and its pixels are
// those of drawing everything.
TEST_F(PrintCommands, PrintoutsShowWhatDrawingEverythingShowed) {
    open(60);
    // A value that wraps onto three lines and one with accented letters test wrapping and glyphs.
    w->base()->record[2]->setValue(1, QStringLiteral("a long name that wraps onto three lines"));
    w->base()->record[5]->setValue(2, QStringLiteral("Wörter überall, ǺṨ and ĳ"));
    const LayoutRef l = addLayout(QStringLiteral("Tricky"), 30, 25, 20, 1100);
    auto narrow = [](LayoutObjectRef o, qint64 width) {
        o->w = width;
        return o;
    };
    l->lo.append(narrow(text(1, 0, QStringLiteral("A heading far wider than its box")), 60));
    l->lo.append(narrow(text(1, 61, QStringLiteral("Second")), 60));
    // A rule 10000 wide reaches far past the paper.
    l->lo.append(narrow(rule(1, 0, 26), 10000));
    // EDGE starts just past the 540-point printable area but on the paper (36 + 541 < 612); BEYOND
    // at 36 + 700 lies past the paper.
    l->lo.append(text(1, 541, QStringLiteral("EDGE")));   // past the printable area, on paper
    l->lo.append(text(1, 700, QStringLiteral("BEYOND"))); // past the paper
    // A plain LayoutObject, the white box of the detail band.
    auto box = std::make_shared<LayoutObject>();
    box->area = 2, box->x = 30, box->y = 4, box->w = 50, box->h = 12;
    l->lo.append(box);
    // Twelve fields 61 apart reach 732, wider than the paper, so some are cut off.
    for (qint64 k = 0; k < 12; ++k)
        l->lo.append(narrow(field(w->base(), 2, 1 + k % 2, k * 61), 60));
    l->lo.append(text(3, 0, QStringLiteral("FOOT")));
    const LayoutRef labels = addLayout(QStringLiteral("Wide labels"), 0, 40, 0, 180);
    // The 250-wide field spills into the next label of 180.
    labels->lo.append(narrow(field(w->base(), 2, 1, 0), 250)); // into the next label
    labels->lo.append(narrow(field(w->base(), 2, 2, 100), 60));

    platform::QtPrinterSetup setup;
    ASSERT_TRUE(setup.setSettingsString(letter()));
    // Not fitted: what lies past the paper stays there.
    setup.setWideLayout(platform::WideLayout::CutOff);
    // Tricky is the second-to-last layout and Wide labels the last, so the loop prints each in
    // turn.
    const qint64 tricky = w->document().layouts().count() - 1;
    for (const qint64 layout : {tricky, tricky + 1}) {
        w->document().setCurrentLayoutIndex(layout);
        const bool asLabels = layout != tricky;
        SCOPED_TRACE(asLabels ? "labels" : "pages");
        const QString now = pdf(QStringLiteral("now%1.pdf").arg(layout));
        const QString before = pdf(QStringLiteral("before%1.pdf").arg(layout));
        setup.setPdfOutput(now);
        {
            platform::PrintJob job(setup);
            if (asLabels)
                printLabels(*w, job.graphics(), setup, 0, true, 1);
            else
                printPages(*w, job.graphics(), setup);
            ASSERT_TRUE(job.finish());
        }
        // The same printout drawn with nothing left out, for comparison.
        EverythingDrawn all(before, setup);
        if (asLabels)
            printLabels(*w, *all.g, setup, 0, true, 1);
        else
            printPages(*w, *all.g, setup);
        all.end();

        const int pages = pdfPages(before);
        ASSERT_EQ(pdfPages(now), pages);
        ASSERT_GE(pages, 2);
        // The file that omits objects must be strictly smaller, so the omission really dropped
        // something.
        EXPECT_LT(QFileInfo(now).size(), QFileInfo(before).size());
        if (!asLabels) {
            // EDGE lies past the printable area but on the paper, so it must still print.
            EXPECT_TRUE(pdfText(now, 1).contains(QStringLiteral("EDGE")));
        }
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(pdfText(now, page), pdfText(before, page));
            // Glyphs may be smoothed one step of grey differently where the
            // file's drawing state differs around them.
            EXPECT_LE(greyDifference(pageImage(now, page), pageImage(before, page)), 2);
        }
    }
}

// The label is 180 wide and 72 high below a head of 36, on a 540 x 720 area. Blank 4 puts records
// 1–5 into slots 4–8: (180,108), (360,108), then (0,180), (180,180) and (360,180). The margins of
// 36 are added to each. Vertical tolerance is wider because text sits below its box's top.
TEST_F(PrintCommands, LabelsGoIntoTheGridOfAPdf) {
    open(5);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 36, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    w->document().setPageSettings(letter());
    const QString out = pdf(QStringLiteral("labels.pdf"));
    ui.modalScripts = {[](QWidget* d) {
        auto* dialog = static_cast<LabelWindow*>(d);
        dialog->e_blank()->setText(QStringLiteral("4"));
        dialog->b_ok()->click();
    }};
    ui.printAnswers = {out};
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(ui.modalShown, QStringList({"LabelWindow"}));
    EXPECT_EQ(pdfPages(out), 1);
    QHash<QString, QPoint> at;
    for (const QString& word : wordsAt(out, 1)) {
        const QStringList parts = word.split(u'@');
        const QStringList xy = parts[1].split(u',');
        at.insert(parts[0], QPoint(xy[0].toInt(), xy[1].toInt()));
    }
    // Exactly five words: the records' values, with nothing else on the sheet.
    ASSERT_EQ(at.size(), 5) << wordsAt(out, 1).join(u' ').toStdString();
    // The printable area starts at 36, 36; text sits a little below its box's top.
    const QPoint expected[] = {{180, 108}, {360, 108}, {0, 180}, {180, 180}, {360, 180}};
    for (int i = 0; i < 5; ++i) {
        const QPoint p = at.value(QStringLiteral("rec%1").arg(i + 1));
        EXPECT_NEAR(p.x(), 36 + expected[i].x(), 2) << i;
        EXPECT_NEAR(p.y(), 36 + expected[i].y(), 6) << i;
    }
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintCommands, CopiesOfTheCurrentRecordAndNothingForNone) {
    // Three copies of record 2 print three labels of "rec2". Zero copies print nothing, so no file
    // is made and no message shown.
    open(5);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    w->base()->CrSet(2);
    w->document().setPageSettings(letter());
    const QString three = pdf(QStringLiteral("three.pdf"));
    const QString none = pdf(QStringLiteral("none.pdf"));
    ui.modalScripts = {copies("3"), copies("0")};
    ui.printAnswers = {three, none};
    w->actions().FilePrintLabel_Action();
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(pdfText(three, 1).count(QStringLiteral("rec2")), 3);
    EXPECT_FALSE(QFile::exists(none)) << "no labels: the printer is never opened";
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The label dialog offers the current record exactly when the status line
// names one, as the user clicks, filters, shows all and deletes; where it
// names none, nothing that reaches the printout with copies of it (OK or
// Preview) prints or shows anything, and a message says why.
TEST_F(PrintCommands, CopiesOfTheCurrentRecordOnlyWhileThereIsOne) {
    open(5);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    addLayout(QStringLiteral("Labels"), 0, 72, 0, 180)->lo.append(field(w->base(), 2, 1, 0));
    w->document().setPageSettings(letter());
    // The list page's table, whose rows are clicked to make a record current.
    auto* list = w->findChild<QTableView*>(QStringLiteral("Listbox1"));
    ASSERT_NE(list, nullptr);
    auto clickRow = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    };
    // Whether the dialog offers the current record; it is cancelled.
    auto offered = [&] {
        bool enabled = false, noted = false;
        ui.modalScripts = {[&](QWidget* d) {
            auto* dialog = static_cast<LabelWindow*>(d);
            enabled = dialog->r_current()->isEnabled();
            noted = dialog->s_noCurrent() && !dialog->s_noCurrent()->isHidden();
            dialog->b_cancel()->click();
        }};
        w->actions().FilePrintLabel_Action();
        EXPECT_NE(enabled, noted);
        return enabled;
    };
    // The status line ends in "Current: 0" exactly when no record is current.
    auto namesCurrent = [&] { return !w->Status()->text().endsWith(QStringLiteral("Current: 0")); };
    // Two copies of the current record into a PDF: its text.
    int printed = 0;
    // Each call prints to a new numbered file. simplified() collapses the layout's spacing, so two
    // labels read "rec3 rec3".
    auto twoCopies = [&] {
        const QString out = pdf(QStringLiteral("copies%1.pdf").arg(++printed));
        ui.modalScripts = {copies("2")};
        ui.printAnswers = {out};
        w->actions().FilePrintLabel_Action();
        return pdfText(out, 1).simplified();
    };

    // Just opened: no current record.
    ASSERT_FALSE(namesCurrent());
    EXPECT_FALSE(offered());
    // Messages mark line breaks with \r.
    const QString refusal = QStringLiteral("There is no current record to print.\rClick a record "
                                           "first, then print its labels.");
    for (const char* way : {"OK", "Preview"}) {
        SCOPED_TRACE(way);
        ui.messages.clear();
        ui.modalShown.clear();
        const QString out = pdf(QStringLiteral("none-%1.pdf").arg(QLatin1String(way)));
        const bool preview = QByteArray(way) == "Preview";
        // However the choice got past the dialog.
        ui.modalScripts = {[preview](QWidget* d) {
            auto* dialog = static_cast<LabelWindow*>(d);
            dialog->r_current()->setChecked(true);
            (preview ? dialog->b_preview() : dialog->b_ok())->click();
        }};
        ui.printAnswers = {out};
        w->actions().FilePrintLabel_Action();
        EXPECT_EQ(ui.messages, QStringList{refusal});
        // Only the label dialog was shown: no preview window opened.
        EXPECT_EQ(ui.modalShown, QStringList{"LabelWindow"}) << "no preview";
        EXPECT_TRUE(ui.printDialogsShown.isEmpty());
        EXPECT_FALSE(QFile::exists(out));
        // The unused answer is dropped so that it cannot feed a later print.
        ui.printAnswers.clear();
    }
    ui.messages.clear();

    // A click makes that record current: its copies print.
    clickRow(2);
    ASSERT_TRUE(namesCurrent());
    EXPECT_TRUE(offered());
    EXPECT_EQ(twoCopies(), QStringLiteral("rec3 rec3"));

    // A filter clears the highlight, and with it the current record; a click
    // makes one current again.
    QTest::keyClicks(w->listPage().e_filter(), QStringLiteral("city2"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_FALSE(namesCurrent());
    EXPECT_FALSE(offered());
    clickRow(0);
    ASSERT_TRUE(namesCurrent());
    EXPECT_TRUE(offered());
    EXPECT_EQ(twoCopies(), QStringLiteral("rec2 rec2"));

    // Showing all again keeps it highlighted and current.
    w->listPage().e_filter()->clear();
    ASSERT_EQ(list->model()->rowCount(), 5);
    EXPECT_TRUE(namesCurrent());
    EXPECT_TRUE(offered());
    EXPECT_EQ(twoCopies(), QStringLiteral("rec2 rec2"));

    // Deleting the current record leaves none.
    clickRow(0);
    // Record 2 is made current again before it is deleted.
    ASSERT_TRUE(offered());
    // Answers yes to the question before the deletion.
    answerQuestion(true);
    w->actions().DatabaseDeleteSelection_Action();
    ASSERT_EQ(list->model()->rowCount(), 4);
    EXPECT_FALSE(namesCurrent());
    EXPECT_FALSE(offered());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

TEST_F(PrintCommands, CancelledLabelDialogAsksNothingMoreAndTheNextStartsFresh) {
    // After a cancel, the next label dialog must open on its defaults: all records, 0 blank, 1
    // copy with the count disabled, and not accepted. Neither dialog leads to Page setup or
    // touches the page settings.
    open(3);
    w->base()->CrSet(1); // the current record can be chosen
    ui.modalScripts = {[](QWidget* d) {
                           auto* dialog = static_cast<LabelWindow*>(d);
                           dialog->r_current()->click();
                           dialog->e_ntimes()->setText(QStringLiteral("5"));
                           dialog->e_blank()->setText(QStringLiteral("2"));
                           dialog->b_cancel()->click();
                       },
                       [](QWidget* d) {
                           auto* dialog = static_cast<LabelWindow*>(d);
                           EXPECT_TRUE(dialog->r_all()->isChecked());
                           EXPECT_EQ(dialog->e_blank()->text(), QStringLiteral("0"));
                           EXPECT_EQ(dialog->e_ntimes()->text(), QStringLiteral("1"));
                           EXPECT_FALSE(dialog->e_ntimes()->isEnabled());
                           EXPECT_FALSE(dialog->wasAccepted());
                           dialog->b_cancel()->click();
                       }};
    w->actions().FilePrintLabel_Action();
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(ui.modalShown, QStringList({"LabelWindow", "LabelWindow"}));
    EXPECT_TRUE(ui.printDialogsShown.isEmpty());
    EXPECT_TRUE(w->document().pageSettings().isEmpty());
}

TEST_F(PrintCommands, AJobThatCannotBeWrittenOrWouldReplaceADocumentIsRefused) {
    // The first answer names the document's own file; the second names a folder that does not
    // exist. Each Print takes one answer.
    open(3);
    w->document().setPageSettings(letter());
    w->document().setFilePath(pdf(QStringLiteral("open.zd")));
    QFile doc(w->document().filePath());
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("keep me");
    doc.close();

    ui.printAnswers = {w->document().filePath(), pdf(QStringLiteral("missing/folder/out.pdf"))};
    w->actions().FilePrint_Action();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0],
              "The file open.zd is an open ZelvoData document.\rPlease print under another name.");
    // The document's bytes are unchanged after the refused print.
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.readAll(), QByteArray("keep me"));
    doc.close();

    w->actions().FilePrint_Action();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1], "Printing could not start: out.pdf could not be opened for writing: "
                              "The folder " +
                                  pdf(QStringLiteral("missing/folder")) + " does not exist.");
    // Clears the path so the window no longer names the file.
    w->document().setFilePath(QString());
}

// A printout that the output refuses (a full device) ends at the first page
// after the refusal, not after the last, and says why.
TEST_F(PrintCommands, AFullDeviceEndsThePrintoutAtTheFirstRefusedWrite) {
    // Writing to /dev/full fails with "No space left on device"; without it the test cannot run.
    if (!QFileInfo(QStringLiteral("/dev/full")).exists()) GTEST_SKIP() << "no /dev/full";
    // 27 × 148 = 3996, so 4000 records need 149 pages.
    open(4000); // through Standard on Letter: 27 records a page, 149 pages
    w->document().setPageSettings(letter());
    ui.printAnswers = {QStringLiteral("/dev/full")};
    w->actions().FilePrint_Action();
    ASSERT_EQ(ui.progresses.size(), 1u);
    const auto& p = ui.progresses.front();
    EXPECT_EQ(p.maximum, 149);
    ASSERT_FALSE(p.values.isEmpty());
    // The first write (16 KiB) holds a few pages.
    EXPECT_LE(p.values.last(), 30);
    EXPECT_FALSE(p.canceled);
    EXPECT_EQ(ui.messages, QStringList({"Printing failed: full could not be written completely: "
                                        "No space left on device.\rThe printout is incomplete."}));
}

TEST_F(PrintCommands, ACancelledPrintoutIsNotWrittenAndAnEarlierFileStaysWhole) {
    // 100 records give 4 pages at 27 a page. Labels 180 x 72 on 540 x 720 give 3 × 10 = 30 a
    // sheet, so 4 sheets.
    open(100);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    w->document().setCurrentLayoutIndex(1);
    w->document().setPageSettings(letter());
    // An earlier printout of that name, and a name not yet taken.
    const QString pages = pdf(QStringLiteral("pages.pdf"));
    const QString labels = pdf(QStringLiteral("labels.pdf"));
    // This first print writes pages.pdf completely, so the cancelled print of the same name below
    // must leave it byte for byte.
    ui.printAnswers = {pages};
    w->actions().FilePrint_Action();
    const QByteArray earlier = read(QStringLiteral("pages.pdf"));
    ASSERT_EQ(pdfPages(pages), 4);
    ui.progresses.clear();

    // Each of the next two jobs is cancelled once its progress reaches 2.
    ui.progressCancelAfter = {2, 2};
    ui.printAnswers = {pages, labels};
    w->actions().FilePrint_Action(); // 27 records a page: 4 pages
    w->document().setCurrentLayoutIndex(2);
    ui.modalScripts = {[](QWidget* d) { static_cast<LabelWindow*>(d)->b_ok()->click(); }};
    w->actions().FilePrintLabel_Action(); // 30 labels a sheet: 4 sheets
    EXPECT_EQ(read(QStringLiteral("pages.pdf")), earlier) << "the earlier file, byte for byte";
    EXPECT_FALSE(QFile::exists(labels));
    // The folder holds only the earlier file: neither cancelled job left a file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"pages.pdf"}))
        << "no half-written file left behind";
    ASSERT_EQ(ui.progresses.size(), 2u);
    for (const auto& p : ui.progresses) {
        EXPECT_EQ(p.maximum, 4);
        EXPECT_EQ(p.values, QList<qint64>({1, 2})) << "drawing stops at the cancel";
        EXPECT_TRUE(p.canceled);
        EXPECT_TRUE(p.finished);
    }
    EXPECT_EQ(ui.messages,
              QStringList({"The printout was cancelled.", "The printout was cancelled."}));
}

TEST_F(PrintCommands, TheChosenPagesAndCopiesReachThePdf) {
    // 60 records give pages of 1–27, 28–54 and 55–60. Ranges given out of order ({3,3}, {1,1})
    // still print in page order. A range past the end stops at page 3, and copies repeat the whole
    // chosen set in order.
    open(60); // through Standard on Letter: 27 records a page, 3 pages
    w->document().setPageSettings(letter());
    const struct {
        const char* name;
        platform::PrintChoice choice;
        int pages;
        QStringList first; // the first record of each page
    } cases[] = {
        {"pages 1 to 2", platform::PrintChoice{{{1, 2}}}, 2, {"rec1", "rec28"}},
        {"copies 2: twice the pages, collated",
         platform::PrintChoice{{}, 2},
         6,
         {"rec1", "rec28", "rec55", "rec1", "rec28", "rec55"}},
        {"page 2, twice", platform::PrintChoice{{{2, 2}}, 2}, 2, {"rec28", "rec28"}},
        {"pages 1 and 3", platform::PrintChoice{{{3, 3}, {1, 1}}}, 2, {"rec1", "rec55"}},
        {"pages 3 to 9", platform::PrintChoice{{{3, 9}}}, 1, {"rec55"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = pdf(QStringLiteral("chosen%1.pdf").arg(&c - cases));
        ui.printAnswers = {out};
        ui.printChoices = {c.choice};
        w->actions().FilePrint_Action();
        ASSERT_EQ(pdfPages(out), c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            const QString text = pdfText(out, page);
            // The head holds no "rec" word, so the first match is the page's first record.
            static const QRegularExpression firstRecord(QStringLiteral("rec[0-9]+"));
            EXPECT_EQ(firstRecord.match(text).captured(), c.first[page - 1]) << page;
            EXPECT_TRUE(text.contains(QStringLiteral("Name"))) << "the head on page " << page;
        }
        // The progress maximum counts the pages drawn, copies included.
        EXPECT_EQ(ui.progresses.back().maximum, c.pages);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

    // Labels: 30 a sheet, sheets of 1-30, 31-60.
    addLayout(QStringLiteral("Labels"), 0, 72, 0, 180)->lo.append(field(w->base(), 2, 1, 0));
    const QString labels = pdf(QStringLiteral("labels.pdf"));
    ui.modalScripts = {[](QWidget* d) { static_cast<LabelWindow*>(d)->b_ok()->click(); }};
    ui.printAnswers = {labels};
    ui.printChoices = {platform::PrintChoice{{{2, 2}}, 2}};
    w->actions().FilePrintLabel_Action();
    ASSERT_EQ(pdfPages(labels), 2);
    for (int page : {1, 2}) {
        EXPECT_TRUE(pdfText(labels, page).contains(QStringLiteral("rec31")));
        EXPECT_FALSE(pdfText(labels, page).contains(QStringLiteral("rec30")));
    }

    // Pages past the printout's end: said, and no file.
    const QString none = pdf(QStringLiteral("none.pdf"));
    ui.printAnswers = {none};
    // Pages 5–6 lie past page 3. The back to Standard through index 1 and the list page, which
    // prints 3 pages.
    ui.printChoices = {platform::PrintChoice{{{5, 6}}}};
    w->document().setCurrentLayoutIndex(1);
    w->TabPanel1()->setCurrentIndex(0);
    w->actions().FilePrint_Action();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(ui.messages,
              QStringList({"None of the chosen pages exists: the printout ends with page 3."}));
}

TEST_F(PrintCommands, AJobOfMoreThanAThousandSheetsIsAskedAboutFirst) {
    open(3);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    // 48 labels a sheet on Letter: three across, sixteen down.
    addLayout(QStringLiteral("Labels"), 0, 45, 0, 180)->lo.append(field(w->base(), 2, 1, 0));
    w->document().setPageSettings(letter());
    w->base()->CrSet(1);
    const QString out = pdf(QStringLiteral("many.pdf"));

    // "Print only the current record 1e9 times": declined, nothing starts.
    ui.modalScripts = {copies("1e9")};
    ui.printAnswers = {out};
    answerQuestion(false);
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(questions, QStringList({"This prints 20,833,334 sheets. Print them?"}));
    EXPECT_TRUE(ui.progresses.empty());
    EXPECT_FALSE(QFile::exists(out));

    // The count takes the chosen sheets and the copies: 1 sheet 1,001 times.
    ui.modalScripts = {copies("1e9")};
    ui.printAnswers = {out};
    // Sheet 7 once, times 1001 copies, makes 1,001 sheets, just over a thousand, so the question
    // is asked.
    ui.printChoices = {platform::PrintChoice{{{7, 7}}, 1001}};
    ui.progressCancelAfter = {2};
    answerQuestion(true);
    w->actions().FilePrintLabel_Action();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], "This prints 1,001 sheets. Print them?");
    ASSERT_EQ(ui.progresses.size(), 1u) << "confirmed: the job ran";
    EXPECT_EQ(ui.progresses[0].maximum, 1001);

    // A thousand sheets are printed without a question.
    ui.modalScripts = {copies("48000")};
    ui.printAnswers = {out};
    ui.printChoices = {platform::PrintChoice{{{1000, 1000}}, 1000}};
    ui.progressCancelAfter = {1};
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(ui.progresses.size(), 2u);
}

TEST_F(PrintCommands, ADetailBandWithoutHeightOrWidthIsNotPrinted) {
    // A detail band 0 high or 0 wide cannot place records. Both commands name the layout and the
    // zero dimension, and open no dialog at all.
    const struct {
        const char* name;
        qint64 detail, width;
        bool labels;
        const char* message;
    } cases[] = {
        {"pages, 0 high", 0, 550, false,
         "The layout 'Flat' cannot be printed: its detail band is 0 high."},
        {"pages, 0 wide", 25, 0, false,
         "The layout 'Flat' cannot be printed: its detail band is 0 wide."},
        {"labels, 0 high", 0, 180, true,
         "The layout 'Flat' cannot be printed: its detail band is 0 high."},
        {"labels, 0 wide", 72, 0, true,
         "The layout 'Flat' cannot be printed: its detail band is 0 wide."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w = newWindow();
        open(3);
        addLayout(QStringLiteral("Standard"), 0, 25, 0);
        addLayout(QStringLiteral("Flat"), 0, c.detail, 0, c.width)
            ->lo.append(field(w->base(), 2, 1, 0));
        // The layout page prints the current layout, which is Flat at index 2.
        w->TabPanel1()->setCurrentIndex(1);
        ui.messages.clear();
        ui.printDialogsShown.clear();
        ui.modalShown.clear();
        if (c.labels)
            w->actions().FilePrintLabel_Action();
        else
            w->actions().FilePrint_Action();
        EXPECT_EQ(ui.messages, QStringList({QString::fromLatin1(c.message)}));
        EXPECT_TRUE(ui.printDialogsShown.isEmpty()) << "nothing asked, nothing printed";
        EXPECT_TRUE(ui.modalShown.isEmpty());
        EXPECT_EQ(w->document().currentLayoutIndex(), 2);
    }
}

// The preview ---------------------------------------------------------------------

namespace {

// A layout of ten columns of 100 across 1,010 points: wider than Letter's 540.
void tenColumns(PrintingTest& t, const LayoutRef& l, const ZelvobaseRef& base) {
    (void)t;
    // Heads and fields sit 101 apart and are 100 wide, so the last column ends at 1 + 9 × 101 +
    // 100 = 1010. Fields alternate between fields 1 and 2.
    for (qint64 k = 0; k < 10; ++k) {
        auto head = text(1, 1 + k * 101, QStringLiteral("HEAD%1").arg(k + 1));
        head->w = 100;
        l->lo.append(head);
        auto f = field(base, 2, 1 + k % 2, 1 + k * 101);
        f->w = 100;
        l->lo.append(f);
    }
}

} // namespace

class PrintPreviewTest : public PrintCommands {
protected:
    // A window of `records` records whose current layout "Wide" of ten
    // columns is wider than Letter, shown on the layout page, with page
    // settings for Letter.
    void openWide(int records) {
        open(records);
        addLayout(QStringLiteral("Standard"), 0, 0, 0);
        tenColumns(*this, addLayout(QStringLiteral("Wide"), 25, 25, 0), w->base());
        // On the layout page, Print uses the current layout, Wide.
        w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
        w->document().setPageSettings(letter());
    }

    // Draws what the preview shows into a PDF on Letter.
    static void previewInto(PrintPreview* p, const QString& out) {
        // Renders the preview's pages into a Letter PDF, for comparing with what Print writes.
        platform::QtPrinterSetup s;
        ASSERT_TRUE(s.setSettingsString(letter()));
        s.setPdfOutput(out);
        p->renderTo(s.printer());
    }
};

TEST_F(PrintPreviewTest, ShowsThePagesPrintMakesAndPrintsThem) {
    // The preview's Print takes the first print answer; the later Print command takes the second.
    open(60); // the Standard layout from the list: 3 pages on Letter
    w->document().setPageSettings(letter());
    const QString shown = pdf(QStringLiteral("preview.pdf"));
    const QString fromPreview = pdf(QStringLiteral("frompreview.pdf"));
    const QString printed = pdf(QStringLiteral("printed.pdf"));
    int pages = 0;
    ui.modalScripts = {[&](QWidget* d) {
        auto* p = qobject_cast<PrintPreview*>(d);
        ASSERT_NE(p, nullptr);
        // Shown so that the zoom is the one a user sees.
        p->show(); // zoomed as a person sees it
        pages = p->pageCount();
        EXPECT_EQ(p->currentPage(), 1);
        EXPECT_EQ(p->pageLabel()->text(), QStringLiteral("Page 1 of 3"));
        // At page 1 Previous is disabled, and at page 3 Next is; two steps forward and one back
        // reach page 2.
        EXPECT_FALSE(p->b_previous()->isEnabled());
        p->b_next()->click();
        p->b_next()->click();
        EXPECT_EQ(p->currentPage(), 3);
        EXPECT_EQ(p->pageLabel()->text(), QStringLiteral("Page 3 of 3"));
        EXPECT_FALSE(p->b_next()->isEnabled());
        p->b_previous()->click();
        EXPECT_EQ(p->currentPage(), 2);
        const qreal zoom = p->view()->zoomFactor();
        p->b_zoomIn()->click();
        EXPECT_GT(p->view()->zoomFactor(), zoom);
        // Two steps out from one step in ends below the starting zoom.
        p->b_zoomOut()->click();
        p->b_zoomOut()->click();
        EXPECT_LT(p->view()->zoomFactor(), zoom);
        ASSERT_NE(p->wideChoice(), nullptr);
        const testsupport::Mnemonics keys =
            testsupport::mnemonicsOf(p, {p->pageLabel(), p->wideChoice()->findChild<QLabel*>()});
        EXPECT_TRUE(keys.clean()) << testsupport::describe(keys).toStdString();
        previewInto(p, shown);
        p->b_print()->click();
    }};
    ui.printAnswers = {fromPreview, printed};
    w->actions().FilePrintPreview_Action();
    EXPECT_EQ(ui.modalShown, QStringList({"PrintPreview"}));
    w->actions().FilePrint_Action();

    ASSERT_EQ(pages, 3);
    ASSERT_EQ(pdfPages(shown), 3);
    ASSERT_EQ(pdfPages(fromPreview), 3);
    ASSERT_EQ(pdfPages(printed), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pdfText(shown, page), pdfText(printed, page));
        EXPECT_EQ(pdfText(fromPreview, page), pdfText(printed, page));
    }
    EXPECT_TRUE(pdfText(shown, 2).contains(QStringLiteral("rec28")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// The preview asks nothing first: without page settings it shows the default
// page, as printing from the command line does, and offers Page setup itself.
TEST_F(PrintPreviewTest, OpensOnTheDefaultPageWithoutAsking) {
    // On Letter, 90 records at 27 a page give 4 pages. Landscape Letter with margins of 18 is 576
    // high: (576 − 25) / 25 = 22 a page, so 5 pages. Closing or Escape asks nothing. A Page setup
    // from the preview starts from the page shown and is stored only if confirmed.
    auto settingsOf = [](const QPageLayout& page) {
        platform::QtPrinterSetup s;
        s.printer().setPageLayout(page);
        return s.settingsString();
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QString usPage = settingsOf(printing::defaultPage(QPageSize::Letter));
    const QString dePage = settingsOf(printing::defaultPage(QPageSize::A4));
    const QString landscape = settingsFor(QPageSize::Letter, QPageLayout::Landscape, 18);
    enum class Act { Print, Close, Escape, SetUpThenPrint, SetUpCancelledThenPrint };
    struct Case {
        const char* name;
        QLocale locale;
        bool labels;
        QString stored; // the window's page settings before
        Act act;
        std::deque<std::optional<QString>> pageSetup; // answers to Page setup in the preview
        QStringList dialogs;                          // what the desktop was asked, in order
        QStringList shown;                            // the settings each of them showed
        QString storedAfter;
    } cases[] = {
        {"US: Letter with half-inch margins, then printed on it",
         us,
         false,
         "",
         Act::Print,
         {},
         {"print"},
         {usPage},
         ""},
        {"Germany: A4", de, false, "", Act::Print, {}, {"print"}, {dePage}, ""},
        {"closed: nothing asked at all", us, false, "", Act::Close, {}, {}, {}, ""},
        {"Escape: nothing asked at all", us, false, "", Act::Escape, {}, {}, {}, ""},
        {"the window's own settings",
         us,
         false,
         landscape,
         Act::Print,
         {},
         {"print"},
         {landscape},
         landscape},
        {"Page setup in the preview: from the page shown, kept for the window",
         us,
         false,
         "",
         Act::SetUpThenPrint,
         {landscape},
         {"pageSetup", "print"},
         {usPage, landscape},
         landscape},
        {"Page setup cancelled: the page stays",
         de,
         false,
         "",
         Act::SetUpCancelledThenPrint,
         {std::nullopt},
         {"pageSetup", "print"},
         {dePage, dePage},
         ""},
        {"labels: the preview from the label dialog asks nothing first",
         us,
         true,
         "",
         Act::Print,
         {},
         {"print"},
         {usPage},
         ""},
    };
    // The default locale is saved here and restored at the end, since freshWindow changes it.
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWindow(c.locale, 90); // 4 pages upright on Letter, 5 across
        if (c.labels) {
            addLayout(QStringLiteral("Standard"), 0, 0, 0);
            addLayout(QStringLiteral("Labels"), 0, 72, 0, 180)
                ->lo.append(field(w->base(), 2, 1, 0));
        }
        w->document().setPageSettings(c.stored);
        ui.printDialogsShown.clear();
        ui.printSettingsShown.clear();
        ui.pageSetupAnswers = c.pageSetup;
        const QString printed = pdf(QStringLiteral("preview%1.pdf").arg(&c - cases));
        // Only the print acts use a print answer; close and Escape must ask nothing.
        const bool prints = c.act != Act::Close && c.act != Act::Escape;
        if (prints) ui.printAnswers = {printed};
        qint64 pagesShown = 0;
        // For labels the label dialog opens first, so its script goes ahead of the preview's.
        if (c.labels)
            ui.modalScripts.push_back(
                [](QWidget* d) { static_cast<LabelWindow*>(d)->b_preview()->click(); });
        ui.modalScripts.push_back([&](QWidget* d) {
            auto* p = qobject_cast<PrintPreview*>(d);
            ASSERT_NE(p, nullptr);
            const qint64 pagesBefore = p->pageCount();
            switch (c.act) {
            case Act::Print:
                break;
            case Act::Close:
                p->b_close()->click();
                return;
            case Act::Escape:
                p->show();
                QTest::keyClick(p, Qt::Key_Escape);
                EXPECT_FALSE(p->isVisible());
                return;
            case Act::SetUpThenPrint:
                p->b_pageSetup()->click();
                // The landscape page changes how many pages the preview holds; a cancelled setup
                // keeps the count.
                EXPECT_NE(p->pageCount(), pagesBefore) << "landscape holds fewer records a page";
                break;
            case Act::SetUpCancelledThenPrint:
                p->b_pageSetup()->click();
                EXPECT_EQ(p->pageCount(), pagesBefore);
                break;
            }
            pagesShown = p->pageCount();
            p->b_print()->click();
        });
        if (c.labels)
            w->actions().FilePrintLabel_Action();
        else
            w->actions().FilePrintPreview_Action();
        // Every scripted dialog and every Page setup answer must have been used.
        EXPECT_TRUE(ui.modalScripts.empty());
        EXPECT_TRUE(ui.pageSetupAnswers.empty());
        EXPECT_EQ(ui.printDialogsShown, c.dialogs);
        EXPECT_EQ(ui.printSettingsShown, c.shown);
        EXPECT_EQ(w->document().pageSettings(), c.storedAfter);
        // The printed file has as many pages as the preview showed.
        if (prints) EXPECT_EQ(pdfPages(printed), pagesShown);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
    QLocale::setDefault(before);
}

TEST_F(PrintPreviewTest, AWideLayoutsChoiceShowsAtOnceAndIsKept) {
    // Fitted to the width, 30 records fit on one page. Continued, 27 records a page and two pages
    // across give 4 pages. Page 1 holds HEAD1–HEAD5, since HEAD6 starts at 506 and ends past 540;
    // page 2 holds the columns to the right.
    openWide(30);
    const QString shown = pdf(QStringLiteral("continued.pdf"));
    ui.modalScripts = {[&](QWidget* d) {
        auto* p = qobject_cast<PrintPreview*>(d);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->wideChoice()->fitButton()->isChecked()) << "fitted by default";
        EXPECT_EQ(p->pageCount(), 1) << "fitted: 30 records on one page";
        p->wideChoice()->continueButton()->click();
        EXPECT_EQ(p->pageCount(), 4) << "27 records a page, two pages across";
        previewInto(p, shown);
        p->b_close()->click();
    }};
    w->actions().FilePrintPreview_Action();
    EXPECT_TRUE(ui.printDialogsShown.isEmpty()) << "closed: nothing printed";
    ASSERT_EQ(pdfPages(shown), 4);
    EXPECT_TRUE(pdfText(shown, 1).contains(QStringLiteral("HEAD5")));
    EXPECT_FALSE(pdfText(shown, 1).contains(QStringLiteral("HEAD6")));
    EXPECT_TRUE(pdfText(shown, 2).contains(QStringLiteral("HEAD10")));

    // The choice stays with the page settings: Print now continues too.
    platform::QtPrinterSetup kept;
    // The choice is stored in the window's page settings without marking the document modified.
    ASSERT_TRUE(kept.setSettingsString(w->document().pageSettings()));
    EXPECT_EQ(kept.wideLayout(), platform::WideLayout::Continue);
    const QString printed = pdf(QStringLiteral("printed.pdf"));
    ui.printAnswers = {printed};
    w->actions().FilePrint_Action();
    EXPECT_EQ(pdfPages(printed), 4);
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintPreviewTest, NeitherFittedNorContinuedAWideLayoutIsSaidBeforePrinting) {
    // The print dialog answers CutOff for the first print and FitWidth for the second. Only the
    // cut-off print warns. Its OK still prints, and HEAD7, which starts at 607, is cut off.
    openWide(3);
    const QString cut = pdf(QStringLiteral("cut.pdf"));
    const QString fitted = pdf(QStringLiteral("fitted.pdf"));
    ui.printAnswers = {cut, fitted};
    ui.printWide = {platform::WideLayout::CutOff, platform::WideLayout::FitWidth};
    ui.dialogAnswers = {platform::DialogButton::Action};
    w->actions().FilePrint_Action();
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_EQ(ui.dialogs[0].message,
              QStringLiteral("Attention: The layout 'Wide' is wider than the page; what lies past "
                             "its right edge is not printed.\r"
                             "The print dialog's options offer \"Fit to page width\" and "
                             "\"Continue on further pages\"."));
    EXPECT_EQ(ui.dialogs[0].actionCaption, QStringLiteral("OK"));
    EXPECT_EQ(ui.dialogs[0].cancelCaption, QStringLiteral("Cancel"));
    EXPECT_TRUE(ui.dialogs[0].alternateCaption.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(pdfPages(cut), 1) << "printed after the warning";
    EXPECT_FALSE(pdfText(cut, 1).contains(QStringLiteral("HEAD7")));
    w->actions().FilePrint_Action();
    EXPECT_EQ(ui.dialogs.size(), 1) << "fitted: nothing to say";
    EXPECT_TRUE(pdfText(fitted, 1).contains(QStringLiteral("HEAD10")));
}

// Cancel in the warning that a wide layout is cut off prints nothing, with
// the desktop's own dialog answering real keys: Escape cancels, Return gives
// the default button, OK.
TEST_F(PrintPreviewTest, TheCutOffWarningsCancelPrintsNothing) {
    // The scripted desktop, but the desktop's own message dialog.
    struct KeysUi : testsupport::FakeUi {
        // Keeps the record of each dialog but lets the real Qt message box answer, so real keys
        // decide.
        platform::QtUi qt;
        platform::DialogButton messageDialog(const platform::MessageDialogInfo& info) override {
            dialogs << info;
            return qt.messageDialog(info);
        }
    };
    openWide(3);
    const struct {
        const char* name;
        Qt::Key key;
        bool printed;
    } cases[] = {{"Escape", Qt::Key_Escape, false}, {"Return", Qt::Key_Return, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeysUi keys;
        const QString out = pdf(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
        keys.printAnswers = {out};
        keys.printWide = {platform::WideLayout::CutOff};
        int tries = 0;
        QTimer timer;
        timer.setInterval(10);
        // Every 10 ms the timer presses the key on whatever modal dialog is open. After 50 tries
        // it closes the dialog with -1, so a dialog that ignores the key fails the case instead of
        // blocking.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            if (++tries > 50) return box->done(-1); // never hang: the case fails instead
            QTest::keyClick(box, c.key);
        });
        timer.start();
        w->actions().FilePrint_Action();
        timer.stop();
        // One key press must close the warning.
        EXPECT_EQ(tries, 1);
        ASSERT_EQ(keys.dialogs.size(), 1);
        EXPECT_EQ(keys.printDialogsShown, QStringList({"print"}));
        EXPECT_EQ(QFileInfo::exists(out), c.printed);
        // Escape cancels, so no job starts and no file exists. Return presses the default OK and
        // prints one page.
        EXPECT_EQ(keys.progresses.empty(), !c.printed) << "a job started only for OK";
        if (c.printed) EXPECT_EQ(pdfPages(out), 1);
        EXPECT_TRUE(keys.messages.isEmpty()) << "and nothing more to say";
    }
}

TEST_F(PrintPreviewTest, LabelsArePreviewedFromTheLabelDialog) {
    // 40 labels at 30 a sheet make 2 sheets. The first round closes the preview and prints
    // nothing; the second prints from the preview. The pages shown must read the same as those
    // printed, and the preview offers no wide-layout choice for labels.
    open(40);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    addLayout(QStringLiteral("Labels"), 0, 72, 0, 180)->lo.append(field(w->base(), 2, 1, 0));
    w->document().setPageSettings(letter());
    auto preview = [](QWidget* d) { static_cast<LabelWindow*>(d)->b_preview()->click(); };
    const QString shown = pdf(QStringLiteral("labels-shown.pdf"));
    const QString printed = pdf(QStringLiteral("labels.pdf"));
    ui.modalScripts = {preview,
                       [&](QWidget* d) {
                           auto* p = qobject_cast<PrintPreview*>(d);
                           ASSERT_NE(p, nullptr);
                           EXPECT_EQ(p->wideChoice(), nullptr) << "labels have no such choice";
                           EXPECT_EQ(p->pageCount(), 2) << "30 labels a sheet";
                           p->b_close()->click();
                       },
                       preview,
                       [&](QWidget* d) {
                           auto* p = static_cast<PrintPreview*>(d);
                           previewInto(p, shown);
                           p->b_print()->click();
                       }};
    ui.printAnswers = {printed};
    w->actions().FilePrintLabel_Action();
    EXPECT_TRUE(ui.printDialogsShown.isEmpty()) << "closed: nothing printed";
    w->actions().FilePrintLabel_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"print"}));
    ASSERT_EQ(pdfPages(printed), 2);
    ASSERT_EQ(pdfPages(shown), 2);
    for (int page : {1, 2})
        EXPECT_EQ(pdfText(shown, page), pdfText(printed, page));
    EXPECT_TRUE(pdfText(printed, 2).contains(QStringLiteral("rec31")));
}
