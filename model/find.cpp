/*
 * Finds and filters the records of a Zelvobase. Each search clears the highlights of the records
 * it visits, rebuilds sel with the numbers of the records it takes, and sets cr to 1 when any were
 * taken and to 0 otherwise. A Condition parses an operator name and an operand once and then
 * judges values by field type. The text filter and valid two-condition searches split the records
 * into pieces judged on several threads; other searches run one loop.
 */
#include "model/parallel.h"
#include "model/recordscan.h"
#include "model/values.h"
#include "model/zelvobase.h"
#include "model/zelvobase_p.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

const QString oops = QStringLiteral("Oops...");

// The date clock's zero point, which stands for every value that is no date.
const qint64 zeroDay = QDate(1904, 1, 1).toJulianDay();

// A pass over all records waits mostly for memory: each value sits behind
// two pointers (record, value buffer). Fetch them some records ahead, one
// level per stage.
void prefetchAhead(const OneList<RecordRef>& record, qint64 i) {
    // The bounds checks keep i + 16 and i + 8 within 1..count(); near the end the prefetch is
    // simply skipped.
    const qint64 n = record.count();
    if (i + 16 <= n)
        if (const Record* r = record[i + 16].get()) __builtin_prefetch(r);
    if (i + 8 <= n)
        if (const Record* r = record[i + 8].get()) r->prefetch();
}

// One find condition with its operand read once.
class Condition {
public:
    // Operator names match in any letter case and map to Op by position, so "Contains" becomes
    // Contains; an unknown name leaves op_ Invalid.
    Condition(FieldType type, const QString& operand, const QString& op)
        : type_(type), operand_(operand) {
        static const QLatin1String names[] = {QLatin1String("="), QLatin1String("#"),
                                              QLatin1String("<="), QLatin1String(">="),
                                              QLatin1String("contains"),
                                              QLatin1String("does not contain")};
        for (int i = 0; i < 6; ++i)
            if (op.compare(names[i], Qt::CaseInsensitive) == 0) op_ = Op(i);
        switch (type_) {
        case FieldType::Text:
            valid_ = op_ != Invalid;
            if (op_ == Contains || op_ == NotContains) finder_.emplace(operand_);
            break;
        case FieldType::Number:
            // Numbers and dates take only =, #, <= and >=, the Op values up to Ge.
            valid_ = op_ <= Ge;
            number_ = zvalues::leadingNumber(QStringView(operand_));
            break;
        case FieldType::Date:
            valid_ = op_ <= Ge;
            // An operand that is no date becomes zeroDay, so "=" with it matches every value that
            // is no date, and also any value on 1 January 1904.
            day_ = dayOf(QStringView(operand_), parser_);
            break;
        case FieldType::Boolean:
            valid_ = op_ == Eq;
            boolean_ = zvalues::booleanValue(QStringView(operand_));
            break;
        default:
            valid_ = false;
            break;
        }
    }

    bool valid() const { return valid_; }

    // Whether the value meets the condition; only for a valid condition.
    bool judge(ValueView value) const {
        const ValueView operand{QStringView(operand_)};
        switch (type_) {
        case FieldType::Text:
            switch (op_) {
            case Eq:
                return compareValues(value, operand, Qt::CaseInsensitive) == 0;
            case Ne:
                return compareValues(value, operand, Qt::CaseInsensitive) != 0;
            case Le:
                return compareValues(value, operand, Qt::CaseInsensitive) <= 0;
            case Ge:
                return compareValues(value, operand, Qt::CaseInsensitive) >= 0;
            case Contains:
                return contains(value);
            case NotContains:
                return !contains(value);
            case Invalid:
                return false;
            }
            return false;
        case FieldType::Number:
            return relation(zvalues::leadingNumber(value), number_);
        case FieldType::Date:
            return relation(double(dayOf(value, parser_)), double(day_));
        case FieldType::Boolean: {
            const std::optional<bool> w = zvalues::booleanValue(value);
            // A value that is no boolean never matches. Nothing matches when the operand is no
            // boolean either, because boolean_ is then empty.
            return w && w == boolean_;
        }
        }
        return false;
    }

private:
    enum Op { Eq, Ne, Le, Ge, Contains, NotContains, Invalid };

    template <class Text> static qint64 dayOf(Text v, const zvalues::ShortDate& parser) {
        const QDate d = parser.parse(v);
        return d.isValid() ? d.toJulianDay() : zeroDay;
    }
    bool contains(ValueView value) const { return finder_->foundIn(value); }
    bool relation(double a, double b) const {
        switch (op_) {
        case Eq:
            return a == b;
        case Ne:
            return a != b;
        case Le:
            return a <= b;
        case Ge:
            return a >= b;
        default:
            return false;
        }
    }

    FieldType type_;
    // Taken once, so that judging on several threads reads no shared cache.
    const zvalues::ShortDate& parser_ = zvalues::ShortDate::current();
    QString operand_;
    Op op_ = Invalid;
    bool valid_ = false;
    std::optional<zvalues::TextFinder> finder_;
    double number_ = 0;
    qint64 day_ = 0;
    std::optional<bool> boolean_;
};

