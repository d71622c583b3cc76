#pragma once
// The find dialog: one or two conditions, joined by "And" or "Or", searched
// over all records by its "Search" button.

#include "model/zelvobase.h"

#include "platform/widgets/buttondialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class w_Search : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_Search(QWidget* parent = nullptr);

    QComboBox* p_Field1() const { return p_Field1_; }
    QComboBox* p_Comparator1() const { return p_Comparator1_; }
    QLineEdit* EditField1() const { return EditField1_; }
    QCheckBox* CheckBox1() const { return CheckBox1_; }
    QComboBox* p_AndOr() const { return p_AndOr_; }
    QComboBox* p_Field2() const { return p_Field2_; }
    QComboBox* p_Comparator2() const { return p_Comparator2_; }
    QLineEdit* EditField2() const { return EditField2_; }
    QCheckBox* CheckBox2() const { return CheckBox2_; }
    QPushButton* bCancel() const { return bCancel_; }
    QPushButton* bSearch() const { return bSearch_; }

    void bCancel_Action();
    void bSearch_Action();
    void p_Field1_Change();
    void p_AndOr_Change();
    void p_Field2_Change();
    // The fields of database fill the popups; it must outlive the dialog.
    void init(const Zelvobase& database);
    // Whether the dialog ended with Search.
    bool searchChosen() const { return result() == Accepted; }
    // The search the dialog describes, run over database: its shown set
    // becomes the records found.
    void search(Zelvobase& database) const;
    // 0 both rows, 1 the first, 2 the second (only while a joiner is chosen).
    void initPopQuery(int rows);

private:
    struct Row {
        QComboBox* field;
        QComboBox* comparator;
        QLineEdit* edit;
        QCheckBox* check;
    };
    void fillRow(const Row& row);
    void showRow2(bool on);
    qint64 typeOf(const QComboBox* field) const;
    QString valueOf(const Row& row) const;

    const Zelvobase* base_ = nullptr;
    QComboBox* p_Field1_ = nullptr;
    QComboBox* p_Comparator1_ = nullptr;
    QLineEdit* EditField1_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QComboBox* p_AndOr_ = nullptr;
    QComboBox* p_Field2_ = nullptr;
    QComboBox* p_Comparator2_ = nullptr;
    QLineEdit* EditField2_ = nullptr;
    QCheckBox* CheckBox2_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    QPushButton* bSearch_ = nullptr;
};
