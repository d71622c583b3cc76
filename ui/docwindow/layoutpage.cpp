// The layout view page: choosing a layout, scrolling, drawing the bands,
// clicks on records and the layout buttons; highlight and current row by position.

#include "ui/docwindow/w_base.h"

#include "designer/designedit.h"
#include "designer/layoutcommands.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/yesno.h"
#include "layout/band.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>

// ---- Highlight and current row ----------------------------------------------

void w_Base::DeselectAll() {
    shownset::deselectAll(*base());
}

void w_Base::SetCr(qint64 n) {
    if (n < 1 || n > base()->sel.count()) {
        n = 0;
    } else {
        const qint64 nr = base()->sel[n];
        if (base()->record.inRange(nr) && base()->record[nr]) {
            Record& r = *base()->record[nr];
            if (r.sel())
                r.dodeselect();
            else
                r.doselect();
        }
    }
    base()->CrSet(n);
    if (base()->CrGet() > 0) DrawSelRecord(base()->CrGet());
}

void w_Base::DrawSelRecord(qint64 n) {
    if (tabPanel1_->currentIndex() != LayoutPage) return;
    if (n < 1 || n > base()->sel.count()) {
        platform::ui().msgBox(QStringLiteral("Error in DrawSelRecord: record nr. ") +
                              QString::number(n) +
                              QStringLiteral(" not in selection. Please notify ") +
                              Globals::supportContact + QStringLiteral("."));
        return;
    }
    const qint64 rows = rowsPerPage();
    if (n < currYScroll_ + 1 || n > currYScroll_ + rows) {
        s_y_->setValue(int(std::clamp<qint64>(n - 1, 0, std::numeric_limits<int>::max())));
        // The bar keeps its value within its range; the view follows the bar.
        currYScroll_ = s_y_->value();
    }
    mycanvas_->update();
}

// ---- Drawing ----------------------------------------------------------------

void w_Base::mycanvas_Paint(platform::Graphics& g) {
    if (initPageRunning_) return;
    const LayoutRef l = currentLayout();
    if (!l) {
        // Said on the canvas: a message box from inside painting would come back
        // with every repaint.
        g.setForeColor(Globals::black);
        g.setTextFont(QApplication::font().family());
        g.setTextSize(12);
        g.drawString(noLayoutWarning(doc_.currentLayoutIndex()), 10, 10 + g.textAscent());
        return;
    }
    DrawHead(g);
    // Bands without height would all lie on one line; there is nothing to draw.
    if (l->detailheight >= 1) {
        const qint64 rows = rowsPerPage();
        for (qint64 k = 1; k <= rows + 1; ++k)
            DrawDetail(g, k);
    }
    DrawFoot(g, 0);
}

void w_Base::DrawHead(platform::Graphics& g) {
    const LayoutRef l = currentLayout();
    if (!l) return;
    g.setForeColor(Globals::white);
    g.fillRect(0, 0, mycanvas_->width(), l->headheight);
    g.setForeColor(Globals::black);
    drawBand(g, *l, AreaHead, -currXScroll_, 0, 0, DrawNormal, mycanvas_->width());
}

void w_Base::DrawDetail(platform::Graphics& g, qint64 n) {
    const LayoutRef l = currentLayout();
    if (!l) return;
    const qint64 p = currYScroll_ + n;
    const qint64 top = l->headheight + l->detailheight * (n - 1);
    const qint64 nr = base()->sel.inRange(p) ? base()->sel[p] : 0;
    if (!base()->record.inRange(nr) || !base()->record[nr]) {
        g.setForeColor(Globals::white);
        g.fillRect(0, top, mycanvas_->width(), l->detailheight);
        return;
    }
    const bool highlighted = base()->record[nr]->sel();
    const qint64 mode = highlighted ? DrawHighlighted : DrawNormal;
    g.setForeColor(highlighted ? Globals::blue : Globals::white);
    g.fillRect(0, top, mycanvas_->width(), l->detailheight);
    drawBand(g, *l, AreaDetail, -currXScroll_, top, p, mode, mycanvas_->width());
}

void w_Base::DrawFoot(platform::Graphics& g, qint64) {
    const LayoutRef l = currentLayout();
    if (!l) return;
    g.setForeColor(Globals::black);
    const qint64 y0 = mycanvas_->height() - l->footheight;
    drawBand(g, *l, AreaFoot, -currXScroll_, y0, 0, DrawNormal, mycanvas_->width());
}

// ---- Scrolling and the layout popup ------------------------------------------

void w_Base::s_y_ValueChanged() {
    currYScroll_ = s_y_->value();
    mycanvas_->update();
}

void w_Base::s_x_ValueChanged() {
    const int v = s_x_->value();
    // Shift what is drawn and let only the uncovered strip be painted anew.
    mycanvas_->scroll(int(currXScroll_ - v), 0);
    currXScroll_ = v;
}

