#include "storage/document.h"

#include "model/globals.h"
#include "model/shownset.h"
#include "model/values.h"
#include "platform/core/outputfile.h"
#include "platform/core/ui.h"
#include "storage/capacity.h"
#include "storage/inputfile.h"
#include "storage/rows.h"
#include "storage/textcodec.h"
#include "storage/utf8scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);
constexpr QChar kTab = QChar(9);
constexpr QChar kNUL = QChar(0);
constexpr QChar kSOH = QChar(1);

QString endmarkerMessage(const QString& tag) {
    return QStringLiteral("ERROR: No endmarker found for ") + tag + QLatin1Char('!');
}

// A tag counts only at the start of a header line: the text's start, or
// right after a CR (or a CR LF, for headers another program rewrote).
bool atLineStart(QStringView text, qsizetype pos) {
    if (pos == 0) return true;
    const QChar before = text.at(pos - 1);
    if (before == kCR) return true;
    return before == kLF && pos >= 2 && text.at(pos - 2) == kCR;
}

// The value that starts at `start` ends at the next CR; an empty value, or one
// no CR ends, is reported (when asked) and reads as empty.
// Messages go to `messages`, or straight to the user when there is none.
QString valueAt(QStringView text, qsizetype start, const QString& tag, bool report,
                QStringList* messages) {
    const qsizetype cr = text.indexOf(kCR, start);
    if (cr > start) return text.mid(start, cr - start).toString();
    if (report) {
        if (messages)
            messages->append(endmarkerMessage(tag));
        else
            platform::ui().msgBox(endmarkerMessage(tag));
    }
    return QString();
}

// Position right after the first line-start occurrence of tag, or -1.
qsizetype findTagLinear(QStringView text, const QString& tag) {
    if (tag.isEmpty()) return -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype pos = text.indexOf(tag, from, Qt::CaseInsensitive);
        if (pos < 0) return -1;
        if (atLineStart(text, pos)) return pos + tag.size();
        from = pos + 1;
    }
}

// The line-start tags of a header that a reader asks for, found in one pass,
// so that a header with many field or layout lines is not searched once per
// line. The numbered tags "<w.fieldK>" and "<w.layoutK>" are kept by number,
// the other wanted tags by name; both give the same answers as findTagLinear.
// The same pass finds the lines that hold a NUL where none belongs.
class HeaderIndex {
public:
    HeaderIndex(QStringView text, QStringList& messages, const QStringList& wanted)
        : text_(text), messages_(messages) {
        for (const QString& tag : wanted)
            after_.insert(tag.toCaseFolded(), -1);
        // No header holds more numbered lines than lines.
        const qsizetype lines = text.count(kCR) + 1;
        const qsizetype n = text.size();
        qsizetype start = 0;
        for (qsizetype line = 1; start < n; ++line) {
            qsizetype end = text.indexOf(kCR, start);
            if (end < 0) end = n;
            qsizetype tagStart = start;
            // After a CR LF line end the line proper begins after the LF.
            if (start > 0 && text.at(start) == kLF) ++tagStart;
            QStringView tag;
            if (tagStart < end && text.at(tagStart) == u'<') {
                const qsizetype gt = text.mid(tagStart, end - tagStart).indexOf(u'>');
                if (gt >= 0) {
                    tag = text.mid(tagStart, gt + 1);
                    note(tag, tagStart + gt + 1, lines);
                }
            }
            noteZeros(text.mid(start, end - start), tag, line);
            start = end + 1;
        }
    }

    // The header lines that hold a NUL where the writer never puts one (it
    // puts them only in layout lines), each named by its tag or, when the tag
    // itself is damaged, by its number; and how many NULs they hold.
    const QStringList& linesWithZeros() const { return zeroLines_; }
    qint64 zeros() const { return zeros_; }
    // Whether a tag that was looked up had no value or no end marker.
    bool missingEnd() const { return missingEnd_; }

    QString value(const QString& tag, bool report = true) const {
        qsizetype start = -1;
        const auto known = after_.constFind(tag.toCaseFolded());
        if (known != after_.cend())
            start = known.value();
        else
            start = findTagLinear(text_, tag);
        if (start < 0) return QString();
        QString v = valueAt(text_, start, tag, report, &messages_);
        if (report && v.isEmpty()) missingEnd_ = true;
        return v;
    }
    // The values of "<w.fieldK>" and "<w.layoutK>".
    QString field(qint64 k) const { return numbered(fields_, k, QStringLiteral("<w.field")); }
    QString layout(qint64 k) const { return numbered(layouts_, k, QStringLiteral("<w.layout")); }
    // Whether field(k) has a value, without making it.
    bool hasField(qint64 k) const {
        if (k < 1 || k > qint64(fields_.size()) || fields_[size_t(k - 1)] < 0) return false;
        const qsizetype start = fields_[size_t(k - 1)];
        return text_.indexOf(kCR, start) > start;
    }

    qint64 number(const QString& tag) const { return zvalues::leadingInteger(value(tag)); }

private:
    QStringView text_;
    QStringList& messages_;
    QHash<QString, qsizetype> after_;
    std::vector<qsizetype> fields_, layouts_; // [k - 1]: after the tag, -1 when absent
    QStringList zeroLines_;
    qint64 zeros_ = 0;
    mutable bool missingEnd_ = false;

    void noteZeros(QStringView line, QStringView tag, qsizetype number) {
        const qsizetype zeros = line.count(kNUL);
        if (zeros == 0) return;
        const bool tagWhole = !tag.isEmpty() && !tag.contains(kNUL);
        // A layout's text form separates its parts with NULs.
        if (tagWhole && tagNumber(tag, u"<w.layout") > 0) return;
        zeros_ += zeros;
        zeroLines_.append(tagWhole ? tag.toString()
                                   : QStringLiteral("line ") + QString::number(number));
    }

    // Only the first line of a tag counts.
    void note(QStringView tag, qsizetype after, qsizetype lines) {
        if (numberedTag(tag, u"<w.field", fields_, after, lines)) return;
        if (numberedTag(tag, u"<w.layout", layouts_, after, lines)) return;
        const auto it = after_.find(tag.toString().toCaseFolded());
        if (it != after_.end() && it.value() < 0) it.value() = after;
    }

