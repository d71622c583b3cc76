#pragma once
// The application object: start-up, open-document requests, the application's
// menu commands (New, Open, Convert, About, Quit, the Help pages), its part of
// the menu-enabling pass, and the small window that carries the menu bar while
// no document window is open.

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class w_Base;

// Shown while no document window is open, so the menu bar stays reachable;
// closing it quits.
class ApplicationWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ApplicationWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

class ZelvoData : public QObject {
    Q_OBJECT
public:
    // Creates the object, gives it the version data, installs the menu bar and
    // registers it as the application object with its menu handlers.
    ZelvoData();
    ~ZelvoData() override;

    // Version data.
    qint64 MajorVersion = 0;
    qint64 MinorVersion = 0;
    qint64 BugVersion = 0;
    qint64 NonReleaseVersion = 0;
    qint64 StageCode = 0;
    QString LongVersion;
    QString ShortVersion;
    QString PackageInfo;

    // Events.
    void Event_Open();
    // A document the desktop asks to open (a path given on the command line).
    void Event_OpenDocument(const QString& item);
    void Event_EnableMenuItems();

    // Menu handlers: each reports whether it handled the item.
    bool FileNew_Action();
    bool FileOpen_Action();
    bool AppleAboutZelvoData_Action();
    bool FileConvert_Action();
    bool FileQuit_Action();
    bool HelpZelvoDataFAQ_Action();
    bool HelpShortreference_Action();

    // The open event, then an open-document request for each path, then the
    // application window unless a document window opened.
    void startWith(const QStringList& paths);

    // Asks every open window to close, document windows through their close
    // request; stops at the first that stays open and returns false. When all
    // have closed, the event loop is told to end.
    bool quit();

    ApplicationWindow* applicationWindow() const { return appWindow_; }
    // The visible document windows.
    static QList<w_Base*> documentWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void scheduleUpdate();

private:
    void addMenuHandlers();
    // A new document window with the menu bar, prepared by init in the given
    // mode (a w_Base::InitMode); not yet shown.
    w_Base* openDocumentWindow(qint64 mode, const QString& file = QString());
    // Shows a window that init prepared, or closes it when it holds nothing.
    void showOrClose(w_Base* w, bool show);
    void updateApplicationWindow();

    QPointer<ApplicationWindow> appWindow_;
    bool quitting_ = false;
    bool quitDone_ = false;
    bool updatePending_ = false;
};

// The registered application object, or nullptr outside a run.
ZelvoData* App();
