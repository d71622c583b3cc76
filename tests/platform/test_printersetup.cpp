/*
 * Checks the Qt printer setup end to end. It covers the page layout and printable size in whole
 * points, the settings text with strict reading and fallback to defaults, and the wide-layout
 * choice it carries. Print jobs write PDFs that the pdfinfo and pdftotext tools then inspect. The
 * page-setup and print dialogs are driven through whenShown, whose callback acts on each dialog
 * once it appears. Tests set the layout on the setup's QPrinter directly, build a PrintJob from
 * the setup, draw through its graphics() and end with finish() or abort().
 */
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/qtui.h"
#include "tests/support/whenshown.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

using platform::PrintJob;
using platform::QtPrinterSetup;
using testsupport::whenShown;

namespace {

// Waits at most 30 seconds and returns standard output read as UTF-8. A program that never starts
// gives an empty string.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo prints lines like "Pages:  2". The value is the trimmed text after "key:", or empty when
// no line has that key.
QString pdfInfo(const QString& path, const QString& key) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(key + u':')) return line.mid(key.size() + 1).trimmed();
    return {};
}

struct LayoutCase {
    const char* name;
    QPageLayout layout;
};

} // namespace

// Letter is 612×792 points, so 36-point margins leave a printable area of 540×720.
TEST(PrinterSetup, NewOneHasQtDefaultsAndPrintableAreaInWholePoints) {
    QtPrinterSetup setup;
    QPrinter qtDefault(QPrinter::HighResolution);
    EXPECT_TRUE(setup.printer().pageLayout().isEquivalentTo(qtDefault.pageLayout()));
    const QRect area = qtDefault.pageLayout().paintRectPoints();
    EXPECT_EQ(setup.printableWidth(), area.width());
    EXPECT_EQ(setup.printableHeight(), area.height());

    setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    EXPECT_EQ(setup.printableWidth(), 540);
    EXPECT_EQ(setup.printableHeight(), 720);
}

TEST(PrinterSetup, SettingsStringRoundTripsExactly) {
    // A named size in millimetres, Letter landscape with fractional inch margins, and a custom
    // size that ExactMatch keeps from being matched to a standard one.
    const LayoutCase cases[] = {
        {"A4 portrait", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10, 12, 10, 15), QPageLayout::Millimeter)},
        {"Letter landscape", QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                         QMarginsF(0.5, 0.25, 0.75, 1), QPageLayout::Inch)},
        {"custom with margins",
         QPageLayout(QPageSize(QSizeF(101.3, 152.7), QPageSize::Millimeter, QString(),
                               QPageSize::ExactMatch),
                     QPageLayout::Portrait, QMarginsF(5, 7.5, 3.1, 11), QPageLayout::Millimeter)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrinterSetup first;
        ASSERT_TRUE(first.printer().setPageLayout(c.layout));
        // Read back, the text must be written out unchanged. The page size id must also match, not
        // just an equivalent size.
        const QString text = first.settingsString();

        QtPrinterSetup second;
        ASSERT_TRUE(second.setSettingsString(text)) << text.toStdString();
        EXPECT_EQ(second.settingsString(), text);
        EXPECT_TRUE(second.printer().pageLayout().isEquivalentTo(c.layout));
        EXPECT_EQ(second.printer().pageLayout().pageSize().id(), c.layout.pageSize().id());
        EXPECT_EQ(second.printableWidth(), first.printableWidth());
        EXPECT_EQ(second.printableHeight(), first.printableHeight());
    }
}

