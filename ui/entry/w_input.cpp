#include "ui/entry/w_input.h"

#include "document/document.h"
#include "ui/entry/w_text.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/gui/linestart.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/mnemonic.h"
#include "platform/widgets/onscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr int kDesignWidth = 420;
constexpr int kDesignHeight = 400;

ValueView valueOf(const Record& r, qint64 i) {
    return r.value(i);
}

} // namespace

// ---- PopupRows ---------------------------------------------------------------

void PopupRows::reset(const ZelvobaseRef& base, qint64 field, entry::PopupValues values) {
    beginResetModel();
    filled_ = true;
    upToDate_ = true;
    provisional_ = false;
    base_ = base;
    field_ = field;
    values_ = std::move(values);
    endResetModel();
}

void PopupRows::showProvisional(const ZelvobaseRef& base, qint64 field, qint64 holder) {
    entry::PopupValues values;
    if (holder > 0) values.records.push_back(holder);
    reset(base, field, std::move(values));
    upToDate_ = false;
    provisional_ = true;
}

QString PopupRows::text(int row) const {
    if (row >= 1 && row < values_.rowCount() && base_) {
        const qint64 nr = values_.records[size_t(row - 1)];
        if (base_->record.inRange(nr) && base_->record[nr])
            return valueOf(*base_->record[nr], field_).toString();
        return QString();
    }
    if (row == newEntryRow()) return QStringLiteral("New entry...");
    return QString();
}

int PopupRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !filled_ ? 0 : int(values_.rowCount()) + 2;
}

QVariant PopupRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A row of the list, and the popup's line when it is chosen, shows the
        // start of a long value, no wider than the popup.
        const auto* popup = qobject_cast<const QComboBox*>(QObject::parent());
        const QString t = text(index.row());
        if (!popup || t.size() <= ValueField::kWholeInRow) return t;
        return platform::lineStart(t, QFontMetricsF(popup->view()->font()),
                                   std::max(popup->width(), popup->view()->width()));
    }
    // QComboBox draws such a row as a separator line.
    if (role == Qt::AccessibleDescriptionRole && index.row() == separatorRow())
        return QStringLiteral("separator");
    return {};
}

Qt::ItemFlags PopupRows::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() == separatorRow()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- EntryPopup --------------------------------------------------------------