    // A tag of prefix and a number as QString::number writes it (no sign, no
    // leading zero). Letter case of the prefix is ignored; no other character
    // folds into one of its letters.
    static bool numberedTag(QStringView tag, QStringView prefix, std::vector<qsizetype>& at,
                            qsizetype after, qsizetype lines) {
        const qint64 k = tagNumber(tag, prefix);
        if (k < 1) return false;
        if (k > lines) return true; // never reached: fields end at the first gap
        if (qsizetype(at.size()) < k) at.resize(size_t(k), -1);
        if (at[size_t(k - 1)] < 0) at[size_t(k - 1)] = after;
        return true;
    }

    // The number of a tag of prefix and a number, 0 for any other tag.
    static qint64 tagNumber(QStringView tag, QStringView prefix) {
        if (!tag.startsWith(prefix, Qt::CaseInsensitive)) return 0;
        const QStringView digits = tag.sliced(prefix.size()).chopped(1);
        if (digits.isEmpty() || digits.size() > 18 || digits.front() == u'0') return 0;
        qint64 k = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') return 0;
            k = k * 10 + (c.unicode() - u'0');
        }
        return k;
    }

    QString numbered(const std::vector<qsizetype>& at, qint64 k, const QString& prefix) const {
        if (k < 1 || k > qint64(at.size()) || at[size_t(k - 1)] < 0) return QString();
        // As valueAt, with the tag spelled out only for the message.
        const qsizetype start = at[size_t(k - 1)];
        const qsizetype cr = text_.indexOf(kCR, start);
        if (cr > start) return text_.mid(start, cr - start).toString();
        messages_.append(endmarkerMessage(prefix + QString::number(k) + u'>'));
        missingEnd_ = true;
        return QString();
    }
};

// The tags of a version 0.6 header besides the numbered field and layout lines.
const QStringList kHeaderTags = {QStringLiteral("<w.top>"),
                                 QStringLiteral("<w.left>"),
                                 QStringLiteral("<w.width>"),
                                 QStringLiteral("<w.height>"),
                                 QStringLiteral("<w.currLay>"),
                                 QStringLiteral("<wInput.top>"),
                                 QStringLiteral("<wInput.left>"),
                                 QStringLiteral("<wInput.width>"),
                                 QStringLiteral("<wInput.height>"),
                                 QStringLiteral("<wLayouter.top>"),
                                 QStringLiteral("<wLayouter.left>"),
                                 QStringLiteral("<wLayouter.width>"),
                                 QStringLiteral("<wLayouter.height>"),
                                 QStringLiteral("<w.LiBoWidths>")};

qint64 clampGeometry(qint64 v) {
    return std::clamp<qint64>(v, 0, storage::kMaxGeometry);
}

storage::Geometry readGeometry(const HeaderIndex& h, const QString& prefix) {
    storage::Geometry g;
    g.top = clampGeometry(h.number(prefix + QStringLiteral(".top>")));
    g.left = clampGeometry(h.number(prefix + QStringLiteral(".left>")));
    g.width = clampGeometry(h.number(prefix + QStringLiteral(".width>")));
    g.height = clampGeometry(h.number(prefix + QStringLiteral(".height>")));
    return g;
}

// A code of no known type reads as Text.
qint64 typeCode(QStringView text) {
    const qint64 t = zvalues::leadingInteger(text);
    return t >= typeCodeOf(FieldType::Text) && t <= typeCodeOf(FieldType::Boolean)
               ? t
               : typeCodeOf(FieldType::Text);
}

bool popupFlag(QStringView text) {
    return zvalues::leadingNumber(text) != 0;
}

// Whether a layout's text form is as the writer makes it: its name and six
// numbers, each followed by a Tab, then its objects of 5, 8 or 9 values, each
// part ended by a NUL. A NUL that damage put there cuts a part in two.
bool layoutIsWhole(QStringView text) {
    if (!text.endsWith(kNUL)) return false;
    bool head = true;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf(kNUL, from);
        const QStringView part = text.sliced(from, end - from);
        const qsizetype tabs = part.count(kTab);
        if (head ? tabs != 7 || !part.endsWith(kTab) : tabs != 4 && tabs != 7 && tabs != 8)
            return false;
        head = false;
        from = end + 1;
    }
    return true;
}

// The layouts that could not be read whole, by number and name.
struct DamagedLayouts {
    qint64 count = 0;
    qint64 first = 0;
    QString firstName;

    void check(qint64 number, const Layout& l, QStringView text) {
        if (layoutIsWhole(text) || count++ > 0) return;
        first = number;
        firstName = l.name;
    }
};

std::shared_ptr<Layout> readLayout(const ZelvobaseRef& base, const QString& text) {
    auto l = std::make_shared<Layout>();
    l->base = base;
    l->StringToLayout(text);
    l->update();
    const qint64 m = storage::kMaxGeometry;
    l->headheight = std::clamp<qint64>(l->headheight, 0, m);
    l->detailheight = std::clamp<qint64>(l->detailheight, 0, m);
    l->footheight = std::clamp<qint64>(l->footheight, 0, m);
    l->width = std::clamp<qint64>(l->width, 0, m);
    l->overlapW = std::clamp<qint64>(l->overlapW, -m, m);
    l->overlapH = std::clamp<qint64>(l->overlapH, -m, m);
    return l;
}

// Every piece of text cut at sep except the one after the last sep.
template <class F> void forEachTerminated(QStringView text, QChar sep, F&& f) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0) return;
        f(text.mid(from, at - from));
        from = at + 1;
    }
}

// Piece i (0-based) of text or bytes cut at sep; empty when there are fewer pieces.
template <class View, class Sep> View piece(View text, Sep sep, qsizetype i) {
    qsizetype from = 0;
    for (qsizetype k = 0; k < i; ++k) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0) return View();
        from = at + 1;
    }
    const qsizetype at = text.indexOf(sep, from);
    return at < 0 ? text.sliced(from) : text.sliced(from, at - from);
}

// The bytes of a version 0.5 document and how to read them. Tab, NUL, CR and
// SOH are single bytes that stand for themselves in both encodings, so the
// file is cut into its parts and rows before anything is decoded.
struct Source {
    QByteArrayView bytes;
    storage::Encoding encoding;

