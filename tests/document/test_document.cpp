// The document without a window: open and save with their messages, the
// modified state that follows the history, and the steps too large to keep.

#include "document/document.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Renames the database; undone, the old name comes back.
class Rename : public UndoCommand {
public:
    // A history step whose memory is given as bytes, 64 by default, so tests can make it exceed or
    // just meet the document's history limit.
    Rename(Document& doc, const QString& name, qint64 bytes = 64)
        : doc_(doc), name_(name), bytes_(bytes) {
        setText(QStringLiteral("Rename"));
    }
    // Redo and undo do the same swap, exchanging the database name with the one held, so
    // alternating them flips between the two names.
    void redo() override { swap(); }
    void undo() override { swap(); }
    qint64 memory() const override { return bytes_; }

private:
    void swap() {
        const QString old = doc_.db().dbname;
        doc_.db().dbname = name_;
        name_ = old;
        doc_.notify(Document::DatabaseName);
    }
    Document& doc_;
    QString name_;
    qint64 bytes_;
};

// Each record line is split at the tab into Name and City, e.g. record 8 gives person 8 and city
// 1; a Standard layout is appended and made current as number 1.
void fill(Document& doc, int records) {
    Zelvobase& db = doc.db();
    db.addfield(1, QStringLiteral("Name"), 0, false);
    db.addfield(2, QStringLiteral("City"), 0, true);
    for (int i = 1; i <= records; ++i)
        db.makeRecord(QStringLiteral("person %1\tcity %2").arg(i).arg(i % 7), QStringLiteral("\t"));
    auto l = std::make_shared<Layout>();
    l->initStandard(doc.base(), OneList<qint64>());
    l->name = QStringLiteral("Standard");
    doc.layouts().append(l);
    doc.setCurrentLayoutIndex(1);
}

// Writes the whole document into memory in document mode, so a test can compare it with the bytes
// of a saved file.
QByteArray bytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

class DocumentTest : public ::testing::Test {
protected:
    testsupport::FakeUi ui;
    // A fresh temporary directory per test; path gives a file name inside it.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(DocumentTest, ANewDocumentIsEmptyAndUnmodified) {
    Document doc;
    EXPECT_EQ(doc.db().dbname, "Untitled.zd");
    EXPECT_EQ(doc.db().record.count(), 0);
    EXPECT_TRUE(doc.filePath().isEmpty());
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.currentLayout());
}