namespace {

// The menu-like popup of some styles measures the text of every row for its
// width and adds up every row's height: seconds for a field with a value per
// record. The list-like drop-down looks at the rows it shows.
class ListDropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* listDropDownStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ListDropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

EntryPopup::EntryPopup(QWidget* parent) : QComboBox(parent), rows_(new PopupRows(this)) {
    // A combo box takes the focus from a wheel turned over it, which went
    // unseen while the rows scrolled: the next key typed into the popup.
    setFocusPolicy(Qt::StrongFocus);
    setStyle(listDropDownStyle());
    // Neither the closed popup nor its list measures every row: rows are
    // alike in height, and the width is the window's, not the longest value's.
    auto* view = new QListView(this);
    view->setUniformItemSizes(true);
    setView(view);
    setModel(rows_);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
    setMaxVisibleItems(20);
}

void EntryPopup::makeEditable() {
    if (lineEdit()) return;
    auto* line = new ValueField(this);
    setLineEdit(line);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completion searches every row of the list at each key and
    // needs the list built; the proposal here does neither. Nor does a typed
    // text choose the row it matches when the line is left: it is kept as typed.
    setCompleter(nullptr);
    disconnect(line, &QLineEdit::editingFinished, this, nullptr);
    disconnect(line, &QLineEdit::returnPressed, this, nullptr);
    connect(line, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    connect(line, &QLineEdit::selectionChanged, this, [this] { selectionMoved(); });
}

void EntryPopup::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void EntryPopup::showPopup() {
    ensureFilled();
    QComboBox::showPopup();
}

void EntryPopup::keyPressEvent(QKeyEvent* event) {
    const bool listShown = view()->isVisible();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        ensureFilled();
        break;
    case Qt::Key_Escape:
        // The first Escape takes the proposal back; the next one cancels the window.
        if (proposing() && !listShown) {
            dropProposal();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if (proposing() && !(event->modifiers() & Qt::ShiftModifier)) {
            acceptProposal();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    typing_ = !text.isEmpty() && text.at(0).isPrint();
    QComboBox::keyPressEvent(event);
    typing_ = false;
}

void EntryPopup::focusOutEvent(QFocusEvent* event) {
    // A message box or the popup's own list takes the focus only for a while.
    const bool leaving =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving) acceptProposal();
    QComboBox::focusOutEvent(event);
    if (leaving && left_) left_();
}

QString EntryPopup::value() const {
    if (proposing()) return proposal_;
    return lineEdit() ? line()->value() : currentText();
}

void EntryPopup::setLine(const QString& text) {
    // The same text again would still be laid out anew.
    if (lineEdit()->text() == text) return;
    const QSignalBlocker blocker(lineEdit());
    line()->setWhole(text);
}

void EntryPopup::showValue(const QString& value) {
    proposal_ = QString();
    if (!lineEdit()) return;
    const QSignalBlocker blocker(lineEdit());
    line()->setValue(value);
}

void EntryPopup::typed(const QString& text) {
    proposal_ = QString();
    ValueField* line = this->line();
    // Letters typed at the end are completed; a deletion is not.
    if (typing_ && propose_ && line->showsWhole() && line->cursorPosition() == text.size() &&
        !line->hasSelectedText()) {
        const QString proposed = propose_(text);
        // The rest of the value follows the letters as typed.
        if (proposed.size() > text.size() && proposed.startsWith(text, Qt::CaseInsensitive)) {
            setLine(text + proposed.mid(text.size()));
            line->setSelection(int(proposed.size()), int(text.size() - proposed.size()));
            typedUpTo_ = text.size();
            proposal_ = proposed;
        }
    }
    if (edited_) edited_();
}

void EntryPopup::selectionMoved() {
    if (!proposing()) return;
    const QLineEdit* line = lineEdit();
    if (line->selectionStart() == typedUpTo_ && line->selectionEnd() == line->text().size()) return;
    // The user moved on in the line: it holds what it shows.
    proposal_ = QString();
    if (edited_) edited_();
}

void EntryPopup::acceptProposal() {
    if (!proposing()) return;
    const QString proposed = proposal_;
    proposal_ = QString();
    showValue(proposed);
    line()->goToEnd();
    if (edited_) edited_();
}

void EntryPopup::dropProposal() {
    if (!proposing()) return;
    proposal_ = QString();
    setLine(lineEdit()->text().left(typedUpTo_));
    lineEdit()->setCursorPosition(int(typedUpTo_));
    if (edited_) edited_();
}

// ---- w_Input -----------------------------------------------------------------

namespace {

platform::DialogFrame inputFrame() {
    // Movable modal, resizable, minimise and zoom but no close box: it ends
    // through OK or Cancel. Escape and a window manager's close are Cancel.
    return platform::resizableFrame(QStringLiteral("w_Input"), QString(),
                                    QSize(kDesignWidth, kDesignHeight), platform::kNoCloseBoxFlags);
}

// Where the focused control of a row out of view waits: still shown, so that
// it keeps the focus, but above the window's top edge, out of sight.
constexpr int kParkedTop = -1000;

// Keys that act on the window or move to another row rather than edit the
// focused one.
bool editsTheRow(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        return true;
    }
}

// Keys that move through the rows rather than within a row, from whatever
// control has the focus: Page Up and Page Down by a page, with any modifier
// too (a popup would step to a neighbouring value with them), Ctrl+Home and
// Ctrl+End to the first and the last row. A single-line field has Home and End
// for its ends, and a popup its arrow keys for its values.
enum class PageMove { None, Up, Down, First, Last };

PageMove pageMoveOf(const QKeyEvent* e) {
    const bool ctrl = (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp:
        return PageMove::Up;
    case Qt::Key_PageDown:
        return PageMove::Down;
    case Qt::Key_Home:
        return ctrl ? PageMove::First : PageMove::None;
    case Qt::Key_End:
        return ctrl ? PageMove::Last : PageMove::None;
    default:
        return PageMove::None;
    }
}

} // namespace

w_Input::w_Input(QWidget* parent) : ButtonDialog(parent, inputFrame()) {
    setMinimumSize(420, 200);
    setMaximumSize(32000, 32000);
    setWindowTitle(QString());

    auto* locks = new platform::EdgeLocks(this, QSize(kDesignWidth, kDesignHeight));
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, int x, int w,
                      int lock, void (w_Input::*handler)()) {
        b = addButton(QLatin1String(name), caption, QRect(x, 370, w, 20));
        // Return always means OK, and a click on a button leaves the focus
        // where the user was typing.
        b->setFocusPolicy(Qt::NoFocus);
        locks->add(b, QRect(x, 370, w, 20), lock);
        connect(b, &QPushButton::clicked, this, handler);
    };
    using platform::LockBottom;
    using platform::LockLeft;
    button(bOK_, "bOK", QStringLiteral("&OK"), 290, 100, LockBottom | LockLeft,
           &w_Input::bOK_Action);
    button(bCancel_, "bCancel", QStringLiteral("&Cancel"), 20, 100, LockBottom,
           &w_Input::bCancel_Action);
    setDefaultButton(bOK_);
    setCancelButton(bCancel_);
    button(bFirst_, "bFirst", QStringLiteral("|<"), 130, 30, LockBottom | LockLeft,
           &w_Input::bFirst_Action);
    button(bPrev_, "bPrev", QStringLiteral("<"), 170, 30, LockBottom | LockLeft,
           &w_Input::bPrev_Action);
    button(bNext_, "bNext", QStringLiteral(">"), 210, 30, LockBottom | LockLeft,
           &w_Input::bNext_Action);
    button(bLast_, "bLast", QStringLiteral(">|"), 250, 30, LockBottom | LockLeft,
           &w_Input::bLast_Action);

    nameScroll_ = new QScrollBar(Qt::Vertical, this);
    nameScroll_->setObjectName(QStringLiteral("nameScroll"));
    nameScroll_->setFocusPolicy(Qt::NoFocus);
    nameScroll_->setRange(0, 9);
    nameScroll_->setSingleStep(1);
    nameScroll_->setPageStep(1);
    nameScroll_->setTracking(false);
    nameScroll_->hide();
    locks->add(nameScroll_, QRect(400, 10, 16, 350),
               platform::LockTop | platform::LockBottom | platform::LockRight);
    connect(nameScroll_, &QScrollBar::valueChanged, this, &w_Input::nameScroll_ValueChanged);

    // One handler per event for every member of a set, whenever it is made.
    fieldName_.onEvent(QEvent::MouseButtonPress, [this](QLabel* m, QEvent* e) {
        const auto* me = static_cast<QMouseEvent*>(e);
        return FieldName_MouseDown(m, int(me->position().x()), int(me->position().y()));
    });
    fieldName_.onEvent(QEvent::MouseButtonRelease, [this](QLabel* m, QEvent* e) {
        const auto* me = static_cast<QMouseEvent*>(e);
        FieldName_MouseUp(m, int(me->position().x()), int(me->position().y()));
        return true;
    });
    field_.onEvent(QEvent::FocusOut, [this](ValueField* m, QEvent* e) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // A message box, the long-text editor or a context menu opening takes
        // the focus only for a while: the user has not left the field.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !redrawing_)
            Field_LostFocus(m);
        return false;
    });
    // A row parked out of view goes once the focus has left it (a click on another row).
    auto leftParked = [this](QWidget* m, QEvent*) {
        if (parked_ >= 0 && rowOf(m) == parked_) unpark();
        return false;
    };
    field_.onEvent(QEvent::FocusOut, leftParked);
    popField_.onEvent(QEvent::FocusOut, leftParked);
    checkField_.onEvent(QEvent::FocusOut, leftParked);
    popField_.on(&QComboBox::currentIndexChanged, [this](EntryPopup* m) { PopField_Change(m); });
    checkField_.on(&QCheckBox::stateChanged, [this](QCheckBox* m) { CheckField_Action(m); });
    fieldTriangle_.on(&QToolButton::toggled, [this](QToolButton* m) { FieldTriangle_Action(m); });
    // A wheel anywhere over the rows scrolls them; no row control takes it,
    // so a popup never steps to a neighbouring value.
    auto wheel = [this](QWidget*, QEvent* e) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    };
    fieldName_.onEvent(QEvent::Wheel, wheel);
    field_.onEvent(QEvent::Wheel, wheel);
    popField_.onEvent(QEvent::Wheel, wheel);
    checkField_.onEvent(QEvent::Wheel, wheel);
    fieldTriangle_.onEvent(QEvent::Wheel, wheel);
    auto keys = [this](QWidget* m, QEvent* e) { return rowKey(m, e); };
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::InputMethod}) {
        field_.onEvent(type, keys);
        popField_.onEvent(type, keys);
        checkField_.onEvent(type, keys);
    }
}

