#pragma once
// The choice of how a layout wider than the paper prints, as the print
// dialog's options and the preview offer it.

#include "platform/core/printersetup.h"

#include <QWidget>

class QRadioButton;

namespace platform {

class WideLayoutChoice : public QWidget {
    Q_OBJECT
public:
    explicit WideLayoutChoice(QWidget* parent = nullptr);

    WideLayout value() const;
    // Sets the choice without telling anyone.
    void setValue(WideLayout wide);

    QRadioButton* fitButton() const { return fit_; }
    QRadioButton* continueButton() const { return continue_; }
    QRadioButton* cutButton() const { return cut_; }

signals:
    // The person chose another way.
    void chosen(platform::WideLayout wide);

private:
    QRadioButton* fit_;
    QRadioButton* continue_;
    QRadioButton* cut_;
};

} // namespace platform
