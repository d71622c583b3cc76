#include "platform/widgets/qtui.h"

#include "platform/core/outputfile.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/mnemonic.h"
#include "platform/widgets/printersetup.h"
#include "platform/widgets/widelayoutchoice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// The window a message or chooser belongs to: the active one, or, while the
// activation has not come back yet from a dialog that just closed (a series
// of dialogs, no window manager), the one the menus serve.
QWidget* ownerWindow() {
    QWidget* active = QApplication::activeWindow();
    if (active && !active->isHidden()) return active;
    return menus().target();
}

// Gives the activation back to the window that was active when a modal
// window opened, as a window manager does; without one (a bare X server) the
// document window would otherwise stay inactive, its menu items and shortcuts
// off, until the user clicks it.
class ReturnActivation {
public:
    // The window a dialog belongs to: its parent's, else the owner window.
    explicit ReturnActivation(const QWidget* dialog = nullptr)
        : window_(dialog && dialog->parentWidget() ? dialog->parentWidget()->window()
                                                   : ownerWindow()) {}
    ~ReturnActivation() {
        if (window_ && window_->isVisible() && QApplication::activeWindow() != window_)
            window_->activateWindow();
    }
    ReturnActivation(const ReturnActivation&) = delete;
    ReturnActivation& operator=(const ReturnActivation&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace

QString displayText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void QtUi::msgBox(const QString& text) {
    ReturnActivation returnActivation;
    QMessageBox box(ownerWindow());
    // A path or address in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(displayText(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.exec();
}

void QtUi::beep() {
    QApplication::beep();
}

DialogButton QtUi::messageDialog(const MessageDialogInfo& info) {
    ReturnActivation returnActivation;
    QMessageBox box(ownerWindow());
    switch (info.icon) {
    case MessageDialogInfo::Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageDialogInfo::Icon::Note:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageDialogInfo::Icon::Caution:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageDialogInfo::Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(displayText(info.message));
    box.setInformativeText(displayText(info.explanation));
    // The captions are the caller's; each gets a letter of its own for Alt.
    QString taken;
    QPushButton* action =
        box.addButton(withMnemonic(info.actionCaption, taken), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (!info.alternateCaption.isEmpty())
        alternate =
            box.addButton(withMnemonic(info.alternateCaption, taken), QMessageBox::DestructiveRole);
    if (!info.cancelCaption.isEmpty()) {
        cancel = box.addButton(withMnemonic(info.cancelCaption, taken), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    QPushButton* other = nullptr;
    if (!info.otherCaption.isEmpty())
        other = box.addButton(withMnemonic(info.otherCaption, taken), QMessageBox::ActionRole);
    QPushButton* byReturn = action;
    if (info.defaultButton == DialogButton::Cancel && cancel) byReturn = cancel;
    if (info.defaultButton == DialogButton::Alternate && alternate) byReturn = alternate;
    if (info.defaultButton == DialogButton::Other && other) byReturn = other;
    box.setDefaultButton(byReturn);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == action) return DialogButton::Action;
    if (alternate && clicked == alternate) return DialogButton::Alternate;
    if (other && clicked == other) return DialogButton::Other;
    return DialogButton::Cancel;
}

QString chooserFolder(const QString& documentFile, const QString& lastFolder) {
    if (!documentFile.isEmpty()) {
        const QFileInfo doc(documentFile);
        if (doc.absoluteDir().exists()) return doc.absolutePath();
    }
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) return lastFolder;
    return QDir::homePath();
}

QString QtUi::startFolder() const {
    const QWidget* w = QApplication::activeWindow();
    return chooserFolder(w ? w->windowFilePath() : QString(), lastFolder_);
}

void QtUi::remember(const QString& chosen) {
    if (!chosen.isEmpty()) lastFolder_ = QFileInfo(chosen).absolutePath();
}

QString QtUi::openFile(const QString& title, const QString& filter) {
    ReturnActivation returnActivation;
    const QString chosen =
        QFileDialog::getOpenFileName(ownerWindow(), title, startFolder(), filter);
    remember(chosen);
    return chosen;
}

namespace {

// Asked before a save replaces a file, as Qt's own chooser asks; Escape or
// Return alone keep the file.
bool replaceConfirmed(const QString& path, const QString& title) {
    QMessageBox box(ownerWindow());
    box.setObjectName(QStringLiteral("replaceQuestion"));
    box.setWindowTitle(title);
    box.setIcon(QMessageBox::Warning);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(QFileInfo(path).fileName() + QStringLiteral(" already exists.\nDo you want to "
                                                            "replace it?"));
    QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

QString QtUi::saveFile(const QString& title, const QString& defaultName, const QString& filter) {
    ReturnActivation returnActivation;
    QString proposal = QDir(startFolder()).filePath(defaultName);
    const QString extension = filterExtension(filter);
    if (extension.isEmpty()) {
        const QString chosen = QFileDialog::getSaveFileName(ownerWindow(), title, proposal, filter);
        remember(chosen);
        return chosen;
    }
    const QString allFiles = QStringLiteral("All files (*)");
    for (;;) {
        QFileDialog chooser(ownerWindow(), title, proposal);
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setNameFilters({filter, allFiles});
        // The chooser would ask about the name typed, before the extension is
        // added (a native one asks only about that): the question comes here,
        // about the file that is written.
        chooser.setOption(QFileDialog::DontConfirmOverwrite);
        if (chooser.exec() != QDialog::Accepted) return {};
        QString chosen = chooser.selectedFiles().value(0);
        if (chosen.isEmpty()) return {};
        if (chooser.selectedNameFilter() != allFiles) chosen = savedName(chosen, extension);
        if (OutputFile::kindOf(chosen) != OutputFile::Kind::File || !QFileInfo::exists(chosen) ||
            replaceConfirmed(chosen, title)) {
            remember(chosen);
            return chosen;
        }
        // Not replaced: the chooser again on that name, as one stays open when
        // its own question is declined.
        proposal = chosen;
    }
}

void QtUi::runModal(QWidget* dialog) {
    if (!dialog) return;
    ReturnActivation returnActivation(dialog);
    if (auto* d = qobject_cast<QDialog*>(dialog)) {
        d->exec();
        return;
    }
    // A plain window run modally: wait until it is hidden or destroyed.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    QPointer<QWidget> guard(dialog);
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

QUrl urlFromText(const QString& text) {
    const QLatin1String scheme("file:");
    if (!text.startsWith(scheme, Qt::CaseInsensitive)) return QUrl(text);
    QString path = text.mid(scheme.size());
    if (path.startsWith(QLatin1String("//"))) {
        // "file://host/path": only the local machine's files can be opened here.
        path = path.mid(2);
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        path = slash < 0 ? QString() : path.mid(slash);
    }
    return QUrl::fromLocalFile(path);
}

bool QtUi::openUrl(const QString& url) {
    const QUrl address = urlFromText(url);
    // Qt counts xdg-open as started as the address opened, though it may find
    // no program for it: watch how it ends. A launcher still running after a
    // moment has handed the address on (a browser that stays in front).
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) return QDesktopServices::openUrl(address);
    // Unowned: a launcher still running when the program quits must live on.
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(launcher, {address.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted()) {
        process->deleteLater();
        return false;
    }
    QEventLoop wait;
    QTimer::singleShot(kLauncherWaitMs, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

Modifiers QtUi::modifiers() {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
            m.testFlag(Qt::AltModifier)};
}

QDateTime QtUi::now() {
    return QDateTime::currentDateTime();
}

qint64 QtUi::ticks() {
    return monotonicTicks();
}

QStringList QtUi::fontFamilies() {
    return QFontDatabase::families();
}

QString QtUi::generalFontFamily() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

class DialogProgress final : public Progress {
public:
    DialogProgress(const QString& title, const QString& cancelCaption)
        : dialog_(QString(), withMnemonic(cancelCaption), 0, 0, ownerWindow()) {
        dialog_.setObjectName(QStringLiteral("progress"));
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // Short work ends before the window would appear.
        dialog_.setMinimumDuration(500);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        if (cancelCaption.isEmpty()) dialog_.setCancelButton(nullptr);
    }
    void setRange(qint64 minimum, qint64 maximum) override {
        minimum_ = minimum;
        // QProgressDialog counts in int: long ranges are scaled down.
        const qint64 span = std::max<qint64>(0, maximum - minimum);
        scale_ = span > kMaxSteps ? double(kMaxSteps) / double(span) : 1.0;
        dialog_.setRange(0, int(double(span) * scale_));
    }
    void setValue(qint64 value) override {
        const qint64 step = std::max<qint64>(0, value - minimum_);
        dialog_.setValue(std::min(dialog_.maximum(), int(double(step) * scale_)));
    }
    void setLabel(const QString& text) override { dialog_.setLabelText(displayText(text)); }
    bool wasCanceled() override { return dialog_.wasCanceled(); }
    void showAtOnce() override { dialog_.setMinimumDuration(0); }

private:
    static constexpr qint64 kMaxSteps = 1 << 30;
    QProgressDialog dialog_;
    qint64 minimum_ = 0;
    double scale_ = 1.0;
};

} // namespace

std::unique_ptr<Progress> QtUi::progress(const QString& title, const QString& cancelCaption) {
    return std::make_unique<DialogProgress>(title, cancelCaption);
}

bool QtUi::pageSetupDialog(PrinterSetup& setup) {
    ReturnActivation returnActivation;
    auto* qt = dynamic_cast<QtPrinterSetup*>(&setup);
    if (!qt) return false;
    QPrinter& printer = qt->printer();
    const QPageLayout opened = printer.pageLayout();
    QPageSetupDialog dialog(&printer, nullptr);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog hands back the margins in the unit it shows, rounded to
    // hundredths of it: a page left as it was shown keeps its exact margins.
    const QPageLayout chosen = printer.pageLayout();
    if (chosen.orientation() == opened.orientation() &&
        chosen.pageSize().isEquivalentTo(opened.pageSize()) &&
        chosen.margins() == opened.margins(chosen.units()))
        printer.setPageLayout(opened);
    return true;
}

bool QtUi::printDialog(PrinterSetup& setup) {
    ReturnActivation returnActivation;
    auto* qt = dynamic_cast<QtPrinterSetup*>(&setup);
    if (!qt) return false;
    QPrintDialog dialog(&qt->printer(), nullptr);
    // Qt leaves page ranges, the selection and the current page to the
    // program; the print loops honour page ranges, the others mean nothing here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    WideLayoutChoice* wide = nullptr;
    if (setup.offersWideLayout()) {
        wide = new WideLayoutChoice;
        wide->setValue(setup.wideLayout());
        dialog.setOptionTabs({wide});
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    if (wide) setup.setWideLayout(wide->value());
    return true;
}

} // namespace platform
