// Every dialog of the program by key, with real key events on the focused
// widget: Return presses the focused button, or the default one when no
// button has the focus (none: nothing happens); Escape does what the dialog
// chose. Also where each dialog puts the focus when it opens.

#include "app/aboutwindow.h"
#include "app/menu.h"
#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "ui/designer/w_layouter.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/yesno.h"
#include "ui/entry/w_input.h"
#include "ui/entry/w_text.h"
#include "layout/layout.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/qtui.h"
#include "ui/printing/labelwindow.h"
#include "printing/printout.h"
#include "ui/printing/printpreview.h"
#include "ui/storage/w_convert.h"
#include "ui/storage/w_export.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Make = std::function<std::unique_ptr<QDialog>(w_Base&)>;

struct Row {
    const char* dialog;
    Make make;
    QString opensOn;     // objectName of the focus widget when it opens; "" none
    QString plainReturn; // the button Return presses with no button focused; "" none
    QString escape;      // the button Escape presses; "" none
};

template <class D> std::unique_ptr<QDialog> plain(w_Base&) {
    return std::make_unique<D>();
}

class DialogKeys : public testsupport::WindowTest {
protected:
    void SetUp() override {
        w = newWindow();
        showWith(*w, 3);
        layout = std::make_shared<Layout>();
        layout->initStandard(w->base(), {});
    }

    // Shows the dialog active, as a person meets it.
    static void open(QDialog& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d)) << d.objectName().toStdString();
    }
    // The buttons pressed (by objectName) while `act` runs.
    static QStringList pressedBy(QDialog& d, const std::function<void()>& act) {
        QStringList pressed;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, &d, [&pressed, b] { pressed << nameOf(b); });
        act();
        return pressed;
    }
    // A control by name, else by caption or class.
    static QString nameOf(const QWidget* w) {
        if (!w->objectName().isEmpty()) return w->objectName();
        if (auto* b = qobject_cast<const QPushButton*>(w)) return b->text();
        return QString::fromLatin1(w->metaObject()->className());
    }
    // The focused control; "" for none.
    static QString focusName(QDialog& d) {
        QWidget* f = d.focusWidget();
        return f && f != &d ? nameOf(f) : QString();
    }
    static void key(QDialog& d, Qt::Key k) {
        QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
        QTest::keyClick(target, k);
    }

    w_Base* w = nullptr;
    LayoutRef layout;
    platform::QtPrinterSetup setup;
};

TEST_F(DialogKeys, ReturnAndEscapeInEveryDialog) {
    const Row rows[] = {
        {"YesNo", plain<YesNo>, "", "", "b_cancel"},
        {"SaveChanges", plain<SaveChanges>, "b_OK", "b_OK", "b_cancel"},
        {"w_setvalue",
         [](w_Base& w) {
             auto d = std::make_unique<w_setvalue>();
             d->init(*w.base());
             return d;
         },
         "e_content", "b_cancel", "b_cancel"},
        {"w_serial",
         [](w_Base& w) {
             auto d = std::make_unique<w_serial>();
             d->init(*w.base());
             return d;
         },
         "e_start", "b_cancel", "b_cancel"},
        {"w_Search",
         [](w_Base& w) {
             auto d = std::make_unique<w_Search>();
             d->init(*w.base());
             return d;
         },
         "p_Field1", "bSearch", "bCancel"},
        {"Sortwindow",
         [](w_Base& w) {
             auto d = std::make_unique<Sortwindow>();
             d->init(*w.base(), 1);
             return d;
         },
         "p_field0", "b_ok", "b_cancel"},
        {"w_export", plain<w_export>, "QCheckBox", "b_ok", "b_cancel"},
        {"w_convert", plain<w_convert>, "QLineEdit", "bOK", "b_cancel"},
        {"LabelWindow", plain<LabelWindow>, "r_all", "b_ok", "b_cancel"},
        {"w_newLayout",
         [](w_Base& w) {
             auto d = std::make_unique<w_newLayout>();
             d->init(w.document());
             return d;
         },
         "r_empty", "PushButton1", "PushButton2"},
        // Return in the text types a line break.
        {"w_Text", plain<w_Text>, "tw_text", "", "b_cancel"},
        {"w_Input",
         [](w_Base& w) {
             w.base()->CrSet(1);
             auto d = std::make_unique<w_Input>(&w);
             d->init(&w.document(), 0, 0, 0, 0, -1);
             return d;
         },
         "QLineEdit", "bOK", "bCancel"},
        {"w_Layouter",
         [this](w_Base& w) {
             auto d = std::make_unique<w_Layouter>();
             d->init(w.base(), layout);
             return d;
         },
         "mycanvas", "", "b_cancel"},
        {"PrintPreview",
         [this](w_Base& w) {
             return std::make_unique<PrintPreview>(
                 setup,
                 [&w, this] {
                     return std::make_unique<printing::PagePrintout>(w.document(), *layout, setup);
                 },
                 true);
         },
         "view", "b_print", "b_close"},
        {"AboutWindow", plain<AboutWindow>, "&OK", "&OK", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        {
            std::unique_ptr<QDialog> d = row.make(*w);
            open(*d);
            EXPECT_EQ(focusName(*d).toStdString(), row.opensOn.toStdString());
            // Typed at once, a letter goes to no button.
            EXPECT_TRUE(pressedBy(*d, [&] { key(*d, Qt::Key_A); }).isEmpty());
        }
        {
            // No button has the focus: the default button, if any.
            std::unique_ptr<QDialog> d = row.make(*w);
            open(*d);
            if (qobject_cast<QPushButton*>(d->focusWidget())) d->setFocus();
            const QStringList pressed = pressedBy(*d, [&] { key(*d, Qt::Key_Return); });
            EXPECT_EQ(pressed,
                      row.plainReturn.isEmpty() ? QStringList() : QStringList{row.plainReturn})
                << "Return, no button focused";
        }
        {
            std::unique_ptr<QDialog> d = row.make(*w);
            open(*d);
            const QStringList pressed = pressedBy(*d, [&] { key(*d, Qt::Key_Escape); });
            EXPECT_EQ(pressed, row.escape.isEmpty() ? QStringList() : QStringList{row.escape})
                << "Escape";
        }
        // Return on each button that takes the focus presses that button.
        std::unique_ptr<QDialog> probe = row.make(*w);
        QStringList names;
        for (QPushButton* b : probe->findChildren<QPushButton*>())
            if (b->focusPolicy() & Qt::TabFocus) names << nameOf(b);
        probe.reset();
        // The record entry window's buttons take no focus: Return is OK there.
        if (QLatin1String(row.dialog) != "w_Input") ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            std::unique_ptr<QDialog> d = row.make(*w);
            open(*d);
            QPushButton* b = nullptr;
            for (QPushButton* c : d->findChildren<QPushButton*>())
                if (nameOf(c) == name) b = c;
            ASSERT_NE(b, nullptr) << name.toStdString();
            if (!b->isEnabled()) continue; // a page button of a one-page preview
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus()) << name.toStdString();
            // Both open the page setup, which is answered with Cancel.
            if ((name == QLatin1String("PushButton1") &&
                 QLatin1String(row.dialog) == "w_Layouter") ||
                name == QLatin1String("b_pageSetup"))
                ui.pageSetupAnswers.push_back(std::nullopt);
            EXPECT_EQ(pressedBy(*d, [&] { key(*d, Qt::Key_Return); }), QStringList{name})
                << "Return on " << name.toStdString();
        }
    }
}