    // Piece i (0-based) of the bytes cut at sep; empty when there are fewer.
    QByteArrayView piece(char sep, qsizetype i) const { return ::piece(bytes, sep, i); }
    // A part inside the file (not at its start) as text.
    QString text(QByteArrayView part) const {
        storage::PieceDecoder d(encoding);
        return d.decode(part).toString();
    }
};

// The file's first part as text: decoded as the start of the file, so a
// byte order mark before the magic is skipped (another program may have put
// it there). Bytes that are not UTF-8 become U+FFFD, as in the rest.
QString leadingText(QByteArrayView part, storage::Encoding encoding) {
    if (encoding == storage::Encoding::MacRoman) return storage::decodeMacRoman(part.toByteArray());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder.decode(part);
}

// Makes a record of every row that rowEnd terminates in body (the rest after
// the last one is no row), values cut at the database's field delimiter, and
// counts the rows of fewer than `named` values in shortRows.
// False when such a rest is there: the file ends inside a record.
bool makeRecords(const Source& src, QByteArrayView body, QChar rowEnd, const ZelvobaseRef& base,
                 qint64 named, storage::detail::ShortRows& shortRows) {
    const QString& fd = base->fieldDelim;
    auto row = [&](QStringView line) {
        // A database without fields writes an empty row per record.
        if (line.isEmpty() && base->fieldName.count() == 0)
            base->addRecord(newRecord());
        else
            base->makeRecord(line, QStringView(fd));
        if (line.count(fd) + 1 < named && shortRows.count++ == 0)
            shortRows.first = base->record.count();
    };
    if (rowEnd.unicode() >= 0x80) {
        // Not a byte of its own: cut the decoded text.
        const QString text = src.text(body);
        forEachTerminated(text, rowEnd, row);
        return text.isEmpty() || text.endsWith(rowEnd);
    }
    const char end = char(rowEnd.unicode());
    storage::PieceDecoder decoder(src.encoding);
    constexpr qsizetype kBlock = qsizetype(1) << 16;
    qsizetype from = 0;
    const qsizetype n = body.size();
    while (from < n) {
        // A block of whole rows: up to its last row end, or a row longer than
        // a block alone.
        const qsizetype to = std::min(from + kBlock, n);
        qsizetype cut = body.sliced(from, to - from).lastIndexOf(end);
        cut = cut >= 0 ? from + cut : body.indexOf(end, to);
        if (cut < 0) break;
        const QByteArrayView block = body.sliced(from, cut + 1 - from);
        forEachTerminated(decoder.decode(block), rowEnd, row);
        from = cut + 1;
    }
    return from >= n;
}

// Said when a file ends before its last record does: a copy or a download cut short.
QString cutShortMessage(const QString& fileName, qint64 records) {
    return QStringLiteral("The file ") + fileName +
           QStringLiteral(" ends inside a record; it may have been cut short. ") +
           (records == 1 ? QStringLiteral("1 record was read.")
                         : QString::number(records) + QStringLiteral(" records were read."));
}

// The start of the messages on damage that Save must not write over unasked.
QString damagedFile(const QString& fileName) {
    return QStringLiteral("The file ") + fileName + QStringLiteral(" is damaged: ");
}

// Said when records hold fewer values than the fields: the writer gives each
// record one value per field, so a NUL that damage put into a record split it.
QString shortRecordsMessage(const QString& fileName, const storage::detail::ShortRows& rows) {
    const QString record = QStringLiteral("record ") + QString::number(rows.first);
    return damagedFile(fileName) +
           (rows.count == 1 ? record + QStringLiteral(" holds")
                            : record + QStringLiteral(" and ") + QString::number(rows.count - 1) +
                                  (rows.count == 2 ? QStringLiteral(" other hold")
                                                   : QStringLiteral(" others hold"))) +
           QStringLiteral(" fewer values than the document has fields. ") +
           (rows.count == 1 ? QStringLiteral("Its") : QStringLiteral("Their")) +
           QStringLiteral(" missing values were left empty.");
}

// Said when header lines hold a NUL, which the writer puts only into layout lines.
QString zerosInHeaderMessage(const QString& fileName, const QStringList& lines, qint64 zeros) {
    QString where = lines.value(0);
    if (lines.size() == 2) where += QStringLiteral(" and 1 other line");
    if (lines.size() > 2)
        where += QStringLiteral(" and ") + QString::number(lines.size() - 1) +
                 QStringLiteral(" other lines");
    return damagedFile(fileName) + QStringLiteral("its header holds ") +
           (zeros == 1 ? QStringLiteral("a zero byte") : QStringLiteral("zero bytes")) +
           QStringLiteral(" in ") + where + QLatin1Char('.');
}

QString damagedLayoutsMessage(const QString& fileName, const DamagedLayouts& d) {
    QString which = QStringLiteral("layout ") + QString::number(d.first) +
                    QStringLiteral(" (\u201C") + d.firstName + QStringLiteral("\u201D)");
    if (d.count == 2) which += QStringLiteral(" and 1 other");
    if (d.count > 2)
        which += QStringLiteral(" and ") + QString::number(d.count - 1) + QStringLiteral(" others");
    return damagedFile(fileName) + which + QStringLiteral(" could not be read whole.");
}

// Said when a file ends before the SOH that closes its header.
QString cutInHeaderMessage(const QString& fileName) {
    return QStringLiteral("The file ") + fileName +
           QStringLiteral(" ends inside its header; it was cut short. Nothing was read.");
}

