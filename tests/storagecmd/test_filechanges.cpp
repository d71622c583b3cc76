// Files that change under the window: a document another program rewrote
// before Save (the question and each answer), a document that was damaged
// when it was opened (the same question), a text that becomes shorter while
// Convert or Import reads it, files whose size the system does not tell, and
// where the Save chooser opens after Import.

#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "platform/widgets/qtui.h"
#include "storage/document.h"
#include "ui/storage/w_export.h"
#include "tests/storage/storagetest.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using platform::DialogButton;

namespace {

using Window = std::unique_ptr<w_Base>;

const QString kChanged = "The file Doc.zd was changed by another program after you opened it. "
                         "Replace it with this document?";
const QString kDamaged = "The file Doc.zd was damaged when you opened it; it may hold more than "
                         "this document. Replace it with this document?";

class FileChanges : public testsupport::WindowTest {
protected:
    // A document of three records saved as Doc.zd by its window, then changed
    // there (a fourth record) and not saved again.
    Window savedAndChanged() {
        Window w(new w_Base);
        w->init(0);
        fillBase(*w, 3);
        w->base()->dbname = "Doc.zd";
        ui.saveAnswers.push_back(path("Doc.zd"));
        EXPECT_TRUE(w->fSave());
        change(*w);
        return w;
    }

    // Doc.zd as a window saved it, then a NUL put into its second record by
    // damage, opened in a new window: the second record is split in two.
    Window openedDamaged() {
        savedAndChanged();
        QByteArray bytes = read("Doc.zd");
        EXPECT_TRUE(bytes.contains("rec2\t"));
        bytes.replace("rec2\t", QByteArray("re\0"
                                           "2\t",
                                           5));
        write("Doc.zd", bytes);
        Window w(new w_Base);
        ui.messages.clear();
        w->init(w_Base::InitOpenFile, path("Doc.zd"));
        EXPECT_TRUE(w->OK());
        EXPECT_EQ(ui.messages, QStringList{"The file Doc.zd is damaged: record 2 holds fewer "
                                           "values than the document has fields. Its missing "
                                           "values were left empty."});
        ui.messages.clear();
        return w;
    }

    static void change(w_Base& w) {
        w.base()->makeRecord(QStringLiteral("one\tmore"), QStringLiteral("\t"));
        w.document().changedApart(Document::Records);
    }

