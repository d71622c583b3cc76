// Page setup, Print and Print labels driven through their menu handlers, with
// the scripted desktop answering the dialogs and real PDFs read back by poppler.

#include "tests/printing/printingfixture.h"

#include "platform/widgets/printersetup.h"
#include "printing/labelwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

using namespace printingtest;

namespace {

QString settingsFor(QPageSize::PageSizeId size, QPageLayout::Orientation o, double margin) {
    platform::QtPrinterSetup s;
    s.printer().setPageLayout(QPageLayout(
        QPageSize(size), o, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
    return s.settingsString();
}

// Letter with margins of half an inch: a printable area of 540 x 720.
QString letter() {
    return settingsFor(QPageSize::Letter, QPageLayout::Portrait, 36);
}

// Words of a page with their top left corner in points: "rec1@216,150".
QStringList wordsAt(const QString& pdf, int page) {
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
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
    const QString stem = pdf + QStringLiteral(".row");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), pdf, stem});
    QFile f(stem + QStringLiteral(".pgm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    // "P5\n<w> <h>\n255\n" then the pixels.
    const QList<QByteArray> head = data.left(64).split('\n');
    if (head.size() < 3) return -1;
    const QList<QByteArray> dims = head[1].split(' ');
    const int w = dims.value(0).toInt(), h = dims.value(1).toInt();
    const qsizetype offset = head[0].size() + head[1].size() + head[2].size() + 3;
    if (row < 0 || row >= h || data.size() < offset + qsizetype(w) * h) return -1;
    int dark = 0;
    for (int x = 0; x < w; ++x)
        if (quint8(data[offset + qsizetype(row) * w + x]) < 128) ++dark;
    return double(dark) / w;
}

} // namespace

class PrintCommands : public PrintingTest {
protected:
    // Layouts "Standard", "Second", "Third", "Fourth"; Third is current and
    // says so in its head.
    void fourLayouts() {
        for (const char* n : {"Standard", "Second", "Third", "Fourth"}) {
            const LayoutRef l = addLayout(QString::fromLatin1(n), 20, 20, 0);
            l->lo.append(
                text(1, 0, QStringLiteral("LAYOUT%1").arg(QString::fromLatin1(n).toUpper())));
        }
        w->document().setCurrentLayoutIndex(3);
    }
};

TEST_F(PrintCommands, PageSetupOpensOnTheDefaultsAndKeepsOnlyWhatOKConfirms) {
    open(3);
    const QString defaults = platform::QtPrinterSetup().settingsString();
    const QString landscape = settingsFor(QPageSize::Letter, QPageLayout::Landscape, 18);
    w->document().setPageSettings(letter());

    ui.pageSetupAnswers = {std::nullopt, landscape};
    EXPECT_FALSE(w->FilePageSetup_Action());
    EXPECT_EQ(w->document().pageSettings(), letter()) << "Cancel keeps the settings";
    EXPECT_FALSE(w->FilePageSetup_Action());
    EXPECT_EQ(w->document().pageSettings(), landscape);
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup"}));
    EXPECT_EQ(ui.printSettingsShown, QStringList({defaults, defaults}))
        << "the dialog never opens on the stored settings";
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintCommands, PrintAsksForThePageSetupUntilOneIsConfirmed) {
    open(3);
    fourLayouts();
    const QString out = pdf(QStringLiteral("out.pdf"));

    ui.pageSetupAnswers = {std::nullopt};
    w->FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup"}));
    EXPECT_TRUE(w->document().pageSettings().isEmpty());

    ui.pageSetupAnswers = {letter()};
    ui.printAnswers = {QString()};
    w->FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup", "print"}));
    EXPECT_EQ(w->document().pageSettings(), letter())
        << "kept although the print dialog was cancelled";
    EXPECT_EQ(ui.printSettingsShown.last(), letter());

    ui.printAnswers = {out};
    w->FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown.mid(3), QStringList({"print"}));
    EXPECT_EQ(ui.printSettingsShown.last(), letter());
    EXPECT_EQ(pdfPages(out), 1);
    EXPECT_EQ(w->document().currentLayoutIndex(), 3);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

TEST_F(PrintCommands, WhichLayoutPrints) {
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
        w = newWindow();
        open(3);
        fourLayouts();
        if (c.secondStandard) w->document().layouts()[4]->name = QStringLiteral("standard");
        if (c.noStandard) w->document().layouts()[1]->name = QStringLiteral("Own");
        w->TabPanel1()->setCurrentIndex(c.page);
        w->document().setCurrentLayoutIndex(3);
        w->document().setPageSettings(letter());
        const QString out = pdf(QStringLiteral("which%1.pdf").arg(&c - cases));
        ui.printAnswers = {out};
        w->FilePrint_Action();
        const QString page1 = pdfText(out, 1);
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
    open(3);
    fourLayouts();
    w->TabPanel1()->setCurrentIndex(2);
    w->document().setCurrentLayoutIndex(7);
    w->document().setPageSettings(letter());
    w->FilePrint_Action();
    w->FilePrintLabel_Action();
    EXPECT_EQ(ui.messages, QStringList({"Warning: non existing layout selected! (7)",
                                        "Warning: non existing layout selected! (7)"}));
    EXPECT_TRUE(ui.printDialogsShown.isEmpty());
    EXPECT_TRUE(ui.modalShown.isEmpty());
    EXPECT_EQ(w->document().currentLayoutIndex(), 7);
}

TEST_F(PrintCommands, EveryWindowKeepsItsOwnPageSettings) {
    open(2);
    w_Base* other = newWindow();
    fillBase(*other, 1);
    other->initPage();

    ui.pageSetupAnswers = {letter()};
    w->FilePageSetup_Action();
    EXPECT_EQ(w->document().pageSettings(), letter());
    EXPECT_TRUE(other->document().pageSettings().isEmpty());

    ui.pageSetupAnswers = {std::nullopt};
    other->FilePrint_Action();
    EXPECT_EQ(ui.printDialogsShown, QStringList({"pageSetup", "pageSetup"}));
    EXPECT_FALSE(other->document().isModified());
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(PrintCommands, PrintedPagesCarryTheHeadAndTheRecords) {
    open(60);
    w->document().setPageSettings(letter());
    const QString out = pdf(QStringLiteral("pages.pdf"));
    ui.printAnswers = {out};
    w->FilePrint_Action(); // the Standard layout: head 25, detail 25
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
    // The head's rule at 22 below the printable area's top (36).
    EXPECT_GT(darkShare(out, 1, 36 + 22), 0.8);
    EXPECT_LT(darkShare(out, 1, 36 + 30), 0.3);
}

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
    w->FilePrintLabel_Action();
    EXPECT_EQ(ui.modalShown, QStringList({"LabelWindow"}));
    EXPECT_EQ(pdfPages(out), 1);
    QHash<QString, QPoint> at;
    for (const QString& word : wordsAt(out, 1)) {
        const QStringList parts = word.split(u'@');
        const QStringList xy = parts[1].split(u',');
        at.insert(parts[0], QPoint(xy[0].toInt(), xy[1].toInt()));
    }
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
    open(5);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    w->base()->CrSet(2);
    w->document().setPageSettings(letter());
    auto copies = [](const char* n) {
        return [n](QWidget* d) {
            auto* dialog = static_cast<LabelWindow*>(d);
            dialog->r_current()->click();
            dialog->e_ntimes()->setText(QString::fromLatin1(n));
            dialog->b_ok()->click();
        };
    };
    const QString three = pdf(QStringLiteral("three.pdf"));
    const QString none = pdf(QStringLiteral("none.pdf"));
    ui.modalScripts = {copies("3"), copies("0")};
    ui.printAnswers = {three, none};
    w->FilePrintLabel_Action();
    w->FilePrintLabel_Action();
    EXPECT_EQ(pdfText(three, 1).count(QStringLiteral("rec2")), 3);
    EXPECT_FALSE(QFile::exists(none)) << "no labels: the printer is never opened";
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PrintCommands, CancelledLabelDialogAsksNothingMoreAndTheNextStartsFresh) {
    open(3);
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
                           EXPECT_FALSE(dialog->OK);
                           dialog->b_cancel()->click();
                       }};
    w->FilePrintLabel_Action();
    w->FilePrintLabel_Action();
    EXPECT_EQ(ui.modalShown, QStringList({"LabelWindow", "LabelWindow"}));
    EXPECT_TRUE(ui.printDialogsShown.isEmpty());
    EXPECT_TRUE(w->document().pageSettings().isEmpty());
}

