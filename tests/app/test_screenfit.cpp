// Every window and dialog by screen: on a small screen, and at scale 2 on a
// 1600 x 1000 one, each opens inside the screen's available area with its
// controls inside their parents and its labels' and buttons' texts whole.
// Run once per screen (--screen=small or --screen=scaled): the scale and the
// screen are the process's own.

#include "app/aboutwindow.h"
#include "app/zelvodata.h"
#include "commands/sortwindow.h"
#include "commands/w_search.h"
#include "commands/w_setvalue.h"
#include "designer/w_layouter.h"
#include "designer/w_newlayout.h"
#include "docwindow/yesno.h"
#include "entry/w_input.h"
#include "entry/w_text.h"
#include "layout/layout.h"
#include "platform/widgets/onscreen.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/qtui.h"
#include "printing/labelwindow.h"
#include "printing/printout.h"
#include "printing/printpreview.h"
#include "storage/w_convert.h"
#include "storage/w_export.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// What a person sees of a control's caption: without the '&' of its mnemonic.
QString shownText(QString text) {
    // Doubled ampersands are parked as '\x01' so that removing the lone mnemonic '&' leaves them,
    // then come back as one '&': "Save && &Quit" becomes "Save \x01 Quit" and then "Save & Quit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Everything wrong with how the window lies on its screen, one line each.
QStringList misfits(const QWidget* window) {
    QStringList out;
    // The available area excludes panels and docks, so a window is measured against what it may
    // really cover, frame included.
    const QRect available = window->screen()->availableGeometry();
    if (!available.contains(window->frameGeometry()))
        out << QStringLiteral("window %1 outside the screen's %2")
                   .arg(QDebug::toString(window->frameGeometry()), QDebug::toString(available));
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls take no room, and child windows are their own windows, so neither is
        // measured here.
        if (!w->isVisible() || w->isWindow()) continue;
        // Inside a scrolled area and inside Qt's composite controls, parts
        // lie beyond the visible part by design.
        bool inner = false;
        // Any scroll area or combo box between the control and the window exempts it, however deep
        // it lies.
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p) || p->inherits("QComboBox"))
                inner = true;
        if (inner) continue;
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                 : w->objectName();
        // A control's geometry is in its parent's coordinates, so it is compared with the parent's
        // rect, which starts at 0,0.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            out << QStringLiteral("%1 %2 outside its parent's %3")
                       .arg(name, QDebug::toString(w->geometry()),
                            QDebug::toString(w->parentWidget()->rect()));
        QString text;
        int room = 0;
        // Only single-line labels showing text are measured: a wrapping label breaks its text
        // itself, and one showing a pixmap has no text to cut.
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull()) {
            // Rich text is not measured, since its tags would count as characters.
            text = l->textFormat() == Qt::RichText ? QString() : shownText(l->text());
            // Only a positive indent takes room; the default indent of -1 subtracts nothing.
            room = l->contentsRect().width() - 2 * l->margin() - l->indent() * (l->indent() > 0);
        } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
            text = shownText(b->text());
            // Four pixels are held back for the button's frame, so a 100-pixel button leaves 96
            // for its caption.
            room = b->width() - 4; // the frame's edges
        } else if (auto* c = qobject_cast<const QAbstractButton*>(w);
                   c &&
                   (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))) {
            text = shownText(c->text());
            // The size hint minus the text's advance is what the indicator and its spacing need;
            // with a hint of 120 and a text of 90, a 100-pixel box leaves 70 for the text.
            room = c->width() - (c->sizeHint().width() - c->fontMetrics().horizontalAdvance(text));
        }
        // Multi-line texts are skipped because one horizontalAdvance over a line break measures
        // nothing a person sees.
        if (!text.isEmpty() && !text.contains(QLatin1Char('\n'))) {
            const int need = w->fontMetrics().horizontalAdvance(text);
            if (need > room)
                out << QStringLiteral("%1 \"%2\" needs %3 but has %4")
                           .arg(name, text)
                           .arg(need)
                           .arg(room);
        }
    }
    return out;
}

class ScreenFit : public testsupport::WindowTest {
protected:
    void SetUp() override {
        // This is called before any window is made, so every window below is built with it in
        // effect.
        platform::fitWindowsToScreen();
        w = newWindow();
        fillBase(*w, 3);
        w->initPage();
        layout = std::make_shared<Layout>();
        layout->initStandard(w->base(), {});
    }
    void check(QWidget& window, const char* name) {
        // Geometry is final only once the window is exposed, so the check waits for that before
        // measuring.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << name;
        const QStringList wrong = misfits(&window);
        EXPECT_TRUE(wrong.isEmpty()) << name << ":\n" << wrong.join('\n').toStdString();
        // Hiding it keeps each window alone on the screen while the next one is checked.
        window.hide();
    }
    w_Base* w = nullptr;
    LayoutRef layout;
    platform::QtPrinterSetup setup;
};

