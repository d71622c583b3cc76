#pragma once
// The start of a text that a one-line view shows: a cell of a list, which
// elides what does not fit, or a line edit scrolled to its start. A very long
// value is measured and shaped only as far as it can be seen.

#include <QFontMetricsF>
#include <QString>
#include <QStringView>

namespace platform {

// The start of text, wider than `width` by a few characters, so that it looks
// the same as the whole text in a line of that width, elided or not; the whole
// text when it is no wider. Line breaks are measured as blanks, as a line edit
// shows them.
QString lineStart(QStringView text, const QFontMetricsF& metrics, qreal width);

// The same for a view that shows `lines` lines, each on its own: the starts of
// the first lines, each cut as lineStart cuts it, and of one line more.
QString linesStart(QStringView text, const QFontMetricsF& metrics, qreal width, int lines);

// Right-to-left text orders its neutral characters (blanks, punctuation,
// digits) by the strong character that follows them, so a start of such text
// must reach past it. Whether text holds right-to-left characters, and the end
// of the first character from `from` on whose direction is its own.
bool holdsRightToLeft(QStringView text);
qsizetype pastNextStrong(QStringView text, qsizetype from);

} // namespace platform
