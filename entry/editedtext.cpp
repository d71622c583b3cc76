#include "entry/editedtext.h"

#include <algorithm>

namespace entry {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The length of the line end at i: two for CR LF.
qsizetype lineEndAt(const QString& s, qsizetype i) {
    return s.at(i) == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n' ? 2 : 1;
}

} // namespace

EditedText::EditedText(const QString& value, const QString& raw)
    : value_(value), loaded_(raw), raw_(raw), origin_(size_t(raw.size()), -1),
      lineEnd_(QStringLiteral("\n")) {
    const auto first = std::find_if(value.begin(), value.end(), isLineEnd);
    if (first != value.end())
        lineEnd_ = value.mid(first - value.begin(), lineEndAt(value, first - value.begin()));
    // The area holds the value's characters as they are, each line end as one
    // paragraph separator. Past anything else it may have changed, the rest
    // counts as typed.
    qsizetype i = 0;
    for (qsizetype j = 0; j < raw.size() && i < value.size(); ++j) {
        if (raw.at(j) == value.at(i)) {
            origin_[size_t(j)] = i++;
        } else if (raw.at(j) == QChar::ParagraphSeparator) {
            origin_[size_t(j)] = i;
            i += lineEndAt(value, i);
        } else {
            break;
        }
    }
}

void EditedText::update(const QString& raw) {
    // One edit, or several taken together, changes one stretch of the text.
    const qsizetype most = std::min(raw_.size(), raw.size());
    qsizetype prefix = 0;
    while (prefix < most && raw_.at(prefix) == raw.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix &&
           raw_.at(raw_.size() - 1 - suffix) == raw.at(raw.size() - 1 - suffix))
        ++suffix;
    const auto from = origin_.begin() + prefix;
    origin_.erase(from, origin_.end() - suffix);
    origin_.insert(origin_.begin() + prefix, size_t(raw.size() - suffix - prefix), -1);
    raw_ = raw;
}

QString EditedText::value() const {
    if (!edited()) return value_;
    QString out;
    out.reserve(raw_.size() + raw_.size() / 8);
    for (qsizetype j = 0; j < raw_.size(); ++j) {
        const QChar c = raw_.at(j);
        const qsizetype at = origin_[size_t(j)];
        if (at >= 0)
            out += c == QChar::ParagraphSeparator
                       ? QStringView(value_).mid(at, lineEndAt(value_, at))
                       : QStringView(value_).mid(at, 1);
        else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += lineEnd_;
        else
            out += c;
    }
    return out;
}

} // namespace entry
