/*
 * Stands in for the desktop in tests: each question the program asks is recorded, then answered
 * from the front of a queue the test filled, and an empty queue fails the test and returns a
 * refusal. Constructing a FakeUi installs it with platform::setUi and destruction reinstalls what
 * was there before, so nested instances must end in reverse order.
 */
#include "tests/support/fakeui.h"

#include "platform/core/printersetup.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

namespace testsupport {

FakeUi::FakeUi() {
    previous_ = platform::setUi(this);
}
FakeUi::~FakeUi() {
    platform::setUi(previous_);
}

void FakeUi::msgBox(const QString& text) {
    messages << text;
}
void FakeUi::beep() {
    ++beeps;
}

platform::DialogButton FakeUi::messageDialog(const platform::MessageDialogInfo& info) {
    dialogs << info;
    // The dialog is recorded before this check, so even an unexpected one appears in dialogs,
    // answered with Cancel.
    if (dialogAnswers.empty()) {
        ADD_FAILURE() << "unexpected message dialog: " << info.message.toStdString();
        return platform::DialogButton::Cancel;
    }
    auto a = dialogAnswers.front();
    dialogAnswers.pop_front();
    return a;
}

QString FakeUi::openFile(const QString& title, const QString&) {
    openTitles << title;
    if (openAnswers.empty()) {
        ADD_FAILURE() << "unexpected open chooser: " << title.toStdString();
        return {};
    }
    QString a = openAnswers.front();
    openAnswers.pop_front();
    return a;
}

QString FakeUi::saveFile(const QString& title, const QString& defaultName, const QString& filter) {
    saveTitles << title;
    saveDefaultNames << defaultName;
    saveFilters << filter;
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "unexpected save chooser: " << title.toStdString();
        return {};
    }
    const QString a = saveAnswers.front();
    saveAnswers.pop_front();
    // Only the returned name is passed through savedName; saveDefaultNames and saveFilters keep
    // what the program passed.
    return platform::savedName(a, platform::filterExtension(filter));
}

void FakeUi::runModal(QWidget* dialog) {
    if (!dialog) return;
    // An unnamed dialog is recorded by its class name, e.g. a plain QDialog records as "QDialog".
    modalShown << (dialog->objectName().isEmpty()
                       ? QString::fromLatin1(dialog->metaObject()->className())
                       : dialog->objectName());
    if (modalScripts.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << modalShown.last().toStdString();
        dialog->hide();
        return;
    }
    // The script leaves the queue before it runs, so a script that opens another modal window
    // makes that window take the next script.
    auto script = std::move(modalScripts.front());
    modalScripts.pop_front();
    // A dialog starts without a result, as exec() starts it.
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->setResult(0);
    script(dialog);
    dialog->hide();
}

bool FakeUi::pageSetupDialog(platform::PrinterSetup& setup) {
    printDialogsShown << QStringLiteral("pageSetup");
    printSettingsShown << setup.settingsString();
    if (pageSetupAnswers.empty()) {
        ADD_FAILURE() << "unexpected page-setup dialog";
        return false;
    }
    const std::optional<QString> a = pageSetupAnswers.front();
    pageSetupAnswers.pop_front();
    // nullopt cancels without touching setup; an empty string confirms unchanged; other text must
    // parse or the test fails, yet true is still returned.
    if (!a) return false;
    if (!a->isEmpty()) {
        EXPECT_TRUE(setup.setSettingsString(*a)) << a->toStdString();
    }
    return true;
}

bool FakeUi::printDialog(platform::PrinterSetup& setup) {
    printDialogsShown << QStringLiteral("print");
    printSettingsShown << setup.settingsString();
    if (printAnswers.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    const QString path = printAnswers.front();
    printAnswers.pop_front();
    // A cancelled print dialog returns before printChoices and printWide are read, so their
    // entries stay queued for the next confirmed dialog.
    if (path.isEmpty()) return false;
    setup.setPdfOutput(path);
    if (!printChoices.empty()) {
        setup.setPrintChoice(printChoices.front());
        printChoices.pop_front();
    }
    if (setup.offersWideLayout() && !printWide.empty()) {
        setup.setWideLayout(printWide.front());
        printWide.pop_front();
    }
    return true;
}

bool FakeUi::openUrl(const QString& url) {
    urls << url;
    return urlsOpen;
}

namespace {

// Writes into the FakeUi's progresses deque by index, so the test sees each report as it goes; it
// holds a reference to onProgressValue and must not outlive the FakeUi.
class FakeProgress final : public platform::Progress {
public:
    FakeProgress(std::deque<ProgressShown>& all, size_t index,
                 const std::function<void(qint64)>& onValue)
        : all_(all), index_(index), onValue_(onValue) {}
    ~FakeProgress() override { shown().finished = true; }
    void setRange(qint64 minimum, qint64 maximum) override {
        shown().minimum = minimum;
        shown().maximum = maximum;
    }
    void setValue(qint64 value) override {
        shown().values << value;
        if (onValue_) onValue_(value);
    }
    void setLabel(const QString& text) override { shown().labels << text; }
    bool wasCanceled() override {
        ProgressShown& p = shown();
        // cancelAfter counts values, not calls: with 2, wasCanceled answers false until two
        // setValue calls were made, then true from then on, since canceled is never reset; 0
        // cancels at the first call.
        if (p.cancelAfter >= 0 && p.values.size() >= p.cancelAfter) p.canceled = true;
        return p.canceled;
    }

private:
    ProgressShown& shown() { return all_[index_]; }
    std::deque<ProgressShown>& all_;
    size_t index_;
    const std::function<void(qint64)>& onValue_;
};

} // namespace

std::unique_ptr<platform::Progress> FakeUi::progress(const QString& title,
                                                     const QString& cancelCaption) {
    ProgressShown p;
    p.title = title;
    p.cancelCaption = cancelCaption;
    if (!progressCancelAfter.empty()) {
        p.cancelAfter = progressCancelAfter.front();
        progressCancelAfter.pop_front();
    }
    progresses.push_back(p);
    return std::make_unique<FakeProgress>(progresses, progresses.size() - 1, onProgressValue);
}

} // namespace testsupport
