#pragma once
// The program's multi-line text editor. Qt 6.4's text control dereferences
// clipboard or drop data that carries no format at all (what an X11 clipboard
// with no owner hands over) and ends the program; such data is refused here.
// Spell checking can be switched on.

#include <QPlainTextEdit>

#include <utility>

class QMenu;

namespace platform {

class SpellChecker;
class SpellHighlighter;

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

    // Words the checker does not know get a red wavy underline, and a right
    // click on one offers its corrections, "Add to dictionary" and "Ignore".
    // Null: the program's checker. Without any dictionary the area stays as
    // it was.
    void enableSpellChecking(SpellChecker* checker = nullptr);
    bool checksSpelling() const { return spell_ != nullptr; }

    // The context menu a right click at `pos` (in the viewport) opens.
    QMenu* contextMenuAt(const QPoint& pos);

    // Checks the words near the view that are not yet checked.
    void checkSpellingNearView();
    // The positions of the document at the view's top left and bottom right.
    std::pair<int, int> visibleRange() const;
    // What the area is taking in at the moment.
    enum class Input { None, Key, InputMethod };
    Input takingInput() const { return takingInput_; }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The blocks from a screen above the view to a screen below it.
    std::pair<QTextBlock, QTextBlock> blocksNearView() const;

    SpellHighlighter* spell_ = nullptr;
    bool checking_ = false;
    Input takingInput_ = Input::None;
};

} // namespace platform