// Calls take(number, record) for the members of `set` from `from` to `to`
// that name a record, in order. They lie apart: each record is fetched some
// numbers ahead, its values some fewer ahead.
template <class Take>
void forEachFetched(const RecordSet& set, qint64 from, qint64 to, const OneList<RecordRef>& record,
                    const Take& take) {
    // ring holds the last 16 members in arrival order. Member k is taken only when member k + 16
    // arrives; its record was prefetched 16 members earlier and its values 8 members earlier.
    constexpr size_t kAhead = 16, kValuesAhead = 8;
    std::array<qint64, kAhead> ring{};
    size_t k = 0;
    auto process = [&](qint64 n) {
        if (const Record* r = record[n].get()) take(n, *r);
    };
    set.forEachBetween(from, to, [&](qint64 n) {
        if (k >= kAhead) process(ring[k % kAhead]);
        if (const Record* r = record[n].get()) __builtin_prefetch(r);
        ring[k % kAhead] = n;
        if (k >= kValuesAhead)
            if (const Record* r = record[ring[(k - kValuesAhead) % kAhead]].get()) r->prefetch();
        ++k;
    });
    // Takes the members still in the ring, oldest first. With 20 members, 0 to 3 were taken in the
    // loop and 4 to 19 are taken here; with 5 members, all five are taken here.
    for (size_t j = k > kAhead ? k - kAhead : 0; j < k; ++j)
        process(ring[j % kAhead]);
}

} // namespace

bool Zelvobase::zd_compare2(qint64 typeCode, const QString& value, const QString& operand,
                            const QString& op) {
    const Condition c(fieldTypeOf(typeCode), operand, op);
    // An unknown type, or an operator the type does not take, reports "Oops..." and judges false.
    if (!c.valid()) {
        reportOnce(oops);
        return false;
    }
    return c.judge(ValueView(value));
}

void Zelvobase::zd_search(qint64 field1, const QString& operator1, const QString& value1,
                          const QString& joiner, qint64 field2, const QString& operator2,
                          const QString& value2) {
    ZelvobaseOperation op(*this);
    // An empty joiner means one condition; "And" and "Or" match in any letter case; anything else
    // is Bad.
    enum { Single, And, Or, Bad } join = Bad;
    if (joiner.isEmpty()) join = Single;
    else if (joiner.compare(QLatin1String("And"), Qt::CaseInsensitive) == 0) join = And;
    else if (joiner.compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0) join = Or;

    const Condition c1(typeOf(field1), value1, operator1);
    // c2 is built even for a single condition, but it is judged only when a joiner is given.
    const Condition c2(typeOf(field2), value2, operator2);
    sel.clear();
    // Any other case goes to the single-thread loop below, which reports the problem.
    if (join != Bad && c1.valid() && (join == Single || c2.valid())) {
        // Nothing to report: the records are judged in pieces on several
        // threads, as the filter does.
        const recordscan::Pieces pieces(record.count());
        // Each piece writes the numbers of the records it takes to found, in ascending order, and
        // returns how many it wrote.
        recordscan::collectShown(pieces, sel, [&](qint64 from, qint64 to, qint64* found) {
            qint64* out = found;
            for (qint64 i = from; i <= to; ++i) {
                Record* r = record[i].get();
                if (!r) continue;
                if (r->sel()) r->dodeselect();
                prefetchAhead(record, i);
                const bool met1 = c1.judge(r->value(field1));
                bool take = met1;
                // With And, c2 is judged only where c1 holds.
                if (join == And)
                    take = met1 && c2.judge(r->value(field2));
                else if (join == Or)
                    take = met1 || c2.judge(r->value(field2));
                if (take) *out++ = i;
            }
            return qint64(out - found);
        });
        cr = sel.isEmpty() ? 0 : 1;
        return;
    }
    // An invalid condition counts as not met and every highlight is still cleared. So Or with an
    // invalid c2 still takes what c1 finds, while And, or a bad joiner, takes nothing.
    for (qint64 i = 1; i <= record.count(); ++i) {
        Record* r = record[i].get();
        if (!r) continue;
        if (r->sel()) r->dodeselect(); // no write where nothing changes
        prefetchAhead(record, i);
        bool met1 = false, met2 = false;
        if (c1.valid()) met1 = c1.judge(r->value(field1));
        else reportOnce(oops);
        if (join != Single) {
            if (c2.valid()) met2 = c2.judge(r->value(field2));
            else reportOnce(oops);
        }
        bool take = false;
        switch (join) {
        case Single:
            take = met1;
            break;
        case And:
            take = met1 && met2;
            break;
        case Or:
            take = met1 || met2;
            break;
        case Bad:
            reportOnce(oops);
            break;
        }
        if (take) sel.append(i);
    }
    cr = sel.isEmpty() ? 0 : 1;
}