    static struct stat status(const QString& file) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st;
    }
    static ino_t inode(const QString& file) { return status(file).st_ino; }
    static timespec modified(const QString& file) { return status(file).st_mtim; }
    static void setModified(const QString& file, timespec when) {
        const timespec times[2] = {when, when};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    }
    // The system stamps files from a clock that moves in ticks of a few
    // milliseconds: a write within the tick of the save could carry its very
    // status-change time. No person's program writes that fast after a save;
    // the test waits the tick out.
    static void waitForTheNextTick(const QString& file) {
        const timespec changed = status(file).st_ctim;
        for (int i = 0; i < 2000; ++i) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            if (now.tv_sec > changed.tv_sec ||
                (now.tv_sec == changed.tv_sec && now.tv_nsec > changed.tv_nsec))
                return;
            ::usleep(500);
        }
        ADD_FAILURE() << "the clock did not move";
    }

    // Another program's writes: what Doc.zd holds afterwards.
    enum class Rewrite {
        NewFile,             // a new file renamed over it, other bytes and size
        InPlaceSameSize,     // the same file, the same size, in the same second
        NewFileSameSizeTime, // a new file, the same size and the very same time
        InPlaceTimePutBack,  // the same file, the same size, its time put back (touch -r)
        CopiedOverTimeKept,  // cp -p of a file of the same size and time over it
        ModeChanged,         // not written at all: only its mode changed (chmod)
    };
    QByteArray rewrite(Rewrite how) {
        const QString doc = path("Doc.zd");
        QByteArray bytes = read("Doc.zd");
        const struct stat was = status(doc);
        waitForTheNextTick(doc);
        if (how == Rewrite::NewFile)
            bytes += QByteArray("from\tanother program") + '\0';
        else if (how != Rewrite::ModeChanged)
            bytes.replace("rec1", "REC1"); // as long as before
        switch (how) {
        case Rewrite::InPlaceSameSize:
        case Rewrite::InPlaceTimePutBack: {
            QFile f(doc);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(bytes);
            f.close();
            // Within the second the document was saved in, or the very time it had.
            setModified(
                doc, how == Rewrite::InPlaceTimePutBack
                         ? was.st_mtim
                         : timespec{was.st_mtim.tv_sec, (was.st_mtim.tv_nsec + 1) % 1'000'000'000});
            break;
        }
        case Rewrite::CopiedOverTimeKept:
            write("other.tmp", bytes);
            setModified(path("other.tmp"), was.st_mtim);
            EXPECT_EQ(QProcess::execute("cp", {"-p", path("other.tmp"), doc}), 0);
            break;
        case Rewrite::ModeChanged:
            EXPECT_EQ(::chmod(QFile::encodeName(doc).constData(), (was.st_mode & 07777) ^ 0040), 0);
            break;
        case Rewrite::NewFile:
        case Rewrite::NewFileSameSizeTime:
            write("other.tmp", bytes);
            if (how == Rewrite::NewFileSameSizeTime) setModified(path("other.tmp"), was.st_mtim);
            EXPECT_EQ(::rename(QFile::encodeName(path("other.tmp")).constData(),
                               QFile::encodeName(doc).constData()),
                      0);
            break;
        }
        EXPECT_EQ(read("Doc.zd"), bytes);
        if (how == Rewrite::InPlaceTimePutBack || how == Rewrite::CopiedOverTimeKept ||
            how == Rewrite::ModeChanged) {
            // Only the status-change time tells: the rest is as the save left it.
            const struct stat now = status(doc);
            EXPECT_EQ(now.st_ino, was.st_ino);
            EXPECT_EQ(now.st_size, was.st_size);
            EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
            EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
        }
        return bytes;
    }

    // The fields and records of the file at path, as a CSV.
    static QByteArray records(const QString& file) {
        Document d;
        EXPECT_TRUE(d.open(file, false).ok) << file.toStdString();
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        d.write(b, storage::ModeCsv, false, true);
        return out;
    }
    static QByteArray records(w_Base& w) {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        w.document().write(b, storage::ModeCsv, false, true);
        return out;
    }
    // File > Save, asked `question` and answered: Replace writes the file,
    // Save as… writes Elsewhere.zd through the chooser and leaves Doc.zd as it
    // was (`before`), Cancel writes nothing and keeps the changes. Once our own
    // save wrote a file, the next Save asks nothing; after Cancel Doc.zd is
    // still as it was, and Save asks again.
    void saveAndAnswer(w_Base& w, DialogButton answer, const QString& question,
                       const QByteArray& before) {
        ui.dialogs.clear();
        ui.dialogAnswers.push_back(answer);
        if (answer == DialogButton::Action) ui.saveAnswers.push_back(path("Elsewhere.zd"));
        ui.saveTitles.clear();
        ui.saveDefaultNames.clear();
        w.actions().FileSave_Action();

        ASSERT_EQ(ui.dialogs.size(), 1);
        const platform::MessageDialogInfo& asked = ui.dialogs[0];
        EXPECT_EQ(asked.message, question);
        EXPECT_EQ(asked.icon, platform::MessageDialogInfo::Icon::Caution);
        EXPECT_EQ(asked.actionCaption, "Save as…");
        EXPECT_EQ(asked.alternateCaption, "Replace");
        EXPECT_EQ(asked.cancelCaption, "Cancel");
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        switch (answer) {
        case DialogButton::Alternate:
            EXPECT_EQ(records(path("Doc.zd")), records(w));
            EXPECT_FALSE(w.document().isModified());
            EXPECT_TRUE(ui.saveTitles.isEmpty());
            break;
        case DialogButton::Action:
            EXPECT_EQ(ui.saveTitles, QStringList{"Save as"});
            EXPECT_EQ(ui.saveDefaultNames, QStringList{path("Doc.zd")});
            EXPECT_EQ(read("Doc.zd"), before);
            EXPECT_EQ(records(path("Elsewhere.zd")), records(w));
            EXPECT_EQ(w.document().filePath(), path("Elsewhere.zd"));
            EXPECT_FALSE(w.document().isModified());
            break;
        default:
            EXPECT_EQ(read("Doc.zd"), before);
            EXPECT_TRUE(w.document().isModified());
            EXPECT_EQ(w.document().filePath(), path("Doc.zd"));
            EXPECT_TRUE(ui.saveTitles.isEmpty());
            break;
        }
        change(w);
        ui.dialogs.clear();
        if (answer == DialogButton::Cancel) ui.dialogAnswers.push_back(DialogButton::Alternate);
        w.actions().FileSave_Action();
        EXPECT_EQ(ui.dialogs.size(), answer == DialogButton::Cancel ? 1 : 0);
        EXPECT_FALSE(w.document().isModified());
        EXPECT_EQ(records(w.document().filePath()), records(w));
    }
};

} // namespace

