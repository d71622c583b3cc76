/*
 * Builds the program's version strings from the constants in the header, each longer string by
 * adding to a shorter one.
 */
#include "app/version.h"

namespace version {

QString number() {
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QString::number(revision);
}

QString shortVersion() {
    return QStringLiteral("ZelvoData ") + number();
}

QString copyright() {
    return QStringLiteral("\u00A9 2025\u20132026 The ZelvoData developers");
}

QString longVersion() {
    return shortVersion() + QLatin1Char(' ') + copyright();
}

QString packageInfo() {
    return longVersion();
}

} // namespace version
