#pragma once
// The label options dialog of Print labels: blank positions at the top of the
// first sheet, and all shown records or copies of the current one. It only
// asks; the caller reads its controls after the modal run.

#include "platform/widgets/buttondialog.h"
#include "printing/printout.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class LabelWindow : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit LabelWindow(QWidget* parent = nullptr);

    // Ended with Preview: the answers hold (the dialog is accepted), and the labels are
    // shown before they print.
    bool previewRequested = false;

    // Nothing is current: its choice is switched off, and a note under it says why.
    void noCurrentRecord();

    QLabel* s_blank() const { return s_blank_; }
    QRadioButton* r_all() const { return r_all_; }
    QRadioButton* r_current() const { return r_current_; }
    QLabel* s_ntimes() const { return s_ntimes_; }
    QLineEdit* e_blank() const { return e_blank_; }
    QLineEdit* e_ntimes() const { return e_ntimes_; }
    QPushButton* b_ok() const { return b_ok_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* b_preview() const { return b_preview_; }
    // The note of noCurrentRecord; none before.
    QLabel* s_noCurrent() const { return s_noCurrent_; }

    void r_all_Action();
    void r_current_Action();
    void b_ok_Action();
    void b_cancel_Action();
    void b_preview_Action();

private:
    QLabel* s_blank_ = nullptr;
    QRadioButton* r_all_ = nullptr;
    QRadioButton* r_current_ = nullptr;
    QLabel* s_ntimes_ = nullptr;
    QLineEdit* e_blank_ = nullptr;
    QLineEdit* e_ntimes_ = nullptr;
    QPushButton* b_ok_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* b_preview_ = nullptr;
    QLabel* s_noCurrent_ = nullptr;
};

// What Print labels reads from a confirmed dialog: both numbers in the default
// locale, truncated toward zero and clamped to the 64-bit range.
printing::LabelChoice readLabelChoice(const LabelWindow& dialog);
