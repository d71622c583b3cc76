#pragma once
// A document's page settings as the print commands, the preview and the
// designer work with them, and the page-setup dialog that changes them.

#include <QString>

#include <optional>

namespace platform {
class QtPrinterSetup;
}

// Puts the page settings into the setup: those the text describes, or the
// default page (printing::defaultPage) while there are none or they cannot
// be read, for a printer that has gone, say.
void loadPageSettings(platform::QtPrinterSetup& setup, const QString& settings);

// The page-setup dialog, opened on the page settings given (as
// loadPageSettings reads them). OK gives the settings it confirmed, with the
// wide-layout choice the given ones had; Cancel gives nothing.
std::optional<QString> choosePageSettings(const QString& settings);
