#include "storage/w_convert.h"

#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

// A resizable window with a close box and the style's background; Escape and
// the close box answer Cancel, Ctrl+period does nothing.
platform::DialogFrame convertFrame() {
    platform::DialogFrame f = platform::resizableFrame(
        QStringLiteral("w_convert"), QStringLiteral("Convert data with"), QSize(370, 142));
    f.ctrlPeriod = platform::DialogKey::Nothing;
    return f;
}

} // namespace

w_convert::w_convert(QWidget* parent) : ButtonDialog(parent, convertFrame()) {
    staticText1_ = new QLabel(QStringLiteral("&Field delimiter:"), this);
    staticText1_->setGeometry(10, 12, 100, 22);

    e_fd_ = new QLineEdit(QStringLiteral("9"), this);
    e_fd_->setGeometry(120, 12, 50, 22);
    staticText1_->setBuddy(e_fd_);

    t_quotes_ = new QLabel(QStringLiteral("&Quotes:"), this);
    t_quotes_->setGeometry(10, 44, 100, 22);
    p_quotes_ = new QComboBox(this);
    p_quotes_->setObjectName(QStringLiteral("p_quotes"));
    p_quotes_->addItem(QStringLiteral("as in CSV"));
    p_quotes_->addItem(QStringLiteral("none (every quote is a character)"));
    p_quotes_->setGeometry(120, 44, 240, 24);
    t_quotes_->setBuddy(p_quotes_);

    cb_header_ = new QCheckBox(QStringLiteral("First &line holds field names"), this);
    cb_header_->setGeometry(10, 76, 220, 22);

    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("&Cancel"), QRect(10, 108, 80, 26));
    bOK_ = addButton(QStringLiteral("bOK"), QStringLiteral("&OK"), QRect(280, 108, 80, 26));
    setCancelButton(b_cancel_);
    setAcceptButton(bOK_);
    setDefaultButton(bOK_);

    connect(bOK_, &QPushButton::clicked, this, &w_convert::bOK_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &w_convert::b_cancel_Action);
}

void w_convert::bOK_Action() {
    OK = true;
    done(QDialog::Accepted);
}

void w_convert::b_cancel_Action() {
    OK = false;
    done(QDialog::Rejected);
}

namespace storagecmd {

TextEncoding askEncoding() {
    platform::MessageDialogInfo info;
    info.icon = platform::MessageDialogInfo::Icon::Note;
    info.message = QStringLiteral("Open file using which encoding?");
    info.explanation = QStringLiteral(
        "(Windows encodings are not supported and may lead to strange behaviour. In case of "
        "doubt use a text editor or iconv to convert to UTF8 or MacRoman.)");
    info.actionCaption = QStringLiteral("UTF8");
    // Cancel takes the cancel role so that Escape and the close box never
    // choose an encoding.
    info.cancelCaption = QStringLiteral("Cancel");
    info.alternateCaption = QStringLiteral("MacRoman");
    // The conversion's options where they can be seen; Alt held while
    // choosing the encoding shows them too, but a window manager may take Alt
    // and a click for moving the window.
    info.otherCaption = QStringLiteral("Options\u2026");
    switch (platform::ui().messageDialog(info)) {
    case platform::DialogButton::Action:
        return TextEncoding::Utf8;
    case platform::DialogButton::Alternate:
        return TextEncoding::MacRoman;
    case platform::DialogButton::Other:
        return TextEncoding::Options;
    case platform::DialogButton::Cancel:
        break;
    }
    return TextEncoding::Cancel;
}

qint64 delimiterFromEntry(const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit()) return -1;
    const qint64 code = t.toLongLong(&ok);
    if (!ok) return -1;
    // One UTF-16 unit, not a line end, not the quote, not half of a surrogate pair.
    if (code < 1 || code > 0xFFFF || code == 10 || code == 13 || code == 34) return -1;
    if (code >= 0xD800 && code <= 0xDFFF) return -1;
    return code;
}

namespace {

// In the program's settings file, whatever the running program is called.
const QString kSettings = QStringLiteral("ZelvoData");
const QString kFirstLineNames = QStringLiteral("convert/firstLineHoldsFieldNames");

void rememberFirstLineNames(bool on) {
    QSettings(kSettings, kSettings).setValue(kFirstLineNames, on);
}

} // namespace

bool firstLineNamesRemembered() {
    return QSettings(kSettings, kSettings).value(kFirstLineNames, false).toBool();
}

std::optional<Conversion> askConversion(const Conversion& preset) {
    QString entry = QString::number(preset.delimiter);
    bool header = preset.firstLineNames;
    storage::Quotes quotes = preset.quotes;
    for (;;) {
        w_convert dlg;
        dlg.e_fd()->setText(entry);
        // Typed at once, a code replaces the one shown.
        dlg.e_fd()->selectAll();
        dlg.cb_header()->setChecked(header);
        dlg.p_quotes()->setCurrentIndex(quotes == storage::Quotes::None ? 1 : 0);
        platform::ui().runModal(&dlg);
        if (!dlg.OK) return std::nullopt;
        entry = dlg.e_fd()->text();
        header = dlg.cb_header()->isChecked();
        quotes = dlg.p_quotes()->currentIndex() == 1 ? storage::Quotes::None : storage::Quotes::Csv;
        const qint64 code = delimiterFromEntry(entry);
        if (code >= 0) {
            rememberFirstLineNames(header);
            return Conversion{code, header, quotes};
        }
        platform::ui().msgBox(QStringLiteral(
            "Please enter the character code of the field delimiter, for example 9 for Tab, "
            "44 for comma or 59 for semicolon. Line breaks and the double quote cannot be "
            "used."));
    }
}

} // namespace storagecmd
