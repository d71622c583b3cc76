#pragma once
// The text field of a record entry row. A value too long for a line edit is
// shown by its start only, read-only, since laying it all out froze the
// window; the long-text editor edits it whole, and until then the row keeps
// the value as it was.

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
    // shows only its start.
    QString value() const;
    bool showsStart() const { return !whole_.isNull(); }
    // All of the row selected; a row that shows a start stays at its start.
    void selectValue();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setValueQuietly(const QString& value);
    void showStart();
    QString whole_; // null unless the row shows only the start of it
    std::function<void()> changed_;
    bool setting_ = false; // within setValue, which reports once
};