// Save over a file another program wrote since the window opened or saved it
// asks first, however it was rewritten: a new file, the same file at the same
// size within the same second, a new file of the very same size and time, or
// the same file at the same size with its time put back.
// Replace writes, Save as… goes to the chooser and leaves that file alone,
// Cancel leaves the file and the unsaved changes alone.
TEST_F(FileChanges, SaveOverAFileAnotherProgramWroteAsksFirst) {
    const struct {
        const char* what;
        Rewrite how;
        DialogButton answer;
    } cases[] = {
        {"new file, Replace", Rewrite::NewFile, DialogButton::Alternate},
        {"new file, Save as", Rewrite::NewFile, DialogButton::Action},
        {"new file, Cancel", Rewrite::NewFile, DialogButton::Cancel},
        {"same size in the same second, Replace", Rewrite::InPlaceSameSize,
         DialogButton::Alternate},
        {"same size in the same second, Cancel", Rewrite::InPlaceSameSize, DialogButton::Cancel},
        {"same size and time, another file, Cancel", Rewrite::NewFileSameSizeTime,
         DialogButton::Cancel},
        {"same size, its time put back, Replace", Rewrite::InPlaceTimePutBack,
         DialogButton::Alternate},
        {"same size, its time put back, Cancel", Rewrite::InPlaceTimePutBack, DialogButton::Cancel},
        {"copied over by cp -p, Save as", Rewrite::CopiedOverTimeKept, DialogButton::Action},
        {"copied over by cp -p, Cancel", Rewrite::CopiedOverTimeKept, DialogButton::Cancel},
        // A change of mode or owner looks the same: asking then loses nothing.
        {"its mode changed, Cancel", Rewrite::ModeChanged, DialogButton::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("Doc.zd"));
        QFile::remove(path("Elsewhere.zd"));
        Window w = savedAndChanged();
        const QByteArray theirs = rewrite(c.how);
        saveAndAnswer(*w, c.answer, kChanged, theirs);
    }
}

// A document whose file was damaged when it was opened may hold less than
// the file: its first Save asks as for a file another program changed, and
// each answer does the same.
TEST_F(FileChanges, SaveOverAFileThatWasDamagedWhenOpenedAsksFirst) {
    for (const DialogButton answer :
         {DialogButton::Alternate, DialogButton::Action, DialogButton::Cancel}) {
        SCOPED_TRACE(int(answer));
        QFile::remove(path("Doc.zd"));
        QFile::remove(path("Elsewhere.zd"));
        Window w = openedDamaged();
        const QByteArray damaged = read("Doc.zd");
        change(*w);
        saveAndAnswer(*w, answer, kDamaged, damaged);
    }
}

