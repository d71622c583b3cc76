#include "platform/widgets/menus.h"
#include "platform/widgets/mnemonic.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {
QString key(const QString& name) {
    return name.toCaseFolded();
}

MenuRegistry* installed = nullptr;
MenuRegistry* fallback = nullptr;

// Boxes that bind keys of their own beside the editing keys: on X11 Qt's line
// edit takes Ctrl+E to the end of the line and Ctrl+U to delete it.
bool isTextInput(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// Cut, copy, paste and select all act on the text of the box that has the
// focus, whatever the menu offers for the same keys. Undo and redo are not
// among them: an enabled Undo or Redo item takes its keys from the box, and
// the window behind it decides between the box's typing and its own history
// (an item that is off leaves the keys to the box).
bool isTextEditingKey(const QKeyEvent* key) {
    for (QKeySequence::StandardKey k :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll})
        if (key->matches(k)) return true;
    return false;
}
} // namespace

// ---- MenuItem ---------------------------------------------------------------

bool MenuItem::enabled() const {
    return action_->isEnabled();
}
void MenuItem::setEnabled(bool on) {
    action_->setEnabled(on);
}
bool MenuItem::visible() const {
    return action_->isVisible();
}
void MenuItem::setVisible(bool on) {
    action_->setVisible(on);
}

MenuItem* MenuItem::addItem(const QString& name, const QString& caption, const QString& shortcut,
                            bool autoEnabled) {
    MenuItem* it = registry_->newItem(name, caption, shortcut, autoEnabled, false);
    items_.append(it);
    return it;
}

MenuItem* MenuItem::addSeparator(const QString& name, bool autoEnabled) {
    return addItem(name, QStringLiteral("-"), QString(), autoEnabled);
}

// ---- MenuHandlers -----------------------------------------------------------

void MenuHandlers::add(const QString& name, MenuHandler handler) {
    handlers_.insert(key(name), std::move(handler));
}

bool MenuHandlers::has(const QString& name) const {
    return handlers_.contains(key(name));
}

bool MenuHandlers::invoke(const QString& name) const {
    auto it = handlers_.constFind(key(name));
    if (it == handlers_.constEnd() || !*it) return false;
    // Copy: the handler may close its window and so drop this set.
    MenuHandler h = *it;
    return h();
}

// ---- MenuRegistry -----------------------------------------------------------

MenuRegistry::MenuRegistry() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->installEventFilter(this);
}

MenuRegistry::~MenuRegistry() {
    if (installed == this) installed = nullptr;
}

MenuItem* MenuRegistry::newItem(const QString& name, const QString& caption,
                                const QString& shortcut, bool autoEnabled, bool isMenu) {
    auto it = std::unique_ptr<MenuItem>(new MenuItem);
    it->registry_ = this;
    it->name_ = name;
    it->caption_ = caption;
    it->shortcut_ = shortcut;
    it->autoEnabled_ = autoEnabled;
    it->isMenu_ = isMenu;
    it->action_ = new QAction(caption, this);
    it->action_->setObjectName(name);
    if (caption == QLatin1String("-")) it->action_->setSeparator(true);
    if (!shortcut.isEmpty())
        it->action_->setShortcut(
            QKeySequence::fromString(qtShortcut(shortcut), QKeySequence::PortableText));
    if (!isMenu && caption != QLatin1String("-")) {
        const QString n = name;
        connect(it->action_, &QAction::triggered, this, [this, n] { dispatch(n); });
        // Until the first pass, only auto-enabled items are on.
        it->action_->setEnabled(autoEnabled);
    }
    MenuItem* raw = it.get();
    all_.push_back(std::move(it));
    byName_.insert(key(name), raw);
    return raw;
}

MenuItem* MenuRegistry::addMenu(const QString& name, const QString& caption, bool autoEnabled) {
    MenuItem* m = newItem(name, caption, QString(), autoEnabled, true);
    menus_.append(m);
    return m;
}

MenuItem* MenuRegistry::item(const QString& name) const {
    return byName_.value(key(name));
}

void MenuRegistry::fillMenu(QMenu* menu, const MenuItem* title) {
    for (MenuItem* it : title->items()) {
        if (it->isMenu()) {
            QMenu* sub = menu->addMenu(it->caption());
            sub->setObjectName(it->name());
            fillMenu(sub, it);
        } else {
            menu->addAction(it->action());
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        QWidget* owner = menu;
        while (qobject_cast<QMenu*>(owner) && owner->parentWidget())
            owner = owner->parentWidget();
        if (owner != menu) commandWindow_ = owner->window();
        enablePass();
    });
}

QMenuBar* MenuRegistry::buildMenuBar(QMainWindow* window) {
    auto* bar = new QMenuBar(window);
    // Each title's first letter that no earlier title took: "&File", "&Edit" ...
    QString taken;
    for (MenuItem* m : std::as_const(menus_)) {
        QMenu* menu = bar->addMenu(withMnemonic(m->caption(), taken));
        menu->setObjectName(m->name());
        fillMenu(menu, m);
    }
    window->setMenuBar(bar);
    bars_.removeAll(nullptr);
    bars_.append(bar);
    return bar;
}

