#include "app/version.h"

namespace version {

QString shortVersion() {
    return QStringLiteral("ZelvoData 0.75");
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
