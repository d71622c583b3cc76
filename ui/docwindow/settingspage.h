#pragma once
// The document window's Settings page: the database name and the fields'
// names, types, popup flags, order and existence. Each real change is a step
// on the document's history; the page refreshes from the document.

#include <QObject>
#include <QStringList>

class Document;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class Zelvobase;
struct PagePlace;

class SettingsPage : public QObject {
    Q_OBJECT
public:
    SettingsPage(Document& doc, const PagePlace& place, int page, QObject* parent);

    QLineEdit* e_dbname() const { return e_dbname_; }
    QListWidget* Fieldlist() const { return fieldlist_; }
    QLineEdit* e_fieldname() const { return e_fieldname_; }
    QComboBox* p_fieldtype() const { return p_fieldtype_; }
    QPushButton* b_delete() const { return b_delete_; }
    QPushButton* b_add() const { return b_add_; }
    QCheckBox* c_popup() const { return c_popup_; }

    // followingChange: the refresh follows a change of the document (what the
    // page shows stays where it still holds); otherwise the page starts afresh.
    void refresh(bool followingChange);

    // Events of the page's controls.
    void e_dbname_TextChange();
    void e_dbname_LostFocus();
    void Fieldlist_Change();
    bool Fieldlist_DragReorderRows(int newPosition, int parentRow);
    bool Fieldlist_DragRow(int row);
    bool e_fieldname_KeyDown(const QString& key);
    void e_fieldname_TextChange();
    void p_fieldtype_Change();
    void b_delete_Action();
    void b_add_Action();
    void c_popup_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Zelvobase& db() const;
    // The field editors show the field of the list's selected row; focus: the
    // name box takes the focus with its text selected, for typing.
    void showSelectedField(bool focus);

    Document& doc_;
    QLineEdit* e_dbname_ = nullptr;
    QListWidget* fieldlist_ = nullptr;
    QLineEdit* e_fieldname_ = nullptr;
    QComboBox* p_fieldtype_ = nullptr;
    QPushButton* b_delete_ = nullptr;
    QPushButton* b_add_ = nullptr;
    QCheckBox* c_popup_ = nullptr;
    qint64 draggedRow_ = 0; // the field list's row being dragged
};
