/*
 * Keeps a QPrinter's choices and turns them to and from one line of ';'-separated key=value fields
 * after a versioned header; it also starts print jobs. fieldsOf checks the header and the exact
 * set of fields. layoutFrom builds and checks a QPageLayout from them. setSettingsString applies a
 * text only when every part reads, and leaves a fresh printer otherwise. PrintJob hands PDF output
 * to the PDF writer, and any other output to PrinterOutput, which paints on the QPrinter itself.
 */
#include "platform/widgets/printersetup.h"

#include "platform/gui/graphics.h"
#include "platform/gui/pdfjob.h"

#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace platform {
namespace {

// The first field names the format and its version; a later version may add
// fields, which this one then refuses rather than half-reads. Version 2 added
// how a wide layout prints; version 1 texts still read, as fitted.
const QLatin1String kHeader("ZelvoPageSetup 2");
const QLatin1String kHeaderV1("ZelvoPageSetup 1");

struct WideName {
    WideLayout wide;
    const char* name;
};
// Names stored in the wide field; wideName and wideFrom map both ways through this table.
constexpr WideName kWide[] = {
    {WideLayout::FitWidth, "fit"}, {WideLayout::Continue, "continue"}, {WideLayout::CutOff, "cut"}};

struct UnitName {
    QPageLayout::Unit unit;
    const char* name;
};
// Short unit names written after sizes and margins; unitFrom rejects any name not listed here.
constexpr UnitName kUnits[] = {
    {QPageLayout::Millimeter, "mm"}, {QPageLayout::Point, "pt"}, {QPageLayout::Inch, "in"},
    {QPageLayout::Pica, "pc"},       {QPageLayout::Didot, "dd"}, {QPageLayout::Cicero, "cc"},
};

QString unitName(QPageLayout::Unit u) {
    for (const auto& n : kUnits)
        if (n.unit == u) return QString::fromLatin1(n.name);
    // A unit outside the table is written as points.
    return QStringLiteral("pt");
}

std::optional<QPageLayout::Unit> unitFrom(QStringView s) {
    for (const auto& n : kUnits)
        if (s == QLatin1String(n.name)) return n.unit;
    return std::nullopt;
}

// Seventeen significant digits give back the same double when read.
QString number(double v) {
    return QString::number(v, 'g', 17);
}

std::optional<double> readNumber(QStringView s, bool positive) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    // Rejects non-numbers, infinities, negatives and values above one million, and zero where
    // positive is asked. So a page width of 0 fails, while a margin of 0 reads.
    if (!ok || !std::isfinite(v) || v < 0 || (positive && v == 0) || v > 1e6) return std::nullopt;
    return v;
}

std::optional<QPageSize::PageSizeId> pageSizeFrom(QStringView key) {
    // Tries every predefined size id for an exact key match; Custom is left out because a custom
    // size is written with its own dimensions.
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        if (id != QPageSize::Custom && QPageSize::key(id) == key) return id;
    }
    return std::nullopt;
}

// The fields of a settings string, or nothing when a field is missing or doubled.
std::optional<QHash<QString, QString>> fieldsOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.isEmpty() || (parts.first() != kHeader && parts.first() != kHeaderV1))
        return std::nullopt;
    const bool v1 = parts.first() == kHeaderV1;
    QHash<QString, QString> fields;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf(QLatin1Char('='));
        // A part without '=' or with an empty key fails the whole text; a value may itself contain
        // '=', since only the first one splits.
        if (eq <= 0) return std::nullopt;
        const QString key = parts[i].left(eq);
        if (fields.contains(key)) return std::nullopt;
        fields.insert(key, parts[i].mid(eq + 1));
    }
    static const QStringList kKeys = {QStringLiteral("printer"), QStringLiteral("page"),
                                      QStringLiteral("size"), QStringLiteral("orientation"),
                                      QStringLiteral("margins")};
    // A version-1 text must not carry wide; it gets the value fit, so the checks below serve both
    // versions.
    if (v1) {
        if (fields.contains(QStringLiteral("wide"))) return std::nullopt;
        fields.insert(QStringLiteral("wide"), QStringLiteral("fit"));
    }
    // With the loop below, this demands exactly six keys: the five named ones plus wide, none
    // missing and none extra.
    if (fields.size() != kKeys.size() + 1 || !fields.contains(QStringLiteral("wide")))
        return std::nullopt;
    for (const QString& k : kKeys)
        if (!fields.contains(k)) return std::nullopt;
    return fields;
}

