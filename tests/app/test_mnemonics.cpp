// Alt mnemonics in every dialog and window of the program: each button with
// a caption and each label that leads to a field has a letter of its own
// within its window, and Alt with that letter reaches it.

#include "app/links.h"
#include "app/menu.h"
#include "app/zelvodata.h"
#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "ui/designer/w_layouter.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "ui/entry/w_input.h"
#include "ui/entry/w_text.h"
#include "layout/layout.h"
#include "platform/widgets/mnemonic.h"
#include "ui/printing/labelwindow.h"
#include "ui/storage/w_convert.h"
#include "ui/storage/w_export.h"
#include "tests/support/mnemonics.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <tuple>

using testsupport::describe;
using testsupport::mnemonicsOf;

namespace {

// Names a Linux desktop does not have: Mac programs, keys and menus.
const QRegularExpression kMacOnly(QStringLiteral(
    "BBEdit|Finder|Chooser|Apple menu|\u2318|\u2325|\\b(Cmd|Command|Option)([-+]| key)"));

class Mnemonics : public testsupport::WindowTest {
protected:
    Mnemonics() { Menu_(); }

    // The window's mnemonics are complete and its words are a Linux desktop's.
    static void expectClean(const QWidget& window, const QList<const QLabel*>& plain = {}) {
        const testsupport::Mnemonics m = mnemonicsOf(&window, plain);
        EXPECT_TRUE(m.clean()) << window.objectName().toStdString() << "\n"
                               << describe(m).toStdString();
        EXPECT_FALSE(m.captions.isEmpty());
        QStringList texts{window.windowTitle()};
        for (const QLabel* l : window.findChildren<QLabel*>())
            texts << l->text();
        for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
            texts << b->text();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(kMacOnly)) << t.toStdString();
    }
    template <class W> static const QLabel* label(const W& window, const char* name) {
        const auto* l = window.template findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    }
    static void showActive(QWidget* d) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    }
    // A window whose database has these fields (name, type, popup) and one record.
    w_Base* windowWith(const QList<std::tuple<QString, qint64, bool>>& fields) {
        w_Base* w = newWindow();
        w->document().setBase(std::make_shared<Zelvobase>());
        w->base()->init();
        for (const auto& [name, type, popup] : fields)
            w->base()->addfield(0, name, type, popup);
        w->base()->makeRecord(QString(), QStringLiteral("\t"));
        w->initPage();
        return w;
    }
    // Opens the window's first record in the record entry window and runs
    // `look` there; the window is cancelled afterwards.
    void inEntry(w_Base* w, const std::function<void(w_Input*)>& look) {
        bool ran = false;
        ui.modalScripts.push_back([&](QWidget* dw) {
            auto* in = qobject_cast<w_Input*>(dw);
            ASSERT_NE(in, nullptr);
            ran = true;
            look(in);
            in->bCancel()->click();
        });
        w->base()->CrSet(1);
        w->editRecord(-1);
        EXPECT_TRUE(ran);
    }
};

TEST_F(Mnemonics, DocumentWindowWithItsPagesAndMenuBar) {
    w_Base* w = newWindow();
    showWith(*w, 3);
    registry.buildMenuBar(w);
    // The menu bar's File, Edit, Database and Help take their letters first.
    expectClean(*w, {w->Status()});
}

TEST_F(Mnemonics, TheSmallDialogs) {
    {
        Sortwindow d;
        expectClean(d);
    }
    {
        w_Search d;
        expectClean(d);
    }
    {
        w_setvalue d;
        expectClean(d);
    }
    {
        w_serial d;
        expectClean(d, {label(d, "s_warning")});
    }
    {
        w_export d;
        expectClean(d);
    }
    {
        w_convert d;
        expectClean(d);
    }
    {
        LabelWindow d;
        expectClean(d);
    }
    {
        YesNo d;
        expectClean(d, {d.st_question()});
    }
    {
        SaveChanges d;
        expectClean(d, {d.s_text()});
    }
    {
        w_newLayout d;
        expectClean(d);
    }
    {
        w_Text d;
        expectClean(d);
    }
    {
        ApplicationWindow a;
        expectClean(a, {label(a, "Hint")});
    }
}