// Said when the records hold more values than the header names fields: the
// fields makeRecord added for them carry made-up names that a save would keep.
QString unnamedFieldsMessage(const QString& fileName, qint64 named, qint64 fields) {
    auto count = [](qint64 n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    auto name = [](qint64 k) {
        return QStringLiteral("\u201Cfield ") + QString::number(k) + QStringLiteral("\u201D");
    };
    const qint64 added = fields - named;
    return QStringLiteral("The header of the file ") + fileName + QStringLiteral(" names ") +
           (named == 0 ? QStringLiteral("no field") : count(named, "field", "fields")) +
           QStringLiteral(", but its records hold up to ") + count(fields, "value", "values") +
           QStringLiteral(". ") +
           (added == 1 ? QStringLiteral("The field without a name was named ") + name(fields)
                       : QStringLiteral("The ") + QString::number(added) +
                             QStringLiteral(" fields without a name were named ") +
                             name(named + 1) + QStringLiteral(" to ") + name(fields)) +
           QStringLiteral("; you can rename ") +
           (added == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
           QStringLiteral(" on the Settings page.");
}

// What the records of a file said of it, in r: fields named for values the
// header has no name for, records of fewer values than fields, a file cut
// short. Each of them is damage.
void reportRecords(const QString& fileName, qint64 named, qint64 fields,
                   const storage::detail::ShortRows& shortRows, bool whole, qint64 records,
                   storage::ReadResult& r) {
    if (fields > named) r.messages.append(unnamedFieldsMessage(fileName, named, fields));
    if (shortRows.count > 0) r.messages.append(shortRecordsMessage(fileName, shortRows));
    if (!whole) r.messages.append(cutShortMessage(fileName, records));
    if (fields > named || shortRows.count > 0 || !whole) r.damaged = true;
}

// Makes the records as makeRecords does and says, in r, what became of them.
void readRecords(const Source& src, QByteArrayView body, QChar rowEnd, const ZelvobaseRef& base,
                 const QString& fileName, storage::ReadResult& r) {
    const qint64 named = base->fieldName.count();
    storage::detail::ShortRows shortRows;
    const bool whole = makeRecords(src, body, rowEnd, base, named, shortRows);
    reportRecords(fileName, named, base->fieldName.count(), shortRows, whole, base->record.count(),
                  r);
}

// False, with the refusal in r, when the header's fields and the body's rows
// would make a database too large to hold.
bool fitsInMemory(const Source& src, Zelvobase& base, qint64 headerFields, QByteArrayView body,
                  QChar rowEnd, QChar sep, storage::ReadResult& r) {
    const qint64 fields = std::max(headerFields, base.fieldName.count());
    storage::DatabaseSize size;
    if (rowEnd.unicode() < 0x80 && sep.unicode() < 0x80) {
        size = storage::sizeAfterRows(fields, base.record.count(), body, char(rowEnd.unicode()),
                                      char(sep.unicode()));
    } else {
        size = storage::sizeAfterRows(fields, base.record.count(), src.text(body), rowEnd, sep);
    }
    if (!size.tooLarge()) {
        // The lists grow once, to their final size.
        base.record.reserve(size.records);
        base.sel.reserve(size.records);
        return true;
    }
    r.refusal = storage::tooLargeMessage(size);
    return false;
}

// Which encoding the bytes are read in, with the notes for the user. This
// program writes only UTF-8. Bytes that are not UTF-8 anywhere are an older
// Mac file; a file that holds UTF-8 letters is UTF-8 with a few damaged
// bytes, and only those are replaced: read as Mac Roman, every letter would be
// garbled and a save would keep it so.
storage::Encoding chooseEncoding(bool alt, qint64 invalidUtf8, bool multiByte,
                                 const QString& fileName, storage::ReadResult& r) {
    const bool macRoman = alt || (invalidUtf8 > 0 && !multiByte);
    if (macRoman)
        r.messages.append(QStringLiteral("Opening file as 'MacRoman'"));
    else if (invalidUtf8 > 0)
        r.messages.append(storage::replacedInDocumentMessage(fileName, invalidUtf8));
    r.macRoman = macRoman;
    return macRoman ? storage::Encoding::MacRoman : storage::Encoding::Utf8;
}

// Version 0.6 from a source of bytes: the header is read whole, the body in
// pieces of whole rows on several threads. False with the refusal in r when
// the file would make a database too large to hold; false with readFailed set
// when its bytes could not be read, and false with r.canceled set when
// progress stopped the reading; in these two cases `base` is as it was.
// progress hears of the body twice: once as it is surveyed, once as it is made
// into records.
bool readVersion6(const storage::detail::ByteSource& src, const QString& fileName,
                  const ZelvobaseRef& base, bool alt, const storage::detail::ReadTuning& tuning,
                  const storage::ProgressFn& progress, storage::ReadResult& r, bool& readFailed) {
    // The header: everything before the first SOH.
    QByteArray header;
    qint64 soh = -1;
    {
        QByteArray buffer;
        QByteArrayView block;
        for (qint64 at = 0; at < src.size() && soh < 0; at += block.size()) {
            if (!src.read(at, 64 << 10, buffer, block)) {
                readFailed = true;
                return false;
            }
            const qsizetype k = block.indexOf('\1');
            header.append(k < 0 ? block : block.first(k));
            if (k >= 0) soh = at + k;
        }
    }
    // The writer always ends the header with SOH: a file without one was cut
    // short inside its header, and whatever it holds would open as a
    // database without its records.
    if (soh < 0) {
        if (alt) r.messages.append(QStringLiteral("Opening file as 'MacRoman'"));
        r.refusal = cutInHeaderMessage(fileName);
        return false;
    }
    const qint64 bodyFrom = soh + 1;
    namespace detail = storage::detail;
    const std::vector<detail::Piece> pieces = detail::pieces(src, bodyFrom, src.size(), tuning);
    detail::SharedProgress shared(progress, 2 * (src.size() - bodyFrom));
    const detail::Survey survey = detail::survey(src, pieces, !alt, tuning, shared);
    if (shared.stopped()) {
        r = storage::ReadResult();
        r.canceled = true;
        return false;
    }
    if (survey.readFailed) {
        readFailed = true;
        return false;
    }

    qint64 invalid = survey.invalidUtf8;
    bool multiByte = survey.multiByte;
    if (!alt && !header.isValidUtf8()) {
        const storage::Utf8Scan scan = storage::scanUtf8(header);
        invalid += scan.invalidBytes;
        multiByte = multiByte || scan.multiByte;
    } else if (!alt && !storage::detail::isAscii(header)) {
        multiByte = true;
    }
    const storage::Encoding encoding = chooseEncoding(alt, invalid, multiByte, fileName, r);
    const QString text = leadingText(header, encoding);
    header = QByteArray();
    const HeaderIndex h(text, r.messages, kHeaderTags);
    if (!h.linesWithZeros().isEmpty()) {
        r.messages.append(zerosInHeaderMessage(fileName, h.linesWithZeros(), h.zeros()));
        r.damaged = true;
    }

    qint64 headerFields = 0;
    while (h.hasField(headerFields + 1))
        ++headerFields;
    qint64 rows = 0;
    for (const qint64 n : survey.rows)
        rows += n;
    const storage::DatabaseSize size{
        std::max({headerFields, base->fieldName.count(), survey.widest}),
        base->record.count() + rows};
    if (size.tooLarge()) {
        r.refusal = storage::tooLargeMessage(size);
        return false;
    }

    const QString dbname = base->dbname;
    base->dbname = fileName;

    if (!h.value(QStringLiteral("<w.top>")).isEmpty()) {
        r.window.hasWindow = true;
        r.window.window = readGeometry(h, QStringLiteral("<w"));
        r.window.currLay = h.number(QStringLiteral("<w.currLay>"));
    }
    if (!h.value(QStringLiteral("<wInput.top>")).isEmpty()) {
        r.window.hasInput = true;
        r.window.input = readGeometry(h, QStringLiteral("<wInput"));
    }
    if (!h.value(QStringLiteral("<wLayouter.top>")).isEmpty()) {
        r.window.hasLayouter = true;
        r.window.layouter = readGeometry(h, QStringLiteral("<wLayouter"));
    }

    for (qint64 k = 1;; ++k) {
        const QString text = h.field(k);
        if (text.isEmpty()) break;
        const QStringView v = text;
        base->addfield(0, piece(v, kTab, 0).toString(), typeCode(piece(v, kTab, 1)),
                       popupFlag(piece(v, kTab, 2)));
    }

    DamagedLayouts damagedLayouts;
    for (qint64 j = 1;; ++j) {
        const QString v = h.layout(j);
        if (v.isEmpty()) break;
        r.lay.append(readLayout(base, v));
        damagedLayouts.check(j, *r.lay[j], v);
    }

    // The fields that rows with more values than the header names add, named
    // as makeRecord names them; every record then gets one value per field.
    const qint64 named = base->fieldName.count();
    for (qint64 k = named + 1; k <= size.fields; ++k)
        base->addfield(0, QStringLiteral("field ") + QString::number(k), 0, false);
    const qint64 bodyEnd = survey.firstSoh < 0 ? src.size() : survey.firstSoh;
    const qsizetype had = base->record.count();
    base->record.raw().resize(size_t(had + rows) + 1);
    detail::ShortRows shortRows;
    if (!detail::makeRecords(src, pieces, bodyEnd, survey, encoding, size.fields, named,
                             base->record.raw(), had, tuning, shared, shortRows) ||
        !shared.finish()) {
        *base = Zelvobase();
        base->init();
        base->dbname = dbname;
        r = storage::ReadResult();
        r.canceled = shared.stopped();
        readFailed = !r.canceled;
        return false;
    }
    base->sel.reserve(base->sel.count() + rows);
    for (qint64 i = had + 1; i <= had + rows; ++i)
        base->sel.append(i);

    if (damagedLayouts.count > 0) {
        r.messages.append(damagedLayoutsMessage(fileName, damagedLayouts));
        r.damaged = true;
    }
    // A body whose last row has no NUL: the file ends inside a record.
    QByteArray buffer;
    QByteArrayView last;
    const bool whole =
        !(bodyEnd > bodyFrom && src.read(bodyEnd - 1, 1, buffer, last) && last.front() != '\0');
    reportRecords(fileName, named, size.fields, shortRows, whole, base->record.count(), r);

    r.window.columnWidths = h.value(QStringLiteral("<w.LiBoWidths>"), false);
    if (h.missingEnd()) r.damaged = true;
    return true;
}

bool readVersion5(const Source& src, const QString& part1, const QString& fileName,
                  const ZelvobaseRef& base, storage::ReadResult& r) {
    const QByteArrayView part2 = src.piece(char(1), 1);
    const QByteArrayView part3 = src.piece(char(1), 2);

    const QChar fd = base->fieldDelim.isEmpty() ? kTab : base->fieldDelim.at(0);
    const QChar rd = base->recDelim.isEmpty() ? kNUL : base->recDelim.at(0);
    const QList<QStringView> v = QStringView(part1).split(fd);
    auto value = [&](qsizetype i) { return i <= v.size() ? v[i - 1] : QStringView(); };
    auto number = [&](qsizetype i) { return zvalues::leadingInteger(value(i)); };

    const qint64 headerFields = v.size() >= 10 ? (v.size() - 7) / 3 : 0;
    if (!fitsInMemory(src, *base, headerFields, part3, rd, fd, r)) return false;

    base->dbname = Globals::addZd(fileName);

    r.window.hasWindow = true;
    r.window.window = {clampGeometry(number(2)), clampGeometry(number(3)), clampGeometry(number(4)),
                       clampGeometry(number(5))};
    r.window.currLay = number(6);

    for (qsizetype p = 8; p + 2 <= v.size(); p += 3)
        base->addfield(0, value(p).toString(), typeCode(value(p + 1)), popupFlag(value(p + 2)));

    if (const qsizetype zeros = part1.count(kNUL); zeros > 0) {
        r.messages.append(zerosInHeaderMessage(fileName, {QStringLiteral("line 1")}, zeros));
        r.damaged = true;
    }

    const QString layouts = src.text(part2);
    DamagedLayouts damagedLayouts;
    forEachTerminated(layouts, kCR, [&](QStringView line) {
        r.lay.append(readLayout(base, line.toString()));
        damagedLayouts.check(r.lay.count(), *r.lay[r.lay.count()], line);
    });
    if (damagedLayouts.count > 0) {
        r.messages.append(damagedLayoutsMessage(fileName, damagedLayouts));
        r.damaged = true;
    }

    readRecords(src, part3, rd, base, fileName, r);
    return true;
}

enum class Magic { V6, V5, Old, Unknown };

// The first seven characters of the file, letter case ignored; a UTF-8
// byte-order mark before them is skipped (another program may have put it
// there), unless the bytes are taken as Mac Roman.
Magic checkMagic(QByteArrayView first, bool skipBom) {
    if (skipBom && first.startsWith("\xEF\xBB\xBF")) first = first.sliced(3);
    if (first.size() < 7) return Magic::Unknown;
    auto is = [&](const char* m) { return qstrnicmp(first.data(), 7, m, 7) == 0; };
    if (is("ZeDa0.6")) return Magic::V6;
    if (is("ZeDa0.5")) return Magic::V5;
    for (const char* old : {"ZEDA0.0", "ZeDa0.1", "ZeDa0.2", "ZeDa0.3", "ZeDa0.4"})
        if (is(old)) return Magic::Old;
    return Magic::Unknown;
}

char* putLatin1(char* d, const char* text) {
    while (*text)
        *d++ = *text++;
    return d;
}

// A control character of a value in tab text, where a Tab separates values and
// a line break ends the record: each of Tab, CR, LF and CR LF becomes one blank,
// so every record stays one line. p is moved past the LF of a CR LF.
template <class Char> char* putTabTextControl(char* d, char16_t c, const Char*& p, const Char* e) {
    switch (c) {
    case 13:
        if (p < e && *p == 10) ++p;
        [[fallthrough]];
    case 10:
    case 9:
        *d++ = ' ';
        break;
    default:
        *d++ = char(c);
        break;
    }
    return d;
}

// One cell as UTF-8 at d, transformed for the mode; returns the end. Room for
// six bytes per UTF-16 unit must be there ("&quot;" is the longest).
//  mode 0: Tab -> two blanks, NUL and SOH dropped (the file's separators);
//  mode 1: Tab and line breaks -> blank (putTabTextControl);
//  mode 2: & < > " escaped, then CR LF, LF and CR -> "<br>";
//  mode 3: " doubled (the caller puts the quotes around it).
template <class Char> char* putCellOf(char* d, const Char* p, const Char* const e, qint64 mode) {
    while (p < e) {
        const char16_t c = *p++;
        if (c >= 0x80) {
            if (c < 0x800) {
                *d++ = char(0xC0 | (c >> 6));
                *d++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p < e && QChar::isLowSurrogate(*p)) {
                const char32_t u = QChar::surrogateToUcs4(c, *p++);
                *d++ = char(0xF0 | (u >> 18));
                *d++ = char(0x80 | ((u >> 12) & 0x3F));
                *d++ = char(0x80 | ((u >> 6) & 0x3F));
                *d++ = char(0x80 | (u & 0x3F));
            } else {
                const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
                *d++ = char(0xE0 | (u >> 12));
                *d++ = char(0x80 | ((u >> 6) & 0x3F));
                *d++ = char(0x80 | (u & 0x3F));
            }
            continue;
        }
        if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"') {
            *d++ = char(c);
            continue;
        }
        switch (mode) {
        case storage::ModeTabText:
            d = putTabTextControl(d, c, p, e);
            break;
        case storage::ModeCsv:
            if (c == u'"') *d++ = '"';
            *d++ = char(c);
            break;
        case storage::ModeHtml:
            switch (c) {
            case u'&':
                d = putLatin1(d, "&amp;");
                break;
            case u'<':
                d = putLatin1(d, "&lt;");
                break;
            case u'>':
                d = putLatin1(d, "&gt;");
                break;
            case u'"':
                d = putLatin1(d, "&quot;");
                break;
            case 13:
                if (p < e && *p == 10) ++p;
                d = putLatin1(d, "<br>");
                break;
            case 10:
                d = putLatin1(d, "<br>");
                break;
            default:
                *d++ = char(c);
                break;
            }
            break;
        default:
            if (c == 9)
                d = putLatin1(d, "  ");
            else if (c != 0 && c != 1)
                *d++ = char(c);
            break;
        }
    }
    return d;
}

char* putCell(char* d, ValueView s, qint64 mode) {
    if (s.isLatin1()) {
        const uchar* p = reinterpret_cast<const uchar*>(s.latin1().data());
        return putCellOf(d, p, p + s.size(), mode);
    }
    const char16_t* p = s.utf16().utf16();
    return putCellOf(d, p, p + s.size(), mode);
}

// Whether a CSV value must stand in quotes: it holds the separator, a quote
// or a line break, or a Tab, which some readers take as a separator wherever
// it stands.
bool needsCsvQuotes(ValueView s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u == u',' || u == u'"' || u == 13 || u == 10 || u == 9) return true;
    }
    return false;
}