TEST_F(DocumentTest, SavedAndOpenedAgainItWritesTheSameBytes) {
    Document doc;
    fill(doc, 5);
    doc.setInputGeometry({40, 30, 300, 200});
    // Marked modified beforehand so the test sees a successful save clear that state.
    doc.setModifiedApart(true);
    QSignalSpy file(&doc, &Document::filePathChanged);
    const Document::Outcome saved = doc.save(path("People.zd"));
    ASSERT_TRUE(saved.ok) << saved.messages.join("|").toStdString();
    EXPECT_TRUE(saved.messages.isEmpty());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.filePath(), path("People.zd"));
    EXPECT_EQ(file.count(), 1);

    Document again;
    QSignalSpy changed(&again, &Document::changed);
    const Document::Outcome opened = again.open(path("People.zd"), false);
    ASSERT_TRUE(opened.ok);
    // Opening replaces everything and announces it with a single changed signal carrying
    // Everything, leaving the document unmodified.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<Document::Changes>(), Document::Everything);
    EXPECT_FALSE(again.isModified());
    EXPECT_EQ(again.filePath(), path("People.zd"));
    EXPECT_EQ(again.db().record.count(), 5);
    EXPECT_EQ(again.windowNumbers().input.width, 300);
    EXPECT_EQ(again.currentLayoutIndex(), 1);
    QFile f(path("People.zd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Writing the opened document again must give the file's exact bytes, so nothing read is lost
    // or altered in the round trip.
    EXPECT_EQ(bytes(again), f.readAll());
}

TEST_F(DocumentTest, ARefusedFileLeavesTheDocumentAsItWas) {
    QFile f(path("not.zd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
    f.close();
    Document doc;
    fill(doc, 3);
    doc.setFilePath(path("mine.zd"));
    // The base pointer is kept to show that a refused open swaps in no new database, not merely
    // that the content looks the same.
    const ZelvobaseRef before = doc.base();
    const Document::Outcome r = doc.open(path("not.zd"), false);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(doc.base(), before);
    EXPECT_EQ(doc.db().record.count(), 3);
    EXPECT_EQ(doc.filePath(), path("mine.zd"));
    EXPECT_TRUE(ui.messages.isEmpty()) << "open only returns its messages";
}

TEST_F(DocumentTest, AFailedSaveSaysWhyAndStaysModified) {
    Document doc;
    fill(doc, 2);
    doc.setModifiedApart(true);
    // The folder gone does not exist in the temporary directory, so writing there fails.
    const QString target = path("gone/People.zd");
    const Document::Outcome r = doc.save(target);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith("The file " + target + " could not be written: "));
    EXPECT_TRUE(r.messages[0].endsWith("\rAny earlier version of the file is unchanged."));
    EXPECT_TRUE(doc.isModified());
    // Only a successful save takes the path, so it stays empty here.
    EXPECT_TRUE(doc.filePath().isEmpty());
}

TEST_F(DocumentTest, ModifiedExactlyWhileTheHistoryIsAwayFromTheSavedState) {
    Document doc;
    QSignalSpy modified(&doc, &Document::modifiedChanged);
    ASSERT_TRUE(doc.push(std::make_unique<Rename>(doc, "A")));
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.save(path("a.zd")).ok);
    EXPECT_FALSE(doc.isModified());
    doc.undoStack().undo();
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.db().dbname, "Untitled.zd");
    doc.undoStack().redo(); // back at the saved state: closing asks nothing
    EXPECT_FALSE(doc.isModified());
    doc.push(std::make_unique<Rename>(doc, "B"));
    EXPECT_TRUE(doc.isModified());
    // Five changes of the modified state: the first push, the save, the undo, the redo back to the
    // saved state and the second push.
    EXPECT_EQ(modified.count(), 5);

    // A change apart from the history: modified, and the history goes.
    ASSERT_TRUE(doc.save(path("b.zd")).ok);
    QSignalSpy changed(&doc, &Document::changed);
    // A change outside the history marks the document modified, empties the history and sends one
    // changed signal; setModifiedApart(false) then clears the state.
    doc.changedApart(Document::Records);
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.undoStack().canUndo());
    EXPECT_EQ(changed.count(), 1);
    doc.setModifiedApart(false);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(DocumentTest, AStepLargerThanTheLimitAsksAndThenClearsTheHistory) {
    struct Case {
        const char* name;
        platform::DialogButton answer;
        bool runs;
    };
    const Case cases[] = {
        {"yes", platform::DialogButton::Action, true},
        {"no", platform::DialogButton::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.push(std::make_unique<Rename>(doc, "Small"));
        // Saving after the small step gives both cases a history to lose and a saved state to
        // compare against.
        ASSERT_TRUE(doc.save(path("s.zd")).ok);
        ui.dialogs.clear();
        ui.dialogAnswers = {c.answer};
        // One byte above the limit is the smallest step that must ask first.
        const qint64 tooMuch = doc.historyLimit() + 1;
        EXPECT_EQ(doc.push(std::make_unique<Rename>(doc, "Large", tooMuch)), c.runs);
        ASSERT_EQ(ui.dialogs.size(), 1);
        EXPECT_EQ(ui.dialogs[0].message, "This can't be undone. Go on?");
        EXPECT_EQ(ui.dialogs[0].actionCaption, "Yes");
        EXPECT_EQ(ui.dialogs[0].cancelCaption, "No");
        // Yes runs the step, leaves the document modified and empties the history; no keeps the
        // name, the saved state and the Small step to undo.
        EXPECT_EQ(doc.db().dbname, c.runs ? "Large" : "Small");
        EXPECT_EQ(doc.isModified(), c.runs);
        EXPECT_EQ(doc.undoStack().canUndo(), !c.runs);
    }
    // A step within the limit asks nothing.
    Document doc;
    doc.push(std::make_unique<Rename>(doc, "Fits", doc.historyLimit()));
    EXPECT_EQ(doc.db().dbname, "Fits");
}

TEST_F(DocumentTest, TheHistoryMayKeepAQuarterOfTheDocument) {
    Document doc;
    // An empty document starts at the minimum; 60000 records raise the limit to a quarter of the
    // approximate size.
    EXPECT_EQ(doc.historyLimit(), Document::kMinimumHistoryLimit);
    fill(doc, 60000);
    qint64 exact = 0;
    for (const RecordRef& r : doc.db().record)
        exact += Document::recordMemory(*r);
    const qint64 size = doc.approximateSize();
    EXPECT_GT(size, exact);
    // The approximate size lies above the exact sum of the records' memory but by less than a
    // fifth of it.
    EXPECT_LT(size, exact + exact / 5); // the records and the shown set
    EXPECT_EQ(doc.historyLimit(), std::max(size / 4, Document::kMinimumHistoryLimit));
    EXPECT_GT(doc.historyLimit(), Document::kMinimumHistoryLimit);
}

} // namespace

