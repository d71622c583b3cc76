#include "platform/spell/spellchecker.h"

#include "platform/spell/spelllanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <nuspell/dictionary.hxx>

#include <exception>
#include <utility>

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
    QSet<QString> personal;
    bool personalTooLarge = false;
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
    writer_.setMaxThreadCount(1);
    if (affPath_.isEmpty()) return;
    language_ = QFileInfo(affPath_).completeBaseName();
    // Said at once, so that the editor that asked shows it as it opens, not
    // while the person types.
    const QFileInfo list(personalPath);
    const bool listTooLarge = list.isFile() && list.size() > PersonalWords::kMostBytes;
    if (listTooLarge) tellListTooLarge();
    loading_ = std::make_shared<Loading>();
    thread_ = QThread::create([loading = loading_, path = affPath_, personalPath, listTooLarge] {
        auto engine = std::make_unique<Engine>();
        try {
            engine->dictionary.load_aff_dic(QFile::encodeName(path).toStdString());
            loading->engine = std::move(engine);
        } catch (const std::exception&) {
            // A damaged dictionary is as none: the text stays without marks.
            return;
        }
        if (listTooLarge) return;
        PersonalWords list(personalPath);
        // An unreadable list is an empty one here; adding a word says why.
        // One that grew too large since it was looked at is said now.
        loading->personalTooLarge = list.read(nullptr) == PersonalWords::Read::TooLarge;
        loading->personal = list.words();
    });
    connect(thread_, &QThread::finished, this, &SpellChecker::takeLoaded);
    thread_->start(QThread::LowPriority);
}

SpellChecker::~SpellChecker() {
    writer_.waitForDone();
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

void SpellChecker::waitForWrites() {
    writer_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void SpellChecker::takeLoaded() {
    // The thread stored its result before it signalled its end.
    if (!loading_) return;
    const std::shared_ptr<Loading> loaded = std::move(loading_);
    engine_ = std::move(loaded->engine);
    failed_ = !engine_;
    if (!engine_) return;
    // With the words added while it was read.
    personal_.unite(std::move(loaded->personal));
    if (loaded->personalTooLarge) tellListTooLarge();
    emit changed();
}

void SpellChecker::tellListTooLarge() {
    tell(QStringLiteral("The file ") + personal_.path() + QStringLiteral(" was not read: ") +
         PersonalWords::tooLargeReason() + QChar(13) +
         QStringLiteral("Spelling is checked without its words, and words added to it are "
                        "kept only until ZelvoData quits."));
}

void SpellChecker::tell(const QString& notice) {
    notices_.append(notice);
    emit noticesWaiting();
}

QStringList SpellChecker::takeNotices() {
    return std::exchange(notices_, {});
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

void SpellChecker::addWord(const QString& word) {
    personal_.insert(word);
    emit changed();
    // What the list already holds need not come back from the file.
    const QSet<QString> known = personal_.words();
    writer_.start([this, word, known, path = personal_.path()] {
        PersonalWords file(path);
        QString error;
        const bool written = file.add(word, &error);
        QSet<QString> added = file.words();
        added.subtract(known);
        // Back on the checker's thread; dropped if the checker has gone.
        QMetaObject::invokeMethod(
            this,
            [this, word, written, error, added] {
                if (!added.isEmpty()) {
                    personal_.unite(added);
                    emit changed();
                }
                if (!written)
                    tell(QStringLiteral("The file ") + personal_.path() +
                         QStringLiteral(" could not be written: ") + error + QChar(13) + u'"' +
                         word + QStringLiteral("\" counts as spelt right until ZelvoData quits."));
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
