// The document window's storage commands: creating, opening, converting,
// importing, saving and exporting documents.

#include "docwindow/w_base.h"

#include <QDateTime>
#include <QIODevice>

void w_Base::init(qint64 mode)
{
    currXScroll = 0;
    currYScroll = 0;
    mouseSelected = false;
    base = std::make_shared<Zelvobase>();
    base->init();
    ClickTime = QDateTime::currentDateTime();
    OK = false;
    if (mode >= 1 && mode <= 3) {
        load(mode);
    } else {
        file.clear();
        changed = true;
        OK = true;
    }
}

void w_Base::load(qint64) {}

bool w_Base::FileOpen() { return false; }

bool w_Base::FileConvert() { return false; }

bool w_Base::fSave() { return false; }

void w_Base::Save(QIODevice&, qint64, bool, bool) {}

void w_Base::WriteRecord(QIODevice&, qint64, qint64) {}

void w_Base::SelectionOnly() {}

bool w_Base::FileSave_Action() { return false; }

bool w_Base::FileSaveAs_Action() { return false; }

bool w_Base::FileExport_Action() { return false; }

bool w_Base::FileImport_Action() { return false; }
