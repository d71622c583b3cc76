#pragma once
// How the document window's pages put their controls on the window: every
// control sits on the window's content at the place the window was designed
// with, follows its edge locks when the window grows, and shows only while its
// page is the chosen one (-1: on every page).

#include <QHash>
#include <QRect>
#include <QtGlobal>

class QWidget;
namespace platform {
class EdgeLocks;
}

struct PagePlace {
    QWidget* content;                  // the window's content: the controls' parent
    platform::EdgeLocks* locks;        // places and stretches them
    QHash<const QWidget*, int>* pages; // the page each control shows on

    void put(QWidget* control, const char* name, const QRect& where, int edgeLocks, int page) const;
};

class QLineEdit;
class QString;
class QToolButton;

// A text field of the window: it holds any length.
QLineEdit* windowTextField(QWidget* parent);
// A small bevel button that takes no focus.
QToolButton* bevelButton(const QString& caption, QWidget* parent);

// The message shown when currLay names no layout.
QString noLayoutWarning(qint64 currLay);
