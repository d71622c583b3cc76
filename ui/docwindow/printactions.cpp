// Page setup, printing the shown records through a layout page by page,
// printing them as labels, and the preview of both. What the pages hold is
// printing/printout.h's; these gather the choices and run the job.

#include "ui/docwindow/documentactions.h"

#include "document/document.h"
#include "model/globals.h"
#include "ui/docwindow/pageplace.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"

#include "layout/printplan.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "ui/printing/labelwindow.h"
#include "ui/printing/pagesetup.h"
#include "printing/printout.h"
#include "ui/printing/printpreview.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTabWidget>

namespace {

const QChar CR(13);

// How a wide layout prints, as the print dialog or the preview chose it,
// kept with the page settings for the next printout.
void keepWideChoice(Document& doc, const platform::PrinterSetup& setup) {
    platform::QtPrinterSetup stored;
    if (stored.setSettingsString(doc.pageSettings()) && stored.wideLayout() != setup.wideLayout()) {
        stored.setWideLayout(setup.wideLayout());
        doc.setPageSettings(stored.settingsString());
    }
}

// The print dialog, offering a PDF named after the database. A wide-layout
// choice made there is kept with the page settings.
bool printDialog(Document& doc, platform::QtPrinterSetup& setup) {
    setup.printer().setDocName(Globals::withoutZd(doc.db().dbname));
    if (!platform::ui().printDialog(setup)) return false;
    keepWideChoice(doc, setup);
    return true;
}

// The page settings to print with: the window's, or the page-setup dialog's
// while the window has none (its choice is then kept). False when the window
// still has none.
bool usePageSettings(Document& doc, platform::QtPrinterSetup& setup) {
    if (doc.pageSettings().isEmpty())
        if (const auto chosen = choosePageSettings(QString())) doc.setPageSettings(*chosen);
    if (doc.pageSettings().isEmpty()) return false;
    loadPageSettings(setup, doc.pageSettings());
    return true;
}

// Shows the preview of a printout on the window's page settings, or on the
// default page while it has none: it asks nothing first, and a page set up in
// it becomes the window's. True when it ended with Print.
bool runPreview(Document& doc, platform::QtPrinterSetup& setup, PrintPreview::Make make,
                bool wideChoice) {
    loadPageSettings(setup, doc.pageSettings());
    PrintPreview preview(setup, std::move(make), wideChoice);
    QObject::connect(&preview, &PrintPreview::pageSettingsChosen, &preview,
                     [&doc](const QString& settings) { doc.setPageSettings(settings); });
    platform::ui().runModal(&preview);
    return preview.printRequested();
}

// Printing into a file that an open window holds would replace the document.
bool refusedTarget(platform::QtPrinterSetup& setup) {
    const QPrinter& p = setup.printer();
    if (p.outputFormat() != QPrinter::PdfFormat) return false;
    return refusedAsOpenDocument(p.outputFileName(), QStringLiteral("print"));
}

// ": REASON." after a failure, or "." where the job did not say why.
QString because(const platform::PageJob& job) {
    const QString why = job.errorString();
    if (why.isEmpty()) return QStringLiteral(".");
    return QStringLiteral(": ") + endedSentence(why);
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
            const std::function<void(platform::Graphics&, const printing::PageDone&)>& draw) {
    if (refusedTarget(setup)) return;
    platform::PrintJob job(setup);
    if (!job.started()) {
        platform::ui().msgBox(QStringLiteral("Printing could not start: ") + targetName(setup) +
                              QStringLiteral(" could not be opened for writing") + because(job));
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
                              QStringLiteral(" could not be written completely") + because(job) +
                              CR + QStringLiteral("The printout is incomplete."));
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

bool bandRefused(const Layout& l) {
    const QString why = printing::refusal(l);
    if (!why.isEmpty()) platform::ui().msgBox(why);
    return !why.isEmpty();
}

} // namespace

void warnLabelTooWide(const printing::LabelPrintout& out) {
    if (out.tooWide())
        platform::ui().msgBox(
            QStringLiteral("Attention: Label is wider than page. Some data may be missing."));
}

bool DocumentActions::FilePageSetup_Action() {
    if (const auto chosen = choosePageSettings(doc_.pageSettings())) doc_.setPageSettings(*chosen);
    return false;
}

LayoutRef DocumentActions::layoutToPrint() {
    list_.buildStandardLayout();
    LayoutRef l = doc_.currentLayout();
    // The list prints through the Standard layout just rebuilt from its columns.
    if (window_.TabPanel1()->currentIndex() == w_Base::ListPage)
        if (const qint64 standard = shownset::lastNamed(doc_.layouts(), QStringLiteral("Standard")))
            l = doc_.layouts()[standard];
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return nullptr;
    }
    return bandRefused(*l) ? nullptr : l;
}

