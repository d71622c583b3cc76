#pragma once
// What the long-text editor gives back: the value it opened with, changed
// only where the user typed. Qt's text area holds every line end of a value
// (CR LF, CR, LF, U+2029) as one paragraph separator, and its plain-text
// getter also turns no-break spaces into blanks and line separators into LF.
// The area's raw text keeps everything but the kind of line end. Each edit
// made to it is followed here, the text held as pieces of the text the area
// was filled with and pieces of what was typed, so that what the user did not
// touch comes from the value as it was, byte for byte.

#include <QString>

#include <vector>

namespace entry {

class EditedText {
public:
    EditedText() = default;
    // `value` as the area was filled with it, and the area's raw text then
    // (QTextDocument::toRawText: U+2029 between its paragraphs).
    EditedText(const QString& value, const QString& raw);

    // In the area's raw text `removed` characters at `position` gave way to
    // `added`; what stayed alike at either end of the stretch counts as kept.
    // `undoing`: the area's own undo brings back what an edit took away, line
    // ends of their own kinds included.
    void replace(qsizetype position, qsizetype removed, const QString& added, bool undoing = false);
    // The area's raw text now, for when what changed is not known: the
    // stretch between what stayed alike at either end counts as replaced.
    void update(const QString& raw);
    // The area's raw text as followed here, and its length.
    QString raw() const;
    qsizetype size() const { return size_; }
    // The value with the user's edits: what was not edited stays as it was,
    // byte for byte, and all of it while the area holds the text it was
    // filled with. A line break typed is the line end the value uses first,
    // LF in a value without one. Each line break the area shows is one line
    // end: a CR never comes to stand right before an LF of another line end,
    // which would read as one CR LF; the later of the two then takes another
    // kind.
    QString value() const;
    // The value is other than the area was filled with.
    bool edited() const;

private:
    struct Piece {
        bool typed;       // from typed_, else from the raw text as filled
        qsizetype from;   // where in it the piece starts
        qsizetype length; // in characters of the raw text
        bool operator==(const Piece&) const = default;
    };
    // What an edit took away that held line breaks, and where.
    struct Taken {
        qsizetype position;
        QString raw;
        std::vector<Piece> pieces;
    };

    // The index of the piece that starts at `position`, splitting the piece
    // around it; the number of pieces for the end.
    size_t split(qsizetype position);
    QString rawOf(const std::vector<Piece>& pieces) const;
    QString rawBetween(qsizetype from, qsizetype to) const;
    QStringView rawOf(const Piece& piece) const;
    // Where a piece from the raw text as filled stands in value_.
    QStringView valueOf(const Piece& piece) const;
    bool startsWithLf(size_t piece) const;

    QString value_;
    QString loaded_;            // the raw text as filled
    std::vector<qsizetype> at_; // per character of loaded_, and one past: where it starts in value_
    QString lineEnd_;
    QString typed_; // all that was typed, one stretch after another
    std::vector<Piece> pieces_;
    std::vector<Piece> initial_; // the pieces as filled
    qsizetype size_ = 0;
    std::vector<Taken> taken_; // the latest last
};

} // namespace entry
