#pragma once
// Document windows on sample databases, one per size, kept for the whole run:
// making a million records is not what is measured.

#include <functional>
#include <map>

#include <QLocale>
#include <QtGlobal>

class QObject;
class QString;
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
