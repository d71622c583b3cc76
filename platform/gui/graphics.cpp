#include "platform/gui/graphics.h"

#include "platform/gui/inkmap.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// Coordinates from stored layouts can be anything; the raster engine works in
// fixed point, so everything is kept well inside its range.
constexpr double kLimit = 1.0e6;
constexpr int kDefaultSize = 12;
constexpr int kMaxSize = 1000;

double clampCoord(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kLimit, kLimit);
}

// The box a fill of (x, y, w, h) paints, inside the coordinate limits.
struct FillBox {
    double l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return !(l < r) || !(t < b); }
};

FillBox fillBox(double x, double y, double w, double h) {
    if (!(w > 0) || !(h > 0)) return {};
    return {clampCoord(x), clampCoord(y), clampCoord(x + w), clampCoord(y + h)};
}

// A font of the named family; a family the machine lacks resolves to the
// substitute the desktop's font configuration chooses.
QFont familyFont(const QString& name) {
    QFont f;
    if (!name.isEmpty()) f.setFamilies({name});
    return f;
}

// Splits text at CR LF, CR and LF.
QStringList paragraphs(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            out.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
            start = i + 1;
        }
    }
    out.append(text.mid(start));
    return out;
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// Where the glyphs of a line lie, drawn at (0, 0): a rectangle that holds
// each glyph's box, rounded out to whole pixels of the font's size; a line's
// own box holds its advances, which accents and leaning letters may reach
// past. Exact when it is the union of the glyphs' boxes, else larger.
struct LineInk {
    QRectF box;
    bool exact = false;
};

// A text broken into lines: one layout per paragraph (none for an empty one).
struct Wrapped {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    qsizetype lines = 0;
    double widest = 0; // the natural width of the widest line
    // Of each line of the layouts; measured once a clip asks.
    mutable std::vector<LineInk> ink;
};

// Letters that are one glyph each, drawn one after the other, each at the sum
// of the advances before it: those of Latin-1, in which most values are written.
constexpr char16_t kFirstLetter = 0x20;
constexpr char16_t kLastLetter = 0xff;
bool isLetter(char16_t c) {
    return c >= kFirstLetter && c <= kLastLetter && (c < 0x7f || c > 0x9f);
}

// The boxes and advances of such letters in one font, measured as the line
// breaking measures them, so that a line of them is placed without asking
// for its glyphs. Measured whole once a process, and then only read, also by
// the threads that draw preview pages.
class Letters {
public:
    static std::shared_ptr<const Letters> of(const QFont& font, const QString& key) {
        static std::mutex lock;
        static QHash<QString, std::shared_ptr<const Letters>> known;
        const std::lock_guard<std::mutex> hold(lock);
        auto& letters = known[key];
        if (!letters) letters = std::make_shared<const Letters>(font);
        return letters;
    }

    explicit Letters(const QFont& font) {
        const QFontMetricsF metrics(font);
        for (char16_t c = kFirstLetter; c <= kLastLetter; ++c)
            known_.push_back({metrics.boundingRect(QChar(c)), metrics.horizontalAdvance(QChar(c))});
    }

    // Where the glyphs of a line of such letters lie (as glyphs, never
    // smaller), or nothing for another line.
    std::optional<LineInk> inkOf(const QTextLayout& layout, const QTextLine& line) const {
        const QString& text = layout.text();
        const qsizetype from = line.textStart(), to = from + line.textLength();
        double left = std::numeric_limits<double>::infinity(), top = left;
        double bottom = -left, overhang = -left, firstAdvance = 0;
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = text.at(i).unicode();
            if (!isLetter(c)) return std::nullopt;
            const Letter& l = known_[size_t(c - kFirstLetter)];
            if (i == from) firstAdvance = l.advance;
            if (l.box.isNull()) continue;
            // Every letter after the first starts at least its advance on.
            left = std::min(left, l.box.left() + (i == from ? 0 : firstAdvance));
            top = std::min(top, l.box.top());
            bottom = std::max(bottom, l.box.bottom());
            overhang = std::max(overhang, l.box.right() - l.advance);
        }
        if (top > bottom) return LineInk{};
        // The inked letters end within the line's natural width.
        const double baseline = line.position().y() + line.ascent();
        return LineInk{
            QRectF(QPointF(line.x() + left, baseline + top),
                   QPointF(line.x() + line.naturalTextWidth() + overhang, baseline + bottom)),
            false};
    }

