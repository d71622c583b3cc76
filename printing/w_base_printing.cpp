// Page setup, printing the shown records through a layout page by page, and
// printing them as labels.

#include "docwindow/w_base.h"
#include "docwindow/yesno.h"

#include "layout/band.h"
#include "layout/printplan.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "printing/labelwindow.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTabWidget>

#include <algorithm>

namespace {

const QChar CR(13);

// The print dialog, offering a PDF named after the database.
bool printDialog(w_Base& w, platform::QtPrinterSetup& setup) {
    const QString name = w.base()->dbname;
    setup.printer().setDocName(
        name.endsWith(QLatin1String(".zd"), Qt::CaseInsensitive) ? name.chopped(3) : name);
    return platform::ui().printDialog(setup);
}

// The page settings to print with: the window's, or the page-setup dialog's
// while the window has none (its choice is then kept). False when the window
// still has none.
bool usePageSettings(w_Base& w, platform::PrinterSetup& setup) {
    Document& doc = w.document();
    if (doc.pageSettings().isEmpty()) {
        if (platform::ui().pageSetupDialog(setup)) doc.setPageSettings(setup.settingsString());
    } else {
        setup.setSettingsString(doc.pageSettings());
    }
    return !doc.pageSettings().isEmpty();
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
// finished. A cancelled job leaves no output behind.
void runJob(platform::QtPrinterSetup& setup, qint64 pages,
            const std::function<void(platform::Graphics&, const w_Base::PageDone&)>& draw) {
    if (refusedTarget(setup)) return;
    platform::PrintJob job(setup);
    if (!job.started()) {
        platform::ui().msgBox(QStringLiteral("Printing could not start: ") + targetName(setup) +
                              QStringLiteral(" could not be opened for writing."));
        return;
    }
    bool cancelled = false;
    {
        const auto progress =
            platform::ui().progress(QStringLiteral("Printing"), QStringLiteral("Cancel"));
        progress->setRange(0, pages);
        draw(job.graphics(), [&](qint64 page) {
            progress->setValue(page);
            progress->setLabel(QStringLiteral("Page %1 of %2")
                                   .arg(QLocale().toString(page), QLocale().toString(pages)));
            cancelled = progress->wasCanceled();
            return !cancelled && !job.pageFailed();
        });
    }
    if (cancelled) {
        job.abort();
        platform::ui().msgBox(QStringLiteral("The printout was cancelled."));
        return;
    }
    if (!job.finish())
        platform::ui().msgBox(QStringLiteral("Printing failed: ") + targetName(setup) +
                              QStringLiteral(" could not be written completely.") + CR +
                              QStringLiteral("The printout is incomplete."));
}

// Whether to start a job: not when the chosen pages lie past the printout's
// end, and a very long one only when the user confirms its length.
bool jobWanted(const printplan::Run& run, qint64 total) {
    if (run.pagesEach < 1) {
        platform::ui().msgBox(
            QStringLiteral("None of the chosen pages exists: the printout ends with page %1.")
                .arg(QLocale().toString(total)));
        return false;
    }
    if (run.sheets <= printplan::kAskAboveSheets) return true;
    return Globals::Question(
        QStringLiteral("This prints %1 sheets. Print them?").arg(QLocale().toString(run.sheets)));
}

// A detail band without height or width would give nothing but blank pages.
bool bandRefused(const Layout& l) {
    if (l.detailheight >= 1 && l.width >= 1) return false;
    platform::ui().msgBox(QStringLiteral("The layout '") + l.name +
                          QStringLiteral("' cannot be printed: its detail band is 0 ") +
                          (l.detailheight < 1 ? QStringLiteral("high.") : QStringLiteral("wide.")));
    return true;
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

printplan::PagePlan pagePlan(const Layout& l, const platform::PrinterSetup& ps, qint64 records) {
    return printplan::PagePlan(l.headheight, l.detailheight, l.footheight, ps.printableHeight(),
                               records);
}

} // namespace

bool w_Base::FilePageSetup_Action() {
    platform::QtPrinterSetup setup;
    if (platform::ui().pageSetupDialog(setup)) doc_.setPageSettings(setup.settingsString());
    return false;
}

bool w_Base::FilePrint_Action() {
    CreateStandardLayout();
    const qint64 remembered = doc_.currentLayoutIndex();
    if (tabPanel1_->currentIndex() == ListPage) {
        // The list prints through the Standard layout just rebuilt from its columns.
        if (const qint64 standard = shownset::lastNamed(doc_.layouts(), QStringLiteral("Standard")))
            doc_.setCurrentLayoutIndex(standard);
    }
    if (!currentLayout()) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
    } else if (!bandRefused(*currentLayout())) {
        platform::QtPrinterSetup setup;
        if (usePageSettings(*this, setup) && printDialog(*this, setup)) {
            const qint64 pages =
                pagePlan(*currentLayout(), setup, base()->sel.count()).pages();
            const printplan::Run run = printplan::printRun(pages, setup.printChoice());
            if (jobWanted(run, pages))
                runJob(setup, run.drawnPages(),
                       [&](platform::Graphics& g, const PageDone& done) { print(g, setup, done); });
        }
    }
    doc_.setCurrentLayoutIndex(remembered);
    return false;
}

bool w_Base::FilePrintLabel_Action() {
    CreateStandardLayout();
    if (!currentLayout()) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return false;
    }
    if (bandRefused(*currentLayout())) return false;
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
    const qint64 labels = printplan::labelCount(choice.all, base()->sel.count(), choice.copies);
    if (labels < 1) return false;
    const qint64 sheets =
        printplan::LabelGrid(labelSheet(*currentLayout(), setup, choice.blank)).sheets(labels);
    const printplan::Run run = printplan::printRun(sheets, setup.printChoice());
    if (!jobWanted(run, sheets)) return false;
    runJob(setup, run.drawnPages(), [&](platform::Graphics& g, const PageDone& done) {
        printLabel(g, setup, choice.blank, choice.all, choice.copies, done);
    });
    return false;
}