MenuHandlers& MenuRegistry::handlers(QWidget* window) {
    auto it = windows_.find(window);
    if (it != windows_.end()) return **it;
    auto set = std::make_shared<MenuHandlers>();
    windows_.insert(window, set);
    connect(window, &QObject::destroyed, this,
            [this, window] { windows_.remove(static_cast<const QWidget*>(window)); });
    return *set;
}

MenuHandlers* MenuRegistry::findHandlers(const QWidget* window) const {
    auto it = windows_.constFind(window);
    return it == windows_.constEnd() ? nullptr : it->get();
}

QWidget* MenuRegistry::target() const {
    if (pinned_) return pinnedTarget_.data();
    auto shown = [](const QWidget* w) { return w && !w->isHidden() && w->isVisible(); };
    QWidget* w = shown(commandWindow_) ? commandWindow_.data() : QApplication::activeWindow();
    // A dialog that just closed may still count as active until the desktop
    // says otherwise, and without a window manager nothing may be active at
    // all: then the window activated last that is still shown serves.
    if (!shown(w)) {
        w = nullptr;
        for (const QPointer<QWidget>& a : activated_)
            if (shown(a)) {
                w = a.data();
                break;
            }
    }
    return w && windows_.contains(w) ? w : nullptr;
}

bool MenuRegistry::dispatch(const QString& name) {
    enablePass();
    // A command whose item is switched off does not run, whatever asked for it.
    if (MenuItem* it = item(name); it && !it->isMenu() && !it->enabled()) return false;
    bool handled = false;
    QPointer<QWidget> w = target();
    if (w) {
        // Keep the set alive even if the handler closes and destroys its window.
        std::shared_ptr<MenuHandlers> set = windows_.value(w.data());
        if (set) handled = set->invoke(name);
    }
    if (!handled) handled = application_.invoke(name);
    enablePass();
    return handled;
}

void MenuRegistry::enablePass() {
    if (inPass_) return;
    inPass_ = true;
    // A modal window carries no menu bar, and the windows behind it take no
    // commands: while one is open, only what it switches on applies.
    QWidget* modal = QApplication::activeModalWidget();
    for (const auto& it : all_) {
        if (it->isMenu() || it->isSeparator()) continue;
        it->action_->setEnabled(!modal && it->autoEnabled());
    }
    if (!modal && application_.enabler) application_.enabler();
    if (QWidget* w = modal ? modal : target()) {
        std::shared_ptr<MenuHandlers> set = windows_.value(w);
        if (set && set->enabler) set->enabler();
    }
    inPass_ = false;
}

MenuItem* MenuRegistry::shortcutItem(const QKeyEvent& key, const QWidget* window) const {
    const bool carriesBar = std::any_of(bars_.begin(), bars_.end(), [window](const auto& bar) {
        return bar && bar->window() == window;
    });
    if (!carriesBar) return nullptr;
    // A digit of the keypad chooses the item of that digit.
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (const auto& it : all_) {
        if (it->isMenu() || it->isSeparator() || !it->enabled()) continue;
        if (it->action_->shortcuts().contains(pressed)) return it.get();
    }
    return nullptr;
}

bool MenuRegistry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() && !w->windowFlags().testFlag(Qt::Popup)) {
            if (event->type() == QEvent::WindowActivate) {
                // The desktop moved the activation: the menus follow it.
                activated_.removeAll(w);
                activated_.removeAll(nullptr);
                activated_.prepend(w);
                commandWindow_ = nullptr;
            } else if (commandWindow_ == w) {
                commandWindow_ = nullptr;
            }
            // Also at once when a dialog closes, whether or not a window
            // manager activates the window below.
            enablePass();
        }
    }
    // The shortcut map looks at the actions right after this event, so the
    // pass decides whether a shortcut fires, as it does for a menu opened by mouse.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            // The key goes to the window that holds the focus widget.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !w->window()->windowFlags().testFlag(Qt::Popup)) commandWindow_ = w->window();
            enablePass();
            // The program's menu shortcuts win over a text box's own bindings
            // for the same keys; the editing keys stay with the box. Left
            // unclaimed, the key goes to the shortcut map.
            if (w && w->hasFocus() && isTextInput(w) && !isTextEditingKey(ke) &&
                shortcutItem(*ke, w->window())) {
                ke->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QString MenuRegistry::qtShortcut(const QString& text) {
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString& p : parts) {
        const QString t = p.trimmed();
        if (t.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Command"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Ctrl");
        else if (t.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0 ||
                 t.compare(QLatin1String("Opt"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Alt");
        else
            p = t;
    }
    return parts.join(QLatin1Char('+'));
}

MenuRegistry& menus() {
    if (installed) return *installed;
    if (!fallback) {
        fallback = new MenuRegistry;
        // Its actions must go while the application still exists.
        qAddPostRoutine([] {
            delete fallback;
            fallback = nullptr;
        });
    }
    return *fallback;
}

MenuRegistry* setMenus(MenuRegistry* r) {
    MenuRegistry* old = installed;
    installed = r;
    return old;
}

} // namespace platform
