/*
 * Copies the help pages compiled into the program out to the user's cache folder and opens them,
 * and supplies the support address from a build-time macro. Resources must be registered through
 * ensureAppResources before any ":/" path is read. Each file is rewritten only when its bytes
 * differ.
 */
#include "app/links.h"

#include "model/globals.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

void ensureAppResources() {
    // The function-local static runs the registration once, on the first call only.
    static const bool done = [] {
        Q_INIT_RESOURCE(zelvodata);
        return true;
    }();
    (void)done;
}

namespace applinks {

namespace {
const char* const shippedFiles[] = {"style.css", "home.html", "faq.html", "reference.html"};

// Returns false when the source cannot be read or the write fails. A target that already holds the
// same bytes is left alone; QSaveFile replaces it only on commit, so a failed write keeps the
// earlier file.
bool writeIfDifferent(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    QFile existing(target);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
    return out.commit();
}
} // namespace

// The project has no mail domain of its own yet: the reserved ".invalid" name
// reaches nobody else. A build for distribution defines the real address.
#ifndef ZELVO_SUPPORT_MAIL
#define ZELVO_SUPPORT_MAIL "support@zelvodata.invalid"
#endif

QString supportMail() {
    return QStringLiteral(ZELVO_SUPPORT_MAIL);
}

// Every shipped file is written on each call, not only the one asked for, and any failure gives an
// empty result. For example, "home" maps to the help folder's home.html; a name that is not
// shipped also yields empty.
QString helpPageUrl(const QString& page) {
    ensureAppResources();
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    if (!QDir().mkpath(dir)) return {};
    for (const char* name : shippedFiles) {
        const QString file = QString::fromLatin1(name);
        if (!writeIfDifferent(QStringLiteral(":/help/") + file, dir + QLatin1Char('/') + file))
            return {};
    }
    const QString target = dir + QLatin1Char('/') + page + QStringLiteral(".html");
    if (!QFile::exists(target)) return {};
    return QUrl::fromLocalFile(target).toString();
}

void openHelpPage(const QString& page) {
    const QString url = helpPageUrl(page);
    if (url.isEmpty()) {
        platform::ui().msgBox(
            QStringLiteral("The help pages could not be written to the cache folder."));
        return;
    }
    if (!platform::ui().openUrl(url))
        platform::ui().msgBox(QStringLiteral("No web browser could be started to show the help.") +
                              QChar(13) + QStringLiteral("The page is ") + QUrl(url).toLocalFile() +
                              QLatin1Char('.'));
}

} // namespace applinks
