#pragma once
#include "platform/core/ui.h"

#include <QUrl>

namespace platform {

// The real desktop: Qt's dialogs, choosers, beep and URL opening.
class QtUi final : public Ui {
public:
    void msgBox(const QString& text) override;
    void beep() override;
    DialogButton messageDialog(const MessageDialogInfo& info) override;
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& defaultName,
                     const QString& filter) override;
    void runModal(QWidget* dialog) override;
    bool openUrl(const QString& url) override;
    Modifiers modifiers() override;
    QDateTime now() override;
    qint64 ticks() override;
    QStringList fontFamilies() override;
    QString generalFontFamily() override;
    bool pageSetupDialog(PrinterSetup& setup) override;
    bool printDialog(PrinterSetup& setup) override;
    // A QProgressDialog over the active window, shown when the work lasts.
    std::unique_ptr<Progress> progress(const QString& title, const QString& cancelCaption) override;

    // How long openUrl waits for the launcher to say it found no program.
    static constexpr int kLauncherWaitMs = 3000;

private:
    // The folder of the file the last chooser returned.
    QString lastFolder_;
    QString startFolder() const;
    void remember(const QString& chosen);
};

// Where a file chooser opens: the folder of the current document (a window's
// windowFilePath), else the last folder used, else the home folder. Folders
// that no longer exist are passed over.
QString chooserFolder(const QString& documentFile, const QString& lastFolder);

// The address to open for a text: a "file:" address takes the rest as a local
// path, so '#' and '?' in it stay part of the file name; others are parsed as given.
QUrl urlFromText(const QString& text);

// Text of the system's messages uses CR for a line break.
QString displayText(const QString& text);

} // namespace platform
