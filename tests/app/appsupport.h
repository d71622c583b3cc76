#pragma once
// Writes real document files for the application tests.

#include "layout/layout.h"
#include "storage/document.h"
#include "tools/sampledata.h"

#include <QIODevice>
#include <QString>

namespace apptest {

// A document of the database with a standard layout; the window it opens in
// is 640 by 480 at the top left corner.
inline bool writeDocument(const QString& path, const ZelvobaseRef& db) {
    storage::LayoutList lay;
    auto standard = std::make_shared<Layout>();
    standard->initStandard(db, OneList<qint64>());
    standard->name = QStringLiteral("Standard");
    lay.append(standard);
    storage::WindowNumbers w;
    w.hasWindow = true;
    w.window = {0, 0, 640, 480};
    w.currLay = 1;
    return storage::writeFileSafely(path, [&](QIODevice& d) {
        return storage::save(d, *db, lay, w, storage::ModeDocument, false, false);
    });
}

// The same with n sample records.
inline bool writeDocument(const QString& path, qint64 n) {
    return writeDocument(path, sampledata::makeDatabase(n));
}

} // namespace apptest
