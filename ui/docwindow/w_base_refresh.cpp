// The page refresh and the status line.

#include "ui/docwindow/w_base.h"

#include "platform/core/ui.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/settingspage.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

void w_Base::documentChanged(Document::Changes what) {
    // The refresh's own changes (the Standard layout rebuilt) need no other.
    if (initPageRunning_) return;
    if (what & Document::DatabaseName) setWindowTitle(base()->dbname);
    // Which kinds of change the current page shows: the list needs records, fields and the shown
    // set, the layout view everything, and the Settings page only fields and the name.
    Document::Changes shown;
    switch (tabPanel1_->currentIndex()) {
    case ListPage:
        shown = Document::Records | Document::Fields | Document::ShownSet;
        break;
    case LayoutPage:
        shown = Document::Everything;
        break;
    default:
        shown = Document::Fields | Document::DatabaseName;
        break;
    }
    // A filter's refresh need not count or look for highlighted records.
    QScopedValueRollback noHighlights(noHighlights_, bool(what & Document::NoHighlights));
    if (what & shown) {
        // Tells the Settings page's refresh that it follows a change; the rollback puts back false
        // once initPage returns.
        QScopedValueRollback following(followingChange_, true);
        initPage();
    }
    // The status line shows on every page; the Settings page's refresh leaves it.
    if (tabPanel1_->currentIndex() == SettingsPage &&
        (what & (Document::Records | Document::ShownSet)))
        writeStatus();
}

void w_Base::initPage() {
    // The flag blocks re-entry: documentChanged returns early while it is set, so signals raised
    // by a page's own refresh don't start a second refresh.
    if (!initPageRunning_) {
        initPageRunning_ = true;
        setWindowTitle(base()->dbname);
        // File choosers open in the folder of the active document.
        setWindowFilePath(doc_.filePath());
        switch (tabPanel1_->currentIndex()) {
        case ListPage:
            listPage_->refresh(noHighlights_);
            writeStatus();
            // The list and the layout view share the filter controls, so each refresh moves them
            // onto the current page, which also sets their visibility.
            putOnPage(listPage_->e_filter(), ListPage);
            putOnPage(listPage_->t_filter(), ListPage);
            break;
        case LayoutPage:
            layoutPage_->refresh();
            writeStatus();
            putOnPage(listPage_->e_filter(), LayoutPage);
            putOnPage(listPage_->t_filter(), LayoutPage);
            break;
        case SettingsPage:
            settingsPage_->refresh(followingChange_);
            break;
        default:
            platform::ui().msgBox(QStringLiteral("Oops"));
            break;
        }
        initPageRunning_ = false;
    }
    // Repaints the canvas on every call, even when a refresh was already running and this call did
    // nothing else.
    if (tabPanel1_->currentIndex() == LayoutPage) layoutPage_->layoutCanvas()->update();
}

void w_Base::writeStatus() {
    // With noHighlights_ set, the highlighted count is written as 0 and zd_selected is not called.
    status_->setText(statusLine(noHighlights_ ? 0 : base()->zd_selected(), base()->sel.count(),
                                base()->record.count(), base()->CrGet()));
}

QString statusLine(qint64 highlighted, qint64 shown, qint64 records, qint64 current) {
    // For example, statusLine(2, 10, 50, 7) gives "Selected records: 2 of 10 out of 50 Current:
    // 7".
    return QStringLiteral("Selected records: ") + QString::number(highlighted) +
           QStringLiteral(" of ") + QString::number(shown) + QStringLiteral(" out of ") +
           QString::number(records) + QStringLiteral(" Current: ") + QString::number(current);
}

LayoutRef w_Base::currentLayout() const {
    return doc_.currentLayout();
}
