#pragma once
// The program's multi-line text editor. Qt 6.4's text control dereferences
// clipboard or drop data that carries no format at all (what an X11 clipboard
// with no owner hands over) and ends the program; such data is refused here.

#include <QPlainTextEdit>

namespace platform {

class TextArea : public QPlainTextEdit {
public:
    explicit TextArea(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