private:
    struct Letter {
        QRectF box;
        double advance = 0;
    };
    std::vector<Letter> known_;
};

// The union of the boxes of a line's glyphs.
QRectF inkOf(const QTextLine& line) {
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < std::min(glyphs.size(), at.size()); ++i)
            ink |= font.boundingRect(glyphs[i]).translated(at[i]);
    }
    return ink;
}

// The box of a glyph's outline, by font and glyph: measuring an outline runs
// the font's hinting, and a printout meets the same few letters again and again.
using OutlineBoxes = QHash<std::pair<QRawFont, quint32>, QRectF>;

// Whether the outlines of a line's glyphs, drawn at `origin`, lie within
// `area`; only glyphs whose rounded box does not are measured so.
bool outlinesWithin(const QTextLine& line, QPointF origin, const QRectF& area,
                    OutlineBoxes& known) {
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < std::min(glyphs.size(), at.size()); ++i) {
            const QPointF p = at[i] + origin;
            const QRectF box = font.boundingRect(glyphs[i]).translated(p);
            if (box.isNull() || area.contains(box)) continue;
            const auto key = std::make_pair(font, glyphs[i]);
            auto it = known.constFind(key);
            if (it == known.cend()) {
                if (known.size() >= 4096) known.clear();
                it = known.insert(key, font.pathForGlyph(glyphs[i]).boundingRect());
            }
            if (!it->isNull() && !area.contains(it->translated(p))) return false;
        }
    }
    return true;
}

std::vector<LineInk>& inkOf(const Wrapped& w, const Letters& letters) {
    if (w.ink.empty())
        for (const auto& tl : w.layouts)
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const auto simple = letters.inkOf(*tl, line);
                w.ink.push_back(simple ? *simple : LineInk{inkOf(line), true});
            }
    return w.ink;
}

struct WrapKey {
    QString font;
    int pixels = 0;
    bool bold = false;
    double width = 0;
    QString text;
    bool operator==(const WrapKey& o) const {
        return pixels == o.pixels && bold == o.bold && width == o.width && text == o.text &&
               font == o.font;
    }
};

size_t qHash(const WrapKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.width, k.pixels, k.bold, k.font);
}

// Bounds the cache; texts longer than this rarely repeat.
constexpr qsizetype kWrapCacheSize = 1024;
constexpr qsizetype kWrapCacheText = 200;

} // namespace

struct PainterGraphics::State {
    double width = 0;
    double height = 0;
    QPagedPaintDevice* pages = nullptr;

    quint32 color = 0xff000000u;
    QString fontName;
    double size = 0;
    bool bold = false;

    // Resolved lazily after a font change.
    std::optional<QFont> font;
    std::optional<QFontMetricsF> metrics;

    int pixels = kDefaultSize; // of the resolved font

    // The last line breaking, since a field is drawn and then measured with the
    // same text. The layouts are kept and drawn as they are, so a text is shaped
    // once however often it is measured and drawn.
    QString wrapText;
    double wrapWidth = -1;
    std::shared_ptr<const Wrapped> wrapped;
    bool wrapValid = false;
    // Recent line breakings: the values of a column repeat from record to record.
    QHash<WrapKey, std::shared_ptr<const Wrapped>> wrapCache;
    // Recent widths: the texts of a head or foot band come back on every page.
    QHash<WrapKey, double> widthCache;
    OutlineBoxes outlineBoxes;
    // The letters of the resolved font, once a clip asks.
    std::shared_ptr<const Letters> letters;

    // The painter's state is saved round a clip.
    bool clipped = false;
    // clipRect's rectangle. The painter clips to it only once something may
    // paint across its edge: a printer writes every clip into the page.
    std::optional<QRectF> clipBox;
};

int drawnTextSize(double size) {
    const int px = std::isnan(size) ? 0 : int(std::lround(std::clamp(size, -1.0, 1.0e4)));
    return px <= 0 ? kDefaultSize : std::min(px, kMaxSize);
}

QString drawnFamily(const QString& name) {
    return QFontInfo(familyFont(name)).family();
}

