#pragma once
// The drawing context that layouts, the layout view, the designer and printing
// draw into. One layout unit is one unit here: a pixel on screen, 1/72 inch on
// paper (the printer's painter is scaled so). Fonts are set by pixel size equal
// to the stated size, so text fits the boxes it was designed in everywhere.
//
// Rectangles follow the layout's pixel convention: a w x h rectangle at (x, y)
// covers the columns x .. x+w-1 and the rows y .. y+h-1, its outline included.
// A rectangle with no width or no height paints nothing.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QFont;
class QPainter;
class QPagedPaintDevice;

namespace platform {

class InkMap;

class Graphics {
public:
    virtual ~Graphics() = default;

    // The ink: fills, outlines, lines and text are all drawn in it (0xAARRGGBB, as QRgb).
    virtual void setForeColor(quint32 rgb) = 0;
    virtual quint32 foreColor() const = 0;

    // The font name is kept as given even when the machine lacks the font; it is
    // then drawn and measured with a substitute. A size of 0 or less means 12.
    virtual void setTextFont(const QString& name) = 0;
    virtual QString textFont() const = 0;
    virtual void setTextSize(double pixels) = 0;
    virtual double textSize() const = 0;
    virtual void setBold(bool bold) = 0;
    virtual bool bold() const = 0;

    virtual void fillRect(double x, double y, double w, double h) = 0;
    // The outline one pixel wide, lying inside the w x h rectangle.
    virtual void drawRect(double x, double y, double w, double h) = 0;
    // A one-pixel line; both end points are painted.
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;

    // One line of text, its left edge at x and its baseline at y; never wrapped or clipped.
    virtual void drawString(const QString& text, double x, double y) = 0;
    // Text broken into lines no wider than wrapWidth (at blanks where possible, and at
    // CR, LF and CR LF); the first baseline at y, each further line textHeight() lower.
    virtual void drawStringWrapped(const QString& text, double x, double y, double wrapWidth) = 0;

    // Metrics of the current font and size.
    virtual double textHeight() = 0; // the height of one line, in whole pixels
    virtual double textAscent() = 0; // from the top of a line to its baseline, whole pixels
    virtual double stringWidth(const QString& text) = 0;
    // The height of the text as drawStringWrapped lays it out: lines x textHeight().
    virtual double stringHeight(const QString& text, double wrapWidth) = 0;
    // The width of the widest line drawStringWrapped lays the text out in: no
    // more than wrapWidth unless a single character is wider.
    virtual double wrappedWidth(const QString& text, double wrapWidth) = 0;

    // The drawable area in layout units (a printer page's printable area).
    virtual double width() const = 0;
    virtual double height() const = 0;
    // Where marks show, in layout units: for a printer page the whole sheet of
    // paper, which reaches past the printable area by the margins (so its left
    // and top lie below 0); otherwise 0, 0, width(), height().
    virtual QRectF sheet() const;

    // Ends the page and starts a new one with the same origin. False where the
    // context has no pages (screen, image) or the device refused.
    virtual bool nextPage() = 0;

    // Draws everything after this `factor` times as large about the origin, so
    // a layout wider than the paper can be fitted onto it; width(), height()
    // and sheet() then answer in the new units. Called before anything is drawn.
    virtual void scale(double factor) = 0;

    // Until unclip(), only what lies from x = left to x = right shows (either
    // may be infinite): a rule on a page of a printout continued on the next
    // ends where the page is cut.
    virtual void clipColumns(double left, double right) = 0;
    // Until unclip(), only what lies inside the w x h rectangle at (x, y)
    // shows: a field's text stays inside its box. Lines of wrapped text that
    // would show nothing inside it are not drawn at all, so that a printer's
    // file holds no words that no one can see. Either clip replaces the other.
    virtual void clipRect(double x, double y, double w, double h) = 0;
    virtual void unclip() = 0;

    // Whether what is drawn is no longer wanted (a preview page drawn apart
    // from the window, which went on to another): loops over many objects
    // look at it between objects and end early.
    virtual bool stopped() const { return false; }
};

// The pixel size text of the given size is drawn at: sizes below a half (and
// NaN) draw at 12, and none larger than 1000.
int drawnTextSize(double size);

// The family that text in the named font is drawn with: the font itself when
// the machine has it, otherwise the substitute the desktop's font
// configuration chooses (fontconfig). An empty name gives the default family.
QString drawnFamily(const QString& name);

// The one implementation over QPainter: screen canvases, images and printers.
// The painter must be active for the lifetime of this object. For paper, the
// caller scales the painter so that one unit is 1/72 inch and passes the device
// so that nextPage() can start pages.
class PainterGraphics : public Graphics {
public:
    PainterGraphics(QPainter& painter, double width, double height,
                    QPagedPaintDevice* pages = nullptr);
    ~PainterGraphics() override;

