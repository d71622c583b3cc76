#include "entry/editedtext.h"

#include <algorithm>

namespace entry {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// What the area shows as a line break.
bool isLineBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Characters the area turns into a paragraph separator, besides U+2029
// itself: CR, LF and Qt's marks for the start and end of a frame.
bool endsParagraph(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// The length of the line end at i: two for CR LF.
qsizetype lineEndAt(const QString& s, qsizetype i) {
    return s.at(i) == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n' ? 2 : 1;
}

// The line end for a line break typed after `before`, `lfAfter` when an LF
// follows: the value's own, unless it would join a CR before it or an LF
// after it into one CR LF; then the kind beside it, or CR LF, which joins
// neither.
QStringView typedLineEnd(QStringView own, const QString& before, bool lfAfter) {
    const bool crBefore = before.endsWith(u'\r');
    const auto fits = [&](QStringView e) {
        return !(crBefore && e.startsWith(u'\n')) && !(lfAfter && e.endsWith(u'\r'));
    };
    if (fits(own)) return own;
    if (crBefore && fits(u"\r")) return u"\r";
    if (lfAfter && fits(u"\n")) return u"\n";
    return u"\r\n";
}

} // namespace

EditedText::EditedText(const QString& value, const QString& raw)
    : value_(value), loaded_(raw), lineEnd_(QStringLiteral("\n")), size_(raw.size()) {
    const auto first = std::find_if(value.begin(), value.end(), isLineEnd);
    if (first != value.end())
        lineEnd_ = value.mid(first - value.begin(), lineEndAt(value, first - value.begin()));
    // The area holds the value's characters as they are, each line end as one
    // paragraph separator. Past anything else it may have changed, the rest
    // counts as typed.
    at_.reserve(size_t(raw.size()) + 1);
    qsizetype i = 0;
    qsizetype j = 0;
    for (; j < raw.size() && i < value.size(); ++j) {
        if (raw.at(j) == value.at(i)) {
            at_.push_back(i++);
        } else if (raw.at(j) == QChar::ParagraphSeparator && endsParagraph(value.at(i))) {
            at_.push_back(i);
            i += lineEndAt(value, i);
        } else {
            break;
        }
    }
    at_.push_back(i);
    if (j > 0) initial_.push_back({false, 0, j});
    if (j < raw.size()) {
        typed_ = raw.mid(j);
        initial_.push_back({true, 0, raw.size() - j});
    }
    pieces_ = initial_;
}

size_t EditedText::split(qsizetype position) {
    qsizetype start = 0;
    for (size_t k = 0; k < pieces_.size(); ++k) {
        if (position == start) return k;
        Piece& p = pieces_[k];
        if (position < start + p.length) {
            const qsizetype head = position - start;
            const Piece rest{p.typed, p.from + head, p.length - head};
            p.length = head;
            pieces_.insert(pieces_.begin() + qsizetype(k) + 1, rest);
            return k + 1;
        }
        start += p.length;
    }
    return pieces_.size();
}

void EditedText::replace(qsizetype position, qsizetype removed, const QString& added,
                         bool undoing) {
    position = std::clamp<qsizetype>(position, 0, size_);
    removed = std::clamp<qsizetype>(removed, 0, size_ - position);
    // A report may take in more than changed (an input method's text, its
    // whole paragraph): what stayed alike at either end stays as it was.
    const QString was = rawBetween(position, position + removed);
    const qsizetype most = std::min(was.size(), added.size());
    qsizetype prefix = 0;
    while (prefix < most && was.at(prefix) == added.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix &&
           was.at(was.size() - 1 - suffix) == added.at(added.size() - 1 - suffix))
        ++suffix;
    if (prefix + suffix == was.size() && prefix + suffix == added.size()) return;
    position += prefix;
    removed -= prefix + suffix;
    const QString put = added.mid(prefix, added.size() - prefix - suffix);
    const size_t first = split(position);
    const size_t last = split(position + removed);
    std::vector<Piece> gone(pieces_.begin() + qsizetype(first), pieces_.begin() + qsizetype(last));
    const QString goneRaw = was.mid(prefix, removed);
    // An undo takes back the latest edit not yet undone: it brings back what
    // that edit took away, where it took it. Only line breaks, which the area
    // shows alike, would come back other than they were: what holds some is
    // kept.
    if (!undoing && std::any_of(goneRaw.begin(), goneRaw.end(), isLineBreak))
        taken_.push_back({position, goneRaw, gone});
    std::vector<Piece> back;
    if (undoing) {
        const auto latest = std::find_if(taken_.rbegin(), taken_.rend(), [&](const Taken& t) {
            return t.position == position && t.raw == put;
        });
        if (latest != taken_.rend()) {
            back = std::move(latest->pieces);
            taken_.erase(std::next(latest).base());
        }
    }
    if (back.empty() && !put.isEmpty()) {
        back.push_back({true, typed_.size(), put.size()});
        typed_ += put;
    }
    pieces_.erase(pieces_.begin() + qsizetype(first), pieces_.begin() + qsizetype(last));
    pieces_.insert(pieces_.begin() + qsizetype(first), back.begin(), back.end());
    size_ += put.size() - removed;
    // Pieces that follow each other where they come from become one again.
    size_t k = first > 0 ? first - 1 : 0;
    size_t end = std::min(first + back.size() + 1, pieces_.size());
    while (k + 1 < end) {
        Piece& a = pieces_[k];
        const Piece& b = pieces_[k + 1];
        if (a.typed == b.typed && a.from + a.length == b.from) {
            a.length += b.length;
            pieces_.erase(pieces_.begin() + qsizetype(k) + 1);
            --end;
        } else {
            ++k;
        }
    }
}

void EditedText::update(const QString& raw) {
    replace(0, size_, raw);
}

QStringView EditedText::rawOf(const Piece& piece) const {
    return QStringView(piece.typed ? typed_ : loaded_).mid(piece.from, piece.length);
}

QString EditedText::rawOf(const std::vector<Piece>& pieces) const {
    QString raw;
    for (const Piece& p : pieces)
        raw += rawOf(p);
    return raw;
}

QString EditedText::raw() const {
    return rawOf(pieces_);
}

QString EditedText::rawBetween(qsizetype from, qsizetype to) const {
    QString raw;
    qsizetype start = 0;
    for (const Piece& p : pieces_) {
        if (start >= to) break;
        const qsizetype a = std::max(from, start);
        const qsizetype b = std::min(to, start + p.length);
        if (a < b) raw += rawOf(p).mid(a - start, b - a);
        start += p.length;
    }
    return raw;
}

QStringView EditedText::valueOf(const Piece& piece) const {
    const qsizetype from = at_[size_t(piece.from)];
    return QStringView(value_).mid(from, at_[size_t(piece.from + piece.length)] - from);
}

bool EditedText::startsWithLf(size_t piece) const {
    return piece < pieces_.size() && !pieces_[piece].typed &&
           valueOf(pieces_[piece]).startsWith(u'\n');
}

QString EditedText::value() const {
    // The area holds what it was filled with, however it came back to it.
    if (pieces_ == initial_ || (size_ == loaded_.size() && raw() == loaded_)) return value_;
    QString out;
    out.reserve(size_ + size_ / 8);
    for (size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& p = pieces_[k];
        if (!p.typed) {
            QStringView v = valueOf(p);
            // An LF an edit brought right after the CR of another line end.
            if (v.startsWith(u'\n') && out.endsWith(u'\r')) {
                out += u'\r';
                v = v.mid(1);
            }
            out += v;
            continue;
        }
        const QStringView t = rawOf(p);
        for (qsizetype j = 0; j < t.size(); ++j) {
            const QChar c = t.at(j);
            if (isLineBreak(c))
                out += typedLineEnd(lineEnd_, out, j + 1 == t.size() && startsWithLf(k + 1));
            else
                out += c;
        }
    }
    return out;
}

bool EditedText::edited() const {
    return pieces_ != initial_ && value() != value_;
}

} // namespace entry