bool w_Base::mycanvas_MouseWheel(int, int, int deltaX, int deltaY) {
    if (deltaY != 0) s_y_->setValue(s_y_->value() + deltaY);
    if (deltaX != 0) s_x_->setValue(s_x_->value() + deltaX);
    return true;
}

bool w_Base::mycanvas_KeyDown(int key) {
    const int page = int(std::clamp<qint64>(rowsPerPage(), 1, std::numeric_limits<int>::max()));
    switch (key) {
    case Qt::Key_Up:
        s_y_->setValue(s_y_->value() - 1);
        return true;
    case Qt::Key_Down:
        s_y_->setValue(s_y_->value() + 1);
        return true;
    case Qt::Key_PageUp:
        s_y_->setValue(s_y_->value() - page);
        return true;
    case Qt::Key_PageDown:
        s_y_->setValue(s_y_->value() + page);
        return true;
    case Qt::Key_Home:
        s_y_->setValue(s_y_->minimum());
        return true;
    case Qt::Key_End:
        s_y_->setValue(s_y_->maximum());
        return true;
    case Qt::Key_Left:
        s_x_->setValue(s_x_->value() - s_x_->singleStep());
        return true;
    case Qt::Key_Right:
        s_x_->setValue(s_x_->value() + s_x_->singleStep());
        return true;
    default:
        return false;
    }
}

void w_Base::p_layout_Change() {
    doc_.setCurrentLayoutIndex(std::max<qint64>(1, p_layout_->currentIndex() + 1));
}

// ---- Clicks -----------------------------------------------------------------

bool w_Base::mycanvas_MouseDown(int, int) {
    return true;
}

void w_Base::mycanvas_MouseUp(int, int y) {
    const LayoutRef l = currentLayout();
    if (l) {
        const qint64 height = mycanvas_->height();
        if (y < l->headheight || y > height - l->footheight) {
            DeselectAll();
            SetCr(0);
        } else {
            const platform::Modifiers mods = platform::ui().modifiers();
            const bool extend = mods.control || mods.shift;
            // Without detail height no band shows a record: the click is below them all.
            const qint64 p =
                l->detailheight >= 1 ? (y - l->headheight) / l->detailheight + currYScroll_ + 1 : 0;
            if (!extend) DeselectAll();
            if (p >= 1 && p <= base()->sel.count()) {
                SetCr(p);
                const qint64 now = platform::ui().ticks();
                if (!extend && now - clickTicks_ <= QApplication::doubleClickInterval()) {
                    const qint64 nr = base()->sel[p];
                    // The entry window reads the current row as a record number.
                    base()->CrSet(nr);
                    editRecord(-1);
                    const qint64 q = positionOf(base()->CrGet());
                    if (q == p && base()->sel[p] == nr) {
                        SetCr(p);
                    } else {
                        // Another record is current now (or none is shown): its
                        // position, so later commands act on the record the user sees.
                        base()->CrSet(q);
                        if (q > 0) DrawSelRecord(q);
                    }
                } else {
                    clickTicks_ = now;
                }
            } else {
                DeselectAll();
            }
        }
        mycanvas_->update();
    }
    // The focus leaves every other control (no typing goes on in the filter),
    // and the view keeps it so the keys scroll it.
    if (QWidget* f = focusWidget(); f && f != mycanvas_) f->clearFocus();
    mycanvas_->setFocus(Qt::MouseFocusReason);
    writeStatus();
}

// ---- Layout buttons ----------------------------------------------------------

void w_Base::LayoutNew_Action() {
    w_newLayout dialog(this);
    dialog.init(doc_);
    platform::ui().runModal(&dialog);
    if (!dialog.wasAccepted()) return;
    editLayout(true, dialog.kind, dialog.p_layout()->currentIndex() + 1);
}

void w_Base::LayoutEdit_Action() {
    const LayoutRef l = currentLayout();
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return;
    }
    if (designedit::isStandardName(l->name)) {
        platform::ui().msgBox(QStringLiteral("The Standard-layout is created automatically and") +
                              QChar(13) + QStringLiteral("can\u00b4t be edited."));
        return;
    }
    editLayout(false, 0, 0);
}

void w_Base::LayoutDelete_Action() {
    if (doc_.layouts().count() < 2) {
        platform::ui().msgBox(QStringLiteral("Can\u00b4t delete the last layout."));
        return;
    }
    const LayoutRef l = currentLayout();
    if (!l) {
        platform::ui().msgBox(noLayoutWarning(doc_.currentLayoutIndex()));
        return;
    }
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete the layout '") +
                           l->name + QStringLiteral("'?")))
        return;
    layoutcommands::deleteLayout(doc_, doc_.currentLayoutIndex());
}