    void setForeColor(quint32 rgb) override;
    quint32 foreColor() const override;
    void setTextFont(const QString& name) override;
    QString textFont() const override;
    void setTextSize(double pixels) override;
    double textSize() const override;
    void setBold(bool bold) override;
    bool bold() const override;

    void fillRect(double x, double y, double w, double h) override;
    void drawRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawString(const QString& text, double x, double y) override;
    void drawStringWrapped(const QString& text, double x, double y, double wrapWidth) override;

    double textHeight() override;
    double textAscent() override;
    double stringWidth(const QString& text) override;
    double stringHeight(const QString& text, double wrapWidth) override;
    double wrappedWidth(const QString& text, double wrapWidth) override;

    double width() const override;
    double height() const override;
    bool nextPage() override;
    void scale(double factor) override;
    void clipColumns(double left, double right) override;
    void clipRect(double x, double y, double w, double h) override;
    void unclip() override;

    QPainter& painter() { return painter_; }

protected:
    // The pixel size text is drawn with now.
    int pixelSize();
    // The rectangle clipRect set, if one is set.
    const QRectF* clipArea() const;
    // How many lines drawStringWrapped lays the text out in.
    qsizetype wrappedLineCount(const QString& text, double wrapWidth);

private:
    struct State;
    QPainter& painter_;
    std::unique_ptr<State> d;
    template <class T> void setFontPart(T State::*part, const T& value);
    const QFont& currentFont();
    void setTextPen();
    void clipPainter(const QRectF& area);
    // Clips the painter to clipRect's rectangle, once something may cross it.
    void enterClip();
    // Whether anything drawn now can show inside clipRect's rectangle; the
    // painter is clipped to it then.
    bool clipShows();
};

// Drawing on sheets of white paper, as a printer does: white painted where
// nothing has been drawn yet on the page is left out, since a printer's file
// keeps every fill, also one that changes nothing (the white box behind each
// text). What was drawn is kept in an InkMap, page by page.
class PaperGraphics : public PainterGraphics {
public:
    // sheet: the whole sheet of paper in layout units, as sheet() reports it.
    PaperGraphics(QPainter& painter, double width, double height, const QRectF& sheet,
                  QPagedPaintDevice* pages);
    ~PaperGraphics() override;

    void fillRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawString(const QString& text, double x, double y) override;
    void drawStringWrapped(const QString& text, double x, double y, double wrapWidth) override;
    QRectF sheet() const override;
    bool nextPage() override;
    void scale(double factor) override;

private:
    QRectF sheet_;
    std::unique_ptr<InkMap> ink_;
    // Marks text lines whose baselines lie from firstBaseline to lastBaseline,
    // from x to right.
    void markText(double x, double right, double firstBaseline, double lastBaseline);
    // Marks a rectangle, as far as it lies inside the clip.
    void mark(double left, double top, double right, double bottom);
};

// A context that writes down every call (for tests of what a drawing does) and
// passes it on to a real context for metrics and pixels. Without an inner
// context it draws into an image of its own of the given size.
class RecordingGraphics : public Graphics {
public:
    struct Call {
        QString op;                        // "fillRect", "drawRect", "drawLine", "drawString",
                                           // "drawStringWrapped", "nextPage", "scale",
                                           // "clipColumns", "clipRect", "unclip"
        double a = 0, b = 0, c = 0, d = 0; // the coordinates in argument order
        QString text;                      // the text of a string call
        quint32 color = 0;                 // the ink at the time of the call
        QString font;                      // the font name and size at the time of the call
        double size = 0;
    };

    explicit RecordingGraphics(Graphics& inner);
    RecordingGraphics(int width = 600, int height = 400);
    ~RecordingGraphics() override;

    QList<Call> calls;
    // Only the calls of one operation, in order.
    QList<Call> callsOf(const QString& op) const;

    void setForeColor(quint32 rgb) override;
    quint32 foreColor() const override;
    void setTextFont(const QString& name) override;
    QString textFont() const override;
    void setTextSize(double pixels) override;
    double textSize() const override;
    void setBold(bool bold) override;
    bool bold() const override;

    void fillRect(double x, double y, double w, double h) override;
    void drawRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawString(const QString& text, double x, double y) override;
    void drawStringWrapped(const QString& text, double x, double y, double wrapWidth) override;

    double textHeight() override;
    double textAscent() override;
    double stringWidth(const QString& text) override;
    double stringHeight(const QString& text, double wrapWidth) override;
    double wrappedWidth(const QString& text, double wrapWidth) override;

    double width() const override;
    double height() const override;
    QRectF sheet() const override;
    bool nextPage() override;
    void scale(double factor) override;
    void clipColumns(double left, double right) override;
    void clipRect(double x, double y, double w, double h) override;
    void unclip() override;
    bool stopped() const override;

private:
    struct Own;
    std::unique_ptr<Own> own_;
    Graphics* inner_;
    void record(const QString& op, double a, double b, double c, double d,
                const QString& text = QString());
};

} // namespace platform