TEST_F(PrintCommands, AJobThatCannotBeWrittenOrWouldReplaceADocumentIsRefused) {
    open(3);
    w->document().setPageSettings(letter());
    w->document().setFilePath(pdf(QStringLiteral("open.zd")));
    QFile doc(w->document().filePath());
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("keep me");
    doc.close();

    ui.printAnswers = {w->document().filePath(), pdf(QStringLiteral("missing/folder/out.pdf"))};
    w->FilePrint_Action();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("is an open ZelvoData document")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.readAll(), QByteArray("keep me"));
    doc.close();

    w->FilePrint_Action();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[1].startsWith(QStringLiteral("Printing could not start")));
    w->document().setFilePath(QString());
}

TEST_F(PrintCommands, ACancelStopsAfterTheCurrentPage) {
    open(100);
    addLayout(QStringLiteral("Standard"), 0, 0, 0);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    w->document().setCurrentLayoutIndex(1);
    w->document().setPageSettings(letter());
    const QString pages = pdf(QStringLiteral("pages.pdf"));
    const QString labels = pdf(QStringLiteral("labels.pdf"));
    ui.progressCancelAfter = {2, 2};
    ui.printAnswers = {pages, labels};
    w->FilePrint_Action(); // 27 records a page: 4 pages
    w->document().setCurrentLayoutIndex(2);
    ui.modalScripts = {[](QWidget* d) { static_cast<LabelWindow*>(d)->b_ok()->click(); }};
    w->FilePrintLabel_Action(); // 30 labels a sheet: 4 sheets
    EXPECT_EQ(pdfPages(pages), 2);
    EXPECT_EQ(pdfPages(labels), 2);
    ASSERT_EQ(ui.progresses.size(), 2u);
    for (const auto& p : ui.progresses) {
        EXPECT_EQ(p.maximum, 4);
        EXPECT_EQ(p.values, QList<qint64>({1, 2}));
        EXPECT_TRUE(p.canceled);
    }
    EXPECT_TRUE(pdfText(labels, 2).contains(QStringLiteral("rec60")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}