// Each setup first reads good text, so a failed read must replace it with exactly the defaults
// rather than keep it.
TEST(PrinterSetup, UnreadableTextOrVanishedPrinterGivesTheDefaults) {
    QtPrinterSetup reference;
    reference.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                  QMarginsF(1, 2, 3, 4), QPageLayout::Point));
    const QString good = reference.settingsString();
    const QString defaults = QtPrinterSetup().settingsString();
    ASSERT_NE(good, defaults);

    // Swaps the value of one "key=value" field among good's ";"-separated fields. If the key is
    // absent, the text comes back as it was.
    auto with = [&](const QString& key, const QString& value) {
        QStringList parts = good.split(u';');
        for (QString& p : parts)
            if (p.startsWith(key + u'=')) p = key + u'=' + value;
        return parts.join(u';');
    };
    // Each must be rejected: empty text and garbage, the header number changed to 3 or 1, an
    // unknown wide value, an extra or repeated key, only the first four fields, a printer that
    // does not exist, an unknown page or orientation, margins that are negative, NaN, too few, in
    // an unknown unit or 1e300, and a custom page of zero width.
    const QString bad[] = {
        QString(),
        QStringLiteral("garbage"),
        QString(good).replace(QStringLiteral("ZelvoPageSetup 2"),
                              QStringLiteral("ZelvoPageSetup 3")),
        QString(good).replace(QStringLiteral("ZelvoPageSetup 2"),
                              QStringLiteral("ZelvoPageSetup 1")),
        with(QStringLiteral("wide"), QStringLiteral("squeeze")),
        good + QStringLiteral(";extra=1"),
        good + QStringLiteral(";page=A4"),
        good.section(u';', 0, 3),
        with(QStringLiteral("printer"), QStringLiteral("No%20Such%20Printer")),
        with(QStringLiteral("page"), QStringLiteral("Napkin")),
        with(QStringLiteral("orientation"), QStringLiteral("sideways")),
        with(QStringLiteral("margins"), QStringLiteral("-1 2 3 4 pt")),
        with(QStringLiteral("margins"), QStringLiteral("nan 2 3 4 pt")),
        with(QStringLiteral("margins"), QStringLiteral("1 2 3 pt")),
        with(QStringLiteral("margins"), QStringLiteral("1 2 3 4 furlong")),
        with(QStringLiteral("margins"), QStringLiteral("1e300 2 3 4 pt")),
        with(QStringLiteral("page"), QStringLiteral("Custom"))
            .replace(QRegularExpression(QStringLiteral("size=[^;]*")),
                     QStringLiteral("size=0 100 mm")),
    };
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toStdString());
        QtPrinterSetup setup;
        setup.setSettingsString(good);
        EXPECT_FALSE(setup.setSettingsString(text));
        EXPECT_EQ(setup.settingsString(), defaults);
    }
}

// FitWidth is the default. Each choice survives a write and a read, and garbage resets it.
TEST(PrinterSetup, HowAWideLayoutPrintsIsPartOfTheSettings) {
    QtPrinterSetup fresh;
    EXPECT_EQ(fresh.wideLayout(), platform::WideLayout::FitWidth);
    for (const auto wide : {platform::WideLayout::FitWidth, platform::WideLayout::Continue,
                            platform::WideLayout::CutOff}) {
        QtPrinterSetup first;
        first.setWideLayout(wide);
        QtPrinterSetup second;
        ASSERT_TRUE(second.setSettingsString(first.settingsString()));
        EXPECT_EQ(second.wideLayout(), wide);
        EXPECT_EQ(second.settingsString(), first.settingsString());
        // Unreadable text starts over from the defaults, fitting included.
        second.setSettingsString(QStringLiteral("garbage"));
        EXPECT_EQ(second.wideLayout(), platform::WideLayout::FitWidth);
    }
}

// Texts written before the wide-layout choice existed still give their page.
TEST(PrinterSetup, SettingsOfTheFirstVersionStillRead) {
    const QString v1 =
        QStringLiteral("ZelvoPageSetup 1;printer=;page=Letter;size=8.5 11 in;orientation=landscape;"
                       "margins=18 18 18 18 pt");
    QtPrinterSetup setup;
    // CutOff is set first, so FitWidth afterwards shows that reading text with no wide field
    // resets the choice.
    setup.setWideLayout(platform::WideLayout::CutOff);
    ASSERT_TRUE(setup.setSettingsString(v1));
    EXPECT_EQ(setup.wideLayout(), platform::WideLayout::FitWidth);
    EXPECT_TRUE(setup.printer().pageLayout().isEquivalentTo(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18),
                    QPageLayout::Point)));
    // Landscape Letter is 792 points wide, and two 18-point margins leave 756.
    EXPECT_EQ(setup.printableWidth(), 756);
    EXPECT_TRUE(setup.settingsString().startsWith(QStringLiteral("ZelvoPageSetup 2;")));
}

