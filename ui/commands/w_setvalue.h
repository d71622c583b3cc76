#pragma once
// The set-value and serial-number dialogs: one field of the shown records
// gets a text or running numbers. Both make "cancel" the default button
// (Return); Escape and the close box cancel too.

#include "model/zelvobase.h"

#include "platform/widgets/buttondialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FieldValueDialog : public platform::ButtonDialog {
    Q_OBJECT
public:
    QComboBox* p_field() const { return p_field_; }
    QPushButton* b_OK() const { return b_OK_; }
    QPushButton* b_cancel() const { return b_cancel_; }

    void b_OK_Action();
    void b_cancel_Action();
    // The field names become the popup's rows; row 0 is chosen.
    void init(const Zelvobase& base);

protected:
    FieldValueDialog(QWidget* parent, const QString& name, const QString& title, int w, int h);
    QLabel* label(const char* name, const QString& text, int x, int y, int w, int h);
    QLineEdit* textField(const char* name, const QString& text, int x, int y, int w, int h);
    void placeButtons(int cancelX, int okX, int y);

    QComboBox* p_field_ = nullptr;
    QPushButton* b_OK_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
};

class w_setvalue : public FieldValueDialog {
    Q_OBJECT
public:
    explicit w_setvalue(QWidget* parent = nullptr);

    QLineEdit* e_content() const { return e_content_; }
    QRadioButton* b_append() const { return b_append_; }
    QRadioButton* b_overwrite() const { return b_overwrite_; }

private:
    QLineEdit* e_content_ = nullptr;
    QRadioButton* b_append_ = nullptr;
    QRadioButton* b_overwrite_ = nullptr;
};

class w_serial : public FieldValueDialog {
    Q_OBJECT
public:
    explicit w_serial(QWidget* parent = nullptr);

    QLineEdit* e_start() const { return e_start_; }

private:
    QLineEdit* e_start_ = nullptr;
};
