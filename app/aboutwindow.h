#pragma once
// The About window: version, copyright, the support and home-page links, a note
// to the user, and a short chime at doubling intervals while it stays open.

#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;
class QSoundEffect;
class QTimer;

// A label that reports a mouse press and, when the press handler accepted it,
// the following release wherever the pointer then is.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<bool(qint64, qint64)> mouseDown;
    std::function<void(qint64, qint64)> mouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The interval the next firing gives the timer, in milliseconds.
    qint64 time = 0;
    // QTimer holds an int: intervals stop growing here instead of wrapping.
    static constexpr qint64 maxInterval = 2147483647;

    QPushButton* PushButton1() const { return pushButton1_; }
    QTimer* Timer1() const { return timer1_; }
    QLabel* s_version() const { return s_version_; }
    ClickLabel* s_mail() const { return s_mail_; }
    QLabel* s_note() const { return s_note_; }
    ClickLabel* s_homepage() const { return s_homepage_; }
    QLabel* s_copyright() const { return s_copyright_; }

    void PushButton1_Action();
    void Timer1_Action();
    bool s_mail_MouseDown(qint64 x, qint64 y);
    void s_mail_MouseUp(qint64 x, qint64 y);
    void s_homepage_MouseUp(qint64 x, qint64 y);
    bool s_homepage_MouseDown(qint64 x, qint64 y);
    void Event_Open();

public slots:
    // Escape closes the window like OK.
    void reject() override;

private:
    QPushButton* pushButton1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QLabel* s_version_ = nullptr;
    ClickLabel* s_mail_ = nullptr;
    QLabel* s_note_ = nullptr;
    ClickLabel* s_homepage_ = nullptr;
    QLabel* s_copyright_ = nullptr;
};

// The About chime, loaded once per run on first use; nullptr when it could not
// be loaded. Playing needs no audio device: without one it is silently skipped.
QSoundEffect* AboutSound();
// Whether AboutSound has tried to load the chime in this run.
bool AboutSoundLoaded();
