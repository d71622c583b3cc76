#include "layout/layout.h"

#include "model/values.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Bounds of every number read from the text form: any sum the layout code
// forms from two of them stays far from the integer range.
constexpr qint64 kMaxNumber = std::numeric_limits<qint32>::max();

QString fieldSeparator(const Zelvobase* db) {
    if (db && !db->fieldDelim.isEmpty()) return db->fieldDelim;
    return QStringLiteral("\t");
}

QString recordSeparator(const Zelvobase* db) {
    if (db && !db->recDelim.isEmpty()) return db->recDelim;
    return QString(QChar(0));
}

// Splits at sep, empty pieces included.
QList<QStringView> pieces(QStringView text, QStringView sep) {
    QList<QStringView> out;
    for (QStringView p : text.tokenize(sep))
        out.append(p);
    return out;
}

} // namespace

namespace {

bool separatorChar(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\t' || u == 0 || u == u'\r' || u == 1;
}

// The text form written straight into one buffer: the designer and its undo
// step compare the text forms of layouts of tens of thousands of objects, and
// QString's own append, a library call per piece, takes twice the time.
class TextFormWriter {
public:
    explicit TextFormWriter(qsizetype expected) { out_.resize(std::max<qsizetype>(expected, 64)); }
    void put(QStringView s) {
        room(s.size());
        std::copy(s.begin(), s.end(), out_.data() + used_);
        used_ += s.size();
    }
    void put(QChar c) {
        room(1);
        out_.data()[used_++] = c;
    }
    // A text with the separators of the text form replaced by blanks.
    void putSafe(QStringView s) {
        room(s.size());
        QChar* at = out_.data() + used_;
        for (QChar c : s)
            *at++ = separatorChar(c) ? QChar(u' ') : c;
        used_ += s.size();
    }
    void number(qint64 v) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        room(end - digits);
        QChar* at = out_.data() + used_;
        for (const char* d = digits; d < end; ++d)
            *at++ = QLatin1Char(*d);
        used_ += end - digits;
    }
    QString take() {
        out_.truncate(used_);
        return std::move(out_);
    }

private:
    void room(qsizetype n) {
        if (out_.size() - used_ < n) out_.resize(std::max(2 * out_.size(), used_ + n));
    }
    QString out_;
    qsizetype used_ = 0;
};

} // namespace

QString layoutSafeText(const QString& text) {
    // Most texts are safe as they are: those are shared, not copied.
    if (std::none_of(text.cbegin(), text.cend(), separatorChar)) return text;
    QString out = text;
    std::replace_if(out.begin(), out.end(), separatorChar, QChar(u' '));
    return out;
}

qint64 layoutNumber(QStringView value) {
    return std::clamp(zvalues::leadingInteger(value), -kMaxNumber, kMaxNumber);
}

void Layout::initEmpty(const ZelvobaseRef& database) {
    base = database;
    name = QStringLiteral("Untitled");
    headheight = 0;
    detailheight = 50;
    footheight = 0;
    width = 550;
}

void Layout::initStandard(const ZelvobaseRef& database, const OneList<qint64>& widths) {
    initEmpty(database);
    headheight = 25;
    detailheight = 25;
    lo.clear();

    const qint64 fields = base ? base->fieldName.count() : 0;
    qint64 colWidth = 0;
    // Each pair goes right of everything placed before it. Folding in only the
    // objects added since the last pair gives the same place as walking all of
    // them again, without the cost growing with the square of the fields.
    qint64 left = 1;
    auto pastRightEdge = [&left](const LayoutObject& o) {
        if (left < o.x + o.w) left = o.x + o.w + 1;
    };
    for (qint64 i = 1; i <= fields; ++i) {
        if (widths.inRange(i)) colWidth = widths[i];
        if (colWidth < 1) colWidth = 100;

        auto title = std::make_shared<TextObject>();
        title->area = AreaHead;
        title->x = left;
        title->y = 2;
        title->w = colWidth;
        title->h = 20;
        title->font = newObjectFont();
        title->size = 12;
        title->text = layoutSafeText(base->fieldName[i]);
        lo.append(title);

        auto box = std::make_shared<FieldObject>();
        box->init(base, i, left, 2, colWidth);
        lo.append(box);
        pastRightEdge(*title);
        pastRightEdge(*box);
    }

    // The rule under the headings ends with the last column (without fields
    // it has no width), so a printout shows no line past the columns.
    auto rule = std::make_shared<LayoutObject>();
    rule->area = AreaHead;
    rule->x = 0;
    rule->y = 22;
    rule->w = left - 1;
    rule->h = 1;
    lo.append(rule);
}

