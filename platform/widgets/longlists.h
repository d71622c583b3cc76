#pragma once
// Lists and popups that may hold thousands of rows, as the fields of a wide
// document (a converted survey export has thousands of columns).

#include <QComboBox>
#include <QListView>
#include <QStringList>

namespace platform {

// Every row takes its height from the first instead of measuring its own
// text: showing, scrolling and opening the list then cost the rows in sight,
// not all of them. The rows hold one line of text each.
inline void alikeRows(QListView* list) {
    list->setUniformItemSizes(true);
}

// A popup of such rows, filled in one insert rather than one per row.
inline void fillPopup(QComboBox* popup, const QStringList& rows) {
    if (auto* list = qobject_cast<QListView*>(popup->view())) alikeRows(list);
    popup->addItems(rows);
}

} // namespace platform
