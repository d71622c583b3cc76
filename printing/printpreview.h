#pragma once
// The print preview: the pages a printout makes, drawn by the same code as
// the printout itself, with page navigation, zoom and Print. For page
// printing it also offers how a layout wider than the paper prints, and shows
// the choice at once. It draws only the pages in sight.

#include "platform/core/printersetup.h"
#include "platform/widgets/buttondialog.h"
#include "printing/printout.h"

#include <functional>
#include <memory>

class PageView;
class QLabel;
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
    // The printout under the setup's settings; asked again when they change.
    using Make = std::function<std::unique_ptr<printing::Printout>()>;
    // setup must outlive the dialog; its page settings give the pages and,
    // with wideChoice, its wide-layout choice follows the preview's.
    PrintPreview(platform::QtPrinterSetup& setup, Make make, bool wideChoice,
                 QWidget* parent = nullptr);
    ~PrintPreview() override;

    // Whether the dialog ended with Print: the caller then prints.
    bool printRequested() const { return print_; }

    qint64 pageCount() const;
    qint64 currentPage() const;
    // Draws every page as the preview shows them onto another printer (into
    // a PDF file, say).
    void renderTo(QPrinter& printer) const;

    PageView* view() const { return view_; }
    QLabel* pageLabel() const { return pageLabel_; }
    QPushButton* b_previous() const { return previous_; }
    QPushButton* b_next() const { return next_; }
    QPushButton* b_zoomIn() const { return zoomIn_; }
    QPushButton* b_zoomOut() const { return zoomOut_; }
    QPushButton* b_wholePage() const { return wholePage_; }
    QPushButton* b_pageSetup() const { return pageSetup_; }
    QPushButton* b_print() const { return printButton_; }
    QPushButton* b_close() const { return close_; }
    // Only for page printing; nullptr otherwise.
    platform::WideLayoutChoice* wideChoice() const { return wide_; }

signals:
    // Page setup ended with OK: the setup holds these settings, and the
    // pages show them.
    void pageSettingsChosen(const QString& settings);

private:
    void load();
    std::function<void(platform::Graphics&, qint64)> drawer() const;
    void showPage();

    platform::QtPrinterSetup& setup_;
    Make make_;
    // Shared with the page being drawn, which may outlast a change of printout.
    std::shared_ptr<const printing::Printout> printout_;
    bool print_ = false;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* wholePage_ = nullptr;
    QPushButton* pageSetup_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* close_ = nullptr;
    platform::WideLayoutChoice* wide_ = nullptr;
};