TEST_F(ScreenFit, EveryWindowAndDialogFitsItsScreen) {
    const struct {
        const char* name;
        // Each row builds its window on demand, so only one window exists at a time.
        std::function<std::unique_ptr<QWidget>()> make;
    } rows[] = {
        {"YesNo", [] { return std::make_unique<YesNo>(); }},
        {"SaveChanges", [] { return std::make_unique<SaveChanges>(); }},
        {"w_setvalue",
         [this] {
             auto d = std::make_unique<w_setvalue>(w);
             d->init(*w->base());
             return d;
         }},
        {"w_serial",
         [this] {
             auto d = std::make_unique<w_serial>(w);
             d->init(*w->base());
             return d;
         }},
        {"w_Search",
         [this] {
             auto d = std::make_unique<w_Search>(w);
             d->init(w->base());
             return d;
         }},
        {"Sortwindow",
         [this] {
             auto d = std::make_unique<Sortwindow>(w);
             d->init(*w->base(), 1);
             return d;
         }},
        {"w_export", [] { return std::make_unique<w_export>(); }},
        {"w_convert", [] { return std::make_unique<w_convert>(); }},
        {"LabelWindow", [] { return std::make_unique<LabelWindow>(); }},
        {"w_newLayout",
         [this] {
             auto d = std::make_unique<w_newLayout>(w);
             d->init(w->document());
             return d;
         }},
        {"w_Text", [] { return std::make_unique<w_Text>(); }},
        {"w_Input",
         [this] {
             w->base()->CrSet(1);
             auto d = std::make_unique<w_Input>(w);
             d->init(&w->document(), 0, 0, 0, 0, -1);
             return d;
         }},
        {"w_Layouter",
         [this] {
             auto d = std::make_unique<w_Layouter>(w);
             d->init(w->base(), layout);
             return d;
         }},
        {"PrintPreview",
         [this] {
             // The preview takes a factory rather than a printout, and that factory reads the
             // fixture's document, layout and setup, which outlive the preview.
             return std::make_unique<PrintPreview>(
                 setup,
                 [this] {
                     return std::make_unique<printing::PagePrintout>(w->document(), *layout, setup);
                 },
                 true);
         }},
        {"AboutWindow", [] { return std::make_unique<AboutWindow>(); }},
        {"ApplicationWindow", [] { return std::make_unique<ApplicationWindow>(); }},
    };
    // Each window is destroyed at the end of its iteration, before the next one is made.
    for (const auto& row : rows) {
        std::unique_ptr<QWidget> window = row.make();
        check(*window, row.name);
    }
    // The document window on each of its pages.
    for (int page = 0; page < 3; ++page) {
        // Pages 0 to 2 are each made current in turn, so a control that shows on only one page is
        // measured too.
        w->TabPanel1()->setCurrentIndex(page);
        check(*w, "w_Base");
    }
}

// Qt's own dialogs, opened through the desktop layer as the program opens them.
TEST_F(ScreenFit, TheDesktopsDialogsFitToo) {
    platform::QtUi qt;
    QStringList seen;
    QTimer timer;
    timer.setInterval(20);
    // The desktop dialogs block in their own event loop, so this timer, firing inside that loop
    // every 20 ms, checks whichever dialog is in front and rejects it so the call returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A tick before the dialog shows finds nothing and waits for the next one.
        if (!d || !d->isVisible()) return;
        seen << QString::fromLatin1(d->metaObject()->className());
        const QRect available = d->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(d->frameGeometry()))
            << seen.last().toStdString() << " "
            << QDebug::toString(d->frameGeometry()).toStdString();
        d->reject();
    });
    timer.start();
    qt.msgBox(QStringLiteral("A message."));
    qt.pageSetupDialog(setup);
    qt.printDialog(setup);
    timer.stop();
    // The list also proves each call really showed its dialog, in call order.
    EXPECT_EQ(seen, (QStringList{"QMessageBox", "QPageSetupDialog", "QPrintDialog"}));
}

} // namespace

// The screen comes from a configuration of the offscreen platform, which
// must be named before the application starts.
int main(int argc, char** argv) {
    bool scaled = false;
    // The flag is read before QApplication exists, because the screen must be chosen before the
    // platform starts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screen=scaled") == 0) scaled = true;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile f(config);
        // Exit code 2 tells apart a setup failure from a failing test.
        if (!f.open(QIODevice::WriteOnly)) return 2;
        // 1600 x 1000 at scale 2 is 800 x 500; the small screen is a netbook's.
        f.write(scaled ? R"({"screens":[{"name":"s","x":0,"y":0,"width":1600,"height":1000,
                          "logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"
                       : R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":600,
                          "logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    }
    // Both variables are read when the application starts, so they must be set before the
    // QApplication below.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", scaled ? "2" : "1");
    QApplication app(argc, argv);
    // A fixed English locale makes the measured texts the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir settings;
    // User settings go to a temporary folder, so no saved window size or position from a real
    // session moves the windows.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
