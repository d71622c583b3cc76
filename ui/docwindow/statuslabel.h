#pragma once
// The status line's label. Its numbers can outgrow the room the window gives
// it; then the text is drawn shortened in the middle, so both ends stay
// readable. text() is always the whole text.

#include <QLabel>

class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The text as drawn at the label's present width.
    QString shownText() const;
    // Any width: a narrow window shortens the text instead of growing.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
