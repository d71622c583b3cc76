// Entry point of the record entry window, which is not built yet.
#include "docwindow/w_base.h"

void w_Base::editRecord(qint64) {}