PainterGraphics::PainterGraphics(QPainter& painter, double width, double height,
                                 QPagedPaintDevice* pages)
    : painter_(painter), d(new State) {
    d->width = width;
    d->height = height;
    d->pages = pages;
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

PainterGraphics::~PainterGraphics() {
    PainterGraphics::unclip();
}

void PainterGraphics::setForeColor(quint32 rgb) {
    d->color = rgb | 0xff000000u;
}
quint32 PainterGraphics::foreColor() const {
    return d->color;
}

// A change of name, size or weight drops the resolved font.
template <class T> void PainterGraphics::setFontPart(T State::*part, const T& value) {
    if (d.get()->*part == value) return;
    d.get()->*part = value;
    d->font.reset();
}

void PainterGraphics::setTextFont(const QString& name) {
    setFontPart(&State::fontName, name);
}
QString PainterGraphics::textFont() const {
    return d->fontName;
}

void PainterGraphics::setTextSize(double pixels) {
    setFontPart(&State::size, pixels);
}
double PainterGraphics::textSize() const {
    return d->size;
}

void PainterGraphics::setBold(bool bold) {
    setFontPart(&State::bold, bold);
}
bool PainterGraphics::bold() const {
    return d->bold;
}

// Builds the font and its metrics for the current name, size and weight.
const QFont& PainterGraphics::currentFont() {
    if (!d->font) {
        QFont f = familyFont(d->fontName);
        d->pixels = drawnTextSize(d->size);
        f.setPixelSize(d->pixels);
        f.setBold(d->bold);
        // Latin text unshaped, so without ligature glyphs: a printout's "ff"
        // stays two letters that a PDF reader finds and copies as typed, and
        // the screen shows the same glyphs. Scripts that need shaping keep it.
        f.setStyleStrategy(QFont::PreferNoShaping);
        d->font = f;
        d->metrics.emplace(f, painter_.device());
        d->wrapValid = false;
        d->letters.reset();
    }
    return *d->font;
}

void PainterGraphics::fillRect(double x, double y, double w, double h) {
    const FillBox f = fillBox(x, y, w, h);
    if (f.empty() || !clipShows()) return;
    QRectF box(f.l, f.t, f.r - f.l, f.b - f.t);
    // Drawn smaller than a pixel a unit (a page in the preview), a one-unit
    // rule would fall between the pixels and vanish: a fill keeps at least a
    // pixel across.
    const QTransform& m = painter_.worldTransform();
    if (m.type() <= QTransform::TxScale) {
        const double sx = std::abs(m.m11()), sy = std::abs(m.m22());
        if (box.width() * sx < 1 && sx > 0) box.setWidth(1 / sx);
        if (box.height() * sy < 1 && sy > 0) box.setHeight(1 / sy);
    }
    painter_.fillRect(box, QColor::fromRgba(d->color));
}

void PainterGraphics::drawRect(double x, double y, double w, double h) {
    if (!(w > 0) || !(h > 0)) return;
    fillRect(x, y, w, 1);
    if (h > 1) fillRect(x, y + h - 1, w, 1);
    fillRect(x, y, 1, h);
    if (w > 1) fillRect(x + w - 1, y, 1, h);
}

void PainterGraphics::drawLine(double x1, double y1, double x2, double y2) {
    x1 = clampCoord(x1), y1 = clampCoord(y1), x2 = clampCoord(x2), y2 = clampCoord(y2);
    // Straight lines as fills, so both end points are painted exactly.
    if (y1 == y2) {
        fillRect(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1);
        return;
    }
    if (x1 == x2) {
        fillRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1);
        return;
    }
    if (!clipShows()) return;
    QPen pen(QColor::fromRgba(d->color));
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter_.setPen(pen);
    painter_.drawLine(QLineF(x1, y1, x2, y2));
}

void PainterGraphics::drawString(const QString& text, double x, double y) {
    if (text.isEmpty()) return;
    if (std::abs(x) >= kLimit || std::abs(y) >= kLimit || std::isnan(x) || std::isnan(y)) return;
    if (!clipShows()) return;
    const QFont& f = currentFont();
    // Compared each time: the caller may have drawn with the painter directly.
    if (painter_.font() != f) painter_.setFont(f);
    setTextPen();
    painter_.drawText(QPointF(x, y), text);
}

// Text takes the pen's colour. A printer records every pen change, so the pen
// is set only when its colour differs.
void PainterGraphics::setTextPen() {
    const QColor c = QColor::fromRgba(d->color);
    const QPen& pen = painter_.pen();
    if (pen.style() != Qt::SolidLine || pen.color() != c) painter_.setPen(c);
}