// Both loops draw only the pages of the run, copy after copy; the pages
// before and between them are reached by arithmetic, not drawn.
void w_Base::print(platform::Graphics& g, const platform::PrinterSetup& ps,
                   const PageDone& pageDone) {
    const LayoutRef l = currentLayout();
    if (!l) return;
    const printplan::PagePlan plan = pagePlan(*l, ps, base()->sel.count());
    qint64 drawn = 0;
    printplan::forEachPage(printplan::printRun(plan.pages(), ps.printChoice()), [&](qint64 page) {
        if (drawn > 0) g.nextPage();
        printHead(g);
        const qint64 first = plan.firstRecord(page), last = plan.lastRecord(page);
        for (qint64 i = first; i <= last; ++i)
            printDetail(g, i, plan.detailTop(i - first));
        printFoot(g, plan.footTop(std::max<qint64>(last - first + 1, 0)));
        ++drawn;
        return !pageDone || pageDone(drawn);
    });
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
    if (!l) return;
    printplan::LabelGrid grid(labelSheet(*l, ps, blank));
    if (grid.tooWide())
        platform::ui().msgBox(
            QStringLiteral("Attention: Label is wider than page. Some data may be missing."));
    const qint64 count = printplan::labelCount(all, base()->sel.count(), copies);
    const qint64 current = base()->CrGet();
    qint64 drawn = 0;
    printplan::forEachPage(printplan::printRun(grid.sheets(count), ps.printChoice()),
                           [&](qint64 sheet) {
                               if (drawn > 0) g.nextPage();
                               grid.startSheet(sheet);
                               const qint64 last = grid.lastLabel(sheet, count);
                               for (qint64 i = grid.firstLabel(sheet); i <= last; ++i) {
                                   const auto place = grid.next();
                                   drawBand(g, *l, AreaDetail, place.x, place.top,
                                            all ? i : current, DrawPrinting, sheetOf(g));
                               }
                               ++drawn;
                               return !pageDone || pageDone(drawn);
                           });
}
