#pragma once
// The page settings a print command works with: which printer, page size,
// orientation and margins, and what the print dialog chose. Realised over
// QPrinter (platform/widgets/printersetup.h) and, for a PDF file alone, over a
// page layout (platform/gui/pdfjob.h); the model and the tests' scripted
// desktop see only this.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

// A run of pages, both ends included, counted from 1.
struct PageSpan {
    qint64 first = 1;
    qint64 last = 1;
    bool operator==(const PageSpan&) const = default;
};

// What the print dialog chose besides the page settings.
struct PrintChoice {
    QList<PageSpan> pages; // none: every page
    qint64 copies = 1;
    // The printer makes the copies itself; otherwise the program draws them.
    bool deviceCopies = false;
};

// How page printing treats a layout wider than the printable area: scaled
// down to its width, or what lies past the edge on further pages, or neither
// (cut off at the paper's edge). Part of the page settings.
enum class WideLayout { FitWidth, Continue, CutOff };

class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;

    // The printable area in whole points (1/72 inch); its top left corner is
    // the origin of every page drawn.
    virtual qint64 printableWidth() const = 0;
    virtual qint64 printableHeight() const = 0;

    // Our own text form of the settings; setting it into a new setup gives the
    // same settings and the same text. Unreadable text, or a printer that is no
    // longer there, leaves the defaults and returns false.
    virtual QString settingsString() const = 0;
    virtual bool setSettingsString(const QString& text) = 0;

    // Sends the job into a PDF file instead of a printer.
    virtual void setPdfOutput(const QString& path) = 0;

    // The pages and copies the print dialog chose; a setup no dialog has seen
    // prints every page once.
    virtual PrintChoice printChoice() const { return {}; }
    virtual void setPrintChoice(const PrintChoice&) {}

    // Fitting is the default: nothing of a wide layout is lost unasked.
    WideLayout wideLayout() const { return wide_; }
    void setWideLayout(WideLayout w) { wide_ = w; }
    // Whether the print dialog offers that choice: page printing has it,
    // labels have none.
    bool offersWideLayout() const { return offersWide_; }
    void setOffersWideLayout(bool on) { offersWide_ = on; }

private:
    WideLayout wide_ = WideLayout::FitWidth;
    bool offersWide_ = false;
};

} // namespace platform