// Breaks text into the lines that drawStringWrapped draws, each line's
// baseline textHeight() below the one before, the first at 0.
qsizetype PainterGraphics::wrappedLineCount(const QString& text, double wrapWidth) {
    const QFont& f = currentFont();
    if (d->wrapValid && d->wrapWidth == wrapWidth && d->wrapText == text) return d->wrapped->lines;
    const bool cacheable = text.size() <= kWrapCacheText;
    WrapKey key;
    if (cacheable) {
        key = {d->fontName, d->pixels, d->bold, wrapWidth, text};
        if (const auto it = d->wrapCache.constFind(key); it != d->wrapCache.cend()) {
            d->wrapped = it.value();
            d->wrapText = text;
            d->wrapWidth = wrapWidth;
            d->wrapValid = true;
            return d->wrapped->lines;
        }
    }
    const double lh = textHeight();
    auto w = std::make_shared<Wrapped>();
    const QStringList paras = hasLineBreak(text) ? paragraphs(text) : QStringList{text};
    for (const QString& para : paras) {
        if (para.isEmpty()) {
            ++w->lines;
            continue;
        }
        // Broken with the screen's metrics of the pixel-sized font, as the layout
        // view breaks it; a printer's high-resolution font engine shapes far slower.
        auto tl = std::make_unique<QTextLayout>(para, f);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl->setTextOption(opt);
        tl->setCacheEnabled(true);
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(wrapWidth > 0 ? std::min(wrapWidth, kLimit) : kLimit);
            line.setPosition(QPointF(0, double(w->lines) * lh - line.ascent()));
            w->widest = std::max(w->widest, line.naturalTextWidth());
            ++w->lines;
        }
        tl->endLayout();
        w->layouts.push_back(std::move(tl));
    }
    if (cacheable) {
        if (d->wrapCache.size() >= kWrapCacheSize) d->wrapCache.clear();
        d->wrapCache.insert(key, w);
    }
    d->wrapped = std::move(w);
    d->wrapText = text;
    d->wrapWidth = wrapWidth;
    d->wrapValid = true;
    return d->wrapped->lines;
}

void PainterGraphics::drawStringWrapped(const QString& text, double x, double y, double wrapWidth) {
    if (text.isEmpty()) return;
    if (std::abs(x) >= kLimit || std::abs(y) >= kLimit || std::isnan(x) || std::isnan(y)) return;
    const QRectF* clip = clipArea();
    if (clip && clip->isEmpty()) return;
    wrappedLineCount(text, wrapWidth);
    setTextPen();
    // Each line is placed against the clip by where its glyphs lie. One that
    // lies inside is drawn as it is and one that shows nothing inside is left
    // out, so that neither costs a clip (a printer writes every clip into its
    // file, and keeps every line drawn, seen or not). On pixels, glyphs drawn
    // between pixels and their smoothing may reach a device pixel past their
    // boxes (at least a unit); at a pixel a unit lines start on whole pixels,
    // so nothing moves them left. A vector device draws outlines as they are:
    // where a line's boxes cross the edge its outlines decide, and what stays
    // within a device dot of the edge (a "T" leaning a hair left of where it
    // starts) counts as inside.
    if (clip && !d->letters)
        d->letters =
            Letters::of(currentFont(),
                        QStringLiteral("%1\n%2\n%3").arg(d->fontName).arg(d->pixels).arg(d->bold));
    std::vector<LineInk>* ink = clip ? &inkOf(*d->wrapped, *d->letters) : nullptr;
    const QTransform& m = painter_.worldTransform();
    const QPaintEngine* engine = painter_.paintEngine();
    const bool scaled = m.type() <= QTransform::TxScale && m.m11() != 0 && m.m22() != 0;
    const bool vector = scaled && engine && engine->type() != QPaintEngine::Raster;
    const double dotX = scaled ? 1 / std::abs(m.m11()) : kLimit;
    const double dotY = scaled ? 1 / std::abs(m.m22()) : kLimit;
    const double reachX = vector ? 0 : std::max(1.0, dotX);
    const double reachY = vector ? 0 : std::max(1.0, dotY);
    const double reachLeft = vector || dotX == 1 ? 0 : reachX;
    const auto reach = [&](const QRectF& r) {
        return r.adjusted(-reachLeft, -reachY, reachX, reachY);
    };
    size_t n = 0;
    // Line by line: QTextLayout::draw saves and restores the painter around
    // every call, which a printer writes into the page each time.
    for (const auto& tl : d->wrapped->layouts)
        for (int i = 0; i < tl->lineCount(); ++i, ++n) {
            const QTextLine line = tl->lineAt(i);
            if (ink) {
                LineInk& at = (*ink)[n];
                if (at.box.isNull()) continue; // blanks
                QRectF glyphs = reach(at.box.translated(x, y));
                if (!at.exact && glyphs.intersects(*clip) && !clip->contains(glyphs)) {
                    // Only a bound: the glyphs themselves may keep clear of the edge.
                    at = {inkOf(line), true};
                    glyphs = reach(at.box.translated(x, y));
                }
                if (!glyphs.intersects(*clip)) continue;
                if (!clip->contains(glyphs) &&
                    !(vector &&
                      outlinesWithin(line, QPointF(x, y), clip->adjusted(-dotX, -dotY, dotX, dotY),
                                     d->outlineBoxes)))
                    enterClip();
            }
            line.draw(&painter_, QPointF(x, y));
        }
}