w_Input::~w_Input() = default;

// ---- Rows and their controls ---------------------------------------------------

w_Input::RowKind w_Input::kindOf(qint64 row) const {
    const qint64 k = row + 1;
    return isBooleanField(k) ? RowKind::Boolean : isPopupField(k) ? RowKind::Popup : RowKind::Text;
}

bool w_Input::ensureRow(qint64 i) {
    if (!base || i < 0 || i >= fieldCount) return false;
    if (!field_(int(i))) makeRow(i);
    if (rowLoad_[size_t(i)] != load_) loadRows({i});
    return true;
}

namespace {

// A control of row i, hidden until the layout places its row.
template <class Control>
Control* addControl(QWidget* window, platform::ControlSet<Control>& set, qint64 i) {
    auto* control = new Control(window);
    control->hide();
    set.addAt(int(i), control);
    return control;
}

} // namespace

void w_Input::makeRow(qint64 i) {
    auto* name = addControl(this, fieldName_, i);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setTextFormat(Qt::PlainText);
    name->setText(nameText(i));
    name->resize(120, 16);

    auto* text = addControl(this, field_, i);
    // Off while the rows scroll, as a row out of view is left; the layout
    // switches it on in view.
    text->setEnabled(!currentPlan().scrollBar);
    text->setChanged([this, i] { Field_Changed(i); });

    QWidget* control = text;
    switch (kindOf(i)) {
    case RowKind::Text: {
        auto* triangle = addControl(this, fieldTriangle_, i);
        triangle->resize(12, 12);
        triangle->setCheckable(true);
        triangle->setArrowType(Qt::RightArrow);
        triangle->setAutoRaise(true);
        triangle->setFocusPolicy(Qt::NoFocus);
        break;
    }
    case RowKind::Popup: {
        auto* popup = addControl(this, popField_, i);
        popup->setFill([this, popup] { fillPopup(popField_.indexOf(popup)); });
        popup->setPropose([this, popup](const QString& typed) {
            return proposalFor(popField_.indexOf(popup), typed);
        });
        popup->setEdited([this, popup] { PopField_Edited(popup); });
        popup->setLeft([this, popup] {
            if (!redrawing_) PopField_LostFocus(popup);
        });
        // A line to type into, only where a popup is shown: it is not free.
        popup->makeEditable();
        control = popup;
        break;
    }
    case RowKind::Boolean: {
        auto* check = addControl(this, checkField_, i);
        check->resize(16, 16);
        control = check;
        break;
    }
    }
    // Alt and the name's letter go to the row's control.
    name->setBuddy(control);
}

QLabel* w_Input::FieldName(qint64 index) {
    return ensureRow(index) ? fieldName_(int(index)) : nullptr;
}

ValueField* w_Input::Field(qint64 index) {
    return ensureRow(index) ? field_(int(index)) : nullptr;
}

EntryPopup* w_Input::PopField(qint64 index) {
    return ensureRow(index) ? popField_(int(index)) : nullptr;
}

QCheckBox* w_Input::CheckField(qint64 index) {
    return ensureRow(index) ? checkField_(int(index)) : nullptr;
}

