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
    Rename(Document& doc, const QString& name, qint64 bytes = 64)
        : doc_(doc), name_(name), bytes_(bytes) {
        setText(QStringLiteral("Rename"));
    }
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

QByteArray bytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

class DocumentTest : public ::testing::Test {
protected:
    testsupport::FakeUi ui;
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
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<Document::Changes>(), Document::Everything);
    EXPECT_FALSE(again.isModified());
    EXPECT_EQ(again.filePath(), path("People.zd"));
    EXPECT_EQ(again.db().record.count(), 5);
    EXPECT_EQ(again.windowNumbers().input.width, 300);
    EXPECT_EQ(again.currentLayoutIndex(), 1);
    QFile f(path("People.zd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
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
    const QString target = path("gone/People.zd");
    const Document::Outcome r = doc.save(target);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith("The file " + target + " could not be written: "));
    EXPECT_TRUE(r.messages[0].endsWith("\rAny earlier version of the file is unchanged."));
    EXPECT_TRUE(doc.isModified());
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
    EXPECT_EQ(modified.count(), 5);

    // A change apart from the history: modified, and the history goes.
    ASSERT_TRUE(doc.save(path("b.zd")).ok);
    QSignalSpy changed(&doc, &Document::changed);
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
        ASSERT_TRUE(doc.save(path("s.zd")).ok);
        ui.dialogs.clear();
        ui.dialogAnswers = {c.answer};
        const qint64 tooMuch = doc.historyLimit() + 1;
        EXPECT_EQ(doc.push(std::make_unique<Rename>(doc, "Large", tooMuch)), c.runs);
        ASSERT_EQ(ui.dialogs.size(), 1);
        EXPECT_EQ(ui.dialogs[0].message, "This can't be undone. Go on?");
        EXPECT_EQ(ui.dialogs[0].actionCaption, "Yes");
        EXPECT_EQ(ui.dialogs[0].cancelCaption, "No");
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
    EXPECT_EQ(doc.historyLimit(), Document::kMinimumHistoryLimit);
    fill(doc, 60000);
    qint64 exact = 0;
    for (const RecordRef& r : doc.db().record)
        exact += Document::recordMemory(*r);
    const qint64 size = doc.approximateSize();
    EXPECT_GT(size, exact);
    EXPECT_LT(size, exact + exact / 5); // the records and the shown set
    EXPECT_EQ(doc.historyLimit(), std::max(size / 4, Document::kMinimumHistoryLimit));
    EXPECT_GT(doc.historyLimit(), Document::kMinimumHistoryLimit);
}

} // namespace
