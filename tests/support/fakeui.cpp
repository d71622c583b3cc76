#include "tests/support/fakeui.h"

#include "platform/core/printersetup.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace testsupport {

FakeUi::FakeUi() { previous_ = platform::setUi(this); }
FakeUi::~FakeUi() { platform::setUi(previous_); }

void FakeUi::msgBox(const QString& text) { messages << text; }
void FakeUi::beep() { ++beeps; }

platform::DialogButton FakeUi::messageDialog(const platform::MessageDialogInfo& info) {
    dialogs << info;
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

QString FakeUi::saveFile(const QString& title, const QString& defaultName, const QString&) {
    saveTitles << title;
    saveDefaultNames << defaultName;
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "unexpected save chooser: " << title.toStdString();
        return {};
    }
    QString a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

void FakeUi::runModal(QWidget* dialog) {
    if (!dialog) return;
    modalShown << (dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                  : dialog->objectName());
    if (modalScripts.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << modalShown.last().toStdString();
        dialog->hide();
        return;
    }
    auto script = std::move(modalScripts.front());
    modalScripts.pop_front();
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
    if (path.isEmpty()) return false;
    setup.setPdfOutput(path);
    return true;
}

void FakeUi::openUrl(const QString& url) { urls << url; }

} // namespace testsupport
