#pragma once
// The text field of a record entry row. A value too long for a line edit is
// shown by a piece of it, since laying it all out froze the window: its start,
// or its end after End, each with an ellipsis standing for the rest. The piece
// is edited as any text and the rest stays around it; with all the row shows
// selected, typing, pasting, cutting and deleting, by key or by the
// right-click menu, replace the whole value, copying copies all of it,
// undoing gives it back and redoing takes it away again. The long-text
// editor edits the value whole.

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class ValueField : public QLineEdit {
public:
    // Values up to this length stay in the row whole.
    static constexpr qsizetype kWholeInRow = 2000;

    explicit ValueField(QWidget* parent = nullptr);

    void setValue(const QString& value);
    // Runs after every change of value(): by setValue, also one that leaves
    // the piece shown as it was, and by typing.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // The row's value: the piece shown with the rest of a long value around it.
    QString value() const { return head_ + text() + tail_; }
    bool showsStart() const { return view_ == View::Start; }
    // The row shows and edits the end of a long value; the rest stays before it.
    bool showsEnd() const { return view_ == View::End; }
    bool showsWhole() const { return view_ == View::Whole; }
    // All the row shows is selected, which for a long value stands for all of it.
    bool valueSelected() const;
    // All of the value selected, the row at its start.
    void selectValue();
    // The cursor after the value's last character, nothing selected: a long
    // value shows its end, where typing goes on.
    void goToEnd();
    // A text the program puts in place of what the row held, shown whole;
    // what typing replaced is forgotten.
    void setWhole(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // End shows a long value's end, Home its start again.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The standard menu, whose Cut, Copy, Paste, Delete and Redo act as their keys do.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class View { Whole, Start, End };
    // A long value that typing replaced, as the row showed it.
    struct Replaced {
        View view;
        QString head, piece, tail;
    };

    void setValueQuietly(const QString& value);
    void show(View view, QString head, const QString& piece, QString tail);
    // The piece of a long value the row shows becomes its text; the line's
    // own undo history starts afresh.
    void setPiece(const QString& piece);
    void setView(View view, QString head, QString tail);
    // The row shows the start of its value again, or all of a value that
    // editing made short.
    void showStartAgain();
    // `deliver` hands the row a key, an input method's text or an edit of the
    // menu. With a long value selected, what it types replaces all of the value.
    void takeInput(const std::function<void()>& deliver);
    // All of a long value selected is cut or copied whole.
    void cutValue();
    void copyValue();
    // After an undo gave back the long value that typing replaced, the line's
    // redo types over all of it again.
    void redoValue();
    // The line, showing the piece of `was`, takes the place of all of it;
    // `edit` edits the line.
    void replaceWith(Replaced was, const std::function<void()>& edit);
    // Undone back to the value replaced, or nothing typed over it: the rest
    // of it is back around the piece.
    void restoreReplaced();
    void forgetReplaced();
    int widest() const;

    View view_ = View::Whole;
    QString head_; // what comes before the piece shown
    QString tail_; // what comes after it
    std::optional<Replaced> replaced_;
    std::optional<Replaced> undone_; // given back by an undo, until the line is edited
    std::function<void()> changed_;
    bool setting_ = false; // the program sets the text: no change of the user's
};