// The close prompt's Save asks the same of a damaged file; Cancel there keeps
// the window open with its changes and the file as it was.
TEST_F(FileChanges, TheClosePromptAsksBeforeSavingOverADamagedFile) {
    Window w = openedDamaged();
    const QByteArray damaged = read("Doc.zd");
    change(*w);
    w->show();
    ui.modalScripts.push_back([](QWidget* d) { qobject_cast<SaveChanges*>(d)->b_OK()->click(); });
    ui.dialogAnswers.push_back(DialogButton::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_EQ(ui.dialogs[0].message, kDamaged);
    EXPECT_EQ(read("Doc.zd"), damaged);
    EXPECT_TRUE(w->document().isModified());
}

namespace {

// The scripted desktop with the program's own three-button question, which
// the test answers from the keyboard.
class DesktopQuestionUi : public testsupport::FakeUi {
public:
    DialogButton messageDialog(const platform::MessageDialogInfo& info) override {
        dialogs.append(info);
        return qt_.messageDialog(info);
    }

private:
    platform::QtUi qt_;
};

} // namespace

// The question comes also when nothing was changed. In it Escape writes
// nothing and asks for no file; Return takes Save as…, whose chooser is
// cancelled here.
TEST_F(FileChanges, EscapeInTheDamagedFileQuestionWritesNothing) {
    Window w = openedDamaged();
    w->show();
    const QByteArray damaged = read("Doc.zd");
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        DesktopQuestionUi desktop;
        desktop.saveAnswers.push_back(""); // cancelled
        const QString asked = answerDesktopBox([&] { w->actions().FileSave_Action(); }, key,
                                               Qt::NoModifier, &desktop);

        EXPECT_FALSE(asked.isEmpty()) << "the question was shown";
        ASSERT_EQ(desktop.dialogs.size(), 1);
        EXPECT_EQ(desktop.dialogs[0].message, kDamaged);
        EXPECT_EQ(desktop.saveTitles,
                  key == Qt::Key_Escape ? QStringList() : QStringList{"Save as"});
        EXPECT_EQ(read("Doc.zd"), damaged);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Doc.zd"});
        EXPECT_EQ(w->document().filePath(), path("Doc.zd"));
    }
}

