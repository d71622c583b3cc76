#include "platform/core/ui.h"

#include <QElapsedTimer>

namespace platform {
namespace {

class QuietProgress final : public Progress {
public:
    void setRange(qint64, qint64) override {}
    void setValue(qint64) override {}
    void setLabel(const QString&) override {}
    bool wasCanceled() override { return false; }
};

class QuietUi final : public Ui {
public:
    void msgBox(const QString&) override {}
    void beep() override {}
    DialogButton messageDialog(const MessageDialogInfo&) override { return DialogButton::Cancel; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    void runModal(QWidget*) override {}
    bool openUrl(const QString&) override { return false; }
    Modifiers modifiers() override { return {}; }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    qint64 ticks() override { return monotonicTicks(); }
    QStringList fontFamilies() override { return {}; }
    QString generalFontFamily() override { return {}; }
    bool pageSetupDialog(PrinterSetup&) override { return false; }
    bool printDialog(PrinterSetup&) override { return false; }
    std::unique_ptr<Progress> progress(const QString&, const QString&) override {
        return silentProgress();
    }
};

QuietUi quiet;
Ui* current = &quiet;

} // namespace

qint64 monotonicTicks() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

std::unique_ptr<Progress> silentProgress() {
    return std::make_unique<QuietProgress>();
}

Ui& ui() {
    return *current;
}

Ui* setUi(Ui* u) {
    Ui* old = current;
    current = u ? u : &quiet;
    return old == &quiet ? nullptr : old;
}

} // namespace platform
