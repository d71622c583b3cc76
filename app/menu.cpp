/*
 * Declares the program's four menus as tables of entries and passes each table through one
 * template into the platform menu registry, so a menu's item order is its table's order. Menu's
 * constructor builds File, Edit, Database and Help in that order. The File and Edit builders then
 * look one item up by name and give it a second shortcut. Menu_ keeps a single Menu and rebuilds
 * it when the registry in force no longer holds the File menu. The generated accessors look each
 * item up anew on every call.
 */
#include "app/menu.h"

#include <QAction>
#include <QKeySequence>
#include <memory>

namespace {

// Plain items get no menu role and separators are added as separators; Quit and About get the
// matching Qt menu roles.
enum class Kind { Plain, Separator, Quit, About };

// One row of a menu table; name is the key the registry and the accessors use to find the item.
struct Entry {
    const char* name;
    const char* caption; // UTF-8; "…" is U+2026
    const char* shortcut;
    bool autoEnabled;
    Kind kind;
};

// Short aliases keep each table row on one line.
constexpr Kind P = Kind::Plain;
constexpr Kind S = Kind::Separator;

// clang-format off
const Entry fileEntries[] = {
    {"FileNew", "New", "", false, P},
    {"FileOpen", "Open…", "Ctrl+O", false, P},
    {"FileConvert", "Convert…", "Ctrl+Alt+O", false, P},
    {"FileImport", "Import…", "Ctrl+I", false, P},
    {"UntitledMenu11", "-", "", false, S},
    {"FileClose", "Close…", "Ctrl+W", false, P},
    {"FileSave", "Save", "Ctrl+S", false, P},
    {"FileSaveas", "Save as…", "Ctrl+Alt+S", false, P},
    {"FileExport", "Export…", "Ctrl+E", false, P},
    {"UntitledMenu10", "-", "", false, S},
    {"FilePageSetup", "Page setup…", "Ctrl+Alt+P", false, P},
    {"FilePrint", "Print…", "Ctrl+P", false, P},
    {"FilePrintPreview", "Print preview…", "Ctrl+Shift+P", false, P},
    {"FilePrintLabel", "Print labels…", "Ctrl+L", false, P},
    {"UntitledMenu9", "-", "", false, S},
    {"FileQuit", "Quit", "Ctrl+Q", true, Kind::Quit},
};

const Entry editEntries[] = {
    {"EditUndo", "Undo", "Ctrl+Z", false, P},
    {"EditRedo", "Redo", "Ctrl+Shift+Z", false, P},
    {"UntitledMenu7", "-", "", false, S},
    {"EditCut", "Cut", "Ctrl+X", false, P},
    {"EditCopy", "Copy", "Ctrl+C", false, P},
    {"EditPaste", "Paste", "Ctrl+V", false, P},
    {"EditClear", "Clear", "", false, P},
    {"UntitledMenu6", "-", "", false, S},
    {"EditSelectall", "Select all", "Ctrl+A", false, P},
};

const Entry databaseEntries[] = {
    {"DatabaseNewrecord", "New record…", "Ctrl+N", false, P},
    {"DatabaseDuplicateRecord", "Duplicate record…", "Ctrl+Alt+N", false, P},
    {"UntitledMenu3", "-", "", false, S},
    {"DatabaseFind", "Find…", "Ctrl+F", true, P},
    {"DatabaseSort", "Sort…", "Ctrl+R", false, P},
    {"UntitledSeparator", "-", "", false, S},
    {"DatabaseShowall", "Show all", "Ctrl+1", false, P},
    {"DatabaseShowselection", "Show selection", "Ctrl+2", false, P},
    {"DatabaseHideselection", "Hide selection", "Ctrl+3", false, P},
    {"DatabaseInvertSelection", "Invert selection", "Ctrl+4", false, P},
    {"UntitledMenu1", "-", "", false, S},
    {"DatabaseSetvalue", "Set value...", "", false, P},
    {"DatabaseSerialNumber", "Serialnumber…", "", false, P},
    {"UntitledMenu2", "-", "", false, S},
    {"DatabaseDeleteSelection", "Delete…", "Ctrl+D", false, P},
    {"UntitledSeparator0", "-", "", true, S},
    {"DatabaseResetWindows", "Reset windows", "", false, P},
};

const Entry helpEntries[] = {
    {"HelpZelvoDataFAQ", "ZelvoData FAQ", "", true, P},
    {"HelpShortreference", "Short reference", "", true, P},
    {"AppleAboutZelvoData", "About ZelvoData...", "Ctrl+0", false, Kind::About},
};
// clang-format on

template <std::size_t N>
void buildMenu(platform::MenuRegistry& r, const char* name, const char* caption, bool autoEnabled,
               const Entry (&entries)[N]) {
    // Names and shortcuts are read as Latin-1 and captions as UTF-8, so only captions may carry
    // characters such as the ellipsis.
    platform::MenuItem* title =
        r.addMenu(QString::fromLatin1(name), QString::fromUtf8(caption), autoEnabled);
    title->setVisible(true);
    for (const Entry& e : entries) {
        const QString itemName = QString::fromLatin1(e.name);
        // Separators pass only their name and flag; their caption and shortcut are never handed to
        // the registry.
        platform::MenuItem* it =
            e.kind == Kind::Separator
                ? title->addSeparator(itemName, e.autoEnabled)
                : title->addItem(itemName, QString::fromUtf8(e.caption),
                                 QString::fromLatin1(e.shortcut), e.autoEnabled);
        it->setVisible(true);
        // The "-" only marks the entry as a separator: styles that draw a
        // separator's text as a section heading would show the dash.
        if (e.kind == Kind::Separator) it->action()->setText(QString());
        // Only the quit and About items belong in an application menu where the
        // desktop has one; every other caption stays where it is defined.
        switch (e.kind) {
        case Kind::Quit:
            it->action()->setMenuRole(QAction::QuitRole);
            break;
        case Kind::About:
            it->action()->setMenuRole(QAction::AboutRole);
            break;
        default:
            it->action()->setMenuRole(QAction::NoRole);
            break;
        }
    }
}

// Holds the one Menu that Menu_ hands out; assigning a new one destroys the previous one.
std::unique_ptr<Menu> instance;

} // namespace

