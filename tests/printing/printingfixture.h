#pragma once
// A document window with a small database, layouts built object by object, a
// printable area without a printer, and readers of the PDFs the commands write.

#include "ui/docwindow/w_base.h"
#include "platform/core/printersetup.h"
#include "printing/printout.h"
#include "tests/printing/pdftext.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>
#include <QTest>

#include <iostream>

namespace printingtest {

// Only the printable area and the print dialog's choice: what page and label
// printing read of a setup.
struct PageArea : platform::PrinterSetup {
    qint64 w = 540, h = 720;
    platform::PrintChoice choice;
    PageArea(qint64 width, qint64 height, platform::PrintChoice c = {})
        : w(width), h(height), choice(std::move(c)) {}
    qint64 printableWidth() const override { return w; }
    qint64 printableHeight() const override { return h; }
    QString settingsString() const override { return {}; }
    bool setSettingsString(const QString&) override { return false; }
    void setPdfOutput(const QString&) override {}
    platform::PrintChoice printChoice() const override { return choice; }
};

inline LayoutObjectRef rule(qint64 area, qint64 x, qint64 y = 0) {
    auto o = std::make_shared<LayoutObject>();
    o->area = area;
    o->x = x;
    o->y = y;
    o->w = 5;
    o->h = 1;
    return o;
}

inline LayoutObjectRef text(qint64 area, qint64 x, const QString& t) {
    auto o = std::make_shared<TextObject>();
    o->area = area;
    o->x = x;
    o->w = 200;
    o->h = 16;
    o->font = QStringLiteral("DejaVu Sans");
    o->size = 12;
    o->text = t;
    return o;
}

inline LayoutObjectRef field(const ZelvobaseRef& base, qint64 area, qint64 n, qint64 x) {
    auto f = std::make_shared<FieldObject>();
    f->init(base, n, x, 0, 200);
    f->area = area;
    return f;
}

// The printouts Print and Print labels run, of the window's current layout,
// drawn straight onto g (the labels' width warning as the command gives it).
inline void printPages(w_Base& w, platform::Graphics& g, const platform::PrinterSetup& ps,
                       const printing::PageDone& done = {}) {
    if (const LayoutRef l = w.currentLayout())
        printing::PagePrintout(w.document(), *l, ps).draw(g, ps.printChoice(), done);
}

inline void printLabels(w_Base& w, platform::Graphics& g, const platform::PrinterSetup& ps,
                        qint64 blank, bool all, qint64 copies,
                        const printing::PageDone& done = {}) {
    const LayoutRef l = w.currentLayout();
    if (!l) return;
    const printing::LabelPrintout out(w.document(), *l, ps, {blank, all, copies});
    warnLabelTooWide(out);
    out.draw(g, ps.printChoice(), done);
}

class PrintingTest : public testsupport::WindowTest {
protected:
    QPointer<w_Base> w;

    void SetUp() override {
        // ZELVO_KEEP_PDF=1 keeps the printouts for a look.
        if (qEnvironmentVariableIsSet("ZELVO_KEEP_PDF")) {
            dir.setAutoRemove(false);
            std::cout << "printouts in " << dir.path().toStdString() << std::endl;
        }
        w = newWindow();
    }

    void makeBase(int n) { fillBase(*w, n); }
    void open(int n) { showWith(*w, n); }
    // A new window of n records in place of the one before, under that locale
    // (which the test sets back).
    void freshWindow(const QLocale& locale, int n) {
        QLocale::setDefault(locale);
        if (w) delete w.data();
        w = newWindow();
        open(n);
    }
    // Appends a layout and makes it current.
    LayoutRef addLayout(const QString& name, qint64 head, qint64 detail, qint64 foot,
                        qint64 width = 550) {
        auto l = std::make_shared<Layout>();
        l->name = name;
        l->base = w->base();
        l->headheight = head;
        l->detailheight = detail;
        l->footheight = foot;
        l->width = width;
        w->document().layouts().append(l);
        w->document().setCurrentLayoutIndex(w->document().layouts().count());
        return l;
    }
    QString pdf(const QString& name) const { return path(name); }
};

} // namespace printingtest
