/*
 * Runs the application object: it registers itself, binds its menu handlers in the registry and
 * creates the window that carries the menu bar while no document is open. Commands and start-up
 * paths go through openDocumentWindow, which builds a w_Base with the menu bar, and then
 * showOrClose, which presents that window or throws it away. An application-wide event filter
 * watches document windows being shown and hidden. Through the deferred updateApplicationWindow,
 * it shows the menu-bar window when no document window is visible and hides it otherwise. quit
 * closes windows one at a time and ends the event loop only when none refuses.
 */
#include "app/zelvodata.h"

#include "app/aboutwindow.h"
#include "app/links.h"
#include "app/menu.h"
#include "app/version.h"
#include "ui/docwindow/w_base.h"
#include "model/globals.h"
#include "platform/core/ui.h"
#include "platform/widgets/menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor; App() returns it.
ZelvoData* registered = nullptr;

// Every main window carries the one menu bar.
void ensureMenuBar(QMainWindow* w) {
    // A window that already has a menu widget keeps it, so calling this on every Show builds
    // nothing anew; Menu_ first makes sure the registry holds the menus.
    if (w->menuWidget() == nullptr) {
        Menu_();
        platform::menus().buildMenuBar(w);
    }
}

// A window the program opens becomes the active one, so that its menu items and
// shortcuts answer at once, also where no window manager activates it.
void present(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

// Compares only the file name, ignoring case and folder, so any path ending in that name matches.
bool isPrefsName(const QString& path) {
    return QFileInfo(path).fileName().compare(QLatin1String("ZelvoData Prefs"),
                                              Qt::CaseInsensitive) == 0;
}

} // namespace

ZelvoData* App() {
    return registered;
}

// ---- ApplicationWindow ---------------------------------------------------------

ApplicationWindow::ApplicationWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ApplicationWindow"));
    setWindowTitle(QStringLiteral("ZelvoData"));
    ensureAppResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelvodata.svg")));
    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    auto* hint = new QLabel(QStringLiteral("Choose File \u203A New to start a database,\n"
                                           "File \u203A Open\u2026 to open one,\n"
                                           "or File \u203A Convert\u2026 to bring in data\n"
                                           "from a text file."),
                            central);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setAlignment(Qt::AlignCenter);
    box->addWidget(hint);
    setCentralWidget(central);
    ensureMenuBar(this);
    resize(380, 150);
}

void ApplicationWindow::closeEvent(QCloseEvent* event) {
    // Closing the window that carries the menu bar quits the program.
    event->ignore();
    // With an application object, quit decides and hides this window itself once everything has
    // closed; the event stays ignored either way.
    if (ZelvoData* app = App())
        app->quit();
    else
        event->accept();
}

// ---- ZelvoData -----------------------------------------------------------------

ZelvoData::ZelvoData() {
    MajorVersion = version::major;
    MinorVersion = version::minor;
    BugVersion = version::revision;
    NonReleaseVersion = version::nonRelease;
    StageCode = version::stageCode;
    LongVersion = version::longVersion();
    ShortVersion = version::shortVersion();
    PackageInfo = version::packageInfo();

    Menu_();
    registered = this;
    addMenuHandlers();

    // Document windows come and go; the program ends only through Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    // Created hidden; the update at the end of startWith shows it when no document window opened.
    appWindow_ = new ApplicationWindow;
}

ZelvoData::~ZelvoData() {
    qApp->removeEventFilter(this);
    // The QPointer reads null if the window is already gone, and deleting null does nothing.
    delete appWindow_.data();
    // Replacing the handlers drops the lambdas that capture this object.
    platform::menus().application() = platform::MenuHandlers();
    // Clears the registration only when it still points here, so a newer object stays registered.
    if (registered == this) registered = nullptr;
}

void ZelvoData::addMenuHandlers() {
    platform::MenuHandlers& h = platform::menus().application();
    // Each handler is keyed by an item name from the menu tables; items without an entry here,
    // such as the Edit and Database items, are not handled by this object.
    h.add(QStringLiteral("FileNew"), [this] { return FileNew_Action(); });
    h.add(QStringLiteral("FileOpen"), [this] { return FileOpen_Action(); });
    h.add(QStringLiteral("AppleAboutZelvoData"), [this] { return AppleAboutZelvoData_Action(); });
    h.add(QStringLiteral("FileConvert"), [this] { return FileConvert_Action(); });
    h.add(QStringLiteral("FileQuit"), [this] { return FileQuit_Action(); });
    h.add(QStringLiteral("HelpZelvoDataFAQ"), [this] { return HelpZelvoDataFAQ_Action(); });
    h.add(QStringLiteral("HelpShortreference"), [this] { return HelpShortreference_Action(); });
    h.enabler = [this] { Event_EnableMenuItems(); };
}

void ZelvoData::startWith(const QStringList& paths) {
    Event_Open();
    for (const QString& p : paths) {
        // Empty paths are skipped; each other path gets its own document window attempt.
        if (!p.isEmpty()) Event_OpenDocument(p);
    }
    updateApplicationWindow();
}

void ZelvoData::Event_Open() {
    Globals::init();
}

