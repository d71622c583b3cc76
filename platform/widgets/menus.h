#pragma once
// The menu bar is defined once, in code, as items with a name, caption,
// shortcut and auto-enable flag. Every main window builds its own QMenuBar from
// that definition; the QActions behind the items are shared, so an item's
// enabled state and shortcut are the same in every window.
//
// Commands reach handlers registered by item name (letter case ignored): the
// active window's handlers first, then the application's. Before a menu opens,
// before a shortcut is matched, when the active window changes, when a window
// closes and after each command, an enabling pass switches off every item that
// is not auto-enabled and then lets the application and the active window
// switch on what applies, so a disabled item's shortcut does nothing. While a
// modal window is open, only that window switches items on.
//
// An enabled item's shortcut wins over a text box's own binding of the same
// key (Ctrl+E, end of line on X11); the editing keys (cut, copy, paste, select
// all) stay with the box that has the focus. Undo and redo stay with the box
// while no enabled item has them: a window that switches its Undo on takes
// the keys and undoes the box's typing itself where it should.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace platform {

class MenuRegistry;

// A menu title, an item or a separator (caption "-") of the definition.
class MenuItem {
public:
    const QString& name() const { return name_; }
    const QString& caption() const { return caption_; }
    // The shortcut as given ("Cmd+Option+O" or a Qt key sequence such as "Ctrl+Alt+O").
    const QString& shortcut() const { return shortcut_; }
    bool autoEnabled() const { return autoEnabled_; }
    bool isSeparator() const { return caption_ == QLatin1String("-"); }
    bool isMenu() const { return isMenu_; }

    bool enabled() const;
    void setEnabled(bool on);
    bool visible() const;
    void setVisible(bool on);

    // The action shared by every menu bar; its role (About, Quit) may be set by the caller.
    QAction* action() const { return action_; }

    // Entries of a menu title, in order.
    const QList<MenuItem*>& items() const { return items_; }
    MenuItem* addItem(const QString& name, const QString& caption, const QString& shortcut = {},
                      bool autoEnabled = false);
    MenuItem* addSeparator(const QString& name, bool autoEnabled = false);

private:
    friend class MenuRegistry;
    MenuItem() = default;

    MenuRegistry* registry_ = nullptr;
    QString name_;
    QString caption_;
    QString shortcut_;
    bool autoEnabled_ = false;
    bool isMenu_ = false;
    QAction* action_ = nullptr;
    QList<MenuItem*> items_;
};

using MenuHandler = std::function<bool()>;

// The handlers of one target (a window, or the application).
class MenuHandlers {
public:
    // Registers (or replaces) the handler of an item name; case is ignored.
    void add(const QString& name, MenuHandler handler);
    bool has(const QString& name) const;
    // Runs the handler of the name; false when there is none or it did not handle the item.
    bool invoke(const QString& name) const;
    // The target's part of the enabling pass: switches on what applies.
    std::function<void()> enabler;

private:
    QHash<QString, MenuHandler> handlers_;
};

class MenuRegistry : public QObject {
    Q_OBJECT
public:
    MenuRegistry();
    ~MenuRegistry() override;

    // Definition.
    MenuItem* addMenu(const QString& name, const QString& caption, bool autoEnabled = false);
    const QList<MenuItem*>& menus() const { return menus_; }
    // Any menu, item or separator by name, letter case ignored; nullptr when none.
    MenuItem* item(const QString& name) const;

    // Builds a menu bar from the definition and installs it on the window
    // (replacing any earlier one). Menus added later are not included.
    QMenuBar* buildMenuBar(QMainWindow* window);

    // Handlers.
    MenuHandlers& application() { return application_; }
    // The handlers of a window, created on first use and dropped when the window is destroyed.
    MenuHandlers& handlers(QWidget* window);
    MenuHandlers* findHandlers(const QWidget* window) const;

    // The window whose handlers answer commands: the window whose menu bar or
    // keyboard the user last used, else the active window, else (none active,
    // or a closed dialog still counted so) the shown window activated last,
    // when it registered handlers; otherwise none. A test can pin it with setTarget.
    QWidget* target() const;
    void setTarget(QWidget* window) {
        pinnedTarget_ = window;
        pinned_ = true;
    }
    void unpinTarget() {
        pinned_ = false;
        pinnedTarget_ = nullptr;
    }

    // Runs the command of an item: the target window's handler, then, if that
    // did not handle it, the application's. An enabling pass follows.
    bool dispatch(const QString& name);
    // The enabling pass described above. While a modal window is open only
    // that window's part runs: everything else is off.
    void enablePass();
    // The enabled item whose shortcut the key is, when the window carries a
    // menu bar of this registry; nullptr otherwise.
    MenuItem* shortcutItem(const QKeyEvent& key, const QWidget* window) const;

    // Key text such as "Cmd+Option+O" in Qt's portable form ("Ctrl+Alt+O").
    static QString qtShortcut(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MenuItem;
    MenuItem* newItem(const QString& name, const QString& caption, const QString& shortcut,
                      bool autoEnabled, bool isMenu);
    void fillMenu(QMenu* menu, const MenuItem* title);

    std::vector<std::unique_ptr<MenuItem>> all_;
    QHash<QString, MenuItem*> byName_;
    QList<MenuItem*> menus_;
    MenuHandlers application_;
    QHash<const QWidget*, std::shared_ptr<MenuHandlers>> windows_;
    QPointer<QWidget> pinnedTarget_;
    bool pinned_ = false;
    // Each window carries its own menu bar, so the bar a menu opens from
    // names the window it serves, whichever window the desktop thinks active
    // (without a window manager, none may be after a dialog closes).
    QPointer<QWidget> commandWindow_;
    // The menu bars built, whose windows the shortcuts serve.
    QList<QPointer<QMenuBar>> bars_;
    // Windows in the order they were last activated, the latest first.
    QList<QPointer<QWidget>> activated_;
    bool inPass_ = false;
};

// The registry in force; created on first use. A test may install its own.
MenuRegistry& menus();
// Installs r (not owned) and returns the previous one; nullptr restores the default.
MenuRegistry* setMenus(MenuRegistry* r);

} // namespace platform
