// Printing on Letter into a PDF: pages through the Standard layout, labels,
// and the same bands drawn straight into Qt's PDF writer (the yardsticks). Each
// reports how far the process's peak memory rose above the open database.
#include "benchui.h"
#include "benchwindow.h"
#include "docwindow/w_base.h"
#include "layout/printplan.h"
#include "platform/gui/graphics.h"
#include "platform/gui/pdfjob.h"
#include "platform/widgets/printersetup.h"
#include "printing/pageview.h"
#include "printing/printout.h"
#include "printing/printpreview.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <algorithm>

#include <malloc.h>

namespace {

// Linux: the resident set now, and its peak since the last reset, in bytes.
qint64 statusBytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct PeakGrowth {
    qint64 base = 0;
    PeakGrowth() {
        resetPeak();
        base = statusBytes("VmRSS:");
    }
    double megabytes() const {
        return double(std::max<qint64>(statusBytes("VmHWM:") - base, 0)) / (1024.0 * 1024.0);
    }
};

// The Standard layout current and a label layout of three fields.
bench::WindowCache window([](w_Base& w) {
    auto standard = std::make_shared<Layout>();
    standard->initStandard(w.base(), {});
    standard->name = QStringLiteral("Standard");
    w.document().layouts().append(standard);
    auto labels = std::make_shared<Layout>();
    labels->initEmpty(w.base());
    labels->name = QStringLiteral("Labels");
    labels->width = 180;
    labels->detailheight = 72;
    for (qint64 f = 1; f <= 3; ++f) {
        auto o = std::make_shared<FieldObject>();
        o->init(w.base(), f + 1, 4, 2 + (f - 1) * 22, 170);
        labels->lo.append(o);
    }
    w.document().layouts().append(labels);
});

struct Letter {
    QTemporaryDir dir;
    platform::QtPrinterSetup setup;
    Letter() {
        setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                                  QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                                                  QPageLayout::Point));
        setup.setPdfOutput(dir.filePath(QStringLiteral("out.pdf")));
        // As laid out, the columns past the paper's edge cut off: the
        // printout the bare loops draw and earlier figures measured.
        setup.setWideLayout(platform::WideLayout::CutOff);
    }
    double fileMegabytes() const {
        return double(QFile(dir.filePath(QStringLiteral("out.pdf"))).size()) / (1024.0 * 1024.0);
    }
};

void report(benchmark::State& state, const PeakGrowth& peak, const Letter& letter, qint64 pages) {
    state.counters["records"] = double(state.range(0));
    state.counters["pages"] = double(pages);
    state.counters["pdf_MB"] = letter.fileMegabytes();
    state.counters["peak_growth_MB"] = peak.megabytes();
}

// Pages through the Standard layout, its columns past the paper's edge
// handled as `wide` says.
void printPages(benchmark::State& state, platform::WideLayout wide) {
    w_Base& w = window(state.range(0));
    w.document().setCurrentLayoutIndex(1);
    Letter letter;
    letter.setup.setWideLayout(wide);
    qint64 pages = 0;
    PeakGrowth peak;
    for (auto _ : state) {
        platform::PrintJob job(letter.setup);
        w.print(job.graphics(), letter.setup, [&](qint64 page) {
            pages = page;
            return true;
        });
        if (!job.finish()) state.SkipWithError("the job failed");
    }
    report(state, peak, letter, pages);
}

void BM_PrintPages(benchmark::State& state) {
    printPages(state, platform::WideLayout::CutOff);
}

// The same pages fitted to the paper's width, as Print makes them by default
// for the Standard layout's ten columns (1,010 points on 540): all columns
// drawn, 52 records a page.
void BM_PrintPagesFitted(benchmark::State& state) {
    printPages(state, platform::WideLayout::FitWidth);
}

void BM_PrintLabels(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    w.document().setCurrentLayoutIndex(2);
    Letter letter;
    qint64 sheets = 0;
    PeakGrowth peak;
    for (auto _ : state) {
        platform::PrintJob job(letter.setup);
        w.printLabel(job.graphics(), letter.setup, 0, true, 1, [&](qint64 sheet) {
            sheets = sheet;
            return true;
        });
        if (!job.finish()) state.SkipWithError("the job failed");
    }
    report(state, peak, letter, sheets);
}

