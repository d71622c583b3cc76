#pragma once
// The confirmation dialog with "cancel" and "Do it!", and the save prompt
// shown when a document window with unsaved changes closes.

#include "platform/widgets/buttondialog.h"

#include <QString>

class QLabel;
class QPushButton;

class YesNo : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit YesNo(QWidget* parent = nullptr);

    QLabel* st_question() const { return st_question_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* b_OK() const { return b_OK_; }

    void b_cancel_Action();
    void b_OK_Action();
    // Ctrl+Return confirms; Return alone does nothing, as no button is the default.
    bool Event_KeyDown(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* st_question_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* b_OK_ = nullptr;
};

class SaveChanges : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit SaveChanges(QWidget* parent = nullptr);

    bool save = false;

    QLabel* s_text() const { return s_text_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* b_OK() const { return b_OK_; }
    QPushButton* b_dont() const { return b_dont_; }

    void b_cancel_Action();
    void b_OK_Action();
    void b_dont_Action();

private:
    QLabel* s_text_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* b_OK_ = nullptr;
    QPushButton* b_dont_ = nullptr;
};

namespace Globals {
// Asks a yes/no question in a new YesNo dialog; true when the user confirmed.
bool Question(const QString& text);
} // namespace Globals