QString transformed(const QString& text, qint64 mode) {
    QByteArray out(text.size() * 6, Qt::Uninitialized);
    char* end = putCell(out.data(), ValueView(text), mode);
    return storage::decodeUtf8Piece(QByteArrayView(out.constData(), end - out.constData()));
}

void appendRow(QByteArray& out, const Zelvobase& db, qint64 n, qint64 mode) {
    const Record* rec = n >= 1 && db.record.inRange(n) ? db.record[n].get() : nullptr;
    const qint64 fields = db.fieldName.count();
    auto text = [&](qint64 i) -> ValueView {
        if (n < 1) return ValueView(db.fieldName[i]);
        if (rec) return rec->value(i);
        return ValueView();
    };
    qsizetype bound = 16;
    for (qint64 i = 1; i <= fields; ++i)
        bound += text(i).size() * 6 + 10;
    const qsizetype old = out.size();
    out.resize(old + bound);
    char* d = out.data() + old;
    if (mode == storage::ModeHtml) d = putLatin1(d, "<tr>");
    for (qint64 i = 1; i <= fields; ++i) {
        if (mode == storage::ModeHtml) {
            d = putLatin1(d, "<td>");
            d = putCell(d, text(i), mode);
            d = putLatin1(d, "</td>");
        } else if (mode == storage::ModeCsv) {
            const auto v = text(i);
            // A lone empty value in quotes: an empty line would be no record.
            const bool quoted = needsCsvQuotes(v) || (fields == 1 && v.isEmpty());
            if (quoted) *d++ = '"';
            d = putCell(d, v, mode);
            if (quoted) *d++ = '"';
        } else {
            d = putCell(d, text(i), mode);
        }
        if (i < fields) *d++ = mode == storage::ModeCsv ? ',' : '\t';
    }
    switch (mode) {
    case storage::ModeTabText:
        // LF, as the tools that read text on this system expect.
        *d++ = '\n';
        break;
    case storage::ModeCsv:
        d = putLatin1(d, "\r\n");
        break;
    case storage::ModeHtml:
        d = putLatin1(d, "</tr>\n");
        break;
    default:
        *d++ = '\0';
        break;
    }
    out.resize(d - out.constData());
}