// Set value and Serial numbers: what is typed at once is the value; Alt+D
// then writes it.
TEST_F(DialogKeys, TypingAtOnceFillsTheValue) {
    {
        w_setvalue d;
        d.init(*w->base());
        open(d);
        QTest::keyClicks(d.focusWidget(), QStringLiteral("-x"));
        QTest::keyClick(d.focusWidget(), Qt::Key_D, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
        EXPECT_TRUE(d.wasAccepted());
        EXPECT_EQ(d.e_content()->text(), "-x");
    }
    {
        w_serial d;
        d.init(*w->base());
        open(d);
        // The start value is chosen whole: typing replaces it.
        QTest::keyClicks(d.focusWidget(), QStringLiteral("10"));
        EXPECT_EQ(d.e_start()->text(), "10");
    }
}

// The designer's question on the desktop's own message box, by real keys on
// what has the focus: after a change, Escape asks; Return and a second Escape
// keep editing, with the typed value kept; Alt+D discards.
TEST_F(DialogKeys, TheDesignersQuestionKeepsEditingUnlessDiscardIsChosen) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool discards;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"Alt+D", Qt::Key_D, Qt::AltModifier, true},
    };
    platform::QtUi qt;
    platform::Ui* fake = platform::setUi(&qt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = std::make_shared<Layout>();
        copy->clone(*layout);
        w_Layouter d;
        d.init(w->base(), copy);
        open(d);
        d.e_head()->setFocus(Qt::TabFocusReason);
        d.e_head()->selectAll();
        QTest::keyClicks(d.e_head(), QStringLiteral("40"));
        EXPECT_EQ(answerDesktopBox([&] { QTest::keyClick(d.e_head(), Qt::Key_Escape); }, c.key,
                                   c.modifiers),
                  "Discard the changes to layout Untitled?|&Keep editing");
        EXPECT_EQ(d.isVisible(), !c.discards);
        EXPECT_FALSE(d.wasAccepted());
        EXPECT_EQ(copy->headheight, 40);
    }
    platform::setUi(fake);
}

// Without a window manager (offscreen has none), real dialogs closed by real
// keys: as soon as the last one is gone, Edit > Undo serves the document.
TEST_F(DialogKeys, MenusFollowTheDocumentAsSoonAsADialogCloses) {
    Menu_();
    platform::QtUi qt;
    platform::Ui* fake = platform::setUi(&qt);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A series of new records: one typed and confirmed with Return, the
    // next one closed with Escape.
    QStringList steps;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* in = qobject_cast<w_Input*>(QApplication::activeModalWidget());
        if (!in || !in->isVisible() || !in->focusWidget() || !in->isActiveWindow()) return;
        if (steps.isEmpty()) {
            QTest::keyClicks(in->focusWidget(), QStringLiteral("Eva"));
            QTest::keyClick(in->focusWidget(), Qt::Key_Return);
            steps << QStringLiteral("Return");
        } else if (steps.size() == 1) {
            QTest::keyClick(in->focusWidget(), Qt::Key_Escape);
            steps << QStringLiteral("Escape");
        }
    });
    timer.start();
    w->base()->CrSet(0);
    registry.dispatch(QStringLiteral("DatabaseNewrecord"));
    timer.stop();
    platform::setUi(fake);
    ASSERT_EQ(steps, (QStringList{"Return", "Escape"}));
    ASSERT_EQ(w->base()->record.count(), 4);
    // At once, and again whenever the desktop gets round to the activation.
    EXPECT_EQ(registry.target(), w);
    EXPECT_TRUE(EditUndo()->enabled());
    EXPECT_EQ(EditUndo()->action()->text(), "Undo New record");
    QTest::qWait(50);
    registry.enablePass();
    EXPECT_TRUE(EditUndo()->enabled());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace
