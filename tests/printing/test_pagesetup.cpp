// Page setup with Qt's own dialog, opened from the File menu, the print
// preview and the designer's "Printable area:", and confirmed by the test.

#include "tests/printing/printingfixture.h"

#include "platform/widgets/printersetup.h"
#include "platform/widgets/qtui.h"
#include "platform/widgets/widelayoutchoice.h"
#include "ui/designer/w_layouter.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/printing/printpreview.h"
#include "tests/support/whenshown.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <string>
#include <utility>

using namespace printingtest;
using platform::WideLayout;

namespace {

// A page to whole points, as the printable area counts.
std::string describe(const QPageLayout& l) {
    // Margins are taken as whole points, so layouts given in millimetres or inches compare equal
    // when they round to the same points.
    const QMargins m = l.marginsPoints();
    return QStringLiteral("%1 %2, margins %3 %4 %5 %6")
        .arg(l.pageSize().key(), l.orientation() == QPageLayout::Landscape
                                     ? QStringLiteral("across")
                                     : QStringLiteral("upright"))
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .toStdString();
}

// Looks up one of the QPageSetupDialog's own widgets by its object name; a missing widget is
// reported with its name.
template <class W> W* child(QPageSetupDialog* d, const char* name) {
    W* w = d->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The order is left, top, right, bottom, the same order that QMarginsF takes its arguments in.
const char* const kMargins[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};

// The page the dialog shows.
std::string shownPage(QPageSetupDialog* d) {
    // The margins are read in the unit the unit combo shows and passed to QPageLayout together
    // with that unit, so describe converts them to points.
    double m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = child<QDoubleSpinBox>(d, kMargins[i])->value();
    return describe(
        QPageLayout(child<QComboBox>(d, "pageSizeCombo")->currentData().value<QPageSize>(),
                    child<QRadioButton>(d, "landscape")->isChecked() ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait,
                    QMarginsF(m[0], m[1], m[2], m[3]),
                    child<QComboBox>(d, "unitCombo")->currentData().value<QPageLayout::Unit>()));
}

// Sets the dialog to the page as a person would: paper, orientation, then
// the margins in the unit the dialog shows.
void choosePage(QPageSetupDialog* d, const QPageLayout& page) {
    // Selects the paper entry whose id matches the page; if none matches, the current entry stays.
    auto* paper = child<QComboBox>(d, "pageSizeCombo");
    for (int i = 0; i < paper->count(); ++i)
        if (paper->itemData(i).value<QPageSize>().id() == page.pageSize().id())
            paper->setCurrentIndex(i);
    child<QRadioButton>(d, page.orientation() == QPageLayout::Landscape ? "landscape" : "portrait")
        ->click();
    // The margins are typed as plain numbers, so the page must be given in the unit the dialog
    // already shows; if it is not, the helper stops here.
    ASSERT_EQ(child<QComboBox>(d, "unitCombo")->currentData().value<QPageLayout::Unit>(),
              page.units());
    const QMarginsF m = page.margins();
    const double values[] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < 4; ++i)
        child<QDoubleSpinBox>(d, kMargins[i])->setValue(values[i]);
}

// Runs `open` with the desktop's own page-setup dialog, which is confirmed
// after `change` (if any). Returns the page the dialog showed; "" when none showed.
std::string withQtPageSetup(const std::function<void()>& open,
                            const std::function<void(QPageSetupDialog*)>& change = {}) {
    // setUi returns the UI that was in place before, so the scripted UI can be put back once the
    // real Qt dialog has run.
    platform::QtUi qt;
    platform::Ui* const scripted = platform::setUi(&qt);
    std::string shown;
    // When the Qt dialog appears, the page is recorded before any change, so the caller sees what
    // the dialog opened on; the change is then applied and the dialog accepted.
    testsupport::whenShown<QPageSetupDialog>([&](QPageSetupDialog* d) {
        shown = shownPage(d);
        if (change) change(d);
        d->accept();
    });
    open();
    // The scripted UI is restored before returning; shown stays "" if no page-setup dialog
    // appeared.
    platform::setUi(scripted);
    return shown;
}

// Gives the settings string that a fresh printer setup produces for the page, which is the
// expected stored value for a window never set up.
QString settingsOf(const QPageLayout& page) {
    platform::QtPrinterSetup s;
    s.printer().setPageLayout(page);
    return s.settingsString();
}

} // namespace

class PageSetupTest : public PrintingTest {
protected:
    enum class From { Menu, Preview, Designer };

    // Opens Page setup from there, with the scripted desktop running the
    // preview or the designer and Qt's dialog answering inside it.
    std::string reopen(From from) {
        // The menu opens the dialog directly, while the preview and the designer are modal windows
        // answered by a script queued before they open.
        if (from == From::Menu)
            return withQtPageSetup([this] { w->actions().FilePageSetup_Action(); });
        std::string shown;
        // Inside the modal window, its own button opens the Qt dialog; the window is then closed
        // or cancelled so that the modal call returns.
        ui.modalScripts.push_back([&](QWidget* d) {
            if (auto* p = qobject_cast<PrintPreview*>(d)) {
                shown = withQtPageSetup([p] { p->b_pageSetup()->click(); });
                p->b_close()->click();
            } else if (auto* l = qobject_cast<w_Layouter*>(d)) {
                shown = withQtPageSetup([l] { l->PushButton1()->click(); });
                l->b_cancel()->click();
            } else {
                ADD_FAILURE() << "no preview or designer";
            }
        });
        if (from == From::Preview)
            w->actions().FilePrintPreview_Action();
        else
            w->layoutPage().editLayout(false, 0, 0);
        // An empty queue shows that the script ran, that is, that the preview or designer really
        // opened.
        EXPECT_TRUE(ui.modalScripts.empty());
        return shown;
    }

