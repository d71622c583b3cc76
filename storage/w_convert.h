#pragma once
// The questions of a text conversion: the encoding and, with Alt held, the
// field delimiter and whether the first line holds the field names.

#include "platform/widgets/buttondialog.h"

#include <optional>

class QCheckBox;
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
    QCheckBox* cb_header() const { return cb_header_; }

    void bOK_Action();
    void b_cancel_Action();

private:
    QLabel* staticText1_ = nullptr;
    QLineEdit* e_fd_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* bOK_ = nullptr;
    QCheckBox* cb_header_ = nullptr;
};

namespace storagecmd {

enum class TextEncoding { Cancel, Utf8, MacRoman };

// "Open file using which encoding?" Escape and the close box give Cancel.
TextEncoding askEncoding();

// The delimiter entered in w_convert: a whole number that is the code of a
// character able to separate values, or -1.
qint64 delimiterFromEntry(const QString& text);

struct Conversion {
    qint64 delimiter = 9;
    bool firstLineNames = false;
};

// Shows w_convert preset with `preset` until it holds a usable code; nothing
// when the user cancelled. OK remembers the check box for the next time.
std::optional<Conversion> askConversion(const Conversion& preset);

// "First line holds field names" as the user last confirmed it, in this or an
// earlier run; off until then.
bool firstLineNamesRemembered();

} // namespace storagecmd
