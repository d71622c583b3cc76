/*
 * Runs the print preview dialog. A QPrintPreviewWidget on the setup's printer asks for its pages
 * through paintRequested, and drawOn answers each request by handing the stored draw function a
 * graphics context measured in points. The buttons move between pages, zoom, and end the dialog
 * either with Print or without it; print_ records which for the caller. With wideChoice, a
 * wide-layout choice writes into the setup and redraws the preview at once. showPage keeps the
 * page label and the Previous and Next buttons in step with the view.
 */
#include "printing/printpreview.h"

#include "platform/gui/pdfjob.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/widelayoutchoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Scales device units to points, so one drawing unit is 1/72 inch. At 600 dpi the scale is 600 /
// 72 ≈ 8.33 device pixels per unit.
void drawOn(QPrinter& printer, const PrintPreview::Draw& draw) {
    QPainter painter(&printer);
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    platform::SheetGraphics g(painter, printer.pageLayout(), &printer);
    draw(g);
}

} // namespace

PrintPreview::PrintPreview(platform::QtPrinterSetup& setup, Draw draw, bool wideChoice,
                           QWidget* parent)
    : ButtonDialog(parent,
                   platform::resizableFrame(QStringLiteral("PrintPreview"),
                                            QStringLiteral("Print Preview"), QSize(900, 760))),
      setup_(setup), draw_(std::move(draw)) {
    auto* box = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    box->addLayout(bar);
    // Passes an empty rectangle to each addButton, because the bar's layout places the buttons.
    const QRect none;
    previous_ = addButton(QStringLiteral("b_previous"), QStringLiteral("&Previous page"), none);
    next_ = addButton(QStringLiteral("b_next"), QStringLiteral("&Next page"), none);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    zoomIn_ = addButton(QStringLiteral("b_zoomIn"), QStringLiteral("Zoom &in"), none);
    zoomOut_ = addButton(QStringLiteral("b_zoomOut"), QStringLiteral("Zoom &out"), none);
    wholePage_ = addButton(QStringLiteral("b_wholePage"), QStringLiteral("Whole pag&e"), none);
    printButton_ = addButton(QStringLiteral("b_print"), QStringLiteral("P&rint…"), none);
    close_ = addButton(QStringLiteral("b_close"), QStringLiteral("&Close"), none);
    for (QWidget* w : std::initializer_list<QWidget*>{previous_, next_, pageLabel_, zoomIn_,
                                                      zoomOut_, wholePage_})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(printButton_);
    bar->addWidget(close_);

    auto* middle = new QHBoxLayout;
    box->addLayout(middle, 1);
    view_ = new QPrintPreviewWidget(&setup_.printer(), this);
    view_->setObjectName(QStringLiteral("view"));
    middle->addWidget(view_, 1);
    if (wideChoice) {
        wide_ = new platform::WideLayoutChoice(this);
        wide_->setValue(setup_.wideLayout());
        middle->addWidget(wide_, 0, Qt::AlignTop);
        // Stores the new choice in the setup before updatePreview redraws the pages, so the
        // redrawn pages show it.
        connect(wide_, &platform::WideLayoutChoice::chosen, this, [this](platform::WideLayout w) {
            setup_.setWideLayout(w);
            view_->updatePreview();
        });
    }

    // Return triggers Print, and Escape counts as Close.
    setDefaultButton(printButton_);
    setCancelButton(close_);
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { drawOn(*printer, draw_); });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::showPage);
    // The view tells of pages reached by scrolling, not of those it is sent to.
    connect(previous_, &QPushButton::clicked, this, [this] {
        view_->setCurrentPage(view_->currentPage() - 1);
        showPage();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        view_->setCurrentPage(view_->currentPage() + 1);
        showPage();
    });
    connect(zoomIn_, &QPushButton::clicked, view_, [this] { view_->zoomIn(); });
    connect(zoomOut_, &QPushButton::clicked, view_, [this] { view_->zoomOut(); });
    connect(wholePage_, &QPushButton::clicked, view_, &QPrintPreviewWidget::fitInView);
    // Both buttons only hide the dialog; print_ tells the caller which one ended it.
    connect(printButton_, &QPushButton::clicked, this, [this] {
        print_ = true;
        hide();
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        print_ = false;
        hide();
    });
    // The pages exist from the start, not only once the dialog shows.
    view_->updatePreview();
    // Runs after updatePreview, so the width it fits to is that of pages that already exist.
    view_->fitToWidth();
    showPage();
}

PrintPreview::~PrintPreview() = default;

int PrintPreview::pageCount() const {
    return view_->pageCount();
}

int PrintPreview::currentPage() const {
    return view_->currentPage();
}

// Uses the same drawOn as the preview, so the other printer gets the same point scaling and the
// same pages.
void PrintPreview::renderTo(QPrinter& printer) const {
    drawOn(printer, draw_);
}

void PrintPreview::showPage() {
    const int page = view_->currentPage(), pages = view_->pageCount();
    pageLabel_->setText(
        QStringLiteral("Page %1 of %2").arg(QLocale().toString(page), QLocale().toString(pages)));
    // On page 1 of 3, Previous is disabled and Next is enabled. On page 3 of 3, Next is disabled.
    // With 0 pages, both buttons are disabled.
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < pages);
}
