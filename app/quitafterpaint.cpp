#include "app/quitafterpaint.h"

#include "app/zelvodata.h"
#include "ui/docwindow/w_base.h"
#include "platform/widgets/mnemonic.h"
#include "platform/widgets/qtui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

// Whatever would wait for a person, or hand over to another program (a
// browser), is reported and ends the run; the rest is done as on the desktop.
class QuitAfterPaint::ReportingUi final : public platform::Ui {
public:
    explicit ReportingUi(QuitAfterPaint& owner) : owner_(owner) {}

    void msgBox(const QString& text) override { owner_.fail(text); }
    void beep() override { desktop_.beep(); }
    platform::DialogButton messageDialog(const platform::MessageDialogInfo& info) override {
        owner_.fail(info.explanation.isEmpty()
                        ? info.message
                        : info.message + QLatin1Char('\n') + info.explanation);
        return platform::DialogButton::Cancel;
    }
    QString openFile(const QString& title, const QString&) override {
        owner_.fail(title);
        return {};
    }
    QString saveFile(const QString& title, const QString&, const QString&) override {
        owner_.fail(title);
        return {};
    }
    // The dialog's title and texts, as far as they tell what it asks.
    void runModal(QWidget* dialog) override {
        if (!dialog) return;
        QStringList texts{dialog->windowTitle()};
        // A label that leads to a field marks its Alt letter; the words are what count.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << (label->buddy() ? platform::withoutMnemonic(label->text())
                                         : label->text());
        owner_.fail(texts.join(QLatin1String(": ")));
    }
    bool openUrl(const QString& url) override {
        owner_.fail(url);
        return false;
    }
    platform::Modifiers modifiers() override { return desktop_.modifiers(); }
    QDateTime now() override { return desktop_.now(); }
    qint64 ticks() override { return desktop_.ticks(); }
    QStringList fontFamilies() override { return desktop_.fontFamilies(); }
    QString generalFontFamily() override { return desktop_.generalFontFamily(); }
    bool pageSetupDialog(platform::PrinterSetup&) override {
        owner_.fail(QStringLiteral("Page setup"));
        return false;
    }
    bool printDialog(platform::PrinterSetup&) override {
        owner_.fail(QStringLiteral("Print"));
        return false;
    }
    std::unique_ptr<platform::Progress> progress(const QString& title,
                                                 const QString& cancelCaption) override {
        return desktop_.progress(title, cancelCaption);
    }

private:
    QuitAfterPaint& owner_;
    platform::QtUi desktop_;
};

bool QuitAfterPaint::takeSwitch(QStringList& paths) {
    return paths.removeAll(QStringLiteral("--quit-after-paint")) > 0;
}

QuitAfterPaint::QuitAfterPaint() : ui_(std::make_unique<ReportingUi>(*this)) {
    qApp->installEventFilter(this);
}

QuitAfterPaint::~QuitAfterPaint() {
    qApp->removeEventFilter(this);
}

platform::Ui& QuitAfterPaint::ui() {
    return *ui_;
}

void QuitAfterPaint::started() {
    if (!finished_ && ZelvoData::documentWindows().isEmpty())
        fail(QStringLiteral("No document window could be shown."));
}

bool QuitAfterPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || finished_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* doc = widget ? qobject_cast<w_Base*>(widget->window()) : nullptr;
    if (!doc) return false;
    auto* list = doc->findChild<QAbstractItemView*>(QStringLiteral("Listbox1"));
    // A document without fields opens on its settings page, where the list
    // stays hidden: the window's first paint is then the end of the start.
    if (!list || watched == list->viewport() || !list->isVisible())
        QTimer::singleShot(0, this, [this] { finish(0); });
    return false;
}

void QuitAfterPaint::fail(const QString& text) {
    const QByteArray line = platform::displayText(text).toLocal8Bit();
    std::fprintf(stderr, "zelvodata: %s\n", line.constData());
    finish(1);
}

void QuitAfterPaint::finish(int status) {
    if (finished_) return;
    finished_ = true;
    QCoreApplication::exit(status);
}