bool put(QIODevice& stream, const QByteArray& bytes) {
    return bytes.isEmpty() || stream.write(bytes) == bytes.size();
}

} // namespace

namespace Globals {

QString getValue(const QString& text, const QString& tag) {
    const qsizetype start = findTagLinear(text, tag);
    if (start < 0) return QString();
    return valueAt(text, start, tag, true, nullptr);
}

} // namespace Globals

namespace storage {

QString oldVersionMessage() {
    return QStringLiteral(
        "This file was created by an old version of ZelvoData. Please use File->Convert to open "
        "it. You will have to recreate your Layouts. Sorry for the inconvenience.");
}

QString notZelvoDataMessage(const QString& fileName) {
    return QStringLiteral("The file ") + fileName +
           QStringLiteral(" is not a ZelvoData file or it is from a newer version. Try using "
                          "File->Convert to open it");
}

namespace {

// Reads a document from src; readFailed is set when its bytes could not be
// read, and then the result says nothing yet and `base` is as it was.
ReadResult readSource(const detail::ByteSource& src, const QString& fileName,
                      const ZelvobaseRef& base, bool macRoman, const detail::ReadTuning& tuning,
                      const ProgressFn& progress, bool& readFailed) {
    ReadResult r;
    // The magic first: whatever else a file holds, nothing more of it is read
    // when it is no document.
    QByteArray buffer;
    QByteArrayView first;
    if (!src.read(0, 16, buffer, first)) {
        readFailed = true;
        return r;
    }
    const Magic magic = checkMagic(first, !macRoman);
    if (magic == Magic::Old || magic == Magic::Unknown || !base) {
        if (macRoman) r.messages.append(QStringLiteral("Opening file as 'MacRoman'"));
        r.refusal = magic == Magic::Old ? oldVersionMessage() : notZelvoDataMessage(fileName);
        r.messages.append(r.refusal);
        return r;
    }
    bool read = false;
    if (magic == Magic::V6) {
        read = readVersion6(src, fileName, base, macRoman, tuning, progress, r, readFailed);
    } else {
        // Version 0.5 is an old, small format: its bytes are read whole.
        QByteArrayView bytes;
        if (!src.read(0, src.size(), buffer, bytes)) {
            readFailed = true;
            return r;
        }
        qint64 invalid = 0;
        bool multiByte = false;
        if (!macRoman && !bytes.isValidUtf8()) {
            const Utf8Scan scan = scanUtf8(bytes);
            invalid = scan.invalidBytes;
            multiByte = scan.multiByte;
        }
        const Source src5{bytes, chooseEncoding(macRoman, invalid, multiByte, fileName, r)};
        const QString part1 = leadingText(src5.piece(char(1), 0), src5.encoding);
        read = readVersion5(src5, part1, fileName, base, r);
    }
    if (readFailed || r.canceled) return r;
    if (!read) {
        r.messages.append(r.refusal);
        return r;
    }
    r.version = magic == Magic::V6 ? 6 : 5;
    r.ok = true;
    return r;
}

} // namespace

ReadResult readDocument(const QByteArray& bytes, const QString& fileName, const ZelvobaseRef& base,
                        bool macRoman, const ProgressFn& progress) {
    bool readFailed = false;
    return readSource(detail::ByteSource(bytes), fileName, base, macRoman, {}, progress,
                      readFailed);
}

ReadResult readDocumentFile(const QString& path, const ZelvobaseRef& base, bool macRoman,
                            const ProgressFn& progress) {
    return detail::readDocumentFile(path, base, macRoman, {}, progress);
}

ReadResult detail::readDocumentFile(const QString& path, const ZelvobaseRef& base, bool macRoman,
                                    const ReadTuning& tuning, const ProgressFn& progress) {
    ReadResult r;
    auto refuse = [&r](const QString& why) {
        r = ReadResult();
        r.refusal = why;
        r.messages.append(why);
        return r;
    };
    QFile f;
    if (const QString why = openInputFile(path, f); !why.isEmpty()) return refuse(why);
    // What the file was when it was opened: what was read is of this file.
    const FileIdentity identity = identityOf(f.handle());
    const qint64 size = sizeToRead(f);
    bool readFailed = false;
    if (size == 0) {
        // Files under /proc and /sys give no true size: read whole.
        QByteArray bytes;
        if (const QString why = readUnsizedFile(path, f, bytes); !why.isEmpty()) return refuse(why);
        if (bytes.isEmpty()) return refuse(emptyFileMessage(path));
        r = readSource(ByteSource(bytes), QFileInfo(path).fileName(), base, macRoman, tuning,
                       progress, readFailed);
    } else {
        // Read a piece at a time into buffers that are reused: neither the
        // whole file nor a mapping of it is held beside the records it makes.
        // What is added to the file meanwhile is not read.
        const ByteSource src(f.handle(), size);
        r = readSource(src, QFileInfo(path).fileName(), base, macRoman, tuning, progress,
                       readFailed);
        if (readFailed) return refuse(readFailureMessage(path, src.error()));
    }
    r.identity = identity;
    return r;
}

namespace {

// The records a Save writes, in order. With selectionOnly (the shown set has
// just been narrowed to the highlighted records) it is the shown set. Otherwise
// it is the shown set when that is a true permutation of all records (every
// record exactly once), else all records in storage order. Shown-set entries
// that name no record, and repeats, are never written.
QList<qint64> recordsToWrite(const Zelvobase& db, bool selectionOnly) {
    const qint64 n = db.record.count();
    QList<qint64> out;
    if (selectionOnly) {
        std::vector<char> seen(size_t(n) + 1, 0);
        out.reserve(db.sel.count());
        for (const qint64 s : db.sel) {
            if (s < 1 || s > n || seen[size_t(s)]) continue;
            seen[size_t(s)] = 1;
            out.append(s);
        }
        return out;
    }
    out.reserve(n);
    if (shownset::showsEveryRecordOnce(db)) {
        for (const qint64 s : db.sel)
            out.append(s);
        return out;
    }
    for (qint64 i = 1; i <= n; ++i)
        out.append(i);
    return out;
}

// Layout lines and column widths: CR -> blank, SOH dropped.
QString safeHeaderText(const QString& text) {
    QString s = text;
    s.replace(kCR, u' ');
    s.remove(kSOH);
    return s;
}

// The whole document header in mode 0: magic, window numbers, field lines,
// layout lines, and the closing SOH, as UTF-8.
QByteArray documentHeader(const Zelvobase& db, const LayoutList& lay, const WindowNumbers& w) {
    QString h;
    const QChar cr = kCR;
    auto line = [&](const char* tag, const QString& value) {
        h += QLatin1String(tag);
        h += value;
        h += cr;
    };
    auto num = [](qint64 v) { return QString::number(v); };
    h += QStringLiteral("ZeDa0.6");
    h += cr;
    line("<w.top>", num(w.window.top));
    line("<w.left>", num(w.window.left));
    line("<w.width>", num(w.window.width));
    line("<w.height>", num(w.window.height));
    line("<w.currLay>", num(w.currLay));
    line("<wInput.top>", num(w.input.top));
    line("<wInput.left>", num(w.input.left));
    line("<wInput.width>", num(w.input.width));
    line("<wInput.height>", num(w.input.height));
    line("<wLayouter.top>", num(w.layouter.top));
    line("<wLayouter.left>", num(w.layouter.left));
    line("<wLayouter.width>", num(w.layouter.width));
    line("<wLayouter.height>", num(w.layouter.height));
    // Opaque, but a NUL there would read as damage.
    line("<w.LiBoWidths>", safeHeaderText(w.columnWidths).remove(kNUL));
    for (qint64 k = 1; k <= db.fieldName.count(); ++k) {
        const qint64 type = typeCodeOf(db.typeOf(k));
        // raw(): OneList<bool>::operator[] would hand out a reference to a temporary.
        const bool pop = db.fieldPop.inRange(k) && db.fieldPop.raw()[size_t(k)];
        h += QStringLiteral("<w.field") + num(k) + u'>' + safeFieldName(db.fieldName[k]) + kTab +
             num(type) + kTab + (pop ? u'1' : u'0') + cr;
    }
    qint64 j = 0;
    for (const auto& l : lay) {
        if (!l) continue;
        h += QStringLiteral("<w.layout") + num(++j) + u'>' + safeHeaderText(l->LayoutToString()) +
             cr;
    }
    h += kSOH;
    return h.toUtf8();
}

// The HTML page head (with the database name, escaped as a cell, as title).
QByteArray htmlHead(const QString& dbname) {
    QByteArray h;
    h += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\n";
    h += "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n";
    h += "<HTML>\n";
    h += "<HEAD>\n";
    h += "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><TITLE>";
    h += transformed(dbname, ModeHtml).toUtf8();
    h += "</TITLE></HEAD>\n";
    h += "<BODY>\n";
    h += "<TABLE style=\"border-collapse:collapse;\" border=\"1\" cellpadding=\"5\">\n";
    return h;
}

QByteArray htmlTail() {
    return QByteArrayLiteral("</TABLE>\n</BODY>\n</HTML>\n");
}

} // namespace

bool save(QIODevice& stream, const Zelvobase& db, const LayoutList& lay, const WindowNumbers& w,
          qint64 mode, bool selectionOnly, bool fieldNameRow, const ProgressFn& progress) {
    if (mode != ModeTabText && mode != ModeHtml && mode != ModeCsv) mode = ModeDocument;
    // The first write that fails ends the save: a file that failed is never
    // kept, so nothing after it need be made.
    if (mode == ModeDocument && !put(stream, documentHeader(db, lay, w))) return false;
    const QList<qint64> rows = recordsToWrite(db, selectionOnly);
    if (mode == ModeHtml && !put(stream, htmlHead(db.dbname))) return false;

    // Rows are gathered into chunks: the bytes are those of one write per row.
    const qsizetype chunk = blockBytes();
    QByteArray buf;
    buf.reserve(chunk + 4096);
    const auto flush = [&](qint64 written) {
        const bool wrote = put(stream, buf);
        buf.resize(0);
        return wrote && (!progress || progress(written, rows.size()));
    };
    if (fieldNameRow) appendRow(buf, db, 0, mode);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        appendRow(buf, db, rows[i], mode);
        if (buf.size() >= chunk && !flush(i + 1)) return false;
    }
    if (!flush(rows.size())) return false;
    return mode != ModeHtml || put(stream, htmlTail());
}