// Our own saves replace the file with a new one each time (a new inode): the
// window knows it, and asks nothing, also when the database name renames the
// file, when the close prompt saves, and when the file was deleted meanwhile
// (Save then just writes it again: nothing of anyone's is lost).
TEST_F(FileChanges, OurOwnSavesAndADeletedFileAskNothing) {
    Window w = savedAndChanged();
    const ino_t first = inode(path("Doc.zd"));
    // The new file is made while the old one stands, so its inode differs
    // (a later save may take up a freed number again).
    w->actions().FileSave_Action();
    EXPECT_NE(inode(path("Doc.zd")), first) << "the save replaced the file";
    for (int i = 0; i < 3; ++i) {
        change(*w);
        w->actions().FileSave_Action();
    }

    w->base()->dbname = "Renamed.zd";
    w->actions().FileSave_Action();
    EXPECT_EQ(w->document().filePath(), path("Renamed.zd"));
    change(*w);
    w->actions().FileSave_Action();

    ASSERT_TRUE(QFile::remove(path("Renamed.zd")));
    change(*w);
    w->actions().FileSave_Action();
    EXPECT_EQ(records(path("Renamed.zd")), records(*w));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

// A file that only we wrote since opening or saving it is saved over without
// a question, also once another program has read it (which sets its access
// time, no other).
TEST_F(FileChanges, SaveAsksNothingWhileOnlyWeWroteTheFile) {
    const struct {
        const char* what;
        bool opened; // the window opened the file, else saved it
        bool readByAnother;
    } cases[] = {
        {"opened", true, false},
        {"opened, read by another program", true, true},
        {"saved", false, false},
        {"saved, read by another program", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("Doc.zd"));
        Window w = savedAndChanged();
        if (c.opened) {
            w.reset(new w_Base);
            w->init(w_Base::InitOpenFile, path("Doc.zd"));
            ASSERT_TRUE(w->OK());
            change(*w);
        }
        waitForTheNextTick(path("Doc.zd"));
        if (c.readByAnother) {
            QFile f(path("Doc.zd"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().isEmpty());
        }
        ui.dialogs.clear();
        w->actions().FileSave_Action();
        change(*w);
        w->actions().FileSave_Action();
        EXPECT_TRUE(ui.dialogs.isEmpty()) << ui.dialogs.size();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        EXPECT_FALSE(w->document().isModified());
        EXPECT_EQ(records(path("Doc.zd")), records(*w));
    }
}

// The close prompt's Save asks the same; Cancel there keeps the window open
// with its changes, and the file stays the other program's.
TEST_F(FileChanges, TheClosePromptAsksTooAndCancelKeepsTheWindow) {
    Window w = savedAndChanged();
    w->show();
    const QByteArray theirs = rewrite(Rewrite::NewFile);
    // Save in the close prompt, then Cancel in the question.
    ui.modalScripts.push_back([](QWidget* d) { qobject_cast<SaveChanges*>(d)->b_OK()->click(); });
    ui.dialogAnswers.push_back(DialogButton::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui.dialogs.size(), 1);
    EXPECT_EQ(read("Doc.zd"), theirs);
    EXPECT_TRUE(w->document().isModified());
}

// After Import the document has no file, but the Save chooser still proposes
// its own folder and name, not the folder the text came from; so does Save as.
TEST_F(FileChanges, TheSaveChooserAfterImportOpensInTheDocumentsFolder) {
    Window w = savedAndChanged();
    w->document().setModifiedApart(false);
    ASSERT_TRUE(QDir(dir.path()).mkdir("texts"));
    write("texts/more.csv", "a,b\r\nc,d\r\n");
    ui.openAnswers.push_back(path("texts/more.csv"));
    ui.dialogAnswers.push_back(DialogButton::Action); // UTF-8
    w->actions().FileImport_Action();
    ASSERT_EQ(w->base()->record.count(), 6);
    EXPECT_TRUE(w->document().filePath().isEmpty());

    ui.saveTitles.clear();
    ui.saveDefaultNames.clear();
    ui.saveAnswers.push_back(""); // cancelled
    w->actions().FileSave_Action();
    ui.saveAnswers.push_back(""); // cancelled
    w->actions().FileSaveAs_Action();
    EXPECT_EQ(ui.saveTitles, QStringList({"Save", "Save as"}));
    EXPECT_EQ(ui.saveDefaultNames, QStringList({path("Doc.zd"), path("Doc.zd")}));

    // Return in the chooser: the document's own file, written there.
    ui.saveAnswers.push_back(path("Doc.zd"));
    w->actions().FileSave_Action();
    EXPECT_EQ(w->document().filePath(), path("Doc.zd"));
    EXPECT_EQ(records(path("Doc.zd")), records(*w));
    EXPECT_EQ(QDir(path("texts")).entryList(QDir::Files), QStringList({"more.csv"}));
    // A new document proposes its name alone: the chooser keeps its folder.
    Window fresh(new w_Base);
    fresh->init(0);
    ui.saveAnswers.push_back("");
    fresh->actions().FileSave_Action();
    EXPECT_EQ(ui.saveDefaultNames.last(), "Untitled.zd");
    fresh->document().setModifiedApart(false);
}

// The desktop's save chooser takes such a proposal: it opens in that folder
// with that name.
TEST_F(FileChanges, TheDesktopChooserOpensInTheFolderProposed) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("docs"));
    const QString proposal = path("docs/Doc.zd");
    QString shownFolder, shownName;
    int tries = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            if (++tries > 300) timer.stop();
            return;
        }
        shownFolder = chooser->directory().absolutePath();
        const QStringList selected = chooser->selectedFiles();
        shownName = selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName();
        chooser->reject();
    });
    timer.start();
    platform::QtUi qt;
    EXPECT_EQ(qt.saveFile("Save", proposal, QString()), QString());
    EXPECT_EQ(shownFolder, path("docs"));
    EXPECT_EQ(shownName, "Doc.zd");
}

