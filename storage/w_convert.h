#pragma once
// The questions of a text conversion: the encoding and, with Alt held, the
// field delimiter.

#include "platform/widgets/buttondialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class w_convert : public platform::ButtonDialog {
    Q_OBJECT
public:
    explicit w_convert(QWidget* parent = nullptr);

    bool OK = false;

    QLabel* StaticText1() const { return staticText1_; }
    QLineEdit* e_fd() const { return e_fd_; }
    QPushButton* b_cancel() const { return b_cancel_; }
    QPushButton* bOK() const { return bOK_; }

    void bOK_Action();
    void b_cancel_Action();

private:
    QLabel* staticText1_ = nullptr;
    QLineEdit* e_fd_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* bOK_ = nullptr;
};

namespace storagecmd {

enum class TextEncoding { Cancel, Utf8, MacRoman };

// "Open file using which encoding?" Escape and the close box give Cancel.
TextEncoding askEncoding();

// The delimiter entered in w_convert: a whole number that is the code of a
// character able to separate values, or -1.
qint64 delimiterFromEntry(const QString& text);

// Shows w_convert preset with guess until it holds a usable code; -1 when
// the user cancelled.
qint64 askDelimiter(qint64 guess);

} // namespace storagecmd
