#pragma once
// Everything that waits for a person or touches the desktop goes through Ui,
// so the program can be driven by tests without a window ever blocking.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace platform {

class PrinterSetup;

struct Modifiers {
    bool shift = false;
    bool control = false; // Command on the original desktop
    bool alt = false;     // Option on the original desktop
};

// The three-button message dialog: icon, message, explanation and up to three
// captioned buttons, and a fourth where the caller names one (a way on, such as
// "Options…", that chooses none of the three). Returns which button was pressed.
enum class DialogButton { Action, Cancel, Alternate, Other };
struct MessageDialogInfo {
    enum class Icon { None, Note, Caution, Stop };
    Icon icon = Icon::Note;
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");
    QString cancelCaption;    // empty: no cancel button
    QString alternateCaption; // empty: no alternate button
    QString otherCaption;     // empty: no fourth button
    // The button Return presses; one the dialog lacks leaves it to the action
    // button. A question whose safe answer is Cancel names Cancel here.
    DialogButton defaultButton = DialogButton::Action;
};

// A long piece of work reported step by step (printing page by page,
// converting a large file), which the person may cancel. The report ends when
// the object is destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(qint64 minimum, qint64 maximum) = 0;
    // The step reached; also lets the desktop react (the cancel button, repaints).
    virtual void setValue(qint64 value) = 0;
    // The text above the bar, such as "Page 3 of 12".
    virtual void setLabel(const QString& text) = 0;
    // Whether the person asked to stop; stays true once it is.
    virtual bool wasCanceled() = 0;
    // The desktop shows a report once its work has run half a second; this
    // shows it with the next value, for a caller that has already waited.
    virtual void showAtOnce() {}
};

// Milliseconds since the first call, on a monotonic clock: what Ui::ticks
// answers outside tests.
qint64 monotonicTicks();

// A report that shows nothing and is never cancelled, for a Ui without a desktop.
std::unique_ptr<Progress> silentProgress();

class Ui {
public:
    virtual ~Ui() = default;

    // Modal message box with one text and an OK button. A CR in the text is a line break.
    virtual void msgBox(const QString& text) = 0;
    virtual void beep() = 0;
    virtual DialogButton messageDialog(const MessageDialogInfo& info) = 0;

    // File choosers: an empty result means the user cancelled.
    // filter is a Qt name filter such as "ZelvoData document (*.zd)"; empty means any file.
    // defaultName may be a whole path: the save chooser then opens in its folder.
    // The save chooser offers a filter with "All files" as a second choice; while
    // the filter is chosen, a name typed without an extension gets the filter's
    // (see savedName), and the chooser asks before it returns an existing file of
    // the final name. Without a filter, or with "All files" chosen, the name
    // stays as typed.
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& defaultName,
                             const QString& filter) = 0;

    // Shows a dialog modally and returns when it was hidden or closed.
    virtual void runModal(QWidget* dialog) = 0;

    // False when no program could be started for the address.
    virtual bool openUrl(const QString& url) = 0;
    virtual Modifiers modifiers() = 0;
    virtual QDateTime now() = 0;
    // Milliseconds on a monotonic clock (the tick counter).
    virtual qint64 ticks() = 0;
    // The installed font families in the platform's order.
    virtual QStringList fontFamilies() = 0;
    // The desktop's general font family: the one new text objects get.
    virtual QString generalFontFamily() = 0;

    // The page-setup and print dialogs, without a parent window. True on OK:
    // the setup then holds the chosen page settings (and printer).
    virtual bool pageSetupDialog(PrinterSetup& setup) = 0;
    virtual bool printDialog(PrinterSetup& setup) = 0;

    // Starts a progress report in a window titled `title` whose cancel button
    // says cancelCaption (empty: the work cannot be cancelled). Never null.
    virtual std::unique_ptr<Progress> progress(const QString& title,
                                               const QString& cancelCaption) = 0;
};

// Asks `question` before typed work is dropped: true when the user chose
// "Discard". "Keep editing" answers Return and Escape, so the key that brought
// the question up, pressed once more, loses nothing.
bool discardWanted(const QString& question);

// The extension of the first pattern of a name filter, "zd" of
// "ZelvoData document (*.zd)"; "" when the filter names no single extension.
QString filterExtension(const QString& filter);

// The file a save chooser returns for the path typed while a filter of that
// extension is chosen: a name without an extension gets it ("copy" and
// "copy." become "copy.zd"; a leading dot only hides a file, so ".notes"
// becomes ".notes.zd"), a name with any other ("copy.txt", "my.data") stays.
// So does an existing FIFO, device or socket, written straight through, and
// a folder.
QString savedName(const QString& typed, const QString& extension);

// The Ui in force. Until one is installed a quiet default answers: it shows
// nothing, cancels every chooser, returns no modifiers and lets all work run
// to its end.
Ui& ui();
// Installs u (not owned) and returns the previous one; nullptr restores the default.
Ui* setUi(Ui* u);

} // namespace platform
