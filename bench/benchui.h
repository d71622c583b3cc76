#pragma once
// The Ui the benchmarks install: no window waits for a person. Choosers answer
// `path`, questions their default, and a modal dialog runs `script` (when set)
// and is hidden.

#include "platform/core/printersetup.h"
#include "platform/core/ui.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace bench {

class BenchUi : public platform::Ui {
public:
    QString path;
    std::function<void(QWidget*)> script;
    void msgBox(const QString&) override {}
    void beep() override {}
    platform::DialogButton messageDialog(const platform::MessageDialogInfo&) override {
        return platform::DialogButton::Action;
    }
    QString openFile(const QString&, const QString&) override { return path; }
    QString saveFile(const QString&, const QString&, const QString&) override { return path; }
    void runModal(QWidget* d) override {
        if (script) script(d);
        d->hide();
    }
    bool openUrl(const QString&) override { return true; }
    platform::Modifiers modifiers() override { return {}; }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    qint64 ticks() override { return 0; }
    QStringList fontFamilies() override { return {}; }
    QString generalFontFamily() override { return QStringLiteral("DejaVu Sans"); }
    bool pageSetupDialog(platform::PrinterSetup&) override { return false; }
    bool printDialog(platform::PrinterSetup&) override { return false; }
    std::unique_ptr<platform::Progress> progress(const QString&, const QString&) override {
        return platform::silentProgress();
    }
};

// A script that answers only dialogs of type D.
template <class D> std::function<void(QWidget*)> on(std::function<void(D&)> f) {
    return [f](QWidget* w) {
        if (auto* d = qobject_cast<D*>(w)) f(*d);
    };
}

// Installs a BenchUi for its lifetime.
class InstalledUi {
public:
    BenchUi ui;
    InstalledUi() : previous_(platform::setUi(&ui)) {}
    ~InstalledUi() { platform::setUi(previous_); }
    InstalledUi(const InstalledUi&) = delete;
    InstalledUi& operator=(const InstalledUi&) = delete;

private:
    platform::Ui* previous_;
};

} // namespace bench
