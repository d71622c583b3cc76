#pragma once
// The text field of a record entry row. A value too long for a line edit is
// shown by its start only, read-only, since laying it all out froze the
// window; the long-text editor edits it whole, and until then the row keeps
// the value as it was.

#include <QLineEdit>
#include <QString>

class ValueField : public QLineEdit {
public:
    // Values up to this length stay in the row whole and editable there.
    static constexpr qsizetype kWholeInRow = 2000;

    explicit ValueField(QWidget* parent = nullptr);

    void setValue(const QString& value);
    // The row's value: what the user typed, or the whole value of a row that
    // shows only its start.
    QString value() const;
    bool showsStart() const { return !whole_.isNull(); }
    // All of the row selected; a row that shows a start stays at its start.
    void selectValue();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStart();
    QString whole_; // null unless the row shows only the start of it
};
