#pragma once
// A scripted stand-in for the desktop: answers questions in the order the test
// queued them and records everything the program showed. Nothing ever blocks;
// a question the test did not expect is reported as a test failure.

#include "platform/core/printersetup.h"
#include "platform/core/ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace testsupport {

// One progress report as the program gave it.
struct ProgressShown {
    QString title;
    QString cancelCaption;
    qint64 minimum = 0, maximum = 0;
    QList<qint64> values;  // every setValue, in order
    QStringList labels;    // every setLabel, in order
    int cancelAfter = -1;  // the scripted cancel: after this many values; -1 never
    bool canceled = false; // wasCanceled answered true
    bool finished = false; // the report was destroyed
};

class FakeUi : public platform::Ui {
public:
    FakeUi();
    ~FakeUi() override;

    // What the program showed.
    QStringList messages;                       // msgBox texts, in order
    QList<platform::MessageDialogInfo> dialogs; // three-button dialogs shown
    QStringList urls;                           // openUrl
    QStringList openTitles, saveTitles, saveDefaultNames, saveFilters;
    QStringList modalShown; // objectName or class name of each modal run
    int beeps = 0;

    // Answers, taken from the front.
    std::deque<platform::DialogButton> dialogAnswers;
    std::deque<QString> openAnswers; // "" = cancel
    // The names typed ("" = cancel); with a filter the chooser gives one
    // without an extension the filter's, as the desktop's does.
    std::deque<QString> saveAnswers;
    // Page-setup dialogs: settings text to apply and confirm ("" confirms the
    // defaults), or nullopt for Cancel. Print dialogs: the PDF file to print
    // into, or "" for Cancel.
    std::deque<std::optional<QString>> pageSetupAnswers;
    std::deque<QString> printAnswers;
    // The pages and copies each confirmed print dialog chooses, from the front;
    // none left: every page once.
    std::deque<platform::PrintChoice> printChoices;
    // How a wide layout prints, as each confirmed print dialog that offers the
    // choice sets it, from the front; none left: as the setup had it.
    std::deque<platform::WideLayout> printWide;
    // "pageSetup" and "print", in the order shown, and the settings each showed.
    QStringList printDialogsShown;
    QStringList printSettingsShown;
    // Each modal run takes the next script, which may set controls and press
    // buttons of the dialog; the dialog is hidden afterwards if the script left it open.
    std::deque<std::function<void(QWidget*)>> modalScripts;

    bool urlsOpen = true; // whether openUrl finds a program for the address
    platform::Modifiers mods;
    QDateTime clock = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0));
    qint64 tick = 1000;
    // Each look at the clock moves it on by this many milliseconds.
    qint64 tickStep = 0;
    QStringList fonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")};
    QString generalFont = QStringLiteral("DejaVu Sans");
    // Progress reports in the order they started. Each takes the front of
    // progressCancelAfter (none: it is never cancelled): k > 0 cancels once k
    // values were reported, 0 at once, -1 never.
    std::deque<ProgressShown> progresses;
    std::deque<int> progressCancelAfter;
    // Called with every value a report shows, once recorded: a test can change
    // a file there while it is being read.
    std::function<void(qint64)> onProgressValue;

    void msgBox(const QString& text) override;
    void beep() override;
    platform::DialogButton messageDialog(const platform::MessageDialogInfo& info) override;
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& defaultName,
                     const QString& filter) override;
    void runModal(QWidget* dialog) override;
    bool openUrl(const QString& url) override;
    platform::Modifiers modifiers() override { return mods; }
    QDateTime now() override { return clock; }
    qint64 ticks() override {
        const qint64 now = tick;
        tick += tickStep;
        return now;
    }
    QStringList fontFamilies() override { return fonts; }
    QString generalFontFamily() override { return generalFont; }
    bool pageSetupDialog(platform::PrinterSetup& setup) override;
    bool printDialog(platform::PrinterSetup& setup) override;
    std::unique_ptr<platform::Progress> progress(const QString& title,
                                                 const QString& cancelCaption) override;

private:
    platform::Ui* previous_;
};

} // namespace testsupport