void ZelvoData::Event_OpenDocument(const QString& item) {
    if (isPrefsName(item)) return;
    // The path is made absolute before init. The window is kept only when init reports OK and the
    // document ends up with a file path.
    w_Base* w = openDocumentWindow(w_Base::InitOpenFile, QFileInfo(item).absoluteFilePath());
    showOrClose(w, w->OK() && !w->document().filePath().isEmpty());
}

void ZelvoData::Event_EnableMenuItems() {
    for (platform::MenuItem* it : {AppleAboutZelvoData(), FileNew(), FileOpen(), FileConvert()}) {
        if (it) it->setEnabled(true);
    }
    // A document window names the step it would undo; without one the items are plain.
    for (platform::MenuItem* it : {EditUndo(), EditRedo()})
        if (it) it->action()->setText(it->caption());
}

bool ZelvoData::FileNew_Action() {
    showOrClose(openDocumentWindow(w_Base::InitNew), true);
    return false;
}

bool ZelvoData::FileOpen_Action() {
    w_Base* w = openDocumentWindow(w_Base::InitOpen);
    // Kept only when init reports OK and the document has a file path; otherwise it is closed
    // without ever being shown.
    showOrClose(w, w->OK() && !w->document().filePath().isEmpty());
    return false;
}

bool ZelvoData::AppleAboutZelvoData_Action() {
    AboutWindow about;
    platform::ui().runModal(&about);
    return false;
}

bool ZelvoData::FileConvert_Action() {
    w_Base* w = openDocumentWindow(w_Base::InitConvert);
    // A cancelled or failed conversion leaves nothing worth a save prompt.
    if (!w->OK()) w->document().setModifiedApart(false);
    showOrClose(w, w->OK());
    return false;
}

bool ZelvoData::FileQuit_Action() {
    quit();
    return false;
}

bool ZelvoData::HelpZelvoDataFAQ_Action() {
    applinks::openHelpPage(QStringLiteral("faq"));
    return true;
}

bool ZelvoData::HelpShortreference_Action() {
    applinks::openHelpPage(QStringLiteral("reference"));
    return true;
}

w_Base* ZelvoData::openDocumentWindow(qint64 mode, const QString& file) {
    auto* w = new w_Base;
    ensureMenuBar(w);
    w->init(mode, file);
    return w;
}

void ZelvoData::showOrClose(w_Base* w, bool show) {
    if (show) {
        present(w);
        return;
    }
    // close can delete a window that has WA_DeleteOnClose set, which turns the guard null; any
    // other window is deleted later from the event loop.
    QPointer<w_Base> guard(w);
    w->close();
    // The window was never shown and holds nothing the user could lose.
    if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose)) guard->deleteLater();
}

QList<w_Base*> ZelvoData::documentWindows() {
    QList<w_Base*> list;
    for (w_Base* doc : ::documentWindows())
        if (doc->isVisible()) list << doc;
    return list;
}

bool ZelvoData::quit() {
    // A call made while closing is under way returns false at once.
    if (quitting_) return false;
    quitting_ = true;
    // Windows that belong to a document (record entry, designer) close before
    // the document windows, so what they hand back is asked about with the document.
    QList<QPointer<QWidget>> others;
    QList<QPointer<QWidget>> documents;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only visible windows and dialogs are collected. The menu-bar window is left out because
        // its close event calls quit, which would return false here and abort the run.
        if (!w->isVisible() || w == appWindow_) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        (qobject_cast<w_Base*>(w) ? documents : others) << w;
    }
    // Entries turn null when closing one window destroys another, and those are skipped.
    for (const QPointer<QWidget>& w : others + documents) {
        // A window that refuses (its save prompt was cancelled, or its save
        // failed) stays open with its changes, and the program keeps running.
        if (w && w->isVisible() && !w->close()) {
            // The flag is cleared first so the update can run, showing the menu-bar window if no
            // document window is left visible.
            quitting_ = false;
            updateApplicationWindow();
            return false;
        }
    }
    // Set before the exit so that pending scheduled updates cannot show the menu-bar window again;
    // a later Show event clears it.
    quitDone_ = true;
    if (appWindow_) appWindow_->hide();
    quitting_ = false;
    QCoreApplication::exit(0);
    return true;
}

void ZelvoData::scheduleUpdate() {
    // Several Hide events or destroyed signals in one pass cause a single update on the next
    // event-loop turn.
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        updateApplicationWindow();
    });
}

void ZelvoData::updateApplicationWindow() {
    if (!appWindow_ || quitDone_ || quitting_) return;
    if (documentWindows().isEmpty()) {
        if (!appWindow_->isVisible()) present(appWindow_);
    } else
        appWindow_->hide();
}

bool ZelvoData::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        if (auto* w = qobject_cast<w_Base*>(watched); w && w->isWindow()) {
            if (type == QEvent::Show) {
                quitDone_ = false;
                ensureMenuBar(w);
                // UniqueConnection keeps a window that is shown again from being connected twice.
                connect(w, &QObject::destroyed, this, &ZelvoData::scheduleUpdate,
                        Qt::UniqueConnection);
                if (appWindow_ && appWindow_->isVisible()) appWindow_->hide();
            } else {
                scheduleUpdate();
            }
        }
    }
    // Events are only observed and are always passed on.
    return QObject::eventFilter(watched, event);
}