// Letter with 36-point margins gives a 540×720 drawing area in points. Two pages are drawn, then
// the PDF is checked with pdfinfo and pdftotext.
TEST(PrinterSetup, JobDrawsPointsIntoPagesOfAPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QtPrinterSetup setup;
    setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    setup.setPdfOutput(path);
    {
        PrintJob job(setup);
        ASSERT_TRUE(job.started());
        platform::Graphics& g = job.graphics();
        EXPECT_EQ(g.width(), 540);
        EXPECT_EQ(g.height(), 720);
        g.setForeColor(0xff000000);
        g.drawString(QStringLiteral("first page"), 0, 20);
        EXPECT_TRUE(g.nextPage());
        g.drawString(QStringLiteral("second page"), 0, 20);
        EXPECT_TRUE(job.finish());
    }
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("2"));
    // 612 x 792 is Letter in points. startsWith allows for any text pdfinfo prints after it.
    EXPECT_TRUE(pdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")));
    // -f 2 -l 2 limits the text to page 2, and "-" sends it to standard output.
    const QString page2 = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                               QStringLiteral("2"), path, QStringLiteral("-")});
    EXPECT_TRUE(page2.contains(QStringLiteral("second page")));
    EXPECT_FALSE(page2.contains(QStringLiteral("first page")));
}

// The folder does not exist, so the job never starts and finish() reports failure.
TEST(PrinterSetup, JobThatCannotBeWrittenSaysSo) {
    QTemporaryDir dir;
    QtPrinterSetup setup;
    setup.setPdfOutput(dir.filePath(QStringLiteral("missing/folder/out.pdf")));
    PrintJob job(setup);
    EXPECT_FALSE(job.started());
    EXPECT_FALSE(job.finish());
}

// Every write to /dev/full fails for lack of space. The test is skipped where the device does not
// exist.
TEST(PrinterSetup, JobOnAFullDiskSaysSo) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    QtPrinterSetup setup;
    setup.setPdfOutput(QStringLiteral("/dev/full"));
    PrintJob job(setup);
    // The job may already fail to start. Either way, finish() must report failure.
    if (job.started()) {
        job.graphics().drawString(QStringLiteral("lost"), 0, 20);
        job.graphics().nextPage();
    }
    EXPECT_FALSE(job.finish());
    // The device is written to, never replaced by a finished file.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// Both dialogs must open without a parent widget. Rejecting makes the call return false, and
// accepting makes it return true.
TEST(PrinterSetup, RealDialogsStandAloneAndOfferPageRanges) {
    platform::QtUi ui;
    QtPrinterSetup setup;

    bool parentless = false;
    whenShown<QPageSetupDialog>([&](QPageSetupDialog* d) {
        parentless = d->parentWidget() == nullptr;
        d->reject();
    });
    EXPECT_FALSE(ui.pageSetupDialog(setup));
    EXPECT_TRUE(parentless);
    whenShown<QPageSetupDialog>([](QPageSetupDialog* d) { d->accept(); });
    EXPECT_TRUE(ui.pageSetupDialog(setup));

    QAbstractPrintDialog::PrintDialogOptions options;
    whenShown<QPrintDialog>([&](QPrintDialog* d) {
        parentless = d->parentWidget() == nullptr;
        options = d->options();
        d->reject();
    });
    // Reset, because the page-setup check above left it true.
    parentless = false;
    EXPECT_FALSE(ui.printDialog(setup));
    EXPECT_TRUE(parentless);
    // A page range must be offered, but neither the selection nor the current page.
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintCurrentPage));
}