// One Letter page whose head band holds n text objects lying over one another,
// printed into a PDF file: what a designer's layout of many objects costs.
// Each new object covers only the latest few, so whoever looks for the ink
// under a box among all marks made so far meets nearly all of them first.
void BM_PrintManyObjects(benchmark::State& state) {
    const qint64 n = state.range(0);
    Document doc;
    auto base = std::make_shared<Zelvobase>();
    base->init();
    base->addfield(1, QStringLiteral("Name"), 0, false);
    base->makeRecord(QStringLiteral("one"), QStringLiteral("\t"));
    doc.setBase(base);
    Layout l;
    l.initEmpty(doc.base());
    l.headheight = 700;
    l.detailheight = 10;
    l.width = 540;
    for (qint64 i = 0; i < n; ++i) {
        auto t = std::make_shared<TextObject>();
        t->area = AreaHead;
        // Each a little left of the one before, in one strip across the page.
        t->x = 480 - i * 480 / n;
        t->y = i % 8;
        t->w = 60;
        t->h = 16;
        t->font = QStringLiteral("DejaVu Sans");
        t->size = 12;
        t->text = QStringLiteral("Text %1").arg(i);
        l.lo.append(t);
    }
    Letter letter;
    const QPageLayout paper = letter.setup.printer().pageLayout();
    const platform::PdfSetup setup(paper);
    const QString out = letter.dir.filePath(QStringLiteral("out.pdf"));
    qint64 pages = 0;
    PeakGrowth peak;
    for (auto _ : state) {
        platform::PdfJob job(out, paper);
        const printing::PagePrintout printout(doc, l, setup);
        pages = printout.pages();
        printout.draw(job.graphics(), {});
        if (!job.finish()) state.SkipWithError("the job failed");
    }
    state.counters["objects"] = double(n);
    report(state, peak, letter, pages);
    state.counters.erase("records");
}

// The program's pages and labels drawn with QPainter alone into Qt's PDF
// writer: the same boxes, texts, cover strips below wrapped values and page
// breaks, every object drawn and every box painted white, none of the
// program's layers. The yardsticks of the two loops above.
struct BarePdf {
    QFile file;
    QPdfWriter pdf;
    QPainter p;
    BarePdf(Letter& letter, const QString& family)
        : file(letter.dir.filePath(QStringLiteral("out.pdf"))),
          pdf((file.open(QIODevice::WriteOnly), &file)) {
        pdf.setPageLayout(letter.setup.printer().pageLayout());
        pdf.setResolution(1200);
        p.begin(&pdf);
        p.scale(1200 / 72.0, 1200 / 72.0);
        // The layout's font, with the substitute the program draws it with.
        if (QFont::substitutes(family).isEmpty())
            QFont::insertSubstitution(family, QStringLiteral("DejaVu Sans"));
        QFont font;
        font.setFamilies({family});
        font.setPixelSize(12);
        p.setFont(font);
    }
    // A field box of a detail band whose top is y, with the band's origin at x.
    void field(const FieldObject& f, const Record& r, qreal x, qreal y, qint64 detailheight) {
        const QRectF box(x + f.x, y + f.y, f.w, f.h);
        p.fillRect(box, Qt::white);
        QRectF used;
        p.drawText(QRectF(box.x(), box.y(), box.width(), 10000), Qt::TextWordWrap,
                   r.valueString(f.fieldnr[1]), &used);
        if (used.height() > box.height()) {
            p.fillRect(QRectF(box.x(), box.bottom(), box.width(), detailheight - f.y - f.h),
                       Qt::white);
            p.fillRect(QRectF(box.x(), y + detailheight, box.width(), used.height()), Qt::white);
        }
    }
};

void BM_PrintPdfBare(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    const Layout& l = *w.document().layouts()[1];
    const Zelvobase& db = *w.base();
    Letter letter;
    qint64 pages = 0;
    PeakGrowth peak;
    for (auto _ : state) {
        BarePdf bare(letter, asTextObject(l.lo[1])->font);
        QPainter& p = bare.p;
        const qint64 printable = letter.setup.printableHeight();
        auto head = [&] {
            for (const LayoutObjectRef& o : l.lo) {
                if (o->area != 1) continue;
                if (auto t = asTextObject(o)) {
                    p.fillRect(QRectF(t->x, t->y, t->w, t->h), Qt::white);
                    p.drawText(QPointF(t->x, t->y + 14), t->text);
                } else {
                    p.drawRect(QRectF(o->x, o->y, o->w, o->h));
                }
            }
        };
        head();
        qint64 y = l.headheight;
        pages = 1;
        for (qint64 i = 1; i <= db.sel.count(); ++i) {
            if (i > 1 && printable < y + l.detailheight + l.footheight) {
                bare.pdf.newPage();
                ++pages;
                head();
                y = l.headheight;
            }
            const Record& r = *db.record[db.sel[i]];
            for (const LayoutObjectRef& o : l.lo)
                if (o->area == 2) bare.field(*asFieldObject(o), r, 0, y, l.detailheight);
            y += l.detailheight;
        }
        p.end();
    }
    report(state, peak, letter, pages);
}

