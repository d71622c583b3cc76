#include "printing/printout.h"

#include "layout/band.h"
#include "model/shownset.h"
#include "platform/gui/graphics.h"

#include <QLocale>
#include <QMarginsF>

#include <algorithm>

namespace printing {
namespace {

// More pages side by side than any paper needs; it only bounds the work for
// a printable area of a point or two.
constexpr qint64 kMostAcross = 100000;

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

// Where the pages of a run start when what lies past one page's width goes on
// the next: each cut falls before the leftmost text or field that would
// otherwise be split (one wider than a page is split all the same).
QList<qint64> pageStarts(const Layout& l, qint64 pageWidth, qint64 right) {
    struct Box {
        qint64 left, right;
    };
    QList<Box> boxes;
    for (const LayoutObjectRef& o : l.lo)
        if (o && isContent(*o)) boxes.append({o->x, printplan::addSat(o->x, o->w)});
    QList<qint64> starts{0};
    for (qint64 start = 0; starts.size() < kMostAcross;) {
        const qint64 end = printplan::addSat(start, pageWidth);
        if (right <= end) break;
        qint64 next = end;
        for (const Box& b : boxes)
            if (b.left > start && b.left < next && b.right > end) next = b.left;
        starts.append(next);
        start = next;
    }
    return starts;
}

// The layout's objects in a band.
qint64 objectsIn(const Layout& l, qint64 area) {
    return std::count_if(l.lo.begin(), l.lo.end(),
                         [area](const LayoutObjectRef& o) { return o && o->area == area; });
}

} // namespace

QPageLayout defaultPage(std::optional<QPageSize::PageSizeId> paper) {
    if (!paper)
        paper = QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                           : QPageSize::A4;
    return QPageLayout(QPageSize(*paper), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                       QPageLayout::Point);
}

QString refusal(const Layout& l) {
    if (l.detailheight >= 1 && l.width >= 1) return {};
    return QStringLiteral("The layout '") + l.name +
           QStringLiteral("' cannot be printed: its detail band is 0 ") +
           (l.detailheight < 1 ? QStringLiteral("high.") : QStringLiteral("wide."));
}

void drawHead(platform::Graphics& g, const Layout& l) {
    drawBand(g, l, AreaHead, 0, 0, 0, DrawPrinting, sheetOf(g));
}

void drawDetail(platform::Graphics& g, const Layout& l, qint64 i, qint64 y) {
    drawBand(g, l, AreaDetail, 0, y, i, DrawPrinting, sheetOf(g));
}

void drawFoot(platform::Graphics& g, const Layout& l, qint64 y) {
    drawBand(g, l, AreaFoot, 0, y, 0, DrawPrinting, sheetOf(g));
}

void Printout::drawPage(platform::Graphics& g, qint64 page) const {
    platform::PrintChoice one;
    one.pages = {{page, page}};
    draw(g, one);
}

// ---- Pages ----------------------------------------------------------------------

struct PagePrintout::Fit {
    qint64 right = 0; // contentRight
    bool wide = false;
    double scale = 1;
    qint64 height = 0; // the printable height in layout units
};

PagePrintout::PagePrintout(const Document& doc, const Layout& layout,
                           const platform::PrinterSetup& setup)
    : PagePrintout(doc, layout, setup, fit(layout, setup)) {}

PagePrintout::PagePrintout(const Document& doc, const Layout& layout,
                           const platform::PrinterSetup& setup, const Fit& f)
    : doc_(doc), layout_(layout), wideLayout_(setup.wideLayout()), wide_(f.wide), scale_(f.scale),
      plan_(layout.headheight, layout.detailheight, layout.footheight, f.height,
            doc.db().sel.count()) {
    if (wide_ && wideLayout_ == platform::WideLayout::Continue)
        starts_ = pageStarts(layout, setup.printableWidth(), f.right);
    edgeObjects_ = objectsIn(layout, AreaHead) + objectsIn(layout, AreaFoot);
    detailObjects_ = objectsIn(layout, AreaDetail);
}

PagePrintout::Fit PagePrintout::fit(const Layout& l, const platform::PrinterSetup& ps) {
    Fit f;
    const qint64 width = ps.printableWidth();
    f.right = contentRight(l);
    f.height = ps.printableHeight();
    f.wide = width >= 1 && f.right > width;
    if (f.wide && ps.wideLayout() == platform::WideLayout::FitWidth) {
        f.scale = double(width) / double(f.right);
        // Exact in whole numbers: the page holds as many bands as the scale allows.
        f.height = printplan::mulSat(f.height, f.right) / width;
    }
    return f;
}

qint64 PagePrintout::pages() const {
    return printplan::mulSat(plan_.pages(), across());
}

qint64 PagePrintout::objectsOn(qint64 page) const {
    const qint64 run = (page - 1) / across() + 1;
    const qint64 records = std::max<qint64>(plan_.lastRecord(run) - plan_.firstRecord(run) + 1, 0);
    return printplan::addSat(edgeObjects_, printplan::mulSat(records, detailObjects_));
}

// The pages before and between the chosen ones are reached by arithmetic, not drawn.
void PagePrintout::draw(platform::Graphics& g, const platform::PrintChoice& choice,
                        const PageDone& done) const {
    if (scale_ != 1) g.scale(scale_);
    qint64 drawn = 0;
    printplan::forEachPage(printplan::printRun(pages(), choice), [&](qint64 page) {
        if (drawn > 0) g.nextPage();
        drawBands(g, page);
        ++drawn;
        return !done || done(drawn);
    });
}

void PagePrintout::drawBands(platform::Graphics& g, qint64 page) const {
    const qint64 run = (page - 1) / across() + 1;
    const qsizetype part = qsizetype((page - 1) % across());
    const qint64 ox = -starts_[part];
    VisibleArea visible = sheetOf(g);
    if (across() > 1) {
        // Texts and fields only on the pages their boxes reach (the cuts fall
        // between them), not also where the text itself runs on; rules and
        // frames on every page they cross, each page with its part of them.
        if (part > 0) visible.cutLeft = 0;
        if (part + 1 < starts_.size()) visible.cutRight = starts_[part + 1] - starts_[part];
    }
    const Layout& l = layout_;
    drawBand(g, l, AreaHead, ox, 0, 0, DrawPrinting, visible);
    const qint64 first = plan_.firstRecord(run), last = plan_.lastRecord(run);
    for (qint64 i = first; i <= last; ++i)
        drawBand(g, l, AreaDetail, ox, plan_.detailTop(i - first), i, DrawPrinting, visible);
    drawBand(g, l, AreaFoot, ox, plan_.footTop(std::max<qint64>(last - first + 1, 0)), 0,
             DrawPrinting, visible);
}

// ---- Labels ---------------------------------------------------------------------

LabelPrintout::LabelPrintout(const Document& doc, const Layout& layout,
                             const platform::PrinterSetup& setup, const LabelChoice& choice)
    : doc_(doc), layout_(layout), choice_(choice), grid_(labelSheet(layout, setup, choice.blank)),
      // Copies of no record would print the field names: none are printed.
      labels_(printplan::labelCount(choice.all, doc.db().sel.count(),
                                    shownset::currentPosition(doc.db()) > 0 ? choice.copies : 0)),
      detailObjects_(objectsIn(layout, AreaDetail)) {}

qint64 LabelPrintout::objectsOn(qint64 sheet) const {
    const qint64 labels =
        std::max<qint64>(grid_.lastLabel(sheet, labels_) - grid_.firstLabel(sheet) + 1, 0);
    return printplan::mulSat(labels, detailObjects_);
}

void LabelPrintout::draw(platform::Graphics& g, const platform::PrintChoice& choice,
                         const PageDone& done) const {
    printplan::LabelGrid grid = grid_;
    const qint64 current = shownset::currentPosition(doc_.db());
    const VisibleArea visible = sheetOf(g);
    qint64 drawn = 0;
    printplan::forEachPage(printplan::printRun(grid.sheets(labels_), choice), [&](qint64 sheet) {
        if (drawn > 0) g.nextPage();
        grid.startSheet(sheet);
        const qint64 last = grid.lastLabel(sheet, labels_);
        for (qint64 i = grid.firstLabel(sheet); i <= last; ++i) {
            const auto place = grid.next();
            drawBand(g, layout_, AreaDetail, place.x, place.top, choice_.all ? i : current,
                     DrawPrinting, visible);
        }
        ++drawn;
        return !done || done(drawn);
    });
}

} // namespace printing
