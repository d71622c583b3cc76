// The designer's drop reads bytes that any program may put under our type:
// decoding must end with nothing or with items that encode to bytes decoding
// the same items again, and dropping them onto a layout must leave every
// selected index naming an object, whatever the bytes held.

#include "designer/designedit.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

// A small document: three fields, and a layout with a rule, a text and a
// field object in its three bands.
std::unique_ptr<Layout> fixture(ZelvobaseRef& db) {
    auto base = std::make_shared<Zelvobase>();
    base->init();
    for (const char* name : {"Name", "City", "Born"})
        base->addfield(0, QString::fromLatin1(name), 0, false);
    auto layout = std::make_unique<Layout>();
    Layout& l = *layout;
    l.base = base;
    l.headheight = 30;
    l.detailheight = 40;
    l.footheight = 20;
    l.width = 500;
    auto rule = std::make_shared<LayoutObject>();
    rule->x = 5, rule->y = 5, rule->w = 100, rule->h = 1, rule->area = 1;
    auto text = std::make_shared<TextObject>();
    text->x = 10, text->y = 10, text->w = 80, text->h = 20, text->area = 3;
    text->text = QStringLiteral("Total");
    auto field = std::make_shared<FieldObject>();
    field->x = 20, field->y = 5, field->w = 120, field->h = 20, field->area = 2;
    field->fieldnr.append(1);
    l.lo.append(rule);
    l.lo.append(text);
    l.lo.append(field);
    db = base;
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<designedit::DecodedDrag> d = designedit::decodeDrag(bytes);
    if (!d) return 0;
    for (const designedit::DragItem& it : d->items)
        if (it.payload.isEmpty() || it.w < 0 || it.h < 0 || it.payload.contains(u'\t') ||
            it.payload.contains(u'\n'))
            std::abort();

    // What decodes encodes to what decodes the same (a CR in a payload turns
    // into a blank on the way).
    QList<designedit::DragItem> expected = d->items;
    for (designedit::DragItem& it : expected)
        it.payload.replace(u'\r', u' ');
    const auto again = designedit::decodeDrag(designedit::encodeDrag(d->token, d->items));
    if (!again || again->token != d->token || again->items != expected) std::abort();

    // Dropped at a point the input chooses, onto the fixture layout.
    ZelvobaseRef db;
    const std::unique_ptr<Layout> layout = fixture(db);
    Layout& l = *layout;
    OneList<qint64> sel;
    sel.append(2);
    const qint64 px = size > 0 ? qint64(data[0]) * 3 - 100 : 0;
    const qint64 py = size > 1 ? qint64(data[1]) - 20 : 0;
    designedit::dropItems(l, sel, db, designedit::dropItemsAt(d->items, px, py), 0, 0, px, py);
    designedit::repairAfterDrop(l, sel);
    for (qint64 s : sel)
        if (!l.lo.inRange(s) || !l.lo[s]) std::abort();
    for (const auto& o : l.lo)
        if (!o) std::abort();
    return 0;
}
