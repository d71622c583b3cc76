/*
 * Collects every caption a window offers to Alt and sorts each by its mnemonic letter into fine,
 * missing or repeated, listing labels without a buddy apart; describe turns the result into text
 * for a failure message. Captions are judged in one pass, menu bar titles, then buttons, then
 * labels, so the first holder of a letter keeps it.
 */
#include "tests/support/mnemonics.h"

#include "platform/widgets/mnemonic.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace testsupport {

namespace {

bool hasLetter(const QString& caption) {
    for (const QChar c : caption)
        if (c.isLetterOrNumber()) return true;
    return false;
}

} // namespace

Mnemonics mnemonicsOf(const QWidget* window, const QList<const QLabel*>& plain) {
    Mnemonics m;
    QString taken;
    // A null letter from mnemonicOf counts as missing; a letter already taken marks this later
    // caption, not the earlier one, as repeated.
    auto look = [&](const QString& caption) {
        m.captions << caption;
        const QChar c = platform::mnemonicOf(caption);
        if (c.isNull())
            m.missing << caption;
        else if (taken.contains(c))
            m.repeated << caption;
        else
            taken += c;
    };
    if (auto* main = qobject_cast<const QMainWindow*>(window); main && main->menuWidget())
        if (auto* bar = qobject_cast<const QMenuBar*>(main->menuWidget()))
            for (const QAction* a : bar->actions())
                look(a->text());
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // The menu bar's own overflow button is Qt's.
        if (qobject_cast<const QMenuBar*>(b->parentWidget())) continue;
        if (hasLetter(b->text())) look(b->text());
    }
    // A label without a buddy is not judged by its letter at all.
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        if (l->buddy())
            look(l->text());
        else if (!plain.contains(l))
            m.unlinked << l->text();
    }
    return m;
}

QString describe(const Mnemonics& m) {
    return QStringLiteral("captions: ") + m.captions.join(" | ") + QStringLiteral("\nmissing: ") +
           m.missing.join(" | ") + QStringLiteral("\nrepeated: ") + m.repeated.join(" | ") +
           QStringLiteral("\nunlinked labels: ") + m.unlinked.join(" | ");
}

} // namespace testsupport
