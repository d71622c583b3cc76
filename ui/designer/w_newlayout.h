#pragma once
// The new-layout dialog: how a new layout starts (empty, the standard layout
// of the fields, or a copy of a layout chosen by name).

#include "platform/widgets/buttondialog.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class Document;

class w_newLayout : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_newLayout(QWidget* parent = nullptr);

    qint64 kind = 0; // 0 empty, 1 standard, 2 copy of the layout chosen in p_layout

    QRadioButton* r_empty() const { return r_empty_; }
    QRadioButton* r_standard() const { return r_standard_; }
    QRadioButton* r_duplicate() const { return r_duplicate_; }
    QComboBox* p_layout() const { return p_layout_; }
    QPushButton* PushButton1() const { return pushButton1_; }
    QPushButton* PushButton2() const { return pushButton2_; }

    void init(const Document& w);

    void r_empty_Action();
    void r_standard_Action();
    void r_duplicate_Action();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    QRadioButton* r_empty_ = nullptr;
    QRadioButton* r_standard_ = nullptr;
    QRadioButton* r_duplicate_ = nullptr;
    QComboBox* p_layout_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QPushButton* pushButton2_ = nullptr;
};