// A text that becomes shorter while Convert or Import reads it makes
// nothing: the window says so, Convert opens no window and Import leaves the
// database as it was.
TEST_F(FileChanges, ATextThatShrinksWhileReadMakesNothing) {
    storagetest::SmallBlocks blocks(4096);
    QByteArray text;
    for (int i = 1; i <= 5000; ++i)
        text += "name " + QByteArray::number(i) + ",town " + QByteArray::number(i) + "\r\n";
    const QString shrank =
        "The file " + path("big.csv") + " could not be read: It became shorter while it was read.";
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "Import" : "Convert");
        write("big.csv", text);
        Window into;
        QByteArray before;
        if (import) {
            into = savedAndChanged();
            before = records(*into);
        }
        ui.messages.clear();
        ui.openAnswers.push_back(path("big.csv"));
        ui.dialogAnswers.push_back(DialogButton::Action); // UTF-8
        // The report shows at once; its first step cuts the text in half.
        ui.tickStep = 1000;
        int steps = 0;
        ui.onProgressValue = [&](qint64) {
            if (++steps == 1) EXPECT_TRUE(QFile(path("big.csv")).resize(text.size() / 2));
        };
        Window made;
        if (import) {
            into->actions().FileImport_Action();
        } else {
            made.reset(new w_Base);
            made->init(2);
        }
        ui.onProgressValue = nullptr;
        ui.tickStep = 0;
        EXPECT_GE(steps, 1) << "the text was cut while it was read";
        EXPECT_EQ(ui.messages, QStringList{shrank});
        if (import) {
            EXPECT_EQ(records(*into), before);
            EXPECT_EQ(into->document().filePath(), path("Doc.zd"));
        } else {
            EXPECT_FALSE(made->OK());
            EXPECT_EQ(made->base()->record.count(), 0);
        }
    }
}

// Files whose size the system gives as 0 hold bytes all the same: opening one
// says what it is, never that it is empty; converting one reads it.
TEST_F(FileChanges, AFileWithoutATrueSizeIsReadNotCalledEmpty) {
    Window opened(new w_Base);
    opened->init(3, "/proc/self/status");
    EXPECT_FALSE(opened->OK());
    EXPECT_EQ(ui.messages, QStringList{storage::notZelvoDataMessage("status")});

    ui.messages.clear();
    ui.openAnswers.push_back("/proc/self/status");
    ui.dialogAnswers.push_back(DialogButton::Action); // UTF-8
    Window converted(new w_Base);
    converted->init(2);
    EXPECT_TRUE(converted->OK());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    ASSERT_GE(converted->base()->record.count(), 5);
    EXPECT_EQ(converted->base()->record[1]->value(1).toString(), "Name:");
}

// Export refuses to write over an open document also through a second name
// of its file (a hard link): the file is the same by device and inode.
TEST_F(FileChanges, ExportRefusesAnOpenDocumentUnderAnotherName) {
    Window w = savedAndChanged();
    ASSERT_EQ(::link(QFile::encodeName(path("Doc.zd")).constData(),
                     QFile::encodeName(path("Link.zd")).constData()),
              0);
    const QByteArray before = read("Doc.zd");
    ui.modalScripts.push_back([](QWidget* d) { qobject_cast<w_export*>(d)->b_ok()->click(); });
    ui.saveAnswers.push_back(path("Link.zd"));
    w->actions().FileExport_Action();
    EXPECT_EQ(ui.messages, QStringList({"The file Link.zd is an open ZelvoData document.\r"
                                        "Please export under another name."}));
    EXPECT_EQ(read("Doc.zd"), before);
}
