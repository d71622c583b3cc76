#pragma once
// The long-text editor: one value of the record entry window in a resizable
// multi-line text area. The text goes back into the row only after the user
// edited it and pressed OK or closed the window; Cancel asks before it drops
// typed text.

#include "entry/editedtext.h"
#include "platform/widgets/buttondialog.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

class w_Text : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_Text(QWidget* parent = nullptr);

    bool changed = false;

    QPlainTextEdit* tw_text() const { return tw_text_; }
    QPushButton* b_OK() const { return b_OK_; }
    QPushButton* b_cancel() const { return b_cancel_; }

    // The value to edit, with the caret after its last character.
    void setText(const QString& text);
    // The value with what the user typed: the rest stays as it was, no-break
    // spaces and line ends included, which the area itself does not keep.
    QString tw_text_Text();

    bool tw_text_KeyDown(const QString& key);
    void b_OK_Action();
    void b_cancel_Action();
    void Event_Close();
    void Event_Open();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows an edit of the area's text, as QTextDocument::contentsChange reports it.
    void followEdit(int position, int removed, int added);
    void catchUp();

    QPlainTextEdit* tw_text_ = nullptr;
    QPushButton* b_OK_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    bool filling_ = false;
    entry::EditedText text_;
    int undoSteps_ = 0; // the area's undo steps after the last edit
};
