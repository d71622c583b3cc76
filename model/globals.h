#pragma once
// The model's part of the shared Globals module: colours, the installed fonts,
// the date normalising and small helpers. Other layers reopen the namespace
// for their own members (getValue in storage, Question in the document window).

#include "model/onelist.h"

#include <QString>
#include <QtGlobal>

namespace Globals {

// Opaque colours as 0xffRRGGBB (QRgb-compatible); set again by init.
inline quint32 grey = 0xffe6e6e6;
inline quint32 white = 0xffffffff;
inline quint32 black = 0xff000000;
inline quint32 green = 0xff32c832;
inline quint32 red = 0xffc83232;
inline quint32 blue = 0xff3232c8;

// The installed font families from index 1, filled by init.
inline OneList<QString> fontname;
inline bool layouterOpen = false;

// Where users are asked to report internal errors.
inline const QString supportContact = QStringLiteral("support@zelvodata.invalid");

// Once at start-up: the colours and the font list (a second call appends the
// fonts again).
void init();

// Normalises a typed date ("5.6", "12/25/23" ...) into the full short date of
// the default locale, missing parts taken from today. "" stays ""; a result
// that is no date beeps and gives "invalid date".
QString StrToDate(const QString& text);

// partial: the rectangles overlap or touch; otherwise rectangle 2 lies wholly
// inside rectangle 1, edges included.
bool rectInclude(qint64 left1, qint64 top1, qint64 right1, qint64 bottom1, qint64 left2,
                 qint64 top2, qint64 right2, qint64 bottom2, bool partial);

// Opens a text as a link: URLs with a known scheme as they are, paths as file
// URLs, addresses with "@" as mail, names ending in a short domain as web
// pages; anything else beeps and says so. False when nothing was opened.
bool openURL(const QString& text);

// The name with the document extension ".zd" unless it already ends in it.
QString addZd(const QString& name);

// The name without a final ".zd" (any letter case), for the names of what is
// made from a document; a name that is only ".zd" stays whole.
QString withoutZd(const QString& name);

} // namespace Globals
