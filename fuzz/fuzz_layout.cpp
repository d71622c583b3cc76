// Reads arbitrary bytes as a layout's text form, repairs it, draws it and
// checks that writing is stable: what was written reads back to the same text.
#include "layout/layout.h"
#include "platform/gui/graphics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

// QGuiApplication keeps a reference to argc, so argc and argv are static and outlive the
// application. Each later input finds the instance and returns at once. The offscreen platform
// needs no display.
void ensureApplication() {
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_layout";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Three text fields and two records, both in the shown set. The second record holds one value for
// three fields. Tab and NUL are set as separators, the same ones the text form falls back to.
ZelvobaseRef database() {
    auto db = std::make_shared<Zelvobase>();
    db->fieldDelim = QStringLiteral("\t");
    db->recDelim = QString(QChar(0));
    for (const char* n : {"Name", "City", "Zip"}) {
        db->fieldName.append(QString::fromLatin1(n));
        db->fieldType.append(typeCodeOf(FieldType::Text));
        db->fieldPop.append(false);
    }
    auto full = newRecord();
    for (const char* v : {"Ann Smith of the long name", "Oslo", "0150"})
        full->appendValue(QString::fromLatin1(v));
    auto shortRec = newRecord();
    shortRec->appendValue(QStringLiteral("x"));
    db->record.append(full);
    db->record.append(shortRec);
    db->sel.append(1);
    db->sel.append(2);
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ZelvobaseRef db = database();

    Layout l;
    l.base = db;
    l.StringToLayout(text);
    // The first read may already change the text (numbers clamped, separators turned into blanks),
    // so only the second writing must equal the first.
    const QString first = l.LayoutToString();
    // Maps field numbers through one insert, delete or move of a field and rewrites every field
    // object's numbers in a layout with that map, removing objects left with no number.
    Layout again;
    again.base = db;
    again.StringToLayout(first);
    if (again.LayoutToString() != first) std::abort();

    // update moves negative positions to 0 and removes field objects that name a field beyond the
    // three.
    l.update();
    if (l.lo.count() > 200) return 0;
    QImage image(120, 90, QImage::Format_RGB32);
    QPainter painter(&image);
    platform::PainterGraphics g(painter, image.width(), image.height());
    // Rows 0 to 3 against two shown records, so some rows lie past the set.
    for (qint64 row = 0; row <= 3; ++row)
        for (const LayoutObjectRef& o : l.lo) {
            if (auto f = asFieldObject(o))
                f->draw(g, -5, row * 20, row, row);
            else
                o->draw(g, 0, row * 20, row);
            (void)o->contains(o->x, o->y);
        }
    return 0;
}
