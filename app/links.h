#pragma once
// The addresses the program opens: its help pages, which it carries inside
// itself, and the support mail address.

#include <QString>

namespace applinks {

// The support address shown and opened by the About window.
QString supportMail();

// Writes the pages shipped with the program ("home", "faq", "reference") into
// the user's cache folder and returns the file URL of the one asked for, or an
// empty text when the pages could not be written.
QString helpPageUrl(const QString& page);

// Opens a shipped page; tells the user when it could not be prepared.
void openHelpPage(const QString& page);

} // namespace applinks

// The resources compiled into the program (the About sound, the icon, the help
// pages) live in a static library: this pulls them in before first use.
void ensureAppResources();