// Line metrics in whole pixels, each part rounded up: baselines then fall on
// pixel rows, and a wrapped line starts below the glyphs of the line above, so
// a field box one line high shows nothing of its second line.
double PainterGraphics::textHeight() {
    currentFont();
    const QFontMetricsF& fm = *d->metrics;
    return std::ceil(fm.ascent()) + std::ceil(fm.descent()) +
           std::max(0.0, std::round(fm.leading()));
}

double PainterGraphics::textAscent() {
    currentFont();
    return std::ceil(d->metrics->ascent());
}

double PainterGraphics::stringWidth(const QString& text) {
    currentFont();
    if (text.size() > kWrapCacheText) return d->metrics->horizontalAdvance(text);
    const WrapKey key{d->fontName, d->pixels, d->bold, -1, text};
    if (const auto it = d->widthCache.constFind(key); it != d->widthCache.cend()) return *it;
    const double width = d->metrics->horizontalAdvance(text);
    if (d->widthCache.size() >= kWrapCacheSize) d->widthCache.clear();
    d->widthCache.insert(key, width);
    return width;
}

double PainterGraphics::stringHeight(const QString& text, double wrapWidth) {
    const qsizetype n = wrappedLineCount(text, wrapWidth);
    return double(std::max<qsizetype>(n, 1)) * textHeight();
}

int PainterGraphics::pixelSize() {
    currentFont();
    return d->pixels;
}

double PainterGraphics::wrappedWidth(const QString& text, double wrapWidth) {
    wrappedLineCount(text, wrapWidth);
    return d->wrapped->widest;
}

double PainterGraphics::width() const {
    return d->width;
}
double PainterGraphics::height() const {
    return d->height;
}

bool PainterGraphics::nextPage() {
    if (!d->pages) return false;
    return d->pages->newPage();
}

void PainterGraphics::scale(double factor) {
    if (!(factor > 0) || factor == 1) return;
    painter_.scale(factor, factor);
    d->width /= factor;
    d->height /= factor;
}

void PainterGraphics::clipColumns(double left, double right) {
    unclip();
    left = clampCoord(left), right = clampCoord(right);
    clipPainter(QRectF(QPointF(left, -kLimit), QPointF(std::max(left, right), kLimit)));
}

void PainterGraphics::clipRect(double x, double y, double w, double h) {
    unclip();
    const FillBox f = fillBox(x, y, w, h);
    d->clipBox = f.empty() ? QRectF() : QRectF(QPointF(f.l, f.t), QPointF(f.r, f.b));
}

const QRectF* PainterGraphics::clipArea() const {
    return d->clipBox ? &*d->clipBox : nullptr;
}

// Saved and restored, so the clip joins any the painter already has.
void PainterGraphics::clipPainter(const QRectF& area) {
    painter_.save();
    d->clipped = true;
    painter_.setClipRect(area, Qt::IntersectClip);
}

void PainterGraphics::enterClip() {
    if (d->clipBox && !d->clipped) clipPainter(*d->clipBox);
}

bool PainterGraphics::clipShows() {
    if (!d->clipBox) return true;
    if (d->clipBox->isEmpty()) return false;
    enterClip();
    return true;
}

void PainterGraphics::unclip() {
    d->clipBox.reset();
    if (!d->clipped) return;
    d->clipped = false;
    painter_.restore();
}

