/*
 * Fills a printer setup from stored page settings and runs the page-setup dialog over it, giving
 * back new settings only when confirmed.
 */
#include "ui/printing/pagesetup.h"

#include "platform/core/ui.h"
#include "platform/widgets/printersetup.h"
#include "printing/printout.h"

#include <QPrinter>

void loadPageSettings(platform::QtPrinterSetup& setup, const QString& settings) {
    // An empty string is never parsed.
    if (settings.isEmpty() || !setup.setSettingsString(settings))
        setup.printer().setPageLayout(printing::defaultPage());
}

std::optional<QString> choosePageSettings(const QString& settings) {
    platform::QtPrinterSetup setup;
    loadPageSettings(setup, settings);
    if (!platform::ui().pageSetupDialog(setup)) return std::nullopt;
    return setup.settingsString();
}