void DocumentActions::printPages(const Layout& l, platform::QtPrinterSetup& setup) {
    const printing::PagePrintout out(doc_, l, setup);
    if (out.cutOff()) {
        // Said before anything is printed, so the choice can still be made.
        platform::MessageDialogInfo warning;
        warning.icon = platform::MessageDialogInfo::Icon::Caution;
        warning.message =
            QStringLiteral("Attention: The layout '") + l.name +
            QStringLiteral("' is wider than the page; what lies past its right edge is not "
                           "printed.") +
            CR +
            QStringLiteral("The print dialog's options offer \"Fit to page width\" and "
                           "\"Continue on further pages\".");
        warning.actionCaption = QStringLiteral("OK");
        warning.cancelCaption = QStringLiteral("Cancel");
        if (platform::ui().messageDialog(warning) != platform::DialogButton::Action) return;
    }
    const platform::PrintChoice choice = setup.printChoice();
    const printplan::Run run = printplan::printRun(out.pages(), choice);
    if (!jobWanted(run, out.pages())) return;
    runJob(setup, run.drawnPages(), [&](platform::Graphics& g, const printing::PageDone& done) {
        out.draw(g, choice, done);
    });
}

void DocumentActions::printLabels(const Layout& l, platform::QtPrinterSetup& setup,
                                  const printing::LabelChoice& choice) {
    const printing::LabelPrintout out(doc_, l, setup, choice);
    // Nothing to print: no job, so no empty file or sheet.
    if (out.labels() < 1) return;
    const platform::PrintChoice pick = setup.printChoice();
    const printplan::Run run = printplan::printRun(out.sheets(), pick);
    if (!jobWanted(run, out.sheets())) return;
    warnLabelTooWide(out);
    runJob(setup, run.drawnPages(),
           [&](platform::Graphics& g, const printing::PageDone& done) { out.draw(g, pick, done); });
}

bool DocumentActions::FilePrint_Action() {
    const LayoutRef l = layoutToPrint();
    if (!l) return false;
    platform::QtPrinterSetup setup;
    setup.setOffersWideLayout(true);
    if (usePageSettings(doc_, setup) && printDialog(doc_, setup)) printPages(*l, setup);
    return false;
}

bool DocumentActions::FilePrintPreview_Action() {
    const LayoutRef l = layoutToPrint();
    if (!l) return false;
    platform::QtPrinterSetup setup;
    setup.setOffersWideLayout(true);
    const bool print = runPreview(
        doc_, setup, [&] { return std::make_unique<printing::PagePrintout>(doc_, *l, setup); },
        true);
    keepWideChoice(doc_, setup);
    if (print && printDialog(doc_, setup)) printPages(*l, setup);
    return false;
}

bool DocumentActions::FilePrintLabel_Action() {
    list_.buildStandardLayout();
    const LayoutRef l = doc_.currentLayout();
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return false;
    }
    if (bandRefused(*l)) return false;
    const bool hasCurrent = shownset::currentPosition(doc_.db()) > 0;
    printing::LabelChoice choice;
    bool preview = false;
    {
        LabelWindow dialog;
        if (!hasCurrent) dialog.noCurrentRecord();
        platform::ui().runModal(&dialog);
        if (!dialog.wasAccepted()) return false;
        choice = readLabelChoice(dialog);
        preview = dialog.previewRequested;
    }
    // Copies of no record would be a sheet of field names, printed or previewed.
    if (!choice.all && !hasCurrent) {
        platform::ui().msgBox(QStringLiteral("There is no current record to print.") + CR +
                              QStringLiteral("Click a record first, then print its labels."));
        return false;
    }
    platform::QtPrinterSetup setup;
    if (preview) {
        const bool print = runPreview(
            doc_, setup,
            [&] { return std::make_unique<printing::LabelPrintout>(doc_, *l, setup, choice); },
            false);
        if (!print) return false;
    } else if (!usePageSettings(doc_, setup)) {
        return false;
    }
    if (printDialog(doc_, setup)) printLabels(*l, setup, choice);
    return false;
}