QToolButton* w_Input::FieldTriangle(qint64 index) {
    return ensureRow(index) ? fieldTriangle_(int(index)) : nullptr;
}

QWidget* w_Input::rowControl(qint64 i) {
    if (!ensureRow(i)) return nullptr;
    switch (kindOf(i)) {
    case RowKind::Popup:
        return popField_(int(i));
    case RowKind::Boolean:
        return checkField_(int(i));
    case RowKind::Text:
        break;
    }
    return field_(int(i));
}

qint64 w_Input::rowOf(const QObject* control) const {
    if (!control) return -1;
    if (const int i = field_.indexOf(control); i >= 0) return i;
    if (const int i = checkField_.indexOf(control); i >= 0) return i;
    if (const int i = popField_.indexOf(control); i >= 0) return i;
    // The line of an editable popup.
    return qobject_cast<const QLineEdit*>(control) ? popField_.indexOf(control->parent()) : -1;
}

const QString& w_Input::nameText(qint64 i) {
    while (names_.size() <= i) {
        const qint64 row = names_.size();
        const qint64 k = row + 1;
        const qsizetype taken = namesTaken_.size();
        names_ << platform::withMnemonic(
            base->fieldName.inRange(k) ? base->fieldName[k] : QString(), namesTaken_);
        if (namesTaken_.size() > taken) mnemonicRows_.insert(namesTaken_.back(), row);
    }
    return names_[i];
}

void w_Input::init(Document* window, qint64 top, qint64 left, qint64 width, qint64 height,
                   qint64 start) {
    wBase = window;
    base = window ? window->base() : nullptr;
    if (window) edits_ = std::make_unique<entry::RecordEdits>(*window);
    fieldCount = base ? base->fieldName.count() : 0;
    startfield = start;
    // The document window hands over the record to show as the current row's
    // number; from here on the window keeps it itself.
    recordNo_ = base ? base->CrGet() : 0;
    lazyPopups_ = base && base->record.count() > entry::eagerPopupRecords();
    rowLoad_.assign(size_t(std::max<qint64>(fieldCount, 0)), 0);
    // Each name takes the first of its letters that the buttons and the rows
    // above left; a name with none left gets no mnemonic.
    for (const QPushButton* b : {bOK_, bCancel_})
        if (const QChar c = platform::mnemonicOf(b->text()); !c.isNull()) namesTaken_ += c;
    initContent();
    if (top > 0) {
        // Remembered geometry may come from another screen or be empty after
        // Reset windows; a window without a close box must stay reachable.
        setGeometry(platform::keepOnScreen(QRect(int(left), int(top),
                                                 int(std::clamp<qint64>(width, 0, 32000)),
                                                 int(std::clamp<qint64>(height, 0, 32000))),
                                           minimumSize(), this));
    }
    if (base && startfield >= 0 && startfield < fieldCount) {
        // The rows open scrolled to the start field's row.
        const entry::RowPlan plan = currentPlan();
        const QSignalBlocker blocker(nameScroll_);
        nameScroll_->setMaximum(int(plan.maximum));
        nameScroll_->setValue(int(plan.valueShowing(startfield)));
    }
    redraw();
    // Only the opening selects the start row's value: a later layout pass
    // would select what the user typed there, and the next key replace it.
    if (base && startfield >= 0 && startfield < fieldCount) focusStart();
}

bool w_Input::isBooleanField(qint64 k) const {
    return base->typeOf(k) == FieldType::Boolean;
}

bool w_Input::isPopupField(qint64 k) const {
    return !isBooleanField(k) && base->fieldPop.inRange(k) && base->fieldPop[k];
}

Record* w_Input::currentRecord() const {
    return recordNo_ > 0 && base->record.inRange(recordNo_) ? base->record[recordNo_].get()
                                                            : nullptr;
}

entry::RowPlan w_Input::currentPlan() const {
    return entry::planRows(fieldCount, height(), nameScroll_->value());
}

// ---- Layout --------------------------------------------------------------------

void w_Input::redraw() {
    if (!base) return;
    QScopedValueRollback guard(redrawing_, true);
    const int widen = width() - kDesignWidth;
    entry::RowPlan plan = currentPlan();
    {
        // The pass itself sets the value it lays the rows out for.
        const QSignalBlocker blocker(nameScroll_);
        nameScroll_->setMaximum(int(plan.maximum));
        // A click in the track moves a page; the thumb shows the part of the rows in view.
        nameScroll_->setPageStep(int(plan.pageRows()));
        if (!plan.scrollBar) nameScroll_->setValue(0);
        nameScroll_->setVisible(plan.scrollBar);
    }
    plan.value = nameScroll_->value();
    const qint64 first = plan.firstInView();
    const qint64 end = plan.endOfView();
    const qint64 wasFirst = std::exchange(viewFirst_, first);
    const qint64 wasEnd = std::exchange(viewEnd_, end);
    // Only the rows that were in view and those in view now are visited.
    unpark();
    for (qint64 i = wasFirst; i < wasEnd; ++i)
        if (!rowInView(i)) hideRow(i, plan.scrollBar);
    std::vector<qint64> outOfDate;
    for (qint64 i = first; i < end; ++i) {
        if (!field_(int(i))) makeRow(i);
        if (rowLoad_[size_t(i)] != load_) outOfDate.push_back(i);
    }
    loadRows(outOfDate);
    for (qint64 i = first; i < end; ++i)
        placeRow(i, plan, widen);
}

