#pragma once
// The frame every dialog of the program is built in: a modal window of a
// given size and background whose buttons Return never presses by accident,
// with what Escape, Ctrl+period and the close box do chosen per dialog.
// Return presses the button that has the focus, else the default button.

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QPushButton;

namespace platform {

// What a key or the close box does in a ButtonDialog.
enum class DialogKey {
    Nothing, // ignored: the dialog stays open
    Cancel,  // presses the cancel button (without one: the dialog is rejected)
    Accept,  // presses the accept button (without one: the dialog is accepted)
};

struct DialogFrame {
    QString name; // the dialog's object name
    QString title;
    QSize size;
    bool fixedSize = true; // false: size is the starting size and the user may resize
    // A movable window with a title and a minimise box but no close box.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    // The dialogs' grey; nullopt keeps the style's own background.
    std::optional<QColor> background = QColor(0xE5, 0xE5, 0xE5);
    DialogKey escape = DialogKey::Cancel;
    DialogKey ctrlPeriod = DialogKey::Cancel;
    DialogKey closeBox = DialogKey::Cancel;
};

// Title, close box, minimise and maximise boxes: the window manager's usual frame.
inline constexpr Qt::WindowFlags kCloseBoxFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
    Qt::WindowCloseButtonHint;

// Title, minimise and maximise boxes but no close box: the dialog ends through its buttons.
inline constexpr Qt::WindowFlags kNoCloseBoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;

// The usual frame, as DialogFrame's defaults have it, under a name and title.
inline DialogFrame dialogFrame(const QString& name, const QString& title, QSize size) {
    DialogFrame f;
    f.name = name;
    f.title = title;
    f.size = size;
    return f;
}

// A window the user may resize from `size`, with the style's own background.
inline DialogFrame resizableFrame(const QString& name, const QString& title, QSize size,
                                  Qt::WindowFlags flags = kCloseBoxFlags) {
    DialogFrame f = dialogFrame(name, title, size);
    f.fixedSize = false;
    f.flags = flags;
    f.background.reset();
    return f;
}

class ButtonDialog : public QDialog {
public:
    ButtonDialog(QWidget* parent, const DialogFrame& frame);

    const DialogFrame& frame() const { return frame_; }

    // A push button that Return presses only when it is made the default.
    QPushButton* addButton(const QString& name, const QString& caption, const QRect& geometry);
    // The buttons the Cancel and Accept choices press.
    void setCancelButton(QPushButton* b) { cancel_ = b; }
    void setAcceptButton(QPushButton* b) { accept_ = b; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* acceptButton() const { return accept_; }
    // The button Return and Enter press; nullptr: Return does nothing.
    void setDefaultButton(QPushButton* b);

    // Rejecting from outside (as Qt does for Escape) follows the Escape choice.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A dialog that put the focus on a control of its choice keeps it; else it
    // opens on its first control that is not a push button, else on its
    // default button, else on no control, so typing never lands on a button
    // by chance.
    void showEvent(QShowEvent* event) override;

private:
    void act(DialogKey what);

    DialogFrame frame_;
    QPushButton* cancel_ = nullptr;
    QPushButton* accept_ = nullptr;
};

} // namespace platform