QRectF Graphics::sheet() const {
    return QRectF(0, 0, width(), height());
}

// ---------------------------------------------------------------------------

namespace {

// How far a glyph's ink may reach past the box of its line (its advance
// across, the font's ascent and descent up and down), in parts of the pixel
// size: the widest reach of any spacing glyph of DejaVu Sans, the substitute
// for the fonts a machine lacks, up to U+1FFF, rounded up.
constexpr double kInkLeft = 0.5;
constexpr double kInkRight = 1.0 / 6;
constexpr double kInkUpDown = 0.25;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What of a fill shows within a clip (none: all of it).
QRectF clippedBox(const FillBox& f, const QRectF* clip) {
    if (f.empty()) return {};
    const QRectF box(QPointF(f.l, f.t), QPointF(f.r, f.b));
    return clip ? box & *clip : box;
}

} // namespace

PaperGraphics::PaperGraphics(QPainter& painter, double width, double height, const QRectF& sheet,
                             QPagedPaintDevice* pages)
    : PainterGraphics(painter, width, height, pages), sheet_(sheet),
      ink_(std::make_unique<InkMap>()) {}

PaperGraphics::~PaperGraphics() = default;

void PaperGraphics::fillRect(double x, double y, double w, double h) {
    const QRectF f = clippedBox(fillBox(x, y, w, h), clipArea());
    if (f.isEmpty()) return;
    const bool white = foreColor() == 0xffffffffu;
    if (white && ink_->blank(f.left(), f.top(), f.right(), f.bottom())) return;
    PainterGraphics::fillRect(x, y, w, h);
    if (!white) ink_->add(f.left(), f.top(), f.right(), f.bottom()); // already within the clip
}

void PaperGraphics::mark(double left, double top, double right, double bottom) {
    if (const QRectF* clip = clipArea()) {
        left = std::max(left, clip->left()), top = std::max(top, clip->top());
        right = std::min(right, clip->right()), bottom = std::min(bottom, clip->bottom());
    }
    ink_->add(left, top, right, bottom);
}

void PaperGraphics::drawLine(double x1, double y1, double x2, double y2) {
    // Straight lines are fills and are marked there; a slanted one by its
    // bounds and the pen around them.
    x1 = clampCoord(x1), y1 = clampCoord(y1), x2 = clampCoord(x2), y2 = clampCoord(y2);
    if (x1 != x2 && y1 != y2 && foreColor() != 0xffffffffu)
        mark(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 2,
             std::max(y1, y2) + 2);
    PainterGraphics::drawLine(x1, y1, x2, y2);
}

void PaperGraphics::markText(double x, double right, double firstBaseline, double lastBaseline) {
    const double em = pixelSize();
    const double ascent = textAscent();
    const double descent = textHeight() - ascent;
    mark(x - kInkLeft * em, firstBaseline - ascent - kInkUpDown * em, right + kInkRight * em,
         lastBaseline + descent + kInkUpDown * em);
}

void PaperGraphics::drawString(const QString& text, double x, double y) {
    if (text.isEmpty()) return;
    // Never wrapped: it may run to the right as far as it likes.
    markText(x, kInfinity, y, y);
    PainterGraphics::drawString(text, x, y);
}

void PaperGraphics::drawStringWrapped(const QString& text, double x, double y, double wrapWidth) {
    if (text.isEmpty()) return;
    const qsizetype lines = wrappedLineCount(text, wrapWidth);
    const double last = y + double(std::max<qsizetype>(lines, 1) - 1) * textHeight();
    markText(x, x + std::max(wrappedWidth(text, wrapWidth), 0.0), y, last);
    PainterGraphics::drawStringWrapped(text, x, y, wrapWidth);
}

QRectF PaperGraphics::sheet() const {
    return sheet_;
}

void PaperGraphics::scale(double factor) {
    if (!(factor > 0) || factor == 1) return;
    PainterGraphics::scale(factor);
    sheet_ = QRectF(sheet_.topLeft() / factor, sheet_.size() / factor);
    ink_->clear();
}

bool PaperGraphics::nextPage() {
    ink_->clear();
    return PainterGraphics::nextPage();
}

// ---------------------------------------------------------------------------

struct RecordingGraphics::Own {
    QImage image;
    QPainter painter;
    PainterGraphics g;
    Own(int w, int h)
        : image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32),
          painter((image.fill(Qt::white), &image)), g(painter, w, h) {}
};

