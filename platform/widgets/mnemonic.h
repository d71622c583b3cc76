#pragma once
// Alt mnemonics: the '&' before a letter of a caption, which Alt with that
// letter presses (a button) or follows to its field (a label with a buddy).
// Captions written in the code carry their '&'; these helpers serve captions
// made at run time (menu titles, field names, the desktop's message boxes).

#include <QString>

namespace platform {

// The caption with a mnemonic on its first letter or digit that `taken` does
// not hold (compared case-folded); `taken` then holds it too. An '&' of the
// caption is doubled first, so it shows as itself. Without a free letter the
// caption gets no mnemonic.
QString withMnemonic(const QString& caption, QString& taken);

// The same with no letter taken yet.
inline QString withMnemonic(const QString& caption) {
    QString taken;
    return withMnemonic(caption, taken);
}

// The letter a caption's mnemonic marks, case-folded; null when it has none.
QChar mnemonicOf(const QString& caption);

// The caption as it reads on screen: the marks gone, "&&" one '&'.
QString withoutMnemonic(const QString& caption);

} // namespace platform