// Qt's page-setup dialog gives the margins back in the unit it shows (the
// locale's: millimetres here), rounded to hundredths of it.
TEST(PrinterSetup, APageLeftAsThePageSetupDialogShowedItKeepsItsExactForm) {
    platform::QtUi ui;
    // Saved so the default locale can be restored after the German one, set so that the dialog
    // shows millimetres.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QMarginsF halfInch(36, 36, 36, 36);
    // An untouched dialog must leave the opened layout exactly, points and all, even 7.55 points,
    // which hundredths of a millimetre cannot hold. Once anything is changed, the dialog's page is
    // kept, in millimetres: 36 points becomes 12.7 mm.
    const struct {
        const char* name;
        QPageLayout opened;
        std::function<void(QPageSetupDialog*)> change;
        QPageLayout chosen; // what OK leaves
    } cases[] = {
        {"half an inch in points, shown in millimetres",
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, halfInch, QPageLayout::Point),
         {},
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, halfInch,
                     QPageLayout::Point)},
        {"margins that hundredths of a millimetre do not hold",
         QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                     QMarginsF(7.55, 11, 13, 17.3), QPageLayout::Point),
         {},
         QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                     QMarginsF(7.55, 11, 13, 17.3), QPageLayout::Point)},
        {"a margin changed: the dialog's page",
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, halfInch, QPageLayout::Point),
         [](QPageSetupDialog* d) {
             // The spin box is found by its object name and set in the dialog's unit, millimetres.
             d->findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"))->setValue(20);
         },
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(12.7, 20, 12.7, 12.7), QPageLayout::Millimeter)},
        {"turned: the dialog's page",
         QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, halfInch,
                     QPageLayout::Point),
         [](QPageSetupDialog* d) {
             // Turning the page leaves the half-inch margins, which come back as 12.7 mm.
             d->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
         },
         QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrinterSetup setup;
        setup.printer().setPageLayout(c.opened);
        // A fresh callback is registered before each call. It applies the case's change, if there
        // is one, and then presses OK.
        whenShown<QPageSetupDialog>([&](QPageSetupDialog* d) {
            if (c.change) c.change(d);
            d->accept();
        });
        ASSERT_TRUE(ui.pageSetupDialog(setup));
        const QPageLayout got = setup.printer().pageLayout();
        EXPECT_EQ(got.pageSize().id(), c.chosen.pageSize().id());
        EXPECT_EQ(got.orientation(), c.chosen.orientation());
        EXPECT_EQ(got.units(), c.chosen.units());
        EXPECT_EQ(got.margins(), c.chosen.margins());
    }
    QLocale::setDefault(before);
}

TEST(PrinterSetup, ThePrintDialogsPagesAndCopiesAreReadBack) {
    platform::QtUi ui;
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::function<void(QPrintDialog*)> choose;
        QList<platform::PageSpan> pages;
        qint64 copies;
    } cases[] = {
        {"every page once", [](QPrintDialog*) {}, {}, 1},
        {"pages from 2 to 3, twice",
         [](QPrintDialog* d) {
             // Checks the range button, sets from 2 to 3 and copies to 2, each found by its object
             // name.
             d->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
             d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
             d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
             d->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
         },
         {{2, 3}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrinterSetup setup;
        setup.setPdfOutput(dir.filePath(QStringLiteral("out.pdf")));
        whenShown<QPrintDialog>([&](QPrintDialog* d) {
            c.choose(d);
            d->accept();
        });
        ASSERT_TRUE(ui.printDialog(setup));
        const platform::PrintChoice got = setup.printChoice();
        EXPECT_EQ(got.pages, c.pages);
        EXPECT_EQ(got.copies, c.copies);
        EXPECT_FALSE(got.deviceCopies) << "the program makes the copies of a PDF";

        // What the fake desktop sets comes back the same.
        QtPrinterSetup again;
        // A new setup given the read choice must report the same pages and copies.
        again.setPrintChoice(got);
        EXPECT_EQ(again.printChoice().pages, c.pages);
        EXPECT_EQ(again.printChoice().copies, c.copies);
    }
}

// A file already holds the output path. After abort() it must keep its earlier bytes and remain
// the only file in the folder, so no partial or temporary file is left behind.
TEST(PrinterSetup, AnAbortedJobWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier printout");
    earlier.close();
    QtPrinterSetup setup;
    setup.setPdfOutput(path);
    {
        PrintJob job(setup);
        ASSERT_TRUE(job.started());
        job.graphics().drawString(QStringLiteral("dropped"), 0, 20);
        job.graphics().nextPage();
        job.abort();
        EXPECT_FALSE(job.finish());
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier printout"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.pdf"}));
}
