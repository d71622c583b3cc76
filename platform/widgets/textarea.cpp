#include "platform/widgets/textarea.h"

#include <QMimeData>

namespace platform {

namespace {

bool holdsData(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

} // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (holdsData(source)) QPlainTextEdit::insertFromMimeData(source);
}

} // namespace platform
