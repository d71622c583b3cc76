#pragma once
// The program's one menu bar: File, Edit, Database and Help with every item's
// name, caption, shortcut and auto-enable flag. The definition lives in the
// menu registry; each main window builds its own QMenuBar from it.

#include "platform/widgets/menus.h"

class Menu {
public:
    // Builds the four menus into the registry in force.
    Menu();

    void buildFileMenu();
    void buildEditMenu();
    void buildDatabaseMenu();
    void buildHelpMenu();
};

// The menu bar's one instance, built on first use (and again for a registry a
// test installs in place of the first).
Menu& Menu_();

// Item accessors for the enabling passes: each returns the item of its own
// name in the installed menu bar, or nullptr when there is none.
#define ZELVO_MENU_ACCESSORS(X)                                                                    \
    X(AppleAboutZelvoData)                                                                         \
    X(FileNew)                                                                                     \
    X(FileOpen)                                                                                    \
    X(FileConvert)                                                                                 \
    X(FileImport)                                                                                  \
    X(FileClose)                                                                                   \
    X(FileSave)                                                                                    \
    X(FileSaveas)                                                                                  \
    X(FileExport)                                                                                  \
    X(DatabaseNewrecord)                                                                           \
    X(DatabaseDuplicateRecord)                                                                     \
    X(DatabaseSort)                                                                                \
    X(DatabaseShowall)                                                                             \
    X(DatabaseInvertSelection)                                                                     \
    X(DatabaseShowselection)                                                                       \
    X(DatabaseHideselection)                                                                       \
    X(DatabaseDeleteSelection)                                                                     \
    X(DatabaseSetvalue)                                                                            \
    X(DatabaseSerialNumber)                                                                        \
    X(DatabaseResetWindows)                                                                        \
    X(FilePageSetup)                                                                               \
    X(FilePrint)                                                                                   \
    X(FilePrintLabel)                                                                              \
    X(EditUndo)                                                                                    \
    X(EditRedo)                                                                                    \
    X(EditCut)                                                                                     \
    X(EditCopy)                                                                                    \
    X(EditPaste)

#define ZELVO_DECLARE_MENU_ACCESSOR(name) platform::MenuItem* name();
ZELVO_MENU_ACCESSORS(ZELVO_DECLARE_MENU_ACCESSOR)
#undef ZELVO_DECLARE_MENU_ACCESSOR
