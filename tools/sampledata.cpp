/*
 * Builds sample records from a seeded integer generator. For each record, Generator draws values
 * from a fixed Vocabulary and from a list of date texts it composes once when it is made.
 * recordLines joins each record's ten values into one line of text, makeDatabase adds them to a
 * new database as bulk-made records, and longText draws note words up to a length. For a given
 * seed and date format, the same calls give the same output.
 */
#include "tools/sampledata.h"

#include "model/values.h"

#include <QDate>

#include <array>
#include <vector>

namespace sampledata {
namespace {

// splitmix64: the same numbers on every platform and compiler.
class Random {
public:
    // The seed is the whole state, so two generators made with the same seed give the same
    // sequence.
    explicit Random(quint64 seed) : s_(seed) {}
    // Each call moves the state on by one constant step and mixes the result. It uses only integer
    // arithmetic, which wraps on overflow.
    quint64 next() {
        quint64 z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    quint64 below(quint64 n) { return next() % n; }
    // below(0) would be a modulo by zero, so the list must not be empty.
    template <class List> const QString& pick(const List& l) { return l[below(quint64(l.size()))]; }

private:
    quint64 s_;
};

// Runs of blanks give no empty words, because empty parts are skipped.
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Vocabulary {
    QStringList first = words(
        "Anna Ben Clara David Emma Felix Greta Hannah Ivan Julia Karl Lena Max Nina Oscar Paula "
        "Quentin Rosa Simon Tina Ulrich Vera Walter Xenia Yusuf Zoe Albert Bernd Liam Mia "
        "Noah Olivia Elias Sofia Jonas Marie Leon Lina Paul Ella");
    QStringList last = words(
        "Smith Miller Schmidt Fischer Weber Meyer Wagner Becker Schulz Hoffmann Koch Richter "
        "Klein Wolf Neumann Schwarz Zimmermann Braun Hartmann Lange Brown Jones Garcia Martin "
        "Lopez Wilson Taylor Moore White Harris Clark Lewis Walker Young King Wright Scott Green "
        "Adams Baker");
    QStringList city = words(
        "Amsterdam Athens Berlin Bern Bremen Brussels Dublin Edinburgh Florence Geneva Hamburg "
        "Helsinki Lisbon London Lyon Madrid Milan Munich Oslo Paris Prague Riga Rome Seville "
        "Stockholm Tallinn Turin Vienna Vilnius Warsaw Zurich Porto Krakow Ghent Graz Basel");
    QStringList street = words(
        "Main Oak Pine Maple Cedar Elm Lake Hill Park Church Mill River Station Garden Bridge "
        "Market School Forest Meadow Harbour");
    QStringList note = words(
        "the quick brown fox jumps over a lazy dog while numbers grow and dates change every "
        "morning report shows customer order shipped delayed paid open closed pending review "
        "call back later urgent note about invoice contract renewal meeting planned with team "
        "budget draft final version sent received checked approved rejected member since last "
        "year new address phone changed email updated prefers letters no calls weekend only "
        "summer winter spring autumn holiday travel office home remote project alpha beta gamma "
        "amber number");
};

// Built on the first call and shared by every later call.
const Vocabulary& vocabulary() {
    static const Vocabulary v;
    return v;
}

// One record's values, element 0 unused.
using Values = std::array<QString, 11>;

class Generator {
public:
    // One text per day from 1950 to 2025, written in the current short date format. Each record
    // then picks one of them by index instead of formatting a date itself.
    explicit Generator(quint64 seed) : rnd_(seed) {
        // Every date of the range written once; records share the texts.
        const QDate from(1950, 1, 1), to(2025, 12, 31);
        const auto& parser = zvalues::ShortDate::current();
        for (QDate d = from; d <= to; d = d.addDays(1))
            dates_.append(parser.compose(d.day(), d.month(), d.year()));
    }