void Layout::update() {
    qsizetype i = 1;
    while (i <= lo.count()) {
        LayoutObject& o = *lo[i];
        if (o.x < 0) o.x = 0;
        if (o.y < 0) o.y = 0;
        // Without a database the field count is unknown; nothing is removed then.
        if (auto f = dynamic_cast<FieldObject*>(&o); f && base) {
            const qint64 fields = base->fieldName.count();
            bool beyond = false;
            for (qint64 n : f->fieldnr)
                if (n > fields) beyond = true;
            if (beyond) {
                lo.removeAt(i);
                continue;
            }
        }
        ++i;
    }
}

void Layout::delete_(qint64 i) {
    if (lo.inRange(i)) lo.removeAt(i);
}

void Layout::clone(const Layout& source) {
    // Built aside first, so that cloning a layout into itself keeps its objects.
    OneList<LayoutObjectRef> copies;
    copies.reserve(source.lo.count());
    for (const LayoutObjectRef& o : source.lo)
        copies.append(cloneLayoutObject(*o));

    base = source.base;
    detailheight = source.detailheight;
    footheight = source.footheight;
    headheight = source.headheight;
    lo = std::move(copies);
    name = source.name;
    overlapW = source.overlapW;
    overlapH = source.overlapH;
    width = source.width;
}

QString Layout::LayoutToString() const {
    const QString tab = fieldSeparator(base.get());
    const QString nul = recordSeparator(base.get());

    TextFormWriter out(64 + 48 * lo.count());
    out.putSafe(name);
    for (qint64 v : {headheight, detailheight, footheight, width, overlapW, overlapH}) {
        out.put(tab);
        out.number(v);
    }
    out.put(tab);
    out.put(nul);

    for (const LayoutObjectRef& o : lo) {
        out.number(o->area);
        for (qint64 v : {o->x, o->y, o->w, o->h}) {
            out.put(tab);
            out.number(v);
        }
        if (auto t = dynamic_cast<const TextObject*>(o.get())) {
            out.put(tab);
            out.putSafe(t->font);
            out.put(tab);
            out.number(t->size);
            out.put(tab);
            out.putSafe(t->text);
            if (auto f = dynamic_cast<const FieldObject*>(t)) {
                out.put(tab);
                for (qsizetype i = 1; i <= f->fieldnr.count(); ++i) {
                    if (i > 1) out.put(u'+');
                    out.number(f->fieldnr[i]);
                }
            }
        }
        out.put(nul);
    }
    return out.take();
}

void Layout::StringToLayout(const QString& text) {
    const QString tab = fieldSeparator(base.get());
    const QString nul = recordSeparator(base.get());
    const QStringView all(text);

    // The header's values are counted over the whole text, as pieces 1 to 7 at Tab.
    QVarLengthArray<QStringView, 8> head;
    for (QStringView p : all.tokenize(tab)) {
        head.append(p);
        if (head.size() == 7) break;
    }
    while (head.size() < 7)
        head.append(QStringView());
    name = layoutSafeText(head[0].toString());
    headheight = layoutNumber(head[1]);
    detailheight = layoutNumber(head[2]);
    footheight = layoutNumber(head[3]);
    width = layoutNumber(head[4]);
    overlapW = layoutNumber(head[5]);
    overlapH = layoutNumber(head[6]);

    bool first = true;
    for (QStringView rec : all.tokenize(nul)) {
        if (first) {
            first = false;
            continue;
        }
        const QList<QStringView> v = pieces(rec, tab);
        if (v.size() != 5 && v.size() != 8 && v.size() != 9) continue;

        LayoutObjectRef obj;
        if (v.size() == 5) {
            obj = std::make_shared<LayoutObject>();
        } else {
            std::shared_ptr<TextObject> t;
            if (v.size() == 9) {
                auto f = std::make_shared<FieldObject>();
                f->base = base;
                // An empty value is a field object without field numbers.
                if (!v[8].isEmpty())
                    for (QStringView n : v[8].tokenize(u'+'))
                        f->fieldnr.append(layoutNumber(n));
                t = f;
            } else {
                t = std::make_shared<TextObject>();
            }
            t->font = layoutSafeText(v[5].toString());
            t->size = layoutNumber(v[6]);
            t->text = layoutSafeText(v[7].toString());
            obj = t;
        }
        obj->area = layoutNumber(v[0]);
        obj->x = layoutNumber(v[1]);
        obj->y = layoutNumber(v[2]);
        obj->w = layoutNumber(v[3]);
        obj->h = layoutNumber(v[4]);
        lo.append(obj);
    }
}
