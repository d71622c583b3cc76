#pragma once
// What a printout of a document holds and how each of its pages looks: the
// shown records page by page through a layout, or as labels in a grid. The
// print commands, the preview and printing from the command line all draw
// through these onto whatever drawing context they have (a printer, a PDF
// file, the preview's pages), so they make the same pages.

#include "document/document.h"
#include "layout/printplan.h"
#include "platform/core/printersetup.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Graphics;
}

namespace printing {

// Hears of every finished page or sheet (counted from 1 within the job) and
// stops the printout by returning false.
using PageDone = std::function<bool(qint64 page)>;

// The page a printout gets where nobody chose one: the paper named, else the
// locale's (Letter where inches are the custom, A4 elsewhere), upright, with
// half an inch of margin all round.
QPageLayout defaultPage(std::optional<QPageSize::PageSizeId> paper = std::nullopt);

// Why a layout cannot be printed ("The layout 'X' cannot be printed: its
// detail band is 0 high."), or nothing: a detail band without height or width
// gives nothing but blank pages.
QString refusal(const Layout& l);

// A printout's pages, counted without drawing them, and any of them drawn
// without drawing those before.
class Printout {
public:
    virtual ~Printout() = default;
    // Pages (sheets) of one copy.
    virtual qint64 pages() const = 0;
    // Draws the pages the choice picks, copy after copy; a page after the
    // first starts with g's next page.
    virtual void draw(platform::Graphics& g, const platform::PrintChoice& choice,
                      const PageDone& done = {}) const = 0;
    // One page (from 1) onto g, as a job draws it.
    void drawPage(platform::Graphics& g, qint64 page) const;
    // About how many objects drawing a page (from 1) draws, counting also
    // those left out as beyond the paper.
    virtual qint64 objectsOn(qint64 page) const = 0;
};

// The band drawers of page printing, origin 0, the printing draw mode: the
// head at the top of a page, the detail band of shown position i at y, the
// foot at y. Only what the page's sheet can show is drawn.
void drawHead(platform::Graphics& g, const Layout& l);
void drawDetail(platform::Graphics& g, const Layout& l, qint64 i, qint64 y);
void drawFoot(platform::Graphics& g, const Layout& l, qint64 y);

// The shown records of a document through a layout, page by page: the head
// at the top of every page, one detail band per record in display order, the
// foot right below each page's last record.
//
// A layout wider than the printable area (by its texts and fields) prints as
// the setup's WideLayout says: scaled down to the printable width, and so
// also to more records a page; or continued on further pages, each run of
// records printed as several pages side by side, cut before a text or field
// that would not fit whole (as spreadsheets print); or cut off at the edge.
class PagePrintout : public Printout {
public:
    // doc and layout must outlive the printout; layout need not be one of doc's.
    PagePrintout(const Document& doc, const Layout& layout, const platform::PrinterSetup& setup);

    // Wider than the printable area, and what is past the edge then is lost.
    bool wide() const { return wide_; }
    bool cutOff() const { return wide_ && wideLayout_ == platform::WideLayout::CutOff; }
    // The scale the whole printout is drawn at (1 unless fitted).
    double scale() const { return scale_; }
    // Pages side by side for one run of records (1 unless continued).
    qint64 across() const { return qint64(starts_.size()); }
    // At least 1.
    qint64 pages() const override;

    // Scales g first when fitted.
    void draw(platform::Graphics& g, const platform::PrintChoice& choice,
              const PageDone& done = {}) const override;
    qint64 objectsOn(qint64 page) const override;

private:
    // How the layout's width meets the printable area.
    struct Fit;
    static Fit fit(const Layout& l, const platform::PrinterSetup& ps);
    PagePrintout(const Document& doc, const Layout& layout, const platform::PrinterSetup& setup,
                 const Fit& f);
    void drawBands(platform::Graphics& g, qint64 page) const;

    const Document& doc_;
    const Layout& layout_;
    platform::WideLayout wideLayout_;
    bool wide_ = false;
    double scale_ = 1;
    printplan::PagePlan plan_;
    // Where each page of a run starts, in layout units from the left edge.
    QList<qint64> starts_{0};
    // The layout's objects in the head and foot bands, and in the detail band.
    qint64 edgeObjects_ = 0, detailObjects_ = 0;
};

// What label printing prints: blank positions at the top of the first sheet,
// then every shown record or copies of the current one (none while there is
// no current record).
struct LabelChoice {
    qint64 blank = 0;
    bool all = true;
    qint64 copies = 0;
};

// The detail band of a layout as labels in a grid, sheet after sheet.
class LabelPrintout : public Printout {
public:
    LabelPrintout(const Document& doc, const Layout& layout, const platform::PrinterSetup& setup,
                  const LabelChoice& choice);

    // No whole label fits across the page: printing warns, then uses one column.
    bool tooWide() const { return grid_.tooWide(); }
    qint64 labels() const { return labels_; }
    // Sheets of one copy; 0 without labels.
    qint64 sheets() const { return grid_.sheets(labels_); }
    qint64 pages() const override { return sheets(); }

    void draw(platform::Graphics& g, const platform::PrintChoice& choice,
              const PageDone& done = {}) const override;
    qint64 objectsOn(qint64 sheet) const override;

private:
    const Document& doc_;
    const Layout& layout_;
    LabelChoice choice_;
    printplan::LabelGrid grid_;
    qint64 labels_ = 0;
    qint64 detailObjects_ = 0;
};

} // namespace printing
