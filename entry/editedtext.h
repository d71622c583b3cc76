#pragma once
// What the long-text editor gives back: the value it opened with, changed
// only where the user typed. Qt's text area holds every line end of a value
// (CR LF, CR, LF, U+2029) as one paragraph separator, and its plain-text
// getter also turns no-break spaces into blanks and line separators into LF.
// The area's raw text keeps everything but the kind of line end; the edits
// made to it are followed here and laid over the value as it was.

#include <QString>

#include <vector>

namespace entry {

class EditedText {
public:
    EditedText() = default;
    // `value` as the area was filled with it, and the area's raw text then
    // (QTextDocument::toRawText: U+2029 between its paragraphs).
    EditedText(const QString& value, const QString& raw);

    // The area's raw text now; each call takes the difference to the last.
    void update(const QString& raw);
    // The value with the user's edits: what was not edited stays as it was,
    // byte for byte; a line break typed (a paragraph or line separator) is
    // the line end the value uses first, LF in a value without one.
    QString value() const;
    // The area holds other text than it was filled with.
    bool edited() const { return raw_ != loaded_; }

private:
    QString value_;
    QString loaded_; // the raw text as filled
    QString raw_;    // the raw text last seen
    // Per character of raw_: where in value_ it stands (a line end at its
    // first character), or -1 for a character the user typed.
    std::vector<qsizetype> origin_;
    QString lineEnd_;
};

} // namespace entry