void w_Input::placeRow(qint64 i, const entry::RowPlan& plan, int widen) {
    const RowKind kind = kindOf(i);
    const int at = int(i);
    QLabel* name = fieldName_(at);
    ValueField* field = field_(at);
    EntryPopup* popup = popField_(at);
    QCheckBox* check = checkField_(at);
    QToolButton* triangle = fieldTriangle_(at);
    // The text field a popup row showed for a new entry stays while it has the
    // focus: the popup taking it would select the typed text for the next key
    // to replace.
    const bool newEntry = kind == RowKind::Popup && focusWidget() == field;
    const bool text = kind == RowKind::Text || newEntry;
    QWidget* control = newEntry ? field : rowControl(i);
    name->move(20, int(plan.labelTop(i)));
    field->setGeometry(150, int(plan.fieldTop(i)), 220 + widen, 21);
    if (popup) popup->setGeometry(150, int(plan.fieldTop(i)), 220 + widen, 20);
    if (check) check->move(150, int(plan.labelTop(i)));
    if (triangle) triangle->move(375 + widen, int(plan.labelTop(i)));
    // Set once: switching a focused field off and on would move the focus away.
    if (plan.scrollBar || text) field->setEnabled(text);
    name->setVisible(true);
    if (name->buddy() != control) name->setBuddy(control);
    field->setVisible(text);
    if (triangle) triangle->setVisible(kind == RowKind::Text);
    if (popup) popup->setVisible(kind == RowKind::Popup && !newEntry);
    if (check) check->setVisible(kind == RowKind::Boolean);
}

void w_Input::hideRow(qint64 i, bool scrolling) {
    const int at = int(i);
    const QWidget* focused = focusWidget();
    const qint64 focusedRow = rowOf(focused);
    for (QWidget* w : {static_cast<QWidget*>(fieldName_(at)), static_cast<QWidget*>(field_(at)),
                       static_cast<QWidget*>(popField_(at)), static_cast<QWidget*>(checkField_(at)),
                       static_cast<QWidget*>(fieldTriangle_(at))}) {
        if (!w) continue;
        if (focusedRow == i && (w == focused || w->isAncestorOf(focused))) {
            // Hiding it would move the focus to another row; the user has not
            // left this one, and typing brings it back into view.
            w->move(w->x(), kParkedTop);
            parked_ = i;
            continue;
        }
        w->hide();
    }
    ValueField* field = field_(at);
    if (scrolling && field && field->isHidden()) field->setEnabled(false);
}

void w_Input::unpark() {
    if (parked_ < 0) return;
    const qint64 row = std::exchange(parked_, -1);
    // A row that still has the focus is parked again.
    if (!rowInView(row)) hideRow(row, currentPlan().scrollBar);
}

void w_Input::focusStart() {
    QWidget* control = rowControl(startfield);
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    selectFocusedValue(startfield);
}

void w_Input::selectFocusedValue(qint64 i) {
    const QWidget* focused = focusWidget();
    if (!focused || rowOf(focused) != i) return;
    if (ValueField* f = field_(int(i)); f && focused == f)
        f->selectValue();
    else if (EntryPopup* p = popField_(int(i)); p && p->lineEdit())
        p->line()->selectValue();
}

void w_Input::goToRow(qint64 i, Qt::FocusReason why) {
    if (!base || i < 0 || i >= fieldCount) return;
    const qint64 v = currentPlan().valueShowing(i);
    if (v != nameScroll_->value())
        nameScroll_->setValue(int(v)); // lays the rows out
    else if (!rowInView(i))
        redraw();
    // A row that has the focus keeps it where it is, in a new entry's field too.
    if (rowOf(focusWidget()) != i)
        if (QWidget* control = rowControl(i)) control->setFocus(why);
    // Without an active window Qt sends no focus-out to the row left behind.
    unpark();
}