void BM_PrintLabelsBare(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    const Layout& l = *w.document().layouts()[2];
    const Zelvobase& db = *w.base();
    Letter letter;
    qint64 sheets = 0;
    PeakGrowth peak;
    for (auto _ : state) {
        BarePdf bare(letter, asTextObject(l.lo[1])->font);
        const qint64 columns = std::max<qint64>(letter.setup.printableWidth() / l.width, 1);
        const qint64 printable = letter.setup.printableHeight();
        qint64 column = 0;
        qint64 top = l.headheight;
        sheets = 1;
        for (qint64 i = 1; i <= db.sel.count(); ++i) {
            if (column == columns) {
                column = 0;
                top += l.detailheight;
            }
            if (printable < top + l.detailheight) {
                bare.pdf.newPage();
                ++sheets;
                top = 0;
            }
            const Record& r = *db.record[db.sel[i]];
            for (const LayoutObjectRef& o : l.lo)
                if (o->area == 2)
                    bare.field(*asFieldObject(o), r, column * l.width, top, l.detailheight);
            ++column;
        }
        bare.p.end();
    }
    report(state, peak, letter, sheets);
}

// The heap in use, in bytes: unlike the resident set it falls again when
// memory is freed, so repetitions measure alike.
qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// The window whose Standard layout the preview shows, on Letter, fitted to
// the page's width as Print makes it by default.
w_Base& previewed(qint64 records) {
    w_Base& w = window(records);
    w.document().setCurrentLayoutIndex(1);
    Letter letter;
    letter.setup.setWideLayout(platform::WideLayout::FitWidth);
    w.document().setPageSettings(letter.setup.settingsString());
    return w;
}

// File > Print preview… on the Standard layout, fitted to Letter as Print
// makes it by default: the time until the preview has painted its first page,
// and the memory the open preview holds.
void BM_PreviewOpen(benchmark::State& state) {
    w_Base& w = previewed(state.range(0));
    bench::InstalledUi installed;
    qint64 pages = 0;
    double heldMB = 0;
    for (auto _ : state) {
        const qint64 before = heapInUse();
        QElapsedTimer clock;
        double seconds = 0;
        installed.ui.script = bench::on<PrintPreview>([&](PrintPreview& p) {
            p.show();
            (void)p.grab();
            seconds = double(clock.nsecsElapsed()) / 1e9;
            pages = p.pageCount();
            heldMB = double(heapInUse() - before) / (1024.0 * 1024.0);
            p.b_close()->click();
        });
        clock.start();
        w.FilePrintPreview_Action();
        state.SetIterationTime(seconds);
    }
    state.counters["records"] = double(state.range(0));
    state.counters["pages"] = double(pages);
    state.counters["held_MB"] = heldMB;
}

// Paging through the open preview: Next page and the view painted, the
// mean of 50 turns from the middle of the printout.
void BM_PreviewNextPage(benchmark::State& state) {
    w_Base& w = previewed(state.range(0));
    bench::InstalledUi installed;
    constexpr int kTurns = 50;
    for (auto _ : state) {
        double seconds = 0;
        installed.ui.script = bench::on<PrintPreview>([&](PrintPreview& p) {
            p.show();
            p.view()->setCurrentPage(p.pageCount() / 2);
            (void)p.grab();
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kTurns; ++i) {
                p.b_next()->click();
                (void)p.view()->viewport()->grab();
            }
            seconds = double(clock.nsecsElapsed()) / 1e9 / kTurns;
            p.b_close()->click();
        });
        w.FilePrintPreview_Action();
        state.SetIterationTime(seconds);
    }
    state.counters["records"] = double(state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PrintPages)->Apply(sizes);
BENCHMARK(BM_PrintPagesFitted)->Apply(sizes);
BENCHMARK(BM_PrintLabels)->Apply(sizes);
BENCHMARK(BM_PrintManyObjects)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdfBare)->Apply(sizes);
BENCHMARK(BM_PrintLabelsBare)->Apply(sizes);
BENCHMARK(BM_PreviewOpen)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_PreviewNextPage)->Apply(sizes)->UseManualTime();
