#pragma once
// The print preview: the pages a printout makes, drawn by the same code as
// the printout itself, with page navigation, zoom and Print. For page
// printing it also offers how a layout wider than the paper prints, and shows
// the choice at once.

#include "platform/core/printersetup.h"
#include "platform/widgets/buttondialog.h"

#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace platform {
class Graphics;
class QtPrinterSetup;
class WideLayoutChoice;
} // namespace platform

class PrintPreview : public platform::ButtonDialog {
    Q_OBJECT
public:
    // Draws every page of the printout onto g, scaling it first as needed.
    using Draw = std::function<void(platform::Graphics& g)>;
    // setup must outlive the dialog; its page settings give the pages and,
    // with wideChoice, its wide-layout choice follows the preview's.
    PrintPreview(platform::QtPrinterSetup& setup, Draw draw, bool wideChoice,
                 QWidget* parent = nullptr);
    ~PrintPreview() override;

    // Whether the dialog ended with Print: the caller then prints.
    bool printRequested() const { return print_; }

    int pageCount() const;
    int currentPage() const;
    // Draws the pages as the preview shows them onto another printer (into a
    // PDF file, say).
    void renderTo(QPrinter& printer) const;

    QPrintPreviewWidget* view() const { return view_; }
    QLabel* pageLabel() const { return pageLabel_; }
    QPushButton* b_previous() const { return previous_; }
    QPushButton* b_next() const { return next_; }
    QPushButton* b_zoomIn() const { return zoomIn_; }
    QPushButton* b_zoomOut() const { return zoomOut_; }
    QPushButton* b_wholePage() const { return wholePage_; }
    QPushButton* b_print() const { return printButton_; }
    QPushButton* b_close() const { return close_; }
    // Only for page printing; nullptr otherwise.
    platform::WideLayoutChoice* wideChoice() const { return wide_; }

private:
    void showPage();

    platform::QtPrinterSetup& setup_;
    Draw draw_;
    bool print_ = false;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* wholePage_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* close_ = nullptr;
    platform::WideLayoutChoice* wide_ = nullptr;
};
