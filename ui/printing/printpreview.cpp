/*
 * Shows a printout page by page in a PageView under a button bar, and draws the same pages to a
 * printer. load asks make_ for a fresh printout and hands the view its page count, a drawer and a
 * per-page object lookup. It runs once in the constructor and again after a wide-layout choice or
 * a confirmed page setup. The view reports page changes to showPage, which keeps the page label
 * and the step buttons current. Print and Close both hide the dialog, and print_ records which one
 * did.
 */
#include "ui/printing/printpreview.h"

#include "platform/core/ui.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/widelayoutchoice.h"
#include "ui/printing/pagesetup.h"
#include "ui/printing/pageview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

PrintPreview::PrintPreview(platform::QtPrinterSetup& setup, Make make, bool wideChoice,
                           QWidget* parent)
    : ButtonDialog(parent,
                   platform::resizableFrame(QStringLiteral("PrintPreview"),
                                            QStringLiteral("Print Preview"), QSize(900, 760))),
      setup_(setup), make_(std::move(make)) {
    auto* box = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    box->addLayout(bar);
    // The layouts place the buttons, so each gets an empty rectangle.
    const QRect none;
    previous_ = addButton(QStringLiteral("b_previous"), QStringLiteral("&Previous page"), none);
    next_ = addButton(QStringLiteral("b_next"), QStringLiteral("&Next page"), none);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    zoomIn_ = addButton(QStringLiteral("b_zoomIn"), QStringLiteral("Zoom &in"), none);
    zoomOut_ = addButton(QStringLiteral("b_zoomOut"), QStringLiteral("Zoom &out"), none);
    wholePage_ = addButton(QStringLiteral("b_wholePage"), QStringLiteral("Whole pag&e"), none);
    pageSetup_ = addButton(QStringLiteral("b_pageSetup"), QStringLiteral("Page set&up…"), none);
    printButton_ = addButton(QStringLiteral("b_print"), QStringLiteral("P&rint…"), none);
    close_ = addButton(QStringLiteral("b_close"), QStringLiteral("&Close"), none);
    for (QWidget* w : std::initializer_list<QWidget*>{previous_, next_, pageLabel_, zoomIn_,
                                                      zoomOut_, wholePage_})
        bar->addWidget(w);
    // The stretch pushes Page setup, Print and Close to the right end of the bar.
    bar->addStretch();
    bar->addWidget(pageSetup_);
    bar->addWidget(printButton_);
    bar->addWidget(close_);

    auto* middle = new QHBoxLayout;
    // Stretch factor 1 gives the view row all the height the bar leaves.
    box->addLayout(middle, 1);
    view_ = new PageView(this);
    view_->setObjectName(QStringLiteral("view"));
    middle->addWidget(view_, 1);
    if (wideChoice) {
        wide_ = new platform::WideLayoutChoice(this);
        wide_->setValue(setup_.wideLayout());
        middle->addWidget(wide_, 0, Qt::AlignTop);
        connect(wide_, &platform::WideLayoutChoice::chosen, this, [this](platform::WideLayout w) {
            setup_.setWideLayout(w);
            load();
        });
    }

    setDefaultButton(printButton_);
    setCancelButton(close_);
    connect(view_, &PageView::currentPageChanged, this, &PrintPreview::showPage);
    connect(previous_, &QPushButton::clicked, view_,
            [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    connect(next_, &QPushButton::clicked, view_,
            [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    connect(zoomIn_, &QPushButton::clicked, view_, &PageView::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, view_, &PageView::zoomOut);
    connect(wholePage_, &QPushButton::clicked, view_, &PageView::fitInView);
    connect(pageSetup_, &QPushButton::clicked, this, [this] {
        // From the page shown; Cancel leaves it.
        const auto chosen = choosePageSettings(setup_.settingsString());
        if (!chosen) return;
        // The setup takes the new settings before load, which reads its page layout; the signal
        // passes the same string to the owner.
        setup_.setSettingsString(*chosen);
        emit pageSettingsChosen(*chosen);
        load();
    });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        print_ = true;
        hide();
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        print_ = false;
        hide();
    });
    // Counted from the start, not only once the dialog shows; drawn as they come into sight.
    load();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::load() {
    // Each load builds a new printout; the drawer and the object lookup capture the one current at
    // that call, so both change together.
    printout_ = make_();
    view_->setPages(setup_.printer().pageLayout(), printout_->pages(), drawer(),
                    [printout = printout_](qint64 page) { return printout->objectsOn(page); });
    // Refreshes the label and buttons for the new page count whether or not the view reports a
    // page change.
    showPage();
}

std::function<void(platform::Graphics&, qint64)> PrintPreview::drawer() const {
    return [printout = printout_](platform::Graphics& g, qint64 page) {
        printout->drawPage(g, page);
    };
}

qint64 PrintPreview::pageCount() const {
    return view_->pageCount();
}

qint64 PrintPreview::currentPage() const {
    return view_->currentPage();
}

// Page by page as the view draws them, so the file shows what the view does.
void PrintPreview::renderTo(QPrinter& printer) const {
    QPainter painter(&printer);
    // Scales drawing units of 1/72 inch to device pixels: a 600 dpi printer gives 600 / 72 ≈ 8.33
    // pixels per unit.
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    const QPageLayout paper = printer.pageLayout();
    const PageView::DrawPage draw = drawer();
    for (qint64 page = 1; page <= printout_->pages(); ++page) {
        // A new sheet starts before every page but the first, so three pages call newPage twice
        // and leave no blank sheet at the end.
        if (page > 1) printer.newPage();
        PageView::drawSheet(painter, paper, draw, page);
    }
}

void PrintPreview::showPage() {
    const qint64 page = view_->currentPage(), pages = view_->pageCount();
    pageLabel_->setText(
        QStringLiteral("Page %1 of %2").arg(QLocale().toString(page), QLocale().toString(pages)));
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < pages);
}
