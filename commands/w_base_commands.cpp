// Entry points of the field editor and the Database menu. The commands
// themselves are not built yet: until they are, each entry does nothing and
// reports the menu item as not handled.
#include "docwindow/w_base.h"

void w_Base::e_dbname_TextChange() {}
void w_Base::e_dbname_LostFocus() {}
void w_Base::Fieldlist_Change() {}
bool w_Base::Fieldlist_DragReorderRows(int, int) { return false; }
bool w_Base::Fieldlist_DragRow(int) { return false; }
bool w_Base::e_fieldname_KeyDown(const QString&) { return false; }
void w_Base::e_fieldname_TextChange() {}
void w_Base::p_fieldtype_Change() {}
void w_Base::b_delete_Action() {}
void w_Base::b_add_Action() {}
void w_Base::c_popup_Action() {}

bool w_Base::DatabaseDeleteSelection_Action() { return false; }
bool w_Base::DatabaseDuplicateRecord_Action() { return false; }
bool w_Base::DatabaseHideSelection_Action() { return false; }
bool w_Base::DatabaseInvertSelection_Action() { return false; }
bool w_Base::DatabaseNewRecord_Action() { return false; }
bool w_Base::DatabaseSerialNumber_Action() { return false; }
bool w_Base::DatabaseSetValue_Action() { return false; }
bool w_Base::DatabaseShowAll_Action() { return false; }
bool w_Base::DatabaseShowSelection_Action() { return false; }
bool w_Base::DatabaseSort_Action() { return false; }
bool w_Base::DatabaseFind_Action() { return false; }

void w_Base::DoSort(qint64) {}
void w_Base::ShowAll() {}
void w_Base::DeleteSelection() {}
