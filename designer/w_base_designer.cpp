// Entry point of the layout designer, which is not built yet.
#include "docwindow/w_base.h"

void w_Base::editLayout(bool, qint64, qint64) {}
