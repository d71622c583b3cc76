// Page setup, printing the shown records through a layout page by page, and
// printing them as labels.

#include "docwindow/w_base.h"

#include "layout/band.h"
#include "layout/printplan.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "printing/labelwindow.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTabWidget>

namespace {

const QChar CR(13);

// The print dialog, offering a PDF named after the database.
bool printDialog(w_Base& w, platform::QtPrinterSetup& setup) {
    if (w.base) {
        const QString name = w.base->dbname;
        setup.printer().setDocName(
            name.endsWith(QLatin1String(".zd"), Qt::CaseInsensitive) ? name.chopped(3) : name);
    }
    return platform::ui().printDialog(setup);
}

// The page settings to print with: the window's, or the page-setup dialog's
// while the window has none (its choice is then kept). False when the window
// still has none.
bool usePageSettings(w_Base& w, platform::PrinterSetup& setup) {
    if (w.printerSettings.isEmpty()) {
        if (platform::ui().pageSetupDialog(setup)) w.printerSettings = setup.settingsString();
    } else {
        setup.setSettingsString(w.printerSettings);
    }
    return !w.printerSettings.isEmpty();
}

// Printing into a file that an open window holds would replace the document.
bool refusedTarget(platform::QtPrinterSetup& setup) {
    const QPrinter& p = setup.printer();
    if (p.outputFormat() != QPrinter::PdfFormat) return false;
    const QString path = p.outputFileName();
    if (!isOpenDocument(path)) return false;
    platform::ui().msgBox(QStringLiteral("The file ") + QFileInfo(path).fileName() +
                          QStringLiteral(" is an open ZelvoData document.") + CR +
                          QStringLiteral("Please print under another name."));
    return true;
}

QString targetName(platform::QtPrinterSetup& setup) {
    const QPrinter& p = setup.printer();
    const QString name = p.outputFormat() == QPrinter::PdfFormat
                             ? QFileInfo(p.outputFileName()).fileName()
                             : p.printerName();
    return name.isEmpty() ? QStringLiteral("the printer") : name;
}

// Starts the job, lets draw fill its pages under a progress report that can
// stop it after any page, and reports a job that could not be started or
// finished.
void runJob(platform::QtPrinterSetup& setup, qint64 pages,
            const std::function<void(platform::Graphics&, const w_Base::PageDone&)>& draw) {
    if (refusedTarget(setup)) return;
    platform::PrintJob job(setup);
    if (!job.started()) {
        platform::ui().msgBox(QStringLiteral("Printing could not start: ") + targetName(setup) +
                              QStringLiteral(" could not be opened for writing."));
        return;
    }
    {
        const auto progress =
            platform::ui().progress(QStringLiteral("Printing"), QStringLiteral("Cancel"));
        progress->setRange(0, pages);
        draw(job.graphics(), [&](qint64 page) {
            progress->setValue(page);
            progress->setLabel(QStringLiteral("Page %1 of %2").arg(page).arg(pages));
            return !progress->wasCanceled() && !job.pageFailed();
        });
    }
    if (!job.finish())
        platform::ui().msgBox(QStringLiteral("Printing failed: ") + targetName(setup) +
                              QStringLiteral(" could not be written completely.") + CR +
                              QStringLiteral("The printout is incomplete."));
}

// The label grid of a layout on a setup's printable area.
printplan::LabelGrid::Input labelSheet(const Layout& l, const platform::PrinterSetup& ps,
                                       qint64 blank) {
    printplan::LabelGrid::Input in;
    in.printableWidth = ps.printableWidth();
    in.printableHeight = ps.printableHeight();
    in.width = l.width;
    in.detailheight = l.detailheight;
    in.headheight = l.headheight;
    in.overlapW = l.overlapW;
    in.overlapH = l.overlapH;
    in.blank = blank;
    return in;
}

} // namespace

bool w_Base::FilePageSetup_Action() {
    platform::QtPrinterSetup setup;
    if (platform::ui().pageSetupDialog(setup)) printerSettings = setup.settingsString();
    return false;
}

