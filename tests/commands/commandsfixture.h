#pragma once
// The shared document-window fixture with the small helpers the command
// tests read a database through.

#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "layout/layout.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace commandstest {

class WindowTest : public testsupport::WindowTest {
public:
    using testsupport::WindowTest::answerQuestion;
    using testsupport::WindowTest::questions;
    using testsupport::WindowTest::registry;
    using testsupport::WindowTest::ui;

    w_Base* w = newWindow();

    // A fresh window and a quiet desktop, for the next case of a table.
    void restart() {
        w->hide();
        w = newWindow();
        ui.beeps = 0;
        ui.messages.clear();
        ui.modalShown.clear();
        ui.modalScripts.clear();
        questions.clear();
    }

    // Fields named by `names` (all Text) and one record per row of values.
    void makeBase(const QStringList& names, const QList<QStringList>& rows) {
        w->document().setBase(std::make_shared<Zelvobase>());
        w->base()->init();
        for (const QString& n : names)
            w->base()->addfield(0, n, 0, false);
        for (const QStringList& r : rows)
            w->base()->makeRecord(r.join(QLatin1Char('\t')), QStringLiteral("\t"));
    }
    void show(int page = 0) {
        w->TabPanel1()->setCurrentIndex(page);
        w->initPage();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    // Values of field f of all records in storage order.
    QStringList column(qint64 f) const {
        QStringList out;
        for (const RecordRef& r : w->base()->record)
            out << r->valueString(f);
        return out;
    }
    // Field f of the shown records in display order.
    QStringList shownColumn(qint64 f) const {
        QStringList out;
        for (qint64 s : w->base()->sel)
            out << w->base()->record[s]->valueString(f);
        return out;
    }
    QList<qint64> highlightedPositions() const {
        QList<qint64> out;
        for (qint64 i = 1; i <= w->base()->sel.count(); ++i)
            if (w->base()->record[w->base()->sel[i]]->sel()) out << i;
        return out;
    }
};

} // namespace commandstest