bool w_Input::focusNextPrevChild(bool next) {
    // The layout pass moves no focus of its own; Qt's order serves it.
    if (!base || fieldCount < 1 || redrawing_) return ButtonDialog::focusNextPrevChild(next);
    const qint64 row = rowOf(focusWidget());
    qint64 target;
    if (row < 0)
        target = next ? viewFirst_ : std::max<qint64>(viewEnd_ - 1, 0);
    else
        target = (row + (next ? 1 : fieldCount - 1)) % fieldCount;
    goToRow(target, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool w_Input::mnemonicKey(const QKeyEvent* e) {
    if (!base || e->modifiers() != Qt::AltModifier) return false;
    QChar c;
    if (e->key() > 0 && e->key() <= 0xFFFF && QChar(char16_t(e->key())).isLetterOrNumber())
        c = QChar(char16_t(e->key()));
    else if (!e->text().isEmpty())
        c = e->text().at(0);
    c = c.toCaseFolded();
    if (c.isNull() || !c.isLetterOrNumber()) return false;
    qint64 row = mnemonicRows_.value(c, -1);
    if (row < 0 && names_.size() < fieldCount) {
        nameText(fieldCount - 1);
        row = mnemonicRows_.value(c, -1);
    }
    if (row < 0) return false;
    goToRow(row, Qt::ShortcutFocusReason);
    // As the name's own shortcut does for a check box.
    if (QCheckBox* box = checkField_(int(row)); box && kindOf(row) == RowKind::Boolean)
        box->animateClick();
    return true;
}

bool w_Input::rowKey(QWidget* member, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (mnemonicKey(key) || pageKey(key)) return true;
        if (!editsTheRow(key)) return false;
    }
    if (const qint64 i = rowOf(member); i >= 0 && i == parked_) goToRow(i, Qt::OtherFocusReason);
    return false;
}

void w_Input::keyPressEvent(QKeyEvent* event) {
    if (mnemonicKey(event) || pageKey(event)) return;
    ButtonDialog::keyPressEvent(event);
}

// ---- Content -------------------------------------------------------------------

void w_Input::initContent() {
    if (!base) return;
    setWindowTitle(QStringLiteral("Record ") + QString::number(recordNo_) +
                   QStringLiteral(" from ") + QString::number(base->record.count()));
    const Record* rec = currentRecord();
    QStringList values;
    values.reserve(fieldCount);
    for (qint64 k = 1; k <= fieldCount; ++k)
        values << (rec ? valueOf(*rec, k).toString() : entry::newRecordValue(base->typeOf(k)));
    values_ = values;
    loaded_ = values;
    // Rows out of view load when they come into view again.
    ++load_;
    std::vector<qint64> shown;
    for (qint64 i = viewFirst_; i < viewEnd_; ++i)
        shown.push_back(i);
    if (parked_ >= 0 && !rowInView(parked_)) shown.push_back(parked_);
    loadRows(shown);
    bool back = false, forward = false;
    if (recordNo_ > 0) {
        const ShownPos u = shownset::positionOf(*base, recordNo_);
        back = u > 1;
        forward = u >= 1 && u < base->sel.count();
    }
    bFirst_->setEnabled(back);
    bPrev_->setEnabled(back);
    bNext_->setEnabled(forward);
    bLast_->setEnabled(forward);
}

void w_Input::loadRows(const std::vector<qint64>& rows) {
    if (rows.empty()) return;
    // A list built anew chooses its first row for a while: no change of the user's.
    QScopedValueRollback guard(ignoreChange, true);
    refreshPopupLists(rows);
    for (qint64 i : rows) {
        const qint64 k = i + 1;
        const int at = int(i);
        rowLoad_[size_t(i)] = load_;
        field_(at)->setValue(values_[i]);
        switch (kindOf(i)) {
        case RowKind::Boolean: {
            QCheckBox* box = checkField_(at);
            const Qt::CheckState state = entry::checkStateOf(values_[i]);
            // The third state shows a value that reads as neither; no click leads back to it.
            box->setTristate(state == Qt::PartiallyChecked);
            box->setCheckState(state);
            break;
        }
        case RowKind::Popup:
            initPopField(i, k);
            break;
        case RowKind::Text:
            break;
        }
        // As on opening and after Tab: the next key replaces the value loaded.
        selectFocusedValue(i);
    }
}

void w_Input::refreshPopupLists(const std::vector<qint64>& candidates) {
    if (lazyPopups_) return;
    std::vector<qint64> rows;
    for (qint64 i : candidates) {
        if (kindOf(i) != RowKind::Popup) continue;
        const PopupRows* list = popField_(int(i))->rows();
        if (!list->upToDate() || list->field() != i + 1) rows.push_back(i);
    }
    if (rows.empty()) return;
    const auto& records = base->record;
    std::vector<entry::PopupValues> lists =
        entry::popupValues(records.count(), qsizetype(rows.size()), [&](qint64 r, ValueView* out) {
            const Record* rec = records[r].get();
            for (size_t j = 0; j < rows.size(); ++j)
                out[j] = rec ? valueOf(*rec, rows[j] + 1) : ValueView();
        });
    for (size_t j = 0; j < rows.size(); ++j)
        popField_(int(rows[j]))->rows()->reset(base, rows[j] + 1, std::move(lists[j]));
}

void w_Input::initPopField(qint64 row, qint64 field) {
    EntryPopup* p = PopField(row);
    if (!p || !base) return;
    const Record* rec = currentRecord();
    PopupRows* rows = p->rows();
    if (lazyPopups_ && (!rows->upToDate() || rows->field() != field)) {
        // The list waits until the popup opens; the line shows the value.
        const qint64 holder = rec && !valueOf(*rec, field).isEmpty() ? recordNo_ : 0;
        rows->showProvisional(base, field, holder);
        p->setCurrentIndex(holder > 0 ? 1 : 0);
    } else {
        showInWholeList(p, field, rec);
    }
    // Choosing the row put the row's spelling in the line.
    p->showValue(values_[row]);
}

void w_Input::showInWholeList(EntryPopup* p, qint64 field, const Record* rec) {
    const auto& records = base->record;
    const auto valueOfRecord = [&](qint64 r) {
        return records[r] ? valueOf(*records[r], field) : ValueView();
    };
    PopupRows* rows = p->rows();
    if (!rows->upToDate() || rows->field() != field)
        rows->reset(base, field, entry::popupValues(records.count(), valueOfRecord, nullptr));
    const qint64 selected =
        rec ? entry::popupRow(rows->values(), valueOfRecord, valueOf(*rec, field)) : 0;
    if (selected >= rows->separatorRow()) {
        platform::ui().beep();
        platform::ui().msgBox(QStringLiteral("Error: ListIndex >= ListCount!"));
    }
    p->setCurrentIndex(int(selected));
}

void w_Input::fillPopup(qint64 row) {
    EntryPopup* p = popField_(int(row));
    if (!p || !base || !p->rows()->provisional()) return;
    const PopupRows* rows = p->rows();
    const auto& records = base->record;
    // The row shown stays the one chosen; the user has chosen none yet.
    const qint64 holder = p->currentIndex() == 1 ? rows->values().records.front() : 0;
    QScopedValueRollback guard(ignoreChange, true);
    const QSignalBlocker blocker(p);
    // Provisional rows are never up to date: the whole list is built.
    showInWholeList(p, rows->field(),
                    records.inRange(holder) && records[holder] ? records[holder].get() : nullptr);
    p->showValue(values_[row]);
}

bool w_Input::isInPopField(qint64 row, const QString& text) {
    EntryPopup* p = PopField(row);
    if (!p) return false;
    p->ensureFilled();
    for (int r = 0; r < p->count(); ++r)
        if (p->rows()->text(r).compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---- Row events --------------------------------------------------------------

bool w_Input::FieldName_MouseDown(QLabel*, int, int) {
    return true;
}

void w_Input::FieldName_MouseUp(QLabel* member, int, int) {
    const int i = fieldName_.indexOf(member);
    if (i < 0 || i >= values_.size()) return;
    const QString v = values_[i];
    if (!v.isEmpty()) Globals::openURL(v);
    redraw();
}

void w_Input::Field_Changed(qint64 i) {
    // A row being loaded shows what values_ holds already.
    if (ignoreChange || i < 0 || i >= values_.size()) return;
    values_[i] = field_(int(i))->value();
    if (!typingInPopup_ && kindOf(i) == RowKind::Popup)
        if (EntryPopup* p = popField_(int(i))) p->showValue(values_[i]);
}

void w_Input::Field_LostFocus(QLineEdit* member) {
    leaveRow(field_.indexOf(member));
}

void w_Input::leaveRow(qint64 i) {
    lostFocusRan_ = true;
    if (i < 0 || i >= fieldCount || !base) return;
    normaliseDate(i);
    startfield = -1;
}

void w_Input::normaliseDate(qint64 i) {
    ValueField* f = Field(i);
    if (!f || base->typeOf(i + 1) != FieldType::Date || !f->showsWhole()) return;
    // A text that gives no date ("circa 1900", or a date in another order) is
    // kept: replacing it would destroy the stored value merely because the
    // field was left. StrToDate has beeped.
    const QString date = Globals::StrToDate(f->text());
    if (date != QLatin1String("invalid date") && date != f->text()) f->setValue(date);
}

void w_Input::PopField_Edited(EntryPopup* member) {
    const int i = popField_.indexOf(member);
    if (i < 0) return;
    QScopedValueRollback guard(typingInPopup_, true);
    Field(i)->setValue(member->value());
}

void w_Input::PopField_LostFocus(EntryPopup* member) {
    leaveRow(popField_.indexOf(member));
}

QString w_Input::proposalFor(qint64 row, const QString& typed) {
    if (!base || row < 0 || row >= fieldCount) return QString();
    const qint64 nr = completion_.propose(*base, row + 1, typed);
    return nr > 0 ? valueOf(*base->record[nr], row + 1).toString() : QString();
}

void w_Input::PopField_Change(EntryPopup* member) {
    if (ignoreChange || !member->isEnabled()) return;
    const int i = popField_.indexOf(member);
    const int selected = member->currentIndex();
    if (i < 0 || selected < 0) return;
    if (selected < member->count() - 1) {
        Field(i)->setValue(member->rows()->text(selected));
    } else {
        ValueField* f = Field(i);
        f->setValue(QString());
        // The text field takes the focus before the popup hides, which would
        // hand it on to the next row.
        FieldName(i)->setBuddy(f);
        f->setVisible(true);
        f->setEnabled(true);
        f->setFocus(Qt::OtherFocusReason);
        member->hide();
    }
}

void w_Input::CheckField_Action(QCheckBox* member) {
    if (ignoreChange) return;
    const int i = checkField_.indexOf(member);
    if (i < 0) return;
    member->setTristate(false);
    Field(i)->setValue(member->checkState() == Qt::Checked ? QStringLiteral("yes")
                                                           : QStringLiteral("no"));
}

void w_Input::FieldTriangle_Action(QToolButton* member) {
    const int i = fieldTriangle_.indexOf(member);
    if (i < 0 || !member->isChecked() || !base) return;
    member->setArrowType(Qt::DownArrow);
    {
        w_Text editor(this);
        editor.setWindowTitle(base->fieldName.inRange(i + 1) ? base->fieldName[i + 1] : QString());
        editor.setText(values_[i]);
        platform::ui().runModal(&editor);
        if (editor.wasAccepted() && editor.changed) Field(i)->setValue(editor.tw_text_Text());
    }
    member->setArrowType(Qt::RightArrow);
    member->setChecked(false);
    // Typing on goes on in the row just edited, after its text, also after a
    // long one, whose end the row then shows: a row focused before with its
    // text selected would be typed over.
    ValueField* f = Field(i);
    moveFocus(f);
    f->goToEnd();
    startfield = -1;
}

// ---- Scrolling and size ------------------------------------------------------

void w_Input::nameScroll_ValueChanged() {
    redraw();
}

void w_Input::Event_Resized() {
    redraw();
}

bool w_Input::Event_MouseWheel(int, int, int, int deltaY) {
    const int rows = entry::wheelRows(wheelRest_, deltaY, QApplication::wheelScrollLines());
    if (rows != 0)
        nameScroll_->setValue(int(std::clamp<qint64>(
            qint64(nameScroll_->value()) + rows, nameScroll_->minimum(), nameScroll_->maximum())));
    return false;
}

bool w_Input::pageKey(const QKeyEvent* e) {
    const PageMove move = pageMoveOf(e);
    if (move == PageMove::None || !base || fieldCount < 1) return false;
    if (move == PageMove::Up || move == PageMove::Down)
        movePage(move == PageMove::Down ? 1 : -1);
    else if (move == PageMove::First)
        goToRow(0, Qt::BacktabFocusReason);
    else
        goToRow(fieldCount - 1, Qt::TabFocusReason);
    return true;
}

void w_Input::movePage(int direction) {
    const entry::RowPlan plan = currentPlan();
    const qint64 page = direction * plan.pageRows();
    qint64 from = rowOf(focusWidget());
    qint64 value = plan.value;
    if (from < 0)
        from = viewFirst_;
    else if (!rowInView(from))
        value = plan.valueShowing(from); // a row scrolled away comes back first
    // The rows move by a page and the focus along with them, to the row that
    // takes its place; at either end the focus goes on to the first or last row.
    nameScroll_->setValue(int(std::clamp<qint64>(value + page, 0, plan.maximum)));
    goToRow(std::clamp<qint64>(from + page, 0, fieldCount - 1),
            direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void w_Input::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Event_Resized();
}

void w_Input::showEvent(QShowEvent* event) {
    ButtonDialog::showEvent(event);
    // A window made smaller as it opened (fitted to its screen) may have
    // scrolled the start row out of view.
    if (startfield >= 0 && rowOf(focusWidget()) == startfield && !rowInView(startfield))
        goToRow(startfield, Qt::OtherFocusReason);
}

void w_Input::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    Event_MouseWheel(at.x(), at.y(), event->angleDelta().x(), event->angleDelta().y());
    event->accept();
}

// ---- OK, Cancel and navigation -----------------------------------------------

void w_Input::takeFocusAway() {
    moveFocus(nullptr);
}

void w_Input::moveFocus(QWidget* to) {
    QWidget* f = focusWidget();
    if (f == to) return;
    lostFocusRan_ = false;
    if (to)
        to->setFocus(Qt::OtherFocusReason);
    else if (f)
        f->clearFocus();
    if (!f) return;
    // Without an active window Qt sends no focus-out; the field is left all the same.
    if (lostFocusRan_) return;
    if (const int i = field_.indexOf(f); i >= 0) {
        leaveRow(i);
    } else if (const int r = popField_.indexOf(f); r >= 0) {
        popField_(r)->acceptProposal();
        leaveRow(r);
    }
}

void w_Input::writeBack() {
    if (!edits_ || recordNo_ <= 0) return;
    // The row that has the focus is written as leaving it writes it; it keeps
    // the focus. A date only looked at stays as stored, in whatever spelling.
    if (const qint64 i = rowOf(focusWidget()); i >= 0) {
        if (EntryPopup* p = popField_(int(i))) p->acceptProposal();
        if (values_[i] != loaded_[i]) normaliseDate(i);
    }
    const QList<qint64> changed = edits_->write(recordNo_, values_);
    for (qint64 k : changed)
        if (EntryPopup* p = popField_(int(k - 1))) p->rows()->markStale();
    if (!changed.isEmpty()) completion_.forget();
}

void w_Input::bOK_Action() {
    if (!base || !wBase) return;
    takeFocusAway();
    if (recordNo_ > 0) {
        writeBack();
        // Declined as too large to undo: the window stays open with its work.
        if (!edits_->commit()) return;
    } else if (!entry::newRecord(*wBase, values_)) {
        return;
    }
    const QRect g = geometry();
    wBase->setInputGeometry({g.y(), g.x(), g.width(), g.height()});
    accept();
}

void w_Input::bCancel_Action() {
    // The moves wrote the records left before; only the rows shown are at stake.
    if (values_ != loaded_ &&
        !platform::discardWanted(QStringLiteral("Discard the changes to this record?")))
        return;
    // What the moves wrote stays, as a step of its own; a step declined as
    // too large to undo leaves nothing.
    if (edits_ && !edits_->commit()) edits_->discard();
    done(QDialog::Rejected);
}

void w_Input::goTo(RecordNo target, const char* error) {
    // An entry of the shown set that names no record is no target: taking it
    // would turn the window into one for a new record.
    if (base->record.inRange(target))
        recordNo_ = target;
    else
        platform::ui().msgBox(QString::fromLatin1(error));
    initContent();
}

void w_Input::bFirst_Action() {
    if (!base || recordNo_ == 0) return;
    writeBack();
    const qint64 n = base->sel.count();
    goTo(n >= 1 ? base->sel[1] : 0, "Error in bFirst");
}

void w_Input::bPrev_Action() {
    if (!base || recordNo_ == 0) return;
    writeBack();
    const ShownPos u = shownset::positionOf(*base, recordNo_);
    goTo(u > 1 ? base->sel[u - 1] : 0, "Error in bPrev");
}

void w_Input::bNext_Action() {
    if (!base || recordNo_ == 0) return;
    writeBack();
    const ShownPos u = shownset::positionOf(*base, recordNo_);
    goTo(u >= 1 && u < base->sel.count() ? base->sel[u + 1] : 0, "Error in bNext");
}

void w_Input::bLast_Action() {
    if (!base || recordNo_ == 0) return;
    writeBack();
    const qint64 n = base->sel.count();
    goTo(n >= 1 ? base->sel[n] : 0, "Error in bLast");
}