Menu::Menu() {
    buildFileMenu();
    buildEditMenu();
    buildDatabaseMenu();
    buildHelpMenu();
}

// Save as ends with Ctrl+Alt+S first and Ctrl+Shift+S second, because the action's current
// shortcut is put at the head of the list; if the lookup finds no item, nothing is added.
void Menu::buildFileMenu() {
    buildMenu(platform::menus(), "FileMenu", "File", false, fileEntries);
    // Beside its own shortcut, Save as answers the one Linux programs use.
    if (platform::MenuItem* saveAs = platform::menus().item(QStringLiteral("FileSaveas")))
        saveAs->action()->setShortcuts(
            {saveAs->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
}
// The table's Ctrl+Shift+Z stays first in the list, so it remains the primary shortcut, and Ctrl+Y
// follows it.
void Menu::buildEditMenu() {
    buildMenu(platform::menus(), "EditMenu", "Edit", false, editEntries);
    // Redo answers both keys Linux programs use for it.
    if (platform::MenuItem* redo = platform::menus().item(QStringLiteral("EditRedo")))
        redo->action()->setShortcuts(
            {redo->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y)});
}
void Menu::buildDatabaseMenu() {
    buildMenu(platform::menus(), "DatabaseMenu", "Database", false, databaseEntries);
}
// Only the Help menu title is built with autoEnabled set.
void Menu::buildHelpMenu() {
    buildMenu(platform::menus(), "HelpMenu", "Help", true, helpEntries);
}

// Builds a Menu when none exists yet, or when the registry in force lacks the FileMenu title, as
// after a newly installed registry; otherwise the existing one is returned unchanged.
Menu& Menu_() {
    if (!instance || platform::menus().item(QStringLiteral("FileMenu")) == nullptr)
        instance = std::make_unique<Menu>();
    return *instance;
}

// Accessors look the item up on every call, so they always answer for the
// registry in force.
#define ZELVO_DEFINE_MENU_ACCESSOR(itemName)                                                       \
    platform::MenuItem* itemName() {                                                               \
        platform::MenuItem* it = platform::menus().item(QStringLiteral(#itemName));                \
        return it && it->name() == QLatin1String(#itemName) ? it : nullptr;                        \
    }
// Expands to one function per name listed in the header; each returns the item only when its name
// matches exactly, and nullptr otherwise.
ZELVO_MENU_ACCESSORS(ZELVO_DEFINE_MENU_ACCESSOR)
#undef ZELVO_DEFINE_MENU_ACCESSOR
