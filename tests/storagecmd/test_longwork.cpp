// Progress with Cancel on the long storage commands (convert, import, export,
// save, open) driven through the scripted Ui: the report appears only after
// half a second, and a cancel at any step leaves the files and the database
// as they were.

#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "ui/storage/w_export.h"
#include "model/shownset.h"
#include "tests/storage/storagetest.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <memory>

using platform::DialogButton;
using testsupport::ProgressShown;

namespace {

using Window = std::unique_ptr<w_Base>;

enum class Work { Convert, Import, Export, Save, Open };

const struct {
    Work work;
    const char* title;
    const char* file; // the file the report names
} kWorks[] = {
    {Work::Convert, "Converting", "big.csv"}, {Work::Import, "Importing", "big.csv"},
    {Work::Export, "Exporting", "out.html"},  {Work::Save, "Saving", "Big.zd"},
    {Work::Open, "Opening", "Big.zd"},
};

constexpr int kRecords = 40;

class LongWork : public testsupport::WindowTest {
protected:
    LongWork() {
        Window w(new w_Base);
        w->init(0);
        fillBase(*w, kRecords);
        w->base()->dbname = "Big.zd";
        QByteArray csv;
        QBuffer b(&csv);
        b.open(QIODevice::WriteOnly);
        w->document().write(b, storage::ModeCsv, false, false);
        write("big.csv", csv);
        ui.saveAnswers.push_back(path("Big.zd"));
        EXPECT_TRUE(w->fSave());
        document_ = read("Big.zd");
    }

    // Runs one piece of work with the clock moving tickStep milliseconds per
    // look and the report cancelled after cancelAt steps (-1: never). A
    // cancelled run must leave everything as it was; one run to its end must
    // have done its work. Returns the reports shown.
    std::deque<ProgressShown> run(Work work, int cancelAt, qint64 tickStep = 1000) {
        ui.progresses.clear();
        ui.messages.clear();
        write("Big.zd", document_); // as a save before may have changed it
        write("out.html", "the old export");
        Window w; // the document worked on
        if (work == Work::Import || work == Work::Export || work == Work::Save) {
            ui.openAnswers.push_back(path("Big.zd"));
            w.reset(new w_Base);
            w->init(1);
            // Some records highlighted, the second of them current: what an
            // export of the selection narrows the shown set to.
            for (qint64 i = 1; i <= kRecords; i += 3)
                w->base()->record[i]->doselect();
            shownset::chooseCurrent(*w->base(), 4);
        }
        if (work == Work::Save) {
            w->base()->makeRecord("one\tmore", "\t");
            w->document().changedApart(Document::Records);
        }
        const QByteArray before = w ? content(*w) : QByteArray();
        const OneList<qint64> shownBefore = w ? w->base()->sel : OneList<qint64>();
        const QStringList filesBefore = files();
        const QByteArray docBefore = read("Big.zd");

        ui.tickStep = tickStep;
        if (cancelAt >= 0) ui.progressCancelAfter = {cancelAt};
        Window made; // a window the work opens
        switch (work) {
        case Work::Convert:
            chooseText("big.csv");
            made.reset(new w_Base);
            made->init(2);
            break;
        case Work::Open:
            ui.openAnswers.push_back(path("Big.zd"));
            made.reset(new w_Base);
            made->init(1);
            break;
        case Work::Import:
            chooseText("big.csv");
            w->actions().FileImport_Action();
            break;
        case Work::Export:
            ui.modalScripts.push_back([](QWidget* d) {
                auto* e = qobject_cast<w_export*>(d);
                e->p_type()->setCurrentIndex(storage::ModeHtml);
                e->cb_selonly()->setChecked(true);
                e->cb_Headers()->setChecked(true);
                e->b_ok()->click();
            });
            ui.saveAnswers.push_back(path("out.html"));
            w->actions().FileExport_Action();
            break;
        case Work::Save:
            w->actions().FileSave_Action();
            break;
        }
        ui.tickStep = 0;
        ui.progressCancelAfter.clear();
        EXPECT_EQ(ui.messages, QStringList());

        const bool cancelled = cancelAt >= 0;
        EXPECT_EQ(files(), filesBefore) << "a file left behind";
        if (cancelled || work != Work::Export)
            EXPECT_EQ(read("out.html"), "the old export");
        else
            EXPECT_TRUE(read("out.html").startsWith("<!DOCTYPE"));
        if (cancelled || work != Work::Save)
            EXPECT_EQ(read("Big.zd"), docBefore);
        else
            EXPECT_NE(read("Big.zd"), docBefore);
        if (made) {
            EXPECT_EQ(made->OK(), !cancelled);
            EXPECT_EQ(made->base()->record.count(), cancelled ? 0 : kRecords);
        }
        if (w) {
            const bool changes =
                work == Work::Save ? cancelled : work == Work::Import && !cancelled;
            EXPECT_EQ(w->document().isModified(), changes);
            if (cancelled) {
                EXPECT_EQ(content(*w), before);
                EXPECT_EQ(w->base()->sel.raw(), shownBefore.raw());
                EXPECT_EQ(w->base()->CrGet(), 4);
                EXPECT_EQ(w->document().filePath(), path("Big.zd"));
            } else if (work == Work::Import) {
                EXPECT_EQ(w->base()->record.count(), 2 * kRecords);
            }
        }
        return ui.progresses;
    }