    // The order of the draws fixes every value. Adding or moving a draw changes the records that
    // follow for the same seed.
    void next(qint64 id, Values& v) {
        const Vocabulary& w = vocabulary();
        v[ID] = QString::number(id);
        v[FirstName] = rnd_.pick(w.first);
        v[LastName] = rnd_.pick(w.last);
        v[City] = rnd_.pick(w.city);
        v[Street] =
            rnd_.pick(w.street) + QStringLiteral(" Street ") + QString::number(rnd_.below(200) + 1);
        // Drawn as whole cents from 0 to 999999, so 123456 gives "1234.56" and 5 gives "0.05".
        const quint64 cents = rnd_.below(1000000);
        v[Amount] = QString::number(cents / 100) + QLatin1Char('.') +
                    QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
        v[Quantity] = QString::number(rnd_.below(1000));
        v[Born] = dates_[qsizetype(rnd_.below(quint64(dates_.size())))];
        v[Member] = rnd_.below(2) ? QStringLiteral("yes") : QStringLiteral("no");
        // Between 3 and 12 note words.
        const int count = int(rnd_.below(10)) + 3;
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i) text += QLatin1Char(' ');
            text += rnd_.pick(w.note);
        }
        v[Notes] = text;
    }

private:
    Random rnd_;
    QStringList dates_;
};

} // namespace

QStringList fieldNames() {
    return {QStringLiteral("ID"),       QStringLiteral("First name"), QStringLiteral("Last name"),
            QStringLiteral("City"),     QStringLiteral("Street"),     QStringLiteral("Amount"),
            QStringLiteral("Quantity"), QStringLiteral("Born"),       QStringLiteral("Member"),
            QStringLiteral("Notes")};
}

QList<qint64> fieldTypes() {
    // Kept parallel to fieldNames, one code per name in the same order.
    return {1, 0, 0, 0, 0, 1, 1, 2, 3, 0};
}

QStringList recordLines(qint64 n, const QString& separator, quint64 seed) {
    Generator g(seed);
    Values v;
    QStringList lines;
    // A negative n reserves nothing and gives an empty list.
    lines.reserve(qsizetype(std::max<qint64>(n, 0)));
    for (qint64 id = 1; id <= n; ++id) {
        g.next(id, v);
        QString line;
        // Fields 1 to 10 are joined, and element 0 is skipped.
        for (int f = 1; f <= 10; ++f) {
            if (f > 1) line += separator;
            line += v[size_t(f)];
        }
        lines.append(line);
    }
    return lines;
}

ZelvobaseRef makeDatabase(qint64 n, quint64 seed) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    const QStringList names = fieldNames();
    const QList<qint64> types = fieldTypes();
    for (qsizetype f = 0; f < names.size(); ++f)
        db->addfield(0, names[f], types[f], false);
    // Both lists are reserved for n records up front, so adding them does not reallocate.
    db->record.reserve(n);
    db->sel.reserve(n);
    Generator g(seed);
    Values v;
    for (qint64 id = 1; id <= n; ++id) {
        g.next(id, v);
        // Made as opening a document makes them.
        RecordRef r = newRecord();
        // Values 1 to 10 are joined with a tab and split back into 10 fields.
        r->setFromLineInBulk(QStringList(v.begin() + 1, v.begin() + 11).join(QChar(9)), u"\t", 10);
        db->addRecord(r);
    }
    return db;
}

QString longText(qint64 chars, quint64 seed) {
    Random rnd(seed);
    const Vocabulary& w = vocabulary();
    QString text;
    text.reserve(qsizetype(chars) + 16);
    // Words are added until the text reaches the length, and the text is then cut to exactly chars
    // characters, so the last word may be cut short.
    while (text.size() < chars) {
        // On average one separator in 60 is a line break.
        if (!text.isEmpty()) text += rnd.below(60) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        text += rnd.pick(w.note);
    }
    text.truncate(qsizetype(chars));
    return text;
}

} // namespace sampledata
