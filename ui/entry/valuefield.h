#pragma once
// The text field of a record entry row. A value too long for a line edit is
// shown by its start only, read-only, since laying it all out froze the
// window; the long-text editor edits it whole, and until then the row keeps
// the value as it was. The row can show the end of such a value instead,
// after an ellipsis, and typing there goes on at the value's end.

#include <QLineEdit>
#include <QString>

#include <functional>

class ValueField : public QLineEdit {
public:
    // Values up to this length stay in the row whole and editable there.
    static constexpr qsizetype kWholeInRow = 2000;

    explicit ValueField(QWidget* parent = nullptr);

    void setValue(const QString& value);
    // Runs after every change of value(): by setValue, also one that leaves
    // the start shown as it was, and by typing.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // The row's value: what the user typed, or the whole value of a row that
    // shows only its start or its end.
    QString value() const;
    bool showsStart() const { return !whole_.isNull(); }
    // The row shows and edits the end of a long value; the rest stays before it.
    bool showsEnd() const { return showsEnd_; }
    bool showsWhole() const { return !showsStart() && !showsEnd(); }
    // All of the row selected; a row that shows a start stays at its start.
    void selectValue();
    // The cursor after the value's last character, nothing selected: a long
    // value shows its end, where typing goes on.
    void goToEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // End shows a long value's end, Home its start again.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValueQuietly(const QString& value);
    void showStart();
    void showEnd(QString value);
    // The row shows the start of its value again, or all of a value that
    // editing its end made short.
    void showStartAgain();
    int widest() const;
    QString whole_; // null unless the row shows only the start of it
    QString head_;  // what comes before the end the row shows
    bool showsEnd_ = false;
    std::function<void()> changed_;
    bool setting_ = false; // within setValue, which reports once
};
