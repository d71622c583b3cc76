#pragma once
// Document windows on sample databases, one per size, kept for the whole run:
// making a million records is not what is measured.

#include "model/fieldtype.h"

#include <functional>
#include <map>
#include <memory>

#include <QLocale>
#include <QString>
#include <QtGlobal>

class QObject;
class w_Base;
class Zelvobase;

namespace bench {

// Pins the locale that numbers and dates are read in while a benchmark runs.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// Every record shown, in storage order.
void showAll(Zelvobase& db);
// Every n-th record highlighted and the others not; none when n is 0.
void highlightEvery(Zelvobase& db, qint64 n);
// A key pressed and released on target; returns the milliseconds the press
// took, which is what the user waits for.
double pressKey(QObject* target, int key, const QString& text);

// What field f of a wide database is.
struct WideField {
    QString name;
    FieldType type = FieldType::Text;
    bool popup = false;
};
// A database of `fields` fields, made as field(f) says, and `records`
// records, record r holding value(r, f) in field f.
std::shared_ptr<Zelvobase> wideDatabase(qint64 fields, qint64 records,
                                        const std::function<WideField(qint64 f)>& field,
                                        const std::function<QString(qint64 r, qint64 f)>& value);
// A document window on db, 600 x 440, its record list in front and filled;
// on the screen when `shown`. It stays until the caller deletes it.
w_Base* documentWindow(std::shared_ptr<Zelvobase> db, bool shown);

class WindowCache {
public:
    // `prepare` finishes a new window once its sample database is in place.
    explicit WindowCache(std::function<void(w_Base&)> prepare);
    w_Base& operator()(qint64 records);

private:
    std::function<void(w_Base&)> prepare_;
    // Never destroyed: by the time static objects go, the application the
    // windows need is gone.
    std::map<qint64, w_Base*>* windows_;
};

} // namespace bench