    // Chooses how a wide layout prints in the preview, which keeps it.
    void chooseWide(WideLayout wide) {
        // Picks one of the three wide-layout buttons in the preview, then closes it; the test
        // later reads the choice back from the stored settings.
        ui.modalScripts.push_back([wide](QWidget* d) {
            auto* p = qobject_cast<PrintPreview*>(d);
            ASSERT_NE(p, nullptr);
            platform::WideLayoutChoice* choice = p->wideChoice();
            (wide == WideLayout::Continue ? choice->continueButton()
             : wide == WideLayout::CutOff ? choice->cutButton()
                                          : choice->fitButton())
                ->click();
            p->b_close()->click();
        });
        w->actions().FilePrintPreview_Action();
    }

    // The window's page settings: the page, and how a wide layout prints.
    std::pair<std::string, WideLayout> stored() const {
        platform::QtPrinterSetup s;
        // The window's settings string must parse before its page and wide-layout choice can be
        // read.
        EXPECT_TRUE(s.setSettingsString(w->document().pageSettings()));
        return {describe(s.printer().pageLayout()), s.wideLayout()};
    }
};

TEST_F(PageSetupTest, OKWithoutAChangeKeepsEverySetting) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    auto page = [](QPageSize::PageSizeId paper, QPageLayout::Orientation o, QMarginsF m,
                   QPageLayout::Unit unit) { return QPageLayout(QPageSize(paper), o, m, unit); };
    const QMarginsF mm20(20, 20, 20, 20);
    struct Case {
        const char* name;
        // Never-set-up cases expect the default page that matches this locale, A4 in Germany and
        // Letter in the US.
        QLocale locale; // its unit is the one the dialog shows
        bool setUp;     // the page chosen in the dialog; else the one never set up
        QPageLayout page;
        WideLayout wide; // chosen in the preview
    } cases[] = {
        {"never set up, in Germany: A4 with half-inch margins", de, false,
         printing::defaultPage(QPageSize::A4), WideLayout::FitWidth},
        {"never set up, in the US: Letter with half-inch margins", us, false,
         printing::defaultPage(QPageSize::Letter), WideLayout::FitWidth},
        {"Letter across, 20 mm, continued", de, true,
         page(QPageSize::Letter, QPageLayout::Landscape, mm20, QPageLayout::Millimeter),
         WideLayout::Continue},
        {"A4 upright without margins, cut off", de, true,
         page(QPageSize::A4, QPageLayout::Portrait, {}, QPageLayout::Millimeter),
         WideLayout::CutOff},
        {"Legal, each margin its own, fitted", de, true,
         page(QPageSize::Legal, QPageLayout::Portrait, QMarginsF(5, 10, 15, 25.5),
              QPageLayout::Millimeter),
         WideLayout::FitWidth},
        {"A5 across in inches, continued", us, true,
         page(QPageSize::A5, QPageLayout::Landscape, QMarginsF(0.25, 0.75, 0.25, 1),
              QPageLayout::Inch),
         WideLayout::Continue},
    };
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new window in the case's locale.
        freshWindow(c.locale, 3);
        if (c.setUp) {
            // A non-empty result shows that the dialog appeared and was changed to the case's
            // page.
            EXPECT_NE(withQtPageSetup([this] { w->actions().FilePageSetup_Action(); },
                                      [&](QPageSetupDialog* d) { choosePage(d, c.page); }),
                      "");
            chooseWide(c.wide);
            ASSERT_FALSE(w->document().pageSettings().isEmpty());
            EXPECT_EQ(stored(), std::pair(describe(c.page), c.wide));
        }
        const QString settings = w->document().pageSettings();
        // Reopening and pressing OK must leave a set-up window's settings as they were, and must
        // give a never-set-up window the settings of its default page.
        const QString after = c.setUp ? settings : settingsOf(c.page);
        for (const From from : {From::Menu, From::Preview, From::Designer}) {
            SCOPED_TRACE(int(from));
            // Each route starts from the same settings, so one route cannot affect the next.
            w->document().setPageSettings(settings);
            EXPECT_EQ(reopen(from), describe(c.page)) << "the dialog opens on the settings";
            EXPECT_EQ(w->document().pageSettings().toStdString(), after.toStdString());
            EXPECT_EQ(stored().second, c.wide);
        }
        // OK without a change must leave the document unmodified and show no messages.
        EXPECT_FALSE(w->document().isModified());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
    // The default locale saved before the loop is restored, so later tests see the one they
    // started with.
    QLocale::setDefault(before);
}
