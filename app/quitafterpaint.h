#pragma once
// --quit-after-paint: the program opens the documents named on its command
// line and quits with status 0 as soon as a document window has first painted
// its record list, or with status 1 when no document window could be shown.
// It serves to measure a start (time, peak memory) and to check one from a
// script, so nothing waits for a person: what would be shown in a box goes to
// stderr and ends the run with status 1.

#include "platform/core/ui.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QuitAfterPaint : public QObject {
    Q_OBJECT
public:
    // Removes the switch from the command line's paths; true when it was there.
    static bool takeSwitch(QStringList& paths);

    // Watches the application's paint events from now on.
    QuitAfterPaint();
    ~QuitAfterPaint() override;

    // The Ui to install for the run.
    platform::Ui& ui();

    // Called once start-up has handled the command line: without a shown
    // document window the run ends here.
    void started();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ReportingUi;
    void fail(const QString& text);
    void finish(int status);

    std::unique_ptr<ReportingUi> ui_;
    bool finished_ = false;
};
