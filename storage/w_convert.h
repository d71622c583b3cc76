#pragma once
// The questions of a text conversion: the encoding and, through its
// "Options…" or with Alt held, the field delimiter, what quotes mean and
// whether the first line holds the field names.

#include "platform/widgets/buttondialog.h"
#include "storage/delimited.h"

#include <optional>

class QCheckBox;
class QComboBox;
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
    QLabel* t_quotes() const { return t_quotes_; }
    // 0 "as in CSV", 1 "none (every quote is a character)"
    QComboBox* p_quotes() const { return p_quotes_; }

    void bOK_Action();
    void b_cancel_Action();

private:
    QLabel* staticText1_ = nullptr;
    QLineEdit* e_fd_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
    QPushButton* bOK_ = nullptr;
    QCheckBox* cb_header_ = nullptr;
    QLabel* t_quotes_ = nullptr;
    QComboBox* p_quotes_ = nullptr;
};

namespace storagecmd {

enum class TextEncoding { Cancel, Utf8, MacRoman, Options };

// "Open file using which encoding?" with UTF8, MacRoman, Cancel and
// "Options…", which asks for nothing yet: the caller shows the options and asks
// again. Escape and the close box give Cancel.
TextEncoding askEncoding();

// The delimiter entered in w_convert: a whole number that is the code of a
// character able to separate values, or -1.
qint64 delimiterFromEntry(const QString& text);

struct Conversion {
    qint64 delimiter = 9;
    bool firstLineNames = false;
    storage::Quotes quotes = storage::Quotes::Csv;
};

// Shows w_convert preset with `preset` until it holds a usable code; nothing
// when the user cancelled. OK remembers the check box for the next time; what
// quotes mean is chosen for this conversion only.
std::optional<Conversion> askConversion(const Conversion& preset);

// "First line holds field names" as the user last confirmed it, in this or an
// earlier run; off until then.
bool firstLineNamesRemembered();

} // namespace storagecmd
