#pragma once
// The page settings a print command works with: which printer, page size,
// orientation and margins. Realised over QPrinter (platform/widgets/qtprintersetup.h);
// the model and the tests' scripted desktop see only this.

#include <QString>
#include <QtGlobal>

namespace platform {

class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;

    // The printable area in whole points (1/72 inch); its top left corner is
    // the origin of every page drawn.
    virtual qint64 printableWidth() const = 0;
    virtual qint64 printableHeight() const = 0;

    // Our own text form of the settings; setting it into a new setup gives the
    // same settings and the same text. Unreadable text, or a printer that is no
    // longer there, leaves the defaults and returns false.
    virtual QString settingsString() const = 0;
    virtual bool setSettingsString(const QString& text) = 0;

    // Sends the job into a PDF file instead of a printer.
    virtual void setPdfOutput(const QString& path) = 0;
};

} // namespace platform
