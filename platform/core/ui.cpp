/*
 * Holds the Ui in force and the helpers built on it. Until setUi installs another, a private quiet
 * Ui answers every call without showing anything. discardWanted asks through ui(), and savedName
 * asks OutputFile what the typed path names before it adds an extension.
 */
#include "platform/core/ui.h"

#include "platform/core/outputfile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {
namespace {

// Never reports a cancel, so work under the quiet Ui runs to its end.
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
    // Every question is answered with Cancel, so discardWanted returns false.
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
// Never null: setUi puts the quiet default back for nullptr.
Ui* current = &quiet;

} // namespace

qint64 monotonicTicks() {
    // Started on the first call only, so every tick counts from that moment.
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

bool discardWanted(const QString& question) {
    MessageDialogInfo info;
    info.icon = MessageDialogInfo::Icon::Caution;
    info.message = question;
    info.actionCaption = QStringLiteral("Discard");
    info.cancelCaption = QStringLiteral("Keep editing");
    info.defaultButton = DialogButton::Cancel;
    return ui().messageDialog(info) == DialogButton::Action;
}

QString filterExtension(const QString& filter) {
    // Takes what follows "(*." up to a space or ")"; a wildcard or bracket there fails the match.
    // "Docs (*.zd *.txt)" gives "zd", and "All (*.*)" gives "".
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^*?\\[\\] ()]+)[ )]"));
    const QRegularExpressionMatch m = firstPattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString savedName(const QString& typed, const QString& extension) {
    if (extension.isEmpty() || typed.isEmpty()) return typed;
    const OutputFile::Kind kind = OutputFile::kindOf(typed);
    if (kind == OutputFile::Kind::Stream || kind == OutputFile::Kind::Folder) return typed;
    const QString name = QFileInfo(typed).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at 0 only hides the file, and a final dot leaves no extension. "my.data" (dot 2 of 7)
    // stays, while "copy." (dot 4 of 5) does not.
    if (dot > 0 && dot < name.size() - 1) return typed;
    return typed + (name.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extension;
}

Ui& ui() {
    return *current;
}

Ui* setUi(Ui* u) {
    Ui* old = current;
    current = u ? u : &quiet;
    // The default comes back as nullptr, so handing the result back to setUi restores whatever was
    // there.
    return old == &quiet ? nullptr : old;
}

} // namespace platform