// The found set is dropped here; FilterMemory calls filterRecords directly so that it can keep the
// set.
void Zelvobase::zd_filter(const QString& text) {
    filterRecords(text);
}

RecordSet Zelvobase::filterRecords(const QString& text, const RecordSet* within) {
    const zvalues::TextFinder finder(text);
    const qint64 fields = fieldName.count();
    const recordscan::Pieces pieces(record.count());
    // Values a record lacks are "", which holds no text; neither does any
    // value hold the text "".
    auto holds = [&](const Record& r) {
        // Only the first `fields` values are searched, so values a record holds beyond the field
        // count are never found.
        return !text.isEmpty() && finder.foundInValues(r, std::min<qint64>(fields, r.count()));
    };
    // Each record object is in the list once, so the pieces clear disjoint
    // highlights.
    recordscan::collectShown(pieces, sel, [&](qint64 from, qint64 to, qint64* found) {
        qint64* out = found;
        // A within that is not dense is walked member by member. Records outside it are not
        // visited, so the piece's highlights are cleared first in a separate pass.
        if (within && !within->isDense()) {
            clearHighlights(from, to);
            forEachFetched(*within, from, to, record, [&](qint64 i, const Record& r) {
                if (holds(r)) *out++ = i;
            });
            return qint64(out - found);
        }
        // Every record, or most of them: one pass in storage order.
        for (qint64 i = from; i <= to; ++i) {
            Record* r = record[i].get();
            if (!r) continue;
            if (r->sel()) r->dodeselect();
            prefetchAhead(record, i);
            if ((!within || within->contains(i)) && holds(*r)) *out++ = i;
        }
        return qint64(out - found);
    });
    cr = sel.isEmpty() ? 0 : 1;
    // sel's storage starts with the unused element 0, so the numbers begin at data() + 1;
    // record.count() bounds the set.
    return RecordSet::fromAscending(sel.raw().data() + 1, sel.count(), record.count());
}

void Zelvobase::showRecords(const RecordSet& found) {
    const recordscan::Pieces pieces(record.count());
    // at[p] is where piece p starts writing in sel, counted from 1 past element 0. Pieces finding
    // 2, 0 and 5 give at = 1, 3, 3, 8, so sel holds 7 numbers and piece 2 writes at 3 to 7.
    std::vector<qint64> at(size_t(pieces.count()) + 1, 1);
    for (int p = 0; p < pieces.count(); ++p)
        at[size_t(p) + 1] = at[size_t(p)] + found.countBetween(pieces.from(p), pieces.to(p));
    auto& raw = sel.raw();
    raw.resize(size_t(at.back()));
    // The pieces write disjoint slices of raw and clear disjoint ranges, so they need no lock.
    parallel::run(pieces.count(), [&](int p) {
        clearHighlights(pieces.from(p), pieces.to(p));
        qint64* out = raw.data() + at[size_t(p)];
        found.forEachBetween(pieces.from(p), pieces.to(p), [&](qint64 n) { *out++ = n; });
    });
    cr = sel.isEmpty() ? 0 : 1;
}

void Zelvobase::clearHighlights(qint64 from, qint64 to) {
    for (qint64 i = from; i <= to; ++i) {
        if (i + 16 <= to)
            if (const Record* ahead = record[i + 16].get()) __builtin_prefetch(ahead);
        if (Record* r = record[i].get(); r && r->sel()) r->dodeselect();
    }
}

void Zelvobase::zd_searchRecord(const Record& templ, qint64 mode) {
    ZelvobaseOperation op(*this);
    struct Wanted {
        qint64 field;
        zvalues::TextFinder finder;
    };
    std::vector<Wanted> wanted;
    // Only fields the template fills take part, and each gets a finder for its text.
    for (qint64 f = 1; f <= fieldName.count(); ++f)
        if (!templ.value(f).isEmpty())
            wanted.push_back({f, zvalues::TextFinder(templ.valueString(f))});

    sel.clear();
    bool complained = false;
    for (qint64 i = 1; i <= record.count(); ++i) {
        Record* r = record[i].get();
        if (!r) continue;
        if (r->sel()) r->dodeselect();
        // With no filled field, every record is unhighlighted and none is shown.
        if (wanted.empty()) continue;
        bool take = false;
        // Mode 1 takes a record where any wanted field holds its text; mode 2 takes it where all
        // of them do.
        if (mode == 1) {
            for (const Wanted& w : wanted)
                if (w.finder.foundIn(r->value(w.field))) take = true;
        } else if (mode == 2) {
            take = true;
            for (const Wanted& w : wanted)
                if (!w.finder.foundIn(r->value(w.field))) take = false;
        } else if (!complained) {
            complained = true;
            platform::ui().beep();
            reportOnce(QStringLiteral("Error: wrong mode in search."));
        }
        if (take) sel.append(i);
    }
    cr = sel.isEmpty() ? 0 : 1;
}
