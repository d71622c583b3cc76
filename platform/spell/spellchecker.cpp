#include "platform/spell/spellchecker.h"

#include "platform/spell/spelllanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <nuspell/dictionary.hxx>

#include <exception>

namespace platform {

namespace {

constexpr qsizetype kMostVerdicts = 100000;
// Suggestions for a word take the engine 0.1 s at 20 letters and 1.5 s at 200.
constexpr qsizetype kLongestSuggested = 48;

QString personalListPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/personal-dictionary.txt");
}

} // namespace

struct SpellChecker::Engine {
    nuspell::Dictionary dictionary;
};

// What the loading thread hands over.
struct SpellChecker::Loading {
    std::unique_ptr<Engine> engine;
};

SpellChecker& SpellChecker::shared() {
    static SpellChecker* checker = [] {
        const QMap<QString, QString> installed = findDictionaries(dictionaryFolders());
        const QString name = chooseDictionary(messagesLocale(), installed.keys());
        // Owned by the application, so it goes (after waiting for its
        // loading) before Qt does.
        return new SpellChecker(installed.value(name), personalListPath(),
                                QCoreApplication::instance());
    }();
    return *checker;
}

SpellChecker::SpellChecker(const QString& affPath, const QString& personalPath, QObject* parent)
    : QObject(parent), affPath_(affPath), personal_(personalPath) {
    if (affPath_.isEmpty()) return;
    language_ = QFileInfo(affPath_).completeBaseName();
    loading_ = std::make_shared<Loading>();
    thread_ = QThread::create([loading = loading_, path = affPath_] {
        auto engine = std::make_unique<Engine>();
        try {
            engine->dictionary.load_aff_dic(QFile::encodeName(path).toStdString());
            loading->engine = std::move(engine);
        } catch (const std::exception&) {
            // A damaged dictionary is as none: the text stays without marks.
        }
    });
    connect(thread_, &QThread::finished, this, &SpellChecker::takeLoaded);
    thread_->start(QThread::LowPriority);
}

SpellChecker::~SpellChecker() {
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

bool SpellChecker::waitUntilReady() {
    if (thread_) thread_->wait();
    takeLoaded();
    return isReady();
}

void SpellChecker::takeLoaded() {
    // The thread stored its result before it signalled its end.
    if (!loading_) return;
    engine_ = std::move(loading_->engine);
    loading_.reset();
    failed_ = !engine_;
    if (engine_) emit changed();
}

bool SpellChecker::knows(QStringView word) const {
    if (!engine_) return true;
    // Looked up without copying the word; kept as a copy of its own.
    const QString key = QString::fromRawData(word.data(), word.size());
    auto it = verdicts_.constFind(key);
    bool known;
    if (it != verdicts_.cend()) {
        known = it.value();
    } else {
        const QByteArray utf8 = word.toUtf8();
        known = engine_->dictionary.spell(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (verdicts_.size() >= kMostVerdicts) verdicts_.clear();
        verdicts_.insert(word.toString(), known);
    }
    return known || personal_.contains(word);
}

QStringList SpellChecker::suggestions(QStringView word, int count) const {
    QStringList result;
    if (!engine_ || word.size() > kLongestSuggested) return result;
    const QByteArray utf8 = word.toUtf8();
    std::vector<std::string> found;
    try {
        engine_->dictionary.suggest(std::string_view(utf8.constData(), size_t(utf8.size())), found);
    } catch (const std::exception&) {
        return result;
    }
    for (const std::string& s : found) {
        if (result.size() >= count) break;
        const QString suggestion = QString::fromStdString(s);
        if (!result.contains(suggestion)) result.append(suggestion);
    }
    return result;
}

bool SpellChecker::addWord(const QString& word, QString* error) {
    const bool written = personal_.add(word, error);
    emit changed();
    return written;
}

} // namespace platform