RecordingGraphics::RecordingGraphics(Graphics& inner) : inner_(&inner) {}

RecordingGraphics::RecordingGraphics(int width, int height)
    : own_(std::make_unique<Own>(width, height)), inner_(&own_->g) {}

RecordingGraphics::~RecordingGraphics() = default;

QList<RecordingGraphics::Call> RecordingGraphics::callsOf(const QString& op) const {
    QList<Call> out;
    for (const Call& c : calls)
        if (c.op == op) out.append(c);
    return out;
}

void RecordingGraphics::record(const QString& op, double a, double b, double c, double d,
                               const QString& text) {
    Call call;
    call.op = op;
    call.a = a, call.b = b, call.c = c, call.d = d;
    call.text = text;
    call.color = inner_->foreColor();
    call.font = inner_->textFont();
    call.size = inner_->textSize();
    calls.append(call);
}

void RecordingGraphics::setForeColor(quint32 rgb) {
    inner_->setForeColor(rgb);
}
quint32 RecordingGraphics::foreColor() const {
    return inner_->foreColor();
}
void RecordingGraphics::setTextFont(const QString& name) {
    inner_->setTextFont(name);
}
QString RecordingGraphics::textFont() const {
    return inner_->textFont();
}
void RecordingGraphics::setTextSize(double pixels) {
    inner_->setTextSize(pixels);
}
double RecordingGraphics::textSize() const {
    return inner_->textSize();
}
void RecordingGraphics::setBold(bool bold) {
    inner_->setBold(bold);
}
bool RecordingGraphics::bold() const {
    return inner_->bold();
}

void RecordingGraphics::fillRect(double x, double y, double w, double h) {
    record(QStringLiteral("fillRect"), x, y, w, h);
    inner_->fillRect(x, y, w, h);
}

void RecordingGraphics::drawRect(double x, double y, double w, double h) {
    record(QStringLiteral("drawRect"), x, y, w, h);
    inner_->drawRect(x, y, w, h);
}

void RecordingGraphics::drawLine(double x1, double y1, double x2, double y2) {
    record(QStringLiteral("drawLine"), x1, y1, x2, y2);
    inner_->drawLine(x1, y1, x2, y2);
}

void RecordingGraphics::drawString(const QString& text, double x, double y) {
    record(QStringLiteral("drawString"), x, y, 0, 0, text);
    inner_->drawString(text, x, y);
}

void RecordingGraphics::drawStringWrapped(const QString& text, double x, double y,
                                          double wrapWidth) {
    record(QStringLiteral("drawStringWrapped"), x, y, wrapWidth, 0, text);
    inner_->drawStringWrapped(text, x, y, wrapWidth);
}

double RecordingGraphics::textHeight() {
    return inner_->textHeight();
}
double RecordingGraphics::textAscent() {
    return inner_->textAscent();
}
double RecordingGraphics::stringWidth(const QString& text) {
    return inner_->stringWidth(text);
}
double RecordingGraphics::stringHeight(const QString& text, double wrapWidth) {
    return inner_->stringHeight(text, wrapWidth);
}
double RecordingGraphics::wrappedWidth(const QString& text, double wrapWidth) {
    return inner_->wrappedWidth(text, wrapWidth);
}
double RecordingGraphics::width() const {
    return inner_->width();
}
double RecordingGraphics::height() const {
    return inner_->height();
}

QRectF RecordingGraphics::sheet() const {
    return inner_->sheet();
}

void RecordingGraphics::scale(double factor) {
    record(QStringLiteral("scale"), factor, 0, 0, 0);
    inner_->scale(factor);
}

void RecordingGraphics::clipColumns(double left, double right) {
    record(QStringLiteral("clipColumns"), left, right, 0, 0);
    inner_->clipColumns(left, right);
}

void RecordingGraphics::clipRect(double x, double y, double w, double h) {
    record(QStringLiteral("clipRect"), x, y, w, h);
    inner_->clipRect(x, y, w, h);
}

void RecordingGraphics::unclip() {
    record(QStringLiteral("unclip"), 0, 0, 0, 0);
    inner_->unclip();
}

bool RecordingGraphics::stopped() const {
    return inner_->stopped();
}

bool RecordingGraphics::nextPage() {
    record(QStringLiteral("nextPage"), 0, 0, 0, 0);
    return inner_->nextPage();
}

} // namespace platform
