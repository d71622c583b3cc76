#pragma once
// The Alt mnemonics of a window, as a person pressing Alt meets them: every
// button with a caption, and every label that leads to a field, of all its
// pages, shown or not.

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace testsupport {

struct Mnemonics {
    QStringList captions; // every caption looked at, with its '&'
    QStringList missing;  // captions without a mnemonic
    QStringList repeated; // captions whose letter an earlier one (or the menu bar) has
    QStringList unlinked; // labels that lead nowhere and are not among the plain ones
    bool clean() const { return missing.isEmpty() && repeated.isEmpty() && unlinked.isEmpty(); }
};

// Buttons whose caption holds no letter or digit ("+", "|<", a bare check
// box) have nothing to mark and are passed over. A label is looked at through
// its buddy; one without is a field label that lacks it, unless it is one of
// `plain` (a message, a status line). The titles of a main window's menu bar
// take their letters first.
Mnemonics mnemonicsOf(const QWidget* window, const QList<const QLabel*>& plain = {});

// For a failed expectation: what was wrong.
QString describe(const Mnemonics& m);

} // namespace testsupport
