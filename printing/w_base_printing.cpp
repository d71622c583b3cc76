// Entry points of page setup and printing, which are not built yet: until
// they are, the menu items report that they were not handled.
#include "docwindow/w_base.h"

bool w_Base::FilePageSetup_Action() { return false; }
bool w_Base::FilePrint_Action() { return false; }
bool w_Base::FilePrintLabel_Action() { return false; }
