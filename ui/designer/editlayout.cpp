// The way into the layout designer: a working copy of a layout is edited in a
// modal w_Layouter and taken back, as one step, only when the designer ends
// with OK or its close box.
#include "ui/docwindow/w_base.h"

#include "designer/layoutcommands.h"
#include "ui/designer/w_layouter.h"
#include "platform/core/ui.h"
#include "platform/widgets/onscreen.h"

#include <algorithm>
#include <limits>

namespace {

int toInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min() / 2,
                                  std::numeric_limits<int>::max() / 2));
}

} // namespace

void w_Base::editLayout(bool isNew, qint64 kind, qint64 source) {
    auto copy = std::make_shared<Layout>();
    if (!isNew) {
        const LayoutRef current = currentLayout();
        if (!current) return;
        copy->clone(*current);
    } else if (kind == 0) {
        copy->initEmpty(base());
    } else if (kind == 1) {
        copy->initStandard(base(), OneList<qint64>());
    } else if (kind == 2) {
        const OneList<LayoutRef>& lay = doc_.layouts();
        if (!lay.inRange(source) || !lay[source]) return;
        copy->clone(*lay[source]);
    }

    w_Layouter designer(this);
    const storage::Geometry& remembered = doc_.windowNumbers().layouter;
    if (remembered.top > 0) {
        // A remembered geometry may come from a larger screen, or be 0 x 0 after
        // Reset windows: keep it usable and within reach.
        designer.setGeometry(
            platform::keepOnScreen(QRect(toInt(remembered.left), toInt(remembered.top),
                                         toInt(remembered.width), toInt(remembered.height)),
                                   designer.minimumSize(), this));
    }
    designer.init(base(), copy);
    platform::ui().runModal(&designer);
    // Without a window manager nothing would give the document window the focus back.
    if (isVisible()) activateWindow();
    if (!designer.wasAccepted()) return;

    const QRect g = designer.geometry();
    doc_.setDesignerGeometry({g.top(), g.left(), g.width(), g.height()});
    if (isNew)
        layoutcommands::addLayout(doc_, copy);
    else
        layoutcommands::takeEdited(doc_, doc_.currentLayoutIndex(), copy);
}
