#pragma once
// The sort dialog: three field popups and one direction. A document window
// makes it once and shows it again for every sort.

#include "model/zelvobase.h"

#include "platform/widgets/buttondialog.h"

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Sortwindow : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit Sortwindow(QWidget* parent = nullptr);

    QLabel* s_fields() const { return s_fields_; }
    // Members 0, 1 and 2 of the popup set; nullptr for any other index.
    QComboBox* p_field(int index) const;
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* b_ok() const { return b_ok_; }
    QRadioButton* ascending() const { return ascending_; }
    QRadioButton* descending() const { return descending_; }

    void b_cancel_Action();
    void b_ok_Action();
    // Lists the fields in the popups and presets them from the stored keys
    // (field > 0: that field first); the direction stays as last shown.
    void init(const Zelvobase& base, qint64 field);

    // The popups' chosen rows, -1 where none is chosen.
    std::array<int, 3> chosenRows() const;

private:
    QLabel* s_fields_ = nullptr;
    std::array<QComboBox*, 3> p_field_{};
    QPushButton* b_cancel_ = nullptr;
    QPushButton* b_ok_ = nullptr;
    QRadioButton* ascending_ = nullptr;
    QRadioButton* descending_ = nullptr;
};