bool w_Base::FilePrint_Action() {
    CreateStandardLayout();
    const qint64 remembered = currLay;
    if (tabPanel1_->currentIndex() == ListPage) {
        // The list prints through the Standard layout just rebuilt from its columns.
        if (const qint64 standard = shownset::lastNamed(lay, QStringLiteral("Standard")))
            currLay = standard;
    }
    if (!currentLayout()) {
        platform::ui().msgBox(noLayoutWarning(currLay));
    } else {
        platform::QtPrinterSetup setup;
        if (usePageSettings(*this, setup) && printDialog(*this, setup)) {
            const LayoutRef l = currentLayout();
            const qint64 pages =
                printplan::pageCount(l->headheight, l->detailheight, l->footheight,
                                     setup.printableHeight(), base ? base->sel.count() : 0);
            runJob(setup, pages, [&](platform::Graphics& g, const PageDone& pageDone) {
                print(g, setup, pageDone);
            });
        }
    }
    currLay = remembered;
    return false;
}

bool w_Base::FilePrintLabel_Action() {
    CreateStandardLayout();
    if (!currentLayout()) {
        platform::ui().msgBox(noLayoutWarning(currLay));
        return false;
    }
    LabelChoice choice;
    {
        LabelWindow dialog;
        platform::ui().runModal(&dialog);
        if (!dialog.OK) return false;
        choice = readLabelChoice(dialog);
    }
    platform::QtPrinterSetup setup;
    if (!usePageSettings(*this, setup) || !printDialog(*this, setup)) return false;
    // Nothing to print: no job, so no empty file or sheet.
    const qint64 labels =
        printplan::labelCount(choice.all, base ? base->sel.count() : 0, choice.copies);
    if (labels < 1) return false;
    const qint64 sheets =
        printplan::sheetCount(labelSheet(*currentLayout(), setup, choice.blank), labels);
    runJob(setup, sheets, [&](platform::Graphics& g, const PageDone& pageDone) {
        printLabel(g, setup, choice.blank, choice.all, choice.copies, pageDone);
    });
    return false;
}

void w_Base::print(platform::Graphics& g, const platform::PrinterSetup& ps,
                   const PageDone& pageDone) {
    const LayoutRef l = currentLayout();
    if (!l || !base) return;
    printHead(g);
    printplan::PageBreaks breaks(l->headheight, l->detailheight, l->footheight,
                                 ps.printableHeight());
    const qint64 shown = base->sel.count();
    qint64 page = 1;
    for (qint64 i = 1; i <= shown; ++i) {
        const auto step = breaks.next();
        if (step.newPage) {
            printFoot(g, step.footTop);
            if (pageDone && !pageDone(page)) return;
            ++page;
            g.nextPage();
            printHead(g);
        }
        printDetail(g, i, step.top);
    }
    printFoot(g, breaks.footTop());
    if (pageDone) pageDone(page);
}

void w_Base::printHead(platform::Graphics& g) {
    if (const LayoutRef l = currentLayout())
        drawBand(g, *l, AreaHead, 0, 0, 0, DrawPrinting, sheetOf(g));
}

void w_Base::printDetail(platform::Graphics& g, qint64 i, qint64 y) {
    if (const LayoutRef l = currentLayout())
        drawBand(g, *l, AreaDetail, 0, y, i, DrawPrinting, sheetOf(g));
}

void w_Base::printFoot(platform::Graphics& g, qint64 y) {
    if (const LayoutRef l = currentLayout())
        drawBand(g, *l, AreaFoot, 0, y, 0, DrawPrinting, sheetOf(g));
}

void w_Base::printLabel(platform::Graphics& g, const platform::PrinterSetup& ps, qint64 blank,
                        bool all, qint64 copies, const PageDone& pageDone) {
    const LayoutRef l = currentLayout();
    if (!l || !base) return;
    printplan::LabelGrid grid(labelSheet(*l, ps, blank));
    if (grid.tooWide())
        platform::ui().msgBox(
            QStringLiteral("Attention: Label is wider than page. Some data may be missing."));
    const qint64 count = printplan::labelCount(all, base->sel.count(), copies);
    const qint64 current = base->CrGet();
    qint64 sheet = 1;
    for (qint64 i = 1; i <= count; ++i) {
        const auto place = grid.next();
        if (place.newSheet) {
            if (pageDone && !pageDone(sheet)) return;
            ++sheet;
            g.nextPage();
        }
        drawBand(g, *l, AreaDetail, place.x, place.top, all ? i : current, DrawPrinting,
                 sheetOf(g));
    }
    if (pageDone) pageDone(sheet);
}
