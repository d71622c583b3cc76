// A font the machine lacks is drawn with the substitute the desktop's font
// configuration chooses. This program gives fontconfig a configuration of its
// own before Qt reads it, which sends "Lucida Grande" to DejaVu Serif, where
// the usual configuration would pick a sans-serif face.

#include "platform/gui/graphics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// The text drawn in a font and size; what was painted, and how wide it measured.
struct Drawn {
    QImage image;
    double width = 0;
};

Drawn draw(const QString& font, const QString& text) {
    Drawn d{QImage(300, 40, QImage::Format_RGB32), 0};
    d.image.fill(Qt::white);
    QPainter painter(&d.image);
    platform::PainterGraphics g(painter, 300, 40);
    g.setTextFont(font);
    g.setTextSize(20);
    g.drawString(text, 2, 30);
    d.width = g.stringWidth(text);
    return d;
}

} // namespace

TEST(FontSubstitute, AMissingFontIsDrawnWithTheDesktopsChoice) {
    EXPECT_EQ(platform::drawnFamily(QStringLiteral("Lucida Grande")), "DejaVu Serif");
    EXPECT_EQ(platform::drawnFamily(QStringLiteral("DejaVu Sans")), "DejaVu Sans");

    const QString text = QStringLiteral("Mimic the quill");
    const Drawn lucida = draw(QStringLiteral("Lucida Grande"), text);
    const Drawn serif = draw(QStringLiteral("DejaVu Serif"), text);
    const Drawn sans = draw(QStringLiteral("DejaVu Sans"), text);
    EXPECT_EQ(lucida.width, serif.width);
    EXPECT_TRUE(lucida.image == serif.image);
    // The two faces differ, so the comparison above says something.
    EXPECT_NE(serif.width, sans.width);
    EXPECT_FALSE(serif.image == sans.image);
}

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "  <alias binding=\"same\"><family>Lucida Grande</family>"
            "<prefer><family>DejaVu Serif</family></prefer></alias>\n"
            "</fontconfig>\n");
    f.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
