#pragma once
// The program's version data, handed to the application object at start-up.

#include <QString>

namespace version {

inline constexpr qint64 major = 0;
inline constexpr qint64 minor = 7;
inline constexpr qint64 revision = 5;
inline constexpr qint64 nonRelease = 0;
inline constexpr qint64 stageCode = 2; // final release

// The version number the program shows everywhere: "0.75" (major, a point,
// then minor and revision).
QString number();
// "ZelvoData 0.75"
QString shortVersion();
// The copyright line of the About window.
QString copyright();
// The short version, a blank and the copyright notice.
QString longVersion();
// The same text as the long version.
QString packageInfo();

} // namespace version
