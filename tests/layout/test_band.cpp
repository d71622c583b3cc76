// One band of a layout drawn through the shared band drawer.

#include "layoutfixture.h"

#include "layout/band.h"
#include "model/globals.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Keeps each text with its position and the ink it had instead of drawing it.
class RecordingGraphics : public platform::PainterGraphics {
public:
    using PainterGraphics::PainterGraphics;
    struct Text {
        QString text;
        double x, y;
        quint32 ink;
        bool operator==(const Text&) const = default;
    };
    QList<Text> texts;
    void drawString(const QString& t, double x, double y) override {
        texts.append({t, x, y, foreColor()});
    }
    void drawStringWrapped(const QString& t, double x, double y, double) override {
        texts.append({t, x, y, foreColor()});
    }
};

std::shared_ptr<TextObject> text(qint64 area, qint64 x, const QString& s) {
    auto t = std::make_shared<TextObject>();
    t->area = area, t->x = x, t->y = 0, t->w = 80, t->h = 20;
    t->font = QStringLiteral("DejaVu Sans"), t->size = 12, t->text = s;
    return t;
}

class BandTest : public ::testing::Test {
protected:
    QImage image{400, 200, QImage::Format_RGB32};
    QPainter painter{&image};
    RecordingGraphics g{painter, 400, 200};
    Layout l;

    void SetUp() override {
        l.base = makeBase({"Name", "City"}, {{"Ann", "Rome"}, {"Bob", "Oslo"}});
        l.headheight = 20, l.detailheight = 25, l.footheight = 20;
        l.lo.append(text(AreaHead, 5, "Head"));
        auto f = std::make_shared<FieldObject>();
        f->init(l.base, 1, 10, 2, 100);
        f->addField(2);
        l.lo.append(f);
        l.lo.append(text(AreaDetail, 150, "Fixed"));
        auto inFoot = std::make_shared<FieldObject>();
        inFoot->init(l.base, 1, 30, 0, 100);
        inFoot->area = AreaFoot;
        l.lo.append(inFoot);
    }
    QStringList shown() const {
        QStringList out;
        for (const auto& t : g.texts)
            out << t.text;
        return out;
    }
};

} // namespace

TEST_F(BandTest, EachBandDrawsOnlyItsObjectsAtTheOriginGiven) {
    struct Case {
        const char* name;
        qint64 area, ox, oy, row, mode;
        QStringList texts;
        double firstX;
        quint32 ink;
    };
    const Case cases[] = {
        {"head", AreaHead, 0, 0, 0, DrawNormal, {"Head"}, 5, Globals::black},
        {"detail of row 2, scrolled",
         AreaDetail,
         -4,
         45,
         2,
         DrawNormal,
         {"Bob, Oslo", "Fixed"},
         6,
         Globals::black},
        {"highlighted detail",
         AreaDetail,
         0,
         20,
         1,
         DrawHighlighted,
         {"Ann, Rome", "Fixed"},
         10,
         Globals::white},
        {"printed detail",
         AreaDetail,
         0,
         20,
         1,
         DrawPrinting,
         {"Ann, Rome", "Fixed"},
         10,
         Globals::black},
        // A field object outside the detail band shows its separator only.
        {"foot", AreaFoot, 0, 180, 2, DrawPrinting, {", "}, 30, Globals::black},
    };
    for (const Case& c : cases) {
        g.texts.clear();
        drawBand(g, l, c.area, c.ox, c.oy, c.row, c.mode);
        EXPECT_EQ(shown(), c.texts) << c.name;
        ASSERT_FALSE(g.texts.isEmpty()) << c.name;
        EXPECT_EQ(g.texts[0].x, c.firstX) << c.name;
        EXPECT_GT(g.texts[0].y, double(c.oy)) << c.name;
        EXPECT_EQ(g.texts[0].ink, c.ink) << c.name;
    }
}

TEST_F(BandTest, AnEmptyBandDrawsNothing) {
    Layout empty;
    drawBand(g, empty, AreaDetail, 0, 0, 1, DrawNormal);
    drawBand(g, l, 7, 0, 0, 1, DrawNormal);
    EXPECT_TRUE(g.texts.isEmpty());
}