TEST_F(Mnemonics, Designer) {
    w_Base* w = newWindow();
    fillBase(*w, 2);
    auto l = std::make_shared<Layout>();
    l->initStandard(w->base(), {});
    w_Layouter d;
    d.init(w->base(), l);
    expectClean(d, {label(d, "s_printarea"), label(d, "s_textTool")});
}

TEST_F(Mnemonics, RecordEntryRowsOfEveryKind) {
    w_Base* w = windowWith({{"Name", 0, false},
                            {"Category", 0, true},
                            {"Paid", 3, false},
                            {"Born", 2, false},
                            {"Ben & Jerry", 0, false}});
    inEntry(w, [](w_Input* in) {
        expectClean(*in);
        // Each name leads to the control its row shows.
        EXPECT_EQ(in->FieldName(0)->buddy(), in->Field(0));
        EXPECT_EQ(in->FieldName(1)->buddy(), in->PopField(1));
        EXPECT_EQ(in->FieldName(2)->buddy(), in->CheckField(2));
        EXPECT_EQ(in->FieldName(3)->buddy(), in->Field(3));
        // The name's '&' shows as itself; "Category" skips the C of Cancel,
        // "Ben" the B of "Born" above it.
        EXPECT_EQ(in->FieldName(4)->text(), "B&en && Jerry");
        EXPECT_EQ(in->FieldName(1)->text(), "C&ategory");
        // Alt and a name's letter go to its field.
        showActive(in);
        QTest::keyClick(in, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(in->PopField(1)->hasFocus());
        QTest::keyClick(in, Qt::Key_B, Qt::AltModifier);
        EXPECT_TRUE(in->Field(3)->hasFocus());
    });
}

// More fields than letters: every name takes a letter while one of its own is
// left, and none takes one that a button or an earlier row has.
TEST_F(Mnemonics, RecordEntryWithMoreFieldsThanLetters) {
    QList<std::tuple<QString, qint64, bool>> fields;
    for (int i = 1; i <= 60; ++i)
        fields.append({QStringLiteral("Item %1").arg(i), 0, false});
    inEntry(windowWith(fields), [](w_Input* in) {
        const testsupport::Mnemonics m = mnemonicsOf(in);
        EXPECT_TRUE(m.repeated.isEmpty()) << describe(m).toStdString();
        EXPECT_TRUE(m.unlinked.isEmpty()) << describe(m).toStdString();
        EXPECT_FALSE(m.missing.isEmpty());
        QString taken;
        for (const QPushButton* b : {in->bOK(), in->bCancel()})
            taken += platform::mnemonicOf(b->text());
        for (int i = 0; i < 60; ++i) {
            const QString text = in->FieldName(i)->text();
            const QChar c = platform::mnemonicOf(text);
            if (!c.isNull()) {
                taken += c;
                continue;
            }
            for (const QChar ch : text) {
                if (ch.isLetterOrNumber()) {
                    EXPECT_TRUE(taken.contains(ch.toCaseFolded())) << text.toStdString();
                }
            }
        }
    });
}

TEST(MacNames, HelpPagesSpeakOfTheLinuxDesktop) {
    ensureAppResources();
    for (const char* page : {"home.html", "faq.html", "reference.html"}) {
        QFile f(QStringLiteral(":/help/") + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page;
        const QString text = QString::fromUtf8(f.readAll());
        const QRegularExpressionMatch found = kMacOnly.match(text);
        EXPECT_FALSE(found.hasMatch()) << page << ": " << found.captured().toStdString();
    }
}

// Alt and the letter press a button and reach a label's field.
TEST_F(Mnemonics, AltAndTheLetterActs) {
    YesNo yes;
    showActive(&yes);
    QTest::keyClick(&yes, Qt::Key_D, Qt::AltModifier); // "&Do it!"
    // The button shows itself pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !yes.isVisible(); }));
    EXPECT_TRUE(yes.wasAccepted());

    w_setvalue set;
    showActive(&set);
    QTest::keyClick(&set, Qt::Key_N, Qt::AltModifier); // "I&nto field"
    EXPECT_TRUE(set.p_field()->hasFocus());
    QTest::keyClick(&set, Qt::Key_I, Qt::AltModifier); // "&Insert"
    EXPECT_TRUE(set.e_content()->hasFocus());
}

} // namespace