std::optional<QPageLayout> layoutFrom(const QHash<QString, QString>& f) {
    const QStringList size = f.value(QStringLiteral("size")).split(QLatin1Char(' '));
    const QStringList margins = f.value(QStringLiteral("margins")).split(QLatin1Char(' '));
    // size holds width, height and unit; margins holds left, top, right, bottom and unit, all
    // separated by single spaces.
    if (size.size() != 3 || margins.size() != 5) return std::nullopt;

    QPageSize pageSize;
    const QString page = f.value(QStringLiteral("page"));
    if (page == QLatin1String("Custom")) {
        const auto w = readNumber(size[0], true), h = readNumber(size[1], true);
        const auto u = unitFrom(size[2]);
        if (!w || !h || !u) return std::nullopt;
        // ExactMatch keeps the stored dimensions instead of matching them to a nearby standard
        // size.
        pageSize = QPageSize(QSizeF(*w, *h), QPageSize::Unit(*u), QString(), QPageSize::ExactMatch);
    } else {
        const auto id = pageSizeFrom(page);
        if (!id) return std::nullopt;
        pageSize = QPageSize(*id);
    }
    if (!pageSize.isValid()) return std::nullopt;

    QPageLayout::Orientation orientation;
    const QString o = f.value(QStringLiteral("orientation"));
    if (o == QLatin1String("portrait"))
        orientation = QPageLayout::Portrait;
    else if (o == QLatin1String("landscape"))
        orientation = QPageLayout::Landscape;
    else
        return std::nullopt;

    double m[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = readNumber(margins[i], false);
        if (!v) return std::nullopt;
        m[i] = *v;
    }
    const auto mu = unitFrom(margins[4]);
    if (!mu) return std::nullopt;
    // The margins carry their own unit, which may differ from the unit of the page size.
    QPageLayout layout(pageSize, orientation, QMarginsF(m[0], m[1], m[2], m[3]), *mu);
    if (!layout.isValid()) return std::nullopt;
    return layout;
}

std::optional<WideLayout> wideFrom(QStringView s) {
    for (const auto& w : kWide)
        if (s == QLatin1String(w.name)) return w.wide;
    return std::nullopt;
}

QString wideName(WideLayout wide) {
    for (const auto& w : kWide)
        if (w.wide == wide) return QString::fromLatin1(w.name);
    return QStringLiteral("fit");
}

} // namespace

QtPrinterSetup::QtPrinterSetup() {
    reset();
}
QtPrinterSetup::~QtPrinterSetup() = default;

void QtPrinterSetup::reset() {
    // A fresh printer drops every earlier choice: printer name, PDF output, layout, page ranges
    // and copies.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setWideLayout(WideLayout::FitWidth);
}

qint64 QtPrinterSetup::printableWidth() const {
    // paintRectPoints is the page less its margins, in points, in the current orientation.
    return printer_->pageLayout().paintRectPoints().width();
}

qint64 QtPrinterSetup::printableHeight() const {
    return printer_->pageLayout().paintRectPoints().height();
}

QString QtPrinterSetup::settingsString() const {
    const QPageLayout layout = printer_->pageLayout();
    const QPageSize size = layout.pageSize();
    const QSizeF def = size.definitionSize();
    const QMarginsF m = layout.margins();
    // Only a native printer's name is stored; for PDF output the field stays empty, which
    // setSettingsString reads back as PDF output.
    const QString printerName =
        printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName() : QString();
    QStringList parts;
    // Percent-encoding keeps a ';' or '=' in a printer name from breaking the split into fields;
    // sizes are written in their own definition units, so a custom size reads back exactly.
    parts << kHeader
          << QStringLiteral("printer=") + QString::fromLatin1(QUrl::toPercentEncoding(printerName))
          << QStringLiteral("page=") + (size.id() == QPageSize::Custom ? QStringLiteral("Custom")
                                                                       : QPageSize::key(size.id()))
          << QStringLiteral("size=") + number(def.width()) + u' ' + number(def.height()) + u' ' +
                 unitName(QPageLayout::Unit(size.definitionUnits()))
          << QStringLiteral("orientation=") + (layout.orientation() == QPageLayout::Landscape
                                                   ? QStringLiteral("landscape")
                                                   : QStringLiteral("portrait"))
          << QStringLiteral("margins=") + number(m.left()) + u' ' + number(m.top()) + u' ' +
                 number(m.right()) + u' ' + number(m.bottom()) + u' ' + unitName(layout.units())
          << QStringLiteral("wide=") + wideName(wideLayout());
    return parts.join(QLatin1Char(';'));
}

