/*
 * Builds a fixed-size About dialog of plain labels, two link labels and an OK button, plus a
 * repeating timer that plays a chime at growing intervals while the dialog is open. ClickLabel
 * turns a press and its release into callback calls, and the constructor wires these to the
 * window's mail and home-page handlers. The chime is loaded once per run into file-level state
 * that every About window shares. Event_Open seeds the field time, and Timer1_Action doubles it.
 */
#include "app/aboutwindow.h"

#include "app/links.h"
#include "app/version.h"
#include "model/globals.h"
#include "platform/core/ui.h"
#include "platform/widgets/controls.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

// A press counts only when a mouseDown callback is set and returns true; without one, the next
// release calls nothing.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pressed_ = mouseDown && mouseDown(p.x(), p.y());
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared before the callback runs, so a release with no new accepted press never
    // reaches mouseUp.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && mouseUp) {
        const QPoint p = event->position().toPoint();
        mouseUp(p.x(), p.y());
    }
    event->accept();
}

namespace {

// Hands the label to parent, which then owns it, and returns it so one expression can make and
// store a label; the text always shows as plain, centred, black text.
QLabel* makeLabel(QLabel* label, QWidget* parent, int left, int top, int width, int height,
                  const QString& text) {
    label->setParent(parent);
    label->setGeometry(left, top, width, height);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    return label;
}

void makeLink(ClickLabel* label) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0xCD, 0x22, 0x18));
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
}

QString noteText() {
    return QStringLiteral(
        "Thank you for using ZelvoData!\n\n"
        "Please send us a short mail: tell us what you use ZelvoData for, what you "
        "miss and what went wrong. Every note helps to make the next version better.\n\n"
        "ZelvoData is free. If it saves you time, consider supporting its "
        "development; the home page tells you how:");
}

// Shared by every About window: loaded records that a load was tried, even one that failed, and
// the QPointer turns null once the sound object is destroyed.
QPointer<QSoundEffect> permaSound;
bool loaded = false;

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About ZelvoData"));
    // A movable modal frame with a minimise box and neither close nor maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(320, 347);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
    setPalette(pal);

    pushButton1_ = new QPushButton(QStringLiteral("&OK"), this);
    pushButton1_->setGeometry(110, 307, 100, 20);
    platform::setPixelFont(pushButton1_, 12);
    pushButton1_->setAutoDefault(false);
    pushButton1_->setDefault(true);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // The first firing comes 5 seconds after opening; from then on, each firing sets the next
    // interval from time.
    timer1_ = new QTimer(this);
    timer1_->setInterval(5000);
    timer1_->setSingleShot(false);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Action(); });
    timer1_->start();

    s_version_ = makeLabel(new QLabel, this, 20, 14, 280, 18, version::shortVersion());
    s_mail_ = new ClickLabel;
    // The link shows the address; clicking it opens a mail to it.
    makeLabel(s_mail_, this, 20, 58, 280, 17, applinks::supportMail());
    makeLink(s_mail_);
    s_note_ = makeLabel(new QLabel, this, 20, 87, 280, 179, noteText());
    s_note_->setWordWrap(true);
    platform::setPixelFont(s_note_, 12);
    s_homepage_ = new ClickLabel;
    makeLabel(s_homepage_, this, 20, 249, 280, 17, QStringLiteral("ZelvoData home page"));
    makeLink(s_homepage_);
    s_copyright_ = makeLabel(new QLabel, this, 20, 34, 280, 18, version::copyright());

    // The web link lies over the note's last line and takes the clicks there.
    s_homepage_->raise();

    s_mail_->mouseDown = [this](qint64 x, qint64 y) { return s_mail_MouseDown(x, y); };
    s_mail_->mouseUp = [this](qint64 x, qint64 y) { s_mail_MouseUp(x, y); };
    s_homepage_->mouseDown = [this](qint64 x, qint64 y) { return s_homepage_MouseDown(x, y); };
    s_homepage_->mouseUp = [this](qint64 x, qint64 y) { s_homepage_MouseUp(x, y); };

    Event_Open();
}

// Stopping the timer first means no chime is pending once the dialog has closed.
void AboutWindow::PushButton1_Action() {
    timer1_->stop();
    done(QDialog::Accepted);
}

// Going through PushButton1_Action stops the timer and ends with Accepted, not Rejected.
void AboutWindow::reject() {
    PushButton1_Action();
}

// Worked example: time starts at 10000, so the first firing sets the interval to 10000 and time to
// 20000, and the next sets 20000 and 40000. Once next passes half of maxInterval, time becomes
// maxInterval itself, so the interval never grows beyond what an int holds.
void AboutWindow::Timer1_Action() {
    if (QSoundEffect* sound = AboutSound()) sound->play();
    const qint64 next = std::min(time, maxInterval);
    timer1_->setInterval(static_cast<int>(next));
    time = next > maxInterval / 2 ? maxInterval : next * 2;
}

bool AboutWindow::s_mail_MouseDown(qint64, qint64) {
    return true;
}

void AboutWindow::s_mail_MouseUp(qint64, qint64) {
    // When no program accepts the mailto URL, the message gives the address so the user can write
    // by hand.
    if (!Globals::openURL(QStringLiteral("mailto:") + s_mail_->text()))
        platform::ui().msgBox(QStringLiteral("No mail program could be started.") + QChar(13) +
                              QStringLiteral("Please write to ") + s_mail_->text() +
                              QLatin1Char('.'));
}

void AboutWindow::s_homepage_MouseUp(qint64, qint64) {
    applinks::openHelpPage(QStringLiteral("home"));
}

bool AboutWindow::s_homepage_MouseDown(qint64, qint64) {
    return true;
}

void AboutWindow::Event_Open() {
    time = 10000;
}

// loaded is set before any check, so a missing resource or a missing application object is not
// retried in this run. qApp, as parent, deletes the sound, and permaSound then turns null.
QSoundEffect* AboutSound() {
    if (loaded) return permaSound.data();
    loaded = true;
    ensureAppResources();
    const QString path = QStringLiteral(":/about.wav");
    if (!QFile::exists(path) || !qApp) return nullptr;
    // Owned by the application so it is released before Qt shuts down.
    auto* sound = new QSoundEffect(qApp);
    sound->setSource(QUrl(QStringLiteral("qrc") + path));
    permaSound = sound;
    return permaSound.data();
}

bool AboutSoundLoaded() {
    return loaded;
}
