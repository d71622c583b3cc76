#include "ui/entry/w_text.h"

#include "platform/core/ui.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/textarea.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

platform::DialogFrame textFrame() {
    // Escape and Ctrl+period are Cancel; a window manager's close keeps the text.
    platform::DialogFrame f =
        platform::resizableFrame(QStringLiteral("w_Text"), QStringLiteral("Textwindow"),
                                 QSize(500, 400), platform::kNoCloseBoxFlags);
    f.closeBox = platform::DialogKey::Accept;
    return f;
}

} // namespace

w_Text::w_Text(QWidget* parent) : ButtonDialog(parent, textFrame()) {
    setMinimumSize(500, 200);

    auto* locks = new platform::EdgeLocks(this, QSize(500, 400));
    auto* area = new platform::TextArea(this);
    area->enableSpellChecking();
    tw_text_ = area;
    tw_text_->setObjectName(QStringLiteral("tw_text"));
    tw_text_->setTabChangesFocus(true);
    tw_text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tw_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tw_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    locks->add(tw_text_, QRect(5, 5, 492, 351),
               platform::LockLeft | platform::LockTop | platform::LockRight | platform::LockBottom);
    tw_text_->installEventFilter(this);
    // The program fills the area before it is shown; every later change is the user's.
    connect(tw_text_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) changed = true;
    });
    connect(tw_text_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (!filling_) followEdit(position, removed, added);
            });

    b_OK_ = addButton(QStringLiteral("b_OK"), QStringLiteral("&OK"), QRect(380, 367, 100, 20));
    locks->add(b_OK_, QRect(380, 367, 100, 20), platform::LockRight | platform::LockBottom);
    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("&Cancel"), QRect(13, 367, 100, 20));
    locks->add(b_cancel_, QRect(13, 367, 100, 20), platform::LockLeft | platform::LockBottom);
    // No default button: Return types a line break.
    setDefaultButton(nullptr);
    setCancelButton(b_cancel_);
    setTabOrder(tw_text_, b_OK_);
    setTabOrder(b_OK_, b_cancel_);
    connect(b_OK_, &QPushButton::clicked, this, &w_Text::b_OK_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &w_Text::b_cancel_Action);
}

void w_Text::setText(const QString& text) {
    QScopedValueRollback guard(filling_, true);
    tw_text_->setPlainText(text);
    tw_text_->moveCursor(QTextCursor::End);
    text_ = entry::EditedText(text, tw_text_->document()->toRawText());
    undoSteps_ = tw_text_->document()->availableUndoSteps();
}

void w_Text::followEdit(int position, int removed, int added) {
    QTextDocument* doc = tw_text_->document();
    // The raw text leaves out the paragraph separator that closes the
    // document, which an edit reaching the end counts: what was added follows
    // from the length now.
    const qsizetype now = doc->characterCount() - 1;
    const qsizetype gone = std::min<qsizetype>(removed, text_.size() - position);
    const qsizetype put = now - (text_.size() - gone);
    // The area's undo takes steps back; an edit and a redo add them.
    const int steps = doc->availableUndoSteps();
    const bool undoing = steps < undoSteps_;
    undoSteps_ = steps;
    if (position < 0 || gone < 0 || put < 0 || put > added) {
        text_.update(doc->toRawText());
        return;
    }
    QTextCursor stretch(doc);
    stretch.setPosition(position);
    stretch.setPosition(int(position + put), QTextCursor::KeepAnchor);
    text_.replace(position, gone, stretch.selectedText(), undoing);
}

void w_Text::catchUp() {
    // Qt reports every edit; should a report ever have gone astray, the text
    // the area holds decides.
    text_.update(tw_text_->document()->toRawText());
}

QString w_Text::tw_text_Text() {
    catchUp();
    return text_.value();
}

bool w_Text::tw_text_KeyDown(const QString&) {
    changed = true;
    return false;
}

void w_Text::b_OK_Action() {
    accept();
}

void w_Text::b_cancel_Action() {
    catchUp();
    if (text_.edited() && !platform::discardWanted(QStringLiteral("Discard the text you typed?")))
        return;
    done(QDialog::Rejected);
}

void w_Text::Event_Open() {
    changed = false;
}

void w_Text::Event_Close() {
    setResult(QDialog::Accepted);
}

void w_Text::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) Event_Open();
}

void w_Text::closeEvent(QCloseEvent* event) {
    if (isVisible()) Event_Close();
    ButtonDialog::closeEvent(event);
}

bool w_Text::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tw_text_ && event->type() == QEvent::KeyPress)
        return tw_text_KeyDown(static_cast<QKeyEvent*>(event)->text());
    return QDialog::eventFilter(watched, event);
}