bool writeRecord(QIODevice& stream, const Zelvobase& db, qint64 n, qint64 mode) {
    QByteArray row;
    appendRow(row, db, n, mode);
    return put(stream, row);
}

bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* error) {
    platform::OutputFile out(path);
    // Unbuffered: a write that the disk or the reader refused must reach
    // write() to be seen at all.
    if (!out.open(QIODevice::Unbuffered)) {
        if (error) *error = out.errorString();
        return false;
    }
    QFileDevice& f = out.device();
    const bool wrote = write(f);
    if (!wrote || f.error() != QFileDevice::NoError) {
        // A short write (the disk filled up halfway, the reader went away)
        // leaves no reason of its own.
        if (error) *error = out.writeFailure();
        out.cancel();
        return false;
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

QString safeFieldName(const QString& name) {
    QString s = transformed(name, ModeDocument);
    s.replace(kCR, u' ');
    return s;
}

QString safeValue(const QString& value) {
    auto unsafe = [](QChar c) { return c.unicode() <= 1 || c.unicode() == 9; };
    if (std::none_of(value.cbegin(), value.cend(), unsafe)) return value;
    QString s;
    s.reserve(value.size() + 8);
    for (QChar c : value) {
        if (c.unicode() == 9)
            s += QLatin1String("  ");
        else if (!unsafe(c))
            s += c;
    }
    return s;
}

} // namespace storage