// The Standard layout made from the record list's columns, for the window and
// for printing from the command line alike: the last layout of that name is
// made again, or a new one is appended and becomes current. No step: the
// history and the modified state stay.
TEST_F(DocumentTest, TheStandardLayoutIsMadeAgainFromTheListsColumns) {
    struct Case {
        const char* name;
        QStringList layouts; // before
        qint64 current;
        QList<qint64> listWidths;
        qint64 rebuilt; // its number afterwards
        qint64 currentAfter;
        QList<qint64> columnWidths; // of the three fields
    };
    // Worked row: with Standard, Cards and STANDARD and widths 30, 0 and 40, layout 3 is rebuilt
    // in place, layout 1 stays current, and the zero width becomes 100, as do missing widths in
    // the row above.
    const Case cases[] = {
        {"none yet: appended and current", {}, 0, {120, 80, 60}, 1, 1, {120, 80, 60}},
        {"beside others", {"Cards", "List"}, 2, {}, 3, 3, {100, 100, 100}},
        {"found in any letter case, current stays",
         {"standard", "Cards"},
         2,
         {50},
         1,
         2,
         {50, 100, 100}},
        {"the last of two", {"Standard", "Cards", "STANDARD"}, 1, {30, 0, 40}, 3, 1, {30, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        fill(doc, 2);
        // A third field, so the layout gets three columns and the width lists three entries.
        doc.db().addfield(3, QStringLiteral("Zip"), 0, false);
        // The layouts from fill are removed so each case starts from exactly its own names, all
        // empty layouts.
        doc.layouts().clear();
        for (const QString& name : c.layouts) {
            auto l = std::make_shared<Layout>();
            l->initEmpty(doc.base());
            l->name = name;
            doc.layouts().append(l);
        }
        doc.setCurrentLayoutIndex(c.current);
        doc.push(std::make_unique<Rename>(doc, QStringLiteral("Renamed")));
        // One step in a history marked clean, so the checks after show the rebuild adds no step
        // and leaves the document unmodified.
        doc.undoStack().setClean();
        const QList<LayoutRef> before(doc.layouts().begin(), doc.layouts().end());
        OneList<qint64> widths;
        for (qint64 w : c.listWidths)
            widths.append(w);

        EXPECT_EQ(doc.buildStandardLayout(widths), c.rebuilt);
        EXPECT_EQ(doc.currentLayoutIndex(), c.currentAfter);
        ASSERT_TRUE(doc.layouts().inRange(c.rebuilt));
        const Layout& l = *doc.layouts()[c.rebuilt];
        EXPECT_EQ(l.name, QStringLiteral("Standard"));
        EXPECT_EQ(l.lo.count(), 7) << "a heading and a field a column, and the rule";
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(l.lo[2 * f + 2]->w, c.columnWidths[f]) << "column " << f + 1;
        for (qsizetype i = 0; i < before.size(); ++i)
            if (i + 1 != c.rebuilt)
                EXPECT_EQ(doc.layouts()[i + 1], before[i]) << "the others stay as they were";
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(doc.undoStack().count(), 1) << "no step of its own";
    }
}

// As a window opening the document shows the list: a stored width per
// column, and the list's default width where the text gives none it can use.
TEST_F(DocumentTest, TheListsColumnWidthsAsStored) {
    // Worked rows: spaces are trimmed, a zero width is kept, entries beyond the three fields are
    // ignored, and in the last two rows only 32000 survives, every other entry giving 100.
    const struct {
        const char* text;
        QList<qint64> widths;
    } cases[] = {
        {"", {100, 100, 100}},
        {"120,80", {120, 80, 100}},
        {" 120 , 0 ,7,9", {120, 0, 7}},
        {"*,25%,40000", {100, 100, 100}},
        {"-5,x,32000", {100, 100, 32000}},
    };
    Document doc;
    fill(doc, 1);
    doc.db().addfield(3, QStringLiteral("Zip"), 0, false);
    for (const auto& c : cases) {
        doc.setColumnWidths(QString::fromLatin1(c.text));
        const OneList<qint64> widths = doc.storedColumnWidths();
        EXPECT_EQ(QList<qint64>(widths.begin(), widths.end()), c.widths) << c.text;
    }
    // A quarter of a list 400 wide is 100, and surrounding spaces are ignored.
    EXPECT_EQ(columnWidthFromText(u"25%", 400), 100) << "a share of the list's width";
    EXPECT_EQ(columnWidthFromText(u" 33 ", 400), 33);
}
