/*
 * Six pointer fields stay null until the constructor fills them. The getters expose the widgets so
 * that a caller can read the chosen format and options once exec() returns.
 */
#pragma once
// The Export dialog: the format and the two export options.

#include "platform/widgets/buttondialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class w_export : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_export(QWidget* parent = nullptr);

    QCheckBox* cb_selonly() const { return cb_selonly_; }
    QComboBox* p_type() const { return p_type_; }
    QLabel* s_type() const { return s_type_; }
    QPushButton* b_ok() const { return b_ok_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QCheckBox* cb_Headers() const { return cb_Headers_; }

    void b_ok_Action();
    void b_cancel_Action();

private:
    QCheckBox* cb_selonly_ = nullptr;
    QComboBox* p_type_ = nullptr;
    QLabel* s_type_ = nullptr;
    QPushButton* b_ok_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QCheckBox* cb_Headers_ = nullptr;
};