    void chooseText(const QString& name) {
        ui.openAnswers.push_back(path(name));
        ui.dialogAnswers.push_back(DialogButton::Action); // UTF-8
    }

    // The fields and records of the document, in the order a save writes them.
    static QByteArray content(w_Base& w) {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        w.document().write(b, storage::ModeCsv, false, true);
        return out;
    }

    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    storagetest::SmallBlocks blocks_{32};
    QByteArray document_;
};

} // namespace

TEST_F(LongWork, CancelAtAnyStepLeavesTheFilesAndTheDatabaseAsTheyWere) {
    for (const auto& c : kWorks) {
        SCOPED_TRACE(c.title);
        const std::deque<ProgressShown> whole = run(c.work, -1);
        ASSERT_EQ(whole.size(), 1u);
        const ProgressShown& p = whole[0];
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.labels, QStringList({c.file}));
        EXPECT_EQ(p.cancelCaption, "Cancel");
        const qsizetype steps = p.values.size();
        ASSERT_GE(steps, 4) << "the fixture should take several blocks";
        EXPECT_TRUE(std::is_sorted(p.values.begin(), p.values.end()));
        EXPECT_EQ(p.values.last(), p.maximum);
        EXPECT_TRUE(p.finished);

        for (qsizetype k = 1; k <= steps; ++k) {
            SCOPED_TRACE(testing::Message() << "cancelled at step " << k << " of " << steps);
            const std::deque<ProgressShown> stopped = run(c.work, int(k));
            ASSERT_EQ(stopped.size(), 1u);
            EXPECT_TRUE(stopped[0].canceled);
            EXPECT_EQ(stopped[0].values.size(), k);
            EXPECT_TRUE(stopped[0].finished);
        }
    }
}

TEST_F(LongWork, ProgressAppearsOnlyAfterHalfASecond) {
    for (const auto& c : kWorks) {
        SCOPED_TRACE(c.title);
        const qsizetype steps = run(c.work, -1)[0].values.size();
        // The clock stands still: the work never takes half a second.
        EXPECT_TRUE(run(c.work, -1, 0).empty());
        // 100 ms a step: the report appears with the fifth.
        const std::deque<ProgressShown> late = run(c.work, -1, 100);
        ASSERT_EQ(late.size(), 1u);
        EXPECT_EQ(late[0].values.size(), steps - 4);
    }
}

TEST_F(LongWork, ASaveCancelledFromTheClosePromptKeepsTheWindowOpen) {
    ui.openAnswers.push_back(path("Big.zd"));
    Window w(new w_Base);
    w->init(1);
    w->base()->makeRecord("one\tmore", "\t");
    w->document().changedApart(Document::Records);
    const QByteArray before = read("Big.zd");
    ui.modalScripts.push_back([](QWidget* d) { qobject_cast<SaveChanges*>(d)->b_OK()->click(); });
    ui.tickStep = 1000;
    ui.progressCancelAfter = {2};
    EXPECT_TRUE(w->Event_CancelClose(false));
    ASSERT_EQ(ui.progresses.size(), 1u);
    EXPECT_TRUE(ui.progresses[0].canceled);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(read("Big.zd"), before);
    EXPECT_TRUE(ui.messages.isEmpty());
}
