// The shared dialog frame: each behaviour is the choice the dialog made.

#include "platform/widgets/buttondialog.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

using platform::ButtonDialog;
using platform::DialogFrame;
using platform::DialogKey;

namespace {

// A dialog with cancel and OK that records which one was pressed.
struct Probe : ButtonDialog {
    // Cancel is registered as the cancel button and OK as the accept button, so whatever the frame
    // chooses for a key can be traced to the handler that ran. Each handler records its name in
    // pressed and hides the dialog, which is why the dispatch test reads visibility afterwards.
    explicit Probe(const DialogFrame& f) : ButtonDialog(nullptr, f) {
        cancel = addButton(QStringLiteral("b_cancel"), QStringLiteral("Cancel"), {10, 40, 80, 20});
        ok = addButton(QStringLiteral("b_OK"), QStringLiteral("OK"), {100, 40, 80, 20});
        setCancelButton(cancel);
        setAcceptButton(ok);
        connect(cancel, &QPushButton::clicked, this, [this] {
            pressed = "cancel";
            hide();
        });
        connect(ok, &QPushButton::clicked, this, [this] {
            pressed = "ok";
            hide();
        });
    }
    QPushButton* cancel;
    QPushButton* ok;
    QString pressed;
};

// Only the three key choices vary. Every other field keeps DialogFrame's defaults, and the first
// test expects those defaults to give a fixed size and no close-button hint.
DialogFrame frameWith(DialogKey escape, DialogKey ctrlPeriod, DialogKey closeBox) {
    DialogFrame f;
    f.name = QStringLiteral("probe");
    f.title = QStringLiteral("Probe");
    f.size = QSize(200, 70);
    f.escape = escape;
    f.ctrlPeriod = ctrlPeriod;
    f.closeBox = closeBox;
    return f;
}

} // namespace

TEST(ButtonDialog, FrameIsAppliedAsChosen) {
    DialogFrame fixed = frameWith(DialogKey::Cancel, DialogKey::Cancel, DialogKey::Cancel);
    Probe a(fixed);
    EXPECT_EQ(a.objectName(), "probe");
    EXPECT_EQ(a.windowTitle(), "Probe");
    EXPECT_EQ(a.size(), QSize(200, 70));
    // Equal minimum and maximum sizes mean the default frame locks the dialog's size.
    EXPECT_EQ(a.minimumSize(), a.maximumSize());
    EXPECT_FALSE(a.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(a.palette().color(QPalette::Window), QColor(0xE5, 0xE5, 0xE5));
    // Naming a button as cancel or accept does not make it the default or auto-default; the second
    // dialog opts in through setDefaultButton.
    EXPECT_FALSE(a.cancel->autoDefault());
    EXPECT_FALSE(a.ok->isDefault());

    // The copy keeps the key choices and changes only the size policy, the window flags and the
    // background.
    DialogFrame loose = fixed;
    loose.fixedSize = false;
    loose.flags = platform::kCloseBoxFlags;
    loose.background = QColor(255, 255, 200);
    Probe b(loose);
    EXPECT_NE(b.minimumSize(), b.maximumSize());
    EXPECT_TRUE(b.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(b.palette().color(QPalette::Window), QColor(255, 255, 200));
    b.setDefaultButton(b.ok);
    EXPECT_TRUE(b.ok->isDefault());
    // Passing nullptr clears the default that was set just before.
    b.setDefaultButton(nullptr);
    EXPECT_FALSE(b.ok->isDefault());
}

TEST(ButtonDialog, EscapeCtrlPeriodAndTheCloseBoxDoWhatTheDialogChose) {
    enum class Input { Escape, CtrlPeriod, CloseBox, Reject };
    struct Case {
        const char* name;
        Input input;
        DialogFrame frame;
        QString pressed; // "" = nothing, the dialog stays open
    };
    // Each case sends one input under a frame that sets the other two keys differently, so a pass
    // shows the input read its own field. In "escape does nothing", for example, ctrl+period and
    // the close box are both Cancel, so a cancel there would mean escape followed the wrong
    // setting. The last case calls reject() directly with escape set to Nothing and expects the
    // dialog to stay open.
    const DialogKey N = DialogKey::Nothing, C = DialogKey::Cancel, A = DialogKey::Accept;
    const Case cases[] = {
        {"escape cancels", Input::Escape, frameWith(C, N, N), "cancel"},
        {"escape accepts", Input::Escape, frameWith(A, N, N), "ok"},
        {"escape does nothing", Input::Escape, frameWith(N, C, C), ""},
        {"ctrl+period cancels", Input::CtrlPeriod, frameWith(N, C, N), "cancel"},
        {"ctrl+period does nothing", Input::CtrlPeriod, frameWith(C, N, C), ""},
        {"close box cancels", Input::CloseBox, frameWith(N, N, C), "cancel"},
        {"close box accepts", Input::CloseBox, frameWith(N, N, A), "ok"},
        {"close box does nothing", Input::CloseBox, frameWith(C, C, N), ""},
        {"reject follows escape", Input::Reject, frameWith(N, C, C), ""},
    };
    for (const Case& c : cases) {
        Probe d(c.frame);
        d.show();
        switch (c.input) {
        case Input::Escape:
            QTest::keyClick(&d, Qt::Key_Escape);
            break;
        case Input::CtrlPeriod:
            QTest::keyClick(&d, Qt::Key_Period, Qt::ControlModifier);
            break;
        case Input::CloseBox:
            // close() goes through a close event, which is where the close-box choice applies.
            d.close();
            break;
        case Input::Reject:
            d.reject();
            break;
        }
        EXPECT_EQ(d.pressed, c.pressed) << c.name;
        // Both handlers hide the dialog, so it stays visible exactly when no button ran. This
        // catches an input that closed the dialog without pressing either button.
        EXPECT_EQ(d.isVisible(), c.pressed.isEmpty()) << c.name;
    }
}