bool QtPrinterSetup::setSettingsString(const QString& text) {
    // Resetting first means each failure below leaves a fresh printer, not a mix of old and new
    // settings.
    reset();
    const auto fields = fieldsOf(text);
    if (!fields) return false;
    const auto layout = layoutFrom(*fields);
    const auto wide = wideFrom(fields->value(QStringLiteral("wide")));
    if (!layout || !wide) return false;
    const QString printerName =
        QUrl::fromPercentEncoding(fields->value(QStringLiteral("printer")).toLatin1());
    if (printerName.isEmpty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        // A printer not installed here fails the whole text.
        if (!QPrinterInfo::availablePrinterNames().contains(printerName)) return false;
        printer_->setPrinterName(printerName);
    }
    // The printer may refuse the layout; reset then also undoes the printer name already set.
    if (!printer_->setPageLayout(*layout)) {
        reset();
        return false;
    }
    setWideLayout(*wide);
    return true;
}

void QtPrinterSetup::setPdfOutput(const QString& path) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(path);
}

PrintChoice QtPrinterSetup::printChoice() const {
    PrintChoice c;
    // Ranges count only when a page range was chosen; otherwise pages stays empty, which
    // setPrintChoice reads as all pages.
    if (printer_->printRange() == QPrinter::PageRange)
        for (const QPageRanges::Range& r : printer_->pageRanges().toRangeList())
            c.pages.append({r.from, r.to});
    // At least one copy, whatever the printer reports.
    c.copies = std::max(1, printer_->copyCount());
    // PDF files are written by the program, which makes their copies itself.
    c.deviceCopies =
        printer_->outputFormat() == QPrinter::NativeFormat && printer_->supportsMultipleCopies();
    return c;
}

void QtPrinterSetup::setPrintChoice(const PrintChoice& choice) {
    QPageRanges ranges;
    // Both ends are clamped into 1..INT_MAX for the int pages of QPageRanges; for example, a span
    // 0..5 becomes 1..5.
    for (const PageSpan& s : choice.pages)
        ranges.addRange(int(std::clamp<qint64>(s.first, 1, INT_MAX)),
                        int(std::clamp<qint64>(s.last, 1, INT_MAX)));
    printer_->setPageRanges(ranges);
    printer_->setPrintRange(ranges.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
    printer_->setCopyCount(int(std::clamp<qint64>(choice.copies, 1, INT_MAX)));
    // Copies print as whole sets, each in page order.
    printer_->setCollateCopies(true);
}

// ---------------------------------------------------------------------------

namespace {

// Lets a print job paint on the QPrinter, then deliver the result or drop it.
class PrinterOutput final : public PageOutput {
public:
    explicit PrinterOutput(QPrinter& printer) : printer_(printer) {}
    QPagedPaintDevice* device() override { return &printer_; }
    // A job counts as delivered only when pages were painted and the printer is not in its error
    // state; the message is left untouched.
    bool deliver(bool painted, QString&) override {
        return painted && printer_.printerState() != QPrinter::Error;
    }
    void drop(QPainter& painter) override {
        // QPrinter hands its job to the printer system when painting ends;
        // abort() is its way to drop it instead.
        printer_.abort();
        painter.end();
    }

private:
    QPrinter& printer_;
};

} // namespace

PrintJob::PrintJob(QtPrinterSetup& setup) {
    QPrinter& printer = setup.printer();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // QPrinter neither reports a failed write (a full disk) nor keeps an
        // older file whole when one happens.
        PdfOptions options;
        // Resolution, title, creator and PDF version carry over from the printer to the PDF
        // writer.
        options.resolution = printer.resolution();
        options.title = printer.docName();
        options.creator = printer.creator();
        options.version = QPagedPaintDevice::PdfVersion(printer.pdfVersion());
        startPdf(printer.outputFileName(), printer.pageLayout(), options);
        return;
    }
    // Any other output paints on the QPrinter through PrinterOutput, at the printer's resolution
    // and page layout.
    start(std::make_unique<PrinterOutput>(printer), printer.pageLayout(), printer.resolution());
}

} // namespace platform
