// The document window's storage commands driven through the scripted Ui:
// new, open, same-name question, save, save as, convert, import, export.

#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "layout/layout.h"
#include "platform/widgets/qtui.h"
#include "storage/document.h"
#include "storage/textcodec.h"
#include "ui/storage/w_convert.h"
#include "ui/storage/w_export.h"
#include "tests/support/streamreaders.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QMenuBar>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using platform::DialogButton;

namespace {

const QString CR = QStringLiteral("\r");

// A layout line body: header record and one rule, one text and one field object.
QString layoutText(const QString& name) {
    const QChar nul(0);
    return name + "\t25\t30\t0\t550\t0\t0\t" + nul + "1\t0\t22\t10000\t1" + nul +
           "1\t1\t2\t100\t20\tLucida Grande\t12\tName" + nul +
           "2\t1\t2\t100\t20\tLucida Grande\t12\t\t1+2" + nul;
}

// A version 0.6 document written by hand.
QByteArray handWritten06() {
    const QChar nul(0), soh(1);
    QString s = "ZeDa0.6\r<w.top>40\r<w.left>30\r<w.width>500\r<w.height>400\r<w.currLay>2\r"
                "<wInput.top>11\r<wInput.left>12\r<wInput.width>313\r<wInput.height>214\r"
                "<wLayouter.top>21\r<wLayouter.left>22\r<wLayouter.width>623\r"
                "<wLayouter.height>424\r<w.LiBoWidths>120,80\r"
                "<w.field1>Name\t0\t0\r<w.field2>Born\t2\t1\r";
    s += "<w.layout1>" + layoutText("List") + "\r";
    s += "<w.layout2>" + layoutText("Cards") + "\r";
    s += soh;
    s += QString::fromUtf8("Müller\t1.2.1990") + nul + "Smith\t" + nul + "Lee\t3.4.2000\textra" +
         nul;
    return s.toUtf8();
}

// A version 0.5 document written by hand: one Tab-separated header line.
QByteArray handWritten05() {
    const QChar nul(0), soh(1);
    QString s = "ZeDa0.5\t40\t30\t500\t400\t1\tx\tName\t0\t0\tCity\t0\t1\tAge\t1";
    s += soh;
    s += layoutText("Old list") + "\r";
    s += soh;
    s += "Ann\tRome\t31" + QString(nul) + "Bob\tOslo" + nul;
    return s.toUtf8();
}

using Window = std::unique_ptr<w_Base>;

class StorageCommands : public testsupport::WindowTest {
protected:
    Window window(qint64 mode) const {
        Window w(new w_Base);
        w->init(mode);
        return w;
    }

    Window open(const QString& name) {
        ui.openAnswers.push_back(path(name));
        return window(1);
    }

    // The hand-written document's third record holds a value its header names
    // no field for, which is damage: its first Save asks before it replaces
    // the file. This queues Replace.
    void answerReplaceDamaged() { ui.dialogAnswers.push_back(DialogButton::Alternate); }

    // Queues the text file for the next chooser and the answer to the encoding question.
    void chooseText(const QString& name, DialogButton encoding = DialogButton::Action) {
        ui.openAnswers.push_back(path(name));
        ui.dialogAnswers.push_back(encoding);
    }

    // Queues the export dialog's answers.
    void answerExport(int format, bool selectionOnly, bool fieldNames, bool ok = true) {
        ui.modalScripts.push_back([=](QWidget* w) {
            auto* d = qobject_cast<w_export*>(w);
            ASSERT_NE(d, nullptr) << "expected the export dialog";
            EXPECT_EQ(d->p_type()->currentIndex(), 2);
            d->p_type()->setCurrentIndex(format);
            d->cb_selonly()->setChecked(selectionOnly);
            d->cb_Headers()->setChecked(fieldNames);
            (ok ? d->b_ok() : d->b_cancel())->click();
        });
    }

    static QStringList values(const w_Base& w, qint64 record) {
        QStringList out;
        for (const QString& v : w.base()->record[record]->values())
            out << v;
        return out;
    }
    static QStringList fieldNames(const w_Base& w) {
        QStringList out;
        for (const QString& n : w.base()->fieldName)
            out << n;
        return out;
    }
};

// A small database of three records in a window without a file.
Window smallDatabase() {
    Window w(new w_Base);
    w->init(0);
    w->base()->addfield(0, "Name", 0, false);
    w->base()->addfield(0, "Note", 0, false);
    w->base()->makeRecord("Ann\ta<b>\rc", "\t");
    w->base()->makeRecord("Bob\tx\r\ny", "\t");
    w->base()->makeRecord("Cid\tz", "\t");
    return w;
}

} // namespace

TEST_F(StorageCommands, NewDatabaseIsEmptyUnsavedAndOnTheSettingsPage) {
    Window w = window(0);
    EXPECT_TRUE(w->OK());
    EXPECT_TRUE(w->document().filePath().isEmpty());
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->base()->dbname, "Untitled.zd");
    EXPECT_EQ(w->windowTitle(), "Untitled.zd");
    EXPECT_EQ(w->base()->fieldName.count(), 0);
    EXPECT_EQ(w->base()->record.count(), 0);
    EXPECT_EQ(w->TabPanel1()->currentIndex(), 2);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(StorageCommands, OpensAVersion06FileWrittenByHand) {
    write("People.zd", handWritten06());
    Window w = open("People.zd");
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(w->document().filePath(), path("People.zd"));
    EXPECT_FALSE(w->document().isModified());
    // The header names two fields; the third value of Lee's record has no name.
    EXPECT_EQ(ui.messages,
              QStringList({"The header of the file People.zd names 2 fields, but its records "
                           "hold up to 3 values. The field without a name was named \u201Cfield "
                           "3\u201D; you can rename it on the Settings page."}));
    EXPECT_EQ(w->base()->dbname, "People.zd");
    EXPECT_EQ(w->windowTitle(), "People.zd");
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "Born", "field 3"}));
    EXPECT_EQ(w->base()->fieldType[2], 2);
    EXPECT_FALSE(w->base()->fieldPop[1]);
    EXPECT_TRUE(w->base()->fieldPop[2]);
    ASSERT_EQ(w->base()->record.count(), 3);
    EXPECT_EQ(values(*w, 1), QStringList({QString::fromUtf8("Müller"), "1.2.1990", ""}));
    EXPECT_EQ(values(*w, 3), QStringList({"Lee", "3.4.2000", "extra"}));
    EXPECT_EQ(w->base()->sel.count(), 3);
    ASSERT_EQ(w->document().layouts().count(), 2);
    EXPECT_EQ(w->document().layouts()[1]->name, "List");
    EXPECT_EQ(w->document().layouts()[2]->name, "Cards");
    EXPECT_EQ(w->document().layouts()[2]->detailheight, 30);
    EXPECT_EQ(w->document().layouts()[1]->lo.count(), 3);
    EXPECT_EQ(w->document().layouts()[1]->base, w->base());
    EXPECT_EQ(w->document().currentLayoutIndex(), 2);
    // 500 is below the window's smallest width.
    EXPECT_EQ(w->contentGeometry().size(), QSize(600, 400));
    EXPECT_EQ(w->document().windowNumbers().input.width, 313);
    EXPECT_EQ(w->document().windowNumbers().input.height, 214);
    EXPECT_EQ(w->document().windowNumbers().layouter.top, 21);
    EXPECT_EQ(w->document().windowNumbers().layouter.width, 623);
    EXPECT_EQ(w->TabPanel1()->currentIndex(), 0);
}

TEST_F(StorageCommands, StoredGeometryIsTheContentBelowTheMenuBar) {
    write("Bar.zd", "ZeDa0.6\r<w.top>40\r<w.left>30\r<w.width>700\r<w.height>500\r"
                    "<w.currLay>1\r\1");
    Window w = open("Bar.zd");
    ASSERT_TRUE(w->OK());
    w->setMenuBar(new QMenuBar);
    w->menuBar()->addMenu(QStringLiteral("File"));
    w->show();
    EXPECT_EQ(w->centralWidget()->size(), QSize(700, 500));
    EXPECT_EQ(w->contentGeometry().size(), QSize(700, 500));
    EXPECT_GT(w->height(), 500);
}

TEST_F(StorageCommands, StoredGeometryIsKeptOnTheScreen) {
    write("Huge.zd", "ZeDa0.6\r<w.top>-900\r<w.left>99999\r<w.width>90000\r<w.height>70000\r"
                     "<w.currLay>1\r\1");
    Window w = open("Huge.zd");
    ASSERT_TRUE(w->OK());
    const QRect avail = w->screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
}

TEST_F(StorageCommands, OpensAVersion05FileWrittenByHand) {
    write("Old", handWritten05());
    Window w = open("Old");
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(w->base()->dbname, "Old.zd");
    // The incomplete triple is ignored; the third value of a record adds a field.
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "City", "field 3"}));
    EXPECT_TRUE(w->base()->fieldPop[2]);
    ASSERT_EQ(w->base()->record.count(), 2);
    EXPECT_EQ(values(*w, 1), QStringList({"Ann", "Rome", "31"}));
    EXPECT_EQ(values(*w, 2), QStringList({"Bob", "Oslo", ""}));
    ASSERT_EQ(w->document().layouts().count(), 1);
    EXPECT_EQ(w->document().layouts()[1]->name, "Old list");
    EXPECT_EQ(w->document().currentLayoutIndex(), 1);
}

TEST_F(StorageCommands, AltOpensTheFileAsMacRoman) {
    write("Roman.zd",
          storage::encodeMacRoman(QString::fromUtf8("ZeDa0.6\r<w.field1>Straße\t0\t0\r")) +
              QByteArray("\1") + storage::encodeMacRoman(QString::fromUtf8("Grüße")) +
              QByteArray(1, '\0'));
    ui.mods.alt = true;
    Window w = open("Roman.zd");
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(ui.messages, QStringList({"Opening file as 'MacRoman'"}));
    EXPECT_EQ(fieldNames(*w), QStringList({QString::fromUtf8("Straße")}));
    EXPECT_EQ(values(*w, 1), QStringList({QString::fromUtf8("Grüße")}));
}

TEST_F(StorageCommands, ConvertingAnEmptyFileOpensOnTheSettingsPage) {
    write("empty.txt", "\r\n\n");
    chooseText("empty.txt");
    Window w = window(2);
    EXPECT_TRUE(w->OK());
    EXPECT_FALSE(w->document().isModified());
    EXPECT_EQ(w->base()->record.count(), 0);
    EXPECT_EQ(w->TabPanel1()->currentIndex(), 2);
    EXPECT_EQ(w->windowTitle(), "Untitled.zd");
}

TEST_F(StorageCommands, RefusedOrUnreadableFilesLeaveNoDocument) {
    struct Case {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"", "The file " + path("Bad.zd") + " is empty."},
        {"ZeDa0.7\r", "The file Bad.zd is not a ZelvoData file or it is from a newer version. "
                      "Try using File->Convert to open it"},
        {"ZeDa0.3\r", "This file was created by an old version of ZelvoData. Please use "
                      "File->Convert to open it. You will have to recreate your Layouts. "
                      "Sorry for the inconvenience."},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        write("Bad.zd", c.bytes);
        Window w = open("Bad.zd");
        EXPECT_FALSE(w->OK());
        EXPECT_TRUE(w->document().filePath().isEmpty());
        EXPECT_EQ(ui.messages, QStringList({c.message}));
        EXPECT_EQ(w->base()->dbname, "Untitled.zd");
    }
    // Mode 3 with a file that is not there.
    ui.messages.clear();
    Window w(new w_Base);
    w->init(3, path("missing.zd"));
    EXPECT_FALSE(w->OK());
    EXPECT_TRUE(w->document().filePath().isEmpty());
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(StorageCommands, CancelledChooserLeavesNoDocumentAndSaysNothing) {
    for (qint64 mode : {1, 2}) {
        ui.openAnswers.push_back("");
        Window w = window(mode);
        EXPECT_FALSE(w->OK());
        EXPECT_TRUE(w->document().filePath().isEmpty());
        EXPECT_FALSE(w->document().isModified());
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(StorageCommands, SameNameQuestionAnsweredBothWays) {
    write("People.zd", handWritten06());
    Window first = open("People.zd");
    ASSERT_TRUE(first->OK());

    answerQuestion(false);
    Window declined = open("People.zd");
    EXPECT_FALSE(declined->OK());
    EXPECT_TRUE(declined->document().filePath().isEmpty());
    EXPECT_EQ(declined->base()->record.count(), 0);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "A database with the name People.zd is already open.\rOpen it anyway?");

    // Letter case does not count; the name without its extension is another name.
    write("PEOPLE.ZD", handWritten06());
    answerQuestion(true);
    Window confirmed = open("PEOPLE.ZD");
    EXPECT_TRUE(confirmed->OK());
    EXPECT_EQ(confirmed->base()->record.count(), 3);
    write("People", handWritten06());
    Window noQuestion = open("People");
    EXPECT_TRUE(noQuestion->OK());
    EXPECT_EQ(questions.size(), 2);

    // A text file of an open database's name asks too.
    write("people.zd.csv", "a,b\n");
    first->base()->dbname = "people.zd.csv";
    answerQuestion(false);
    ui.openAnswers.push_back(path("people.zd.csv"));
    Window converted = window(2);
    EXPECT_FALSE(converted->OK());
    EXPECT_EQ(questions.size(), 3);
}

// The window being loaded is still named "Untitled.zd": only other windows count.
TEST_F(StorageCommands, AFileNamedUntitledAsksOnlyWhenAnotherWindowHasTheName) {
    write("Untitled.zd", handWritten06());
    Window alone = open("Untitled.zd");
    EXPECT_TRUE(alone->OK());
    EXPECT_TRUE(questions.isEmpty());
    alone.reset();

    Window fresh = window(0); // a new database, named Untitled.zd
    answerQuestion(false);
    Window second = open("Untitled.zd");
    EXPECT_FALSE(second->OK());
    EXPECT_EQ(questions.size(), 1);

    // Importing a file of the window's own database name asks nothing.
    write("People.zd", handWritten06());
    write("people.zd.csv", "a,b\n");
    Window people = open("People.zd");
    people->base()->dbname = "people.zd.csv";
    chooseText("people.zd.csv");
    people->actions().FileImport_Action();
    EXPECT_EQ(people->base()->record.count(), 4);
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(StorageCommands, SaveAndReopenRoundTrip) {
    write("People.zd", handWritten06());
    Window w = open("People.zd");
    w->base()->record[2]->setValue(1, QString::fromUtf8("Smith-Ølsen"));
    w->document().setModifiedApart(true);
    answerReplaceDamaged();
    w->actions().FileSave_Action();
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(ui.saveTitles.isEmpty()); // a document with a file is saved in place
    EXPECT_TRUE(read("People.zd").startsWith("ZeDa0.6\r"));
    const auto sizeBefore = read("People.zd").size();

    answerQuestion(true); // People.zd is still open in w
    Window again = open("People.zd");
    ASSERT_TRUE(again->OK());
    EXPECT_EQ(fieldNames(*again), fieldNames(*w));
    ASSERT_EQ(again->base()->record.count(), 3);
    for (qint64 i = 1; i <= 3; ++i)
        EXPECT_EQ(values(*again, i), values(*w, i));
    EXPECT_EQ(again->base()->fieldPop[2], true);
    ASSERT_EQ(again->document().layouts().count(), 2);
    EXPECT_EQ(again->document().layouts()[2]->LayoutToString(),
              w->document().layouts()[2]->LayoutToString());
    EXPECT_EQ(again->document().currentLayoutIndex(), 2);
    EXPECT_EQ(again->document().windowNumbers().input.width, 313);
    EXPECT_EQ(again->document().windowNumbers().layouter.height, 424);

    // Shorter content leaves none of the old bytes behind.
    w->base()->deleteRecord(3);
    w->base()->deleteRecord(2);
    w->actions().FileSave_Action();
    EXPECT_LT(read("People.zd").size(), sizeBefore);
    EXPECT_TRUE(read("People.zd").endsWith(QByteArray("1.2.1990\t", 9) + QByteArray(1, '\0')));
}

TEST_F(StorageCommands, FirstSaveTakesTheNameTypedInTheChooser) {
    Window w = window(0);
    ui.saveAnswers.push_back(path("typed.zd"));
    EXPECT_TRUE(w->fSave());
    EXPECT_EQ(ui.saveDefaultNames, QStringList({"Untitled.zd"}));
    EXPECT_EQ(w->document().filePath(), path("typed.zd"));
    EXPECT_TRUE(read("typed.zd").startsWith("ZeDa0.6"));
    EXPECT_FALSE(QFileInfo::exists(path("Untitled.zd")));
    EXPECT_EQ(w->base()->dbname, "typed.zd");
    EXPECT_EQ(w->windowTitle(), "typed.zd");
    EXPECT_EQ(w->windowFilePath(), path("typed.zd")); // where the next chooser opens
    EXPECT_FALSE(w->document().isModified());         // written: the document is saved

    // The extension is added to a typed name that lacks it.
    Window a = window(0);
    a->base()->dbname = "Adressen";
    ui.saveAnswers.push_back(path("Adressen"));
    a->actions().FileSave_Action();
    EXPECT_FALSE(a->document().isModified());
    EXPECT_EQ(a->document().filePath(), path("Adressen.zd"));
    EXPECT_EQ(a->base()->dbname, "Adressen.zd");
    EXPECT_EQ(a->windowTitle(), "Adressen.zd");

    // A cancelled chooser writes nothing and keeps everything.
    Window c = window(0);
    ui.saveAnswers.push_back("");
    c->actions().FileSave_Action();
    EXPECT_TRUE(c->document().isModified());
    EXPECT_TRUE(c->document().filePath().isEmpty());
}

TEST_F(StorageCommands, RenamedDatabaseMovesItsFileWithoutClobbering) {
    write("Old.zd", handWritten06());
    Window w = open("Old.zd");
    w->base()->dbname = "New.zd";
    answerReplaceDamaged();
    w->actions().FileSave_Action();
    EXPECT_EQ(w->document().filePath(), path("New.zd"));
    EXPECT_TRUE(QFileInfo::exists(path("New.zd")));
    EXPECT_FALSE(QFileInfo::exists(path("Old.zd")));
    EXPECT_TRUE(questions.isEmpty());

    // Another file of the new name is replaced only when the user agrees.
    write("Other.zd", "precious");
    w->base()->dbname = "Other.zd";
    w->document().setModifiedApart(true);
    answerQuestion(false);
    EXPECT_FALSE(w->fSave());
    answerQuestion(false);
    w->actions().FileSave_Action();
    EXPECT_EQ(read("Other.zd"), "precious");
    EXPECT_TRUE(QFileInfo::exists(path("New.zd")));
    EXPECT_EQ(w->document().filePath(), path("New.zd"));
    EXPECT_TRUE(w->document().isModified());
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith("A file with the name Other.zd already exists"));

    answerQuestion(true);
    w->actions().FileSave_Action();
    EXPECT_TRUE(read("Other.zd").startsWith("ZeDa0.6"));
    EXPECT_FALSE(QFileInfo::exists(path("New.zd")));
    EXPECT_FALSE(w->document().isModified());
}

// The chooser asked before it returned an existing file: that file, and no
// other, is replaced.
TEST_F(StorageCommands, PickedExistingFileIsTheOneWrittenAndNoOtherIsTouched) {
    write("Notes.zd", "notes");
    write("Untitled.zd", "someone else's");
    Window w = window(0);
    w->base()->makeRecord("a\tb", "\t");
    ui.saveAnswers.push_back(path("Notes.zd"));
    EXPECT_TRUE(w->fSave());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(w->document().filePath(), path("Notes.zd"));
    EXPECT_EQ(w->base()->dbname, "Notes.zd");
    EXPECT_TRUE(read("Notes.zd").startsWith("ZeDa0.6"));
    EXPECT_EQ(read("Untitled.zd"), "someone else's");

    // A picked name without the extension: the file with it is another file,
    // replaced only when the user agrees; the picked file stays as it was.
    write("Memo", "memo");
    write("Memo.zd", "old memo");
    Window m = window(0);
    ui.saveAnswers.push_back(path("Memo"));
    answerQuestion(false);
    EXPECT_FALSE(m->fSave());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("A file with the name Memo.zd already exists"));
    EXPECT_EQ(read("Memo.zd"), "old memo");
    EXPECT_TRUE(m->document().filePath().isEmpty());
    ui.saveAnswers.push_back(path("Memo"));
    answerQuestion(true);
    EXPECT_TRUE(m->fSave());
    EXPECT_TRUE(read("Memo.zd").startsWith("ZeDa0.6"));
    EXPECT_EQ(read("Memo"), "memo");
    EXPECT_EQ(read("Untitled.zd"), "someone else's");
}

TEST_F(StorageCommands, FileNameFromTheDatabaseNameStaysInTheFolder) {
    QDir(dir.path()).mkdir("docs");
    const QString docs = dir.filePath("docs");
    struct Case {
        QString dbname;
        QString fileName;
    } cases[] = {
        {"../../escape", "....escape.zd"},
        {"/etc/passwd", "etcpasswd.zd"},
        {QString("a\\b") + QChar(0) + "c", "abc.zd"},
        {"List.ZD", "List.ZD"},
    };
    for (const auto& c : cases) {
        Window w = window(0);
        ui.saveAnswers.push_back(docs + "/x.zd");
        ASSERT_TRUE(w->fSave());
        w->base()->dbname = c.dbname;
        ASSERT_TRUE(w->fSave()) << c.fileName.toStdString();
        EXPECT_FALSE(QFileInfo::exists(docs + "/x.zd"));
        EXPECT_EQ(w->document().filePath(), docs + "/" + c.fileName);
        EXPECT_EQ(w->base()->dbname, c.fileName);
        EXPECT_TRUE(QFileInfo::exists(docs + "/" + c.fileName));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(StorageCommands, SaveFailureKeepsTheWindowChangedAndOpenAndTheOldFileWhole) {
    // A folder that is a regular file cannot hold a document, even for root.
    write("plain", "not a folder");
    Window w = window(0);
    w->base()->makeRecord("a\tb", "\t");
    ui.saveAnswers.push_back(path("plain/doc.zd"));
    EXPECT_FALSE(w->fSave());
    EXPECT_TRUE(w->document().filePath().isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("could not be written"));
    EXPECT_TRUE(w->document().isModified());

    // The close prompt's Save fails: the window stays open with its changes.
    ui.saveAnswers.push_back(path("plain/doc.zd"));
    ui.modalScripts.push_back([](QWidget* d) { qobject_cast<SaveChanges*>(d)->b_OK()->click(); });
    EXPECT_TRUE(w->Event_CancelClose(false));
    EXPECT_TRUE(w->document().isModified());

    // A document whose new name is taken by a folder: the old file stays whole.
    write("Keep.zd", handWritten06());
    Window k = open("Keep.zd");
    const QByteArray before = read("Keep.zd");
    QDir(dir.path()).mkdir("Taken.zd");
    k->base()->dbname = "Taken.zd";
    k->document().setModifiedApart(true);
    answerReplaceDamaged();
    answerQuestion(true);
    k->actions().FileSave_Action();
    EXPECT_TRUE(k->document().isModified());
    EXPECT_EQ(read("Keep.zd"), before);
    EXPECT_EQ(k->document().filePath(), path("Keep.zd"));
}

// The chooser offers documents and gives a name typed without an extension
// ".zd", so that Open lists the file; a name with another extension is kept.
TEST_F(StorageCommands, SaveAsAddsTheExtensionAndLeavesTheOldFile) {
    write("Orig.zd", handWritten06());
    const QByteArray before = read("Orig.zd");
    Window w = open("Orig.zd");
    ui.messages.clear(); // what opening said about the third value
    w->document().setModifiedApart(true);
    ui.saveAnswers.push_back(path("Copy"));
    w->actions().FileSaveAs_Action();
    EXPECT_EQ(ui.saveDefaultNames, QStringList({path("Orig.zd")}));
    EXPECT_EQ(ui.saveFilters, QStringList({"ZelvoData document (*.zd)"}));
    EXPECT_EQ(w->document().filePath(), path("Copy.zd"));
    EXPECT_EQ(w->base()->dbname, "Copy.zd");
    EXPECT_EQ(w->windowTitle(), "Copy.zd");
    EXPECT_FALSE(w->document().isModified());
    EXPECT_EQ(read("Orig.zd"), before);
    EXPECT_TRUE(read("Copy.zd").startsWith("ZeDa0.6"));
    EXPECT_FALSE(QFileInfo::exists(path("Copy")));

    // Another extension is kept; the next Save adds ours by renaming.
    ui.saveAnswers.push_back(path("Copy.txt"));
    w->actions().FileSaveAs_Action();
    EXPECT_EQ(w->document().filePath(), path("Copy.txt"));
    EXPECT_EQ(w->windowTitle(), "Copy.txt");
    w->actions().FileSave_Action();
    EXPECT_EQ(w->document().filePath(), path("Copy.txt.zd"));
    EXPECT_FALSE(QFileInfo::exists(path("Copy.txt")));
    EXPECT_TRUE(read("Copy.zd").startsWith("ZeDa0.6")) << "the file saved before stays";

    // Cancelled: nothing changes.
    w->document().setModifiedApart(true);
    ui.saveAnswers.push_back("");
    w->actions().FileSaveAs_Action();
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->document().filePath(), path("Copy.txt.zd"));

    // Failure: reported, nothing adopted.
    write("plain", "x");
    ui.saveAnswers.push_back(path("plain/Other"));
    w->actions().FileSaveAs_Action();
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->document().filePath(), path("Copy.txt.zd"));
    EXPECT_EQ(w->base()->dbname, "Copy.txt.zd");
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.saveFilters.size(), 4);
}

namespace {

struct ConvertCase {
    const char* name;
    QString text; // in the file's encoding below
    bool macRoman;
};

} // namespace

TEST_F(StorageCommands, ConvertsCommaSemicolonAndTabTextInBothEncodings) {
    const QString umlaut = QString::fromUtf8("Müller");
    const QList<ConvertCase> cases = {
        {"comma", umlaut + ",\"Main St, 5\",\"say \"\"hi\"\"\"\r\nBob,,x\r\n\r\n", false},
        {"semicolon", umlaut + ";\"Main St, 5\";\"say \"\"hi\"\"\"\nBob;;x\n", false},
        {"tab", umlaut + "\t\"Main St, 5\"\t\"say \"\"hi\"\"\"\rBob\t\tx", false},
        {"comma", umlaut + ",\"Main St, 5\",\"say \"\"hi\"\"\"\r\nBob,,x\r\n", true},
        {"semicolon", umlaut + ";\"Main St, 5\";\"say \"\"hi\"\"\"\nBob;;x", true},
        {"tab", umlaut + "\t\"Main St, 5\"\t\"say \"\"hi\"\"\"\nBob\t\tx\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.macRoman ? " Mac Roman" : " UTF-8"));
        write("in.txt", c.macRoman ? storage::encodeMacRoman(c.text) : c.text.toUtf8());
        chooseText("in.txt", c.macRoman ? DialogButton::Alternate : DialogButton::Action);
        Window w = window(2);
        ASSERT_TRUE(w->OK());
        EXPECT_TRUE(w->document().filePath().isEmpty());
        EXPECT_TRUE(w->document().isModified()) << "held nowhere else yet";
        EXPECT_EQ(w->base()->dbname, "Untitled.zd");
        EXPECT_EQ(fieldNames(*w), QStringList({"field 1", "field 2", "field 3"}));
        ASSERT_EQ(w->base()->record.count(), 2);
        EXPECT_EQ(values(*w, 1), QStringList({umlaut, "Main St, 5", "say \"hi\""}));
        EXPECT_EQ(values(*w, 2), QStringList({"Bob", "", "x"}));
    }
}

// One bad byte in a UTF-8 document: every other letter is read as written,
// the user is told, and a save writes the good letters back unchanged.
TEST_F(StorageCommands, ADocumentWithOneBadByteKeepsItsLettersThroughASave) {
    QByteArray bytes = handWritten06();
    const qsizetype at = bytes.indexOf("Smith");
    ASSERT_GT(at, 0);
    bytes.insert(at + 5, '\xFF');
    write("People.zd", bytes);
    Window w = open("People.zd");
    ASSERT_TRUE(w->OK());
    ASSERT_EQ(ui.messages.size(), 2); // the second says what the third value was named
    EXPECT_EQ(ui.messages[0], QString::fromUtf8("In the file People.zd, 1 byte that is not "
                                                "UTF-8 was replaced with \u201C\uFFFD\u201D; "
                                                "the rest was read as UTF-8."));
    EXPECT_EQ(values(*w, 1).first(), QString::fromUtf8("Müller"));
    EXPECT_EQ(values(*w, 2).first(), "Smith" + QString(QChar(0xFFFD)));
    answerReplaceDamaged();
    w->actions().FileSave_Action();
    const QByteArray saved = read("People.zd");
    EXPECT_TRUE(saved.isValidUtf8());
    EXPECT_TRUE(saved.contains("M\xC3\xBCller\t1.2.1990"));
}

// A document cut short inside its records opens with what came before the cut, and says so.
TEST_F(StorageCommands, ACutShortDocumentSaysHowManyRecordsWereRead) {
    const QByteArray whole = handWritten06();
    write("Cut.zd", whole.left(whole.indexOf("Lee") + 2));
    Window w = open("Cut.zd");
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(w->base()->record.count(), 2);
    EXPECT_EQ(ui.messages, QStringList({"The file Cut.zd ends inside a record; it may have been "
                                        "cut short. 2 records were read."}));
}

// Text converted as UTF-8 that has bytes that are not: they are counted and the
// other encoding is suggested. A quote never closed: the records are kept and
// the line of the quote is named.
TEST_F(StorageCommands, ConvertedTextSaysWhatItCouldNotReadAsWritten) {
    write("bad.csv", "Name,City\nM\xFCller,K\xF6ln\n");
    chooseText("bad.csv");
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(ui.messages, QStringList({QString::fromUtf8(
                               "In the file bad.csv, 2 bytes are not UTF-8 and were "
                               "replaced with \u201C\uFFFD\u201D.\rIf letters look "
                               "wrong, convert the file again and choose MacRoman.")}));
    ASSERT_EQ(w->base()->record.count(), 2);

    ui.messages.clear();
    write("quote.csv", "a,b\r\n\"c\",d\r\ne,\"f\ng\nh,i\n");
    chooseText("quote.csv");
    Window q = window(2);
    ASSERT_TRUE(q->OK());
    ASSERT_EQ(q->base()->record.count(), 3);
    EXPECT_EQ(values(*q, 3), QStringList({"e", "f\ng\nh,i"}));
    // How many values the open quote made hold line breaks shows how far it ran.
    EXPECT_EQ(ui.messages,
              QStringList({"In the file quote.csv, 1 value holds line breaks (a quoted value over "
                           "several lines).",
                           "In the file quote.csv, the double quote in line 3 is never "
                           "closed: everything after it was read into one value."}));

    // A byte-order mark that begins a value stays; one that begins the file goes.
    ui.messages.clear();
    write("bom.csv", "\xEF\xBB\xBFName,\xEF\xBB\xBF"
                     "City\n");
    chooseText("bom.csv");
    Window bom = window(2);
    ASSERT_TRUE(bom->OK());
    EXPECT_EQ(values(*bom, 1), QStringList({"Name", QString(QChar(0xFEFF)) + "City"}));
    EXPECT_TRUE(ui.messages.isEmpty());

    // NULs, which no value can hold, are dropped and counted in one message.
    ui.messages.clear();
    write("nul.csv", QByteArray("a\0,b\n\0c,\"d\0\"\n", 13));
    chooseText("nul.csv");
    Window nul = window(2);
    ASSERT_TRUE(nul->OK());
    EXPECT_EQ(values(*nul, 1), QStringList({"a", "b"}));
    EXPECT_EQ(values(*nul, 2), QStringList({"c", "d"}));
    EXPECT_EQ(ui.messages, QStringList({"In the file nul.csv, 3 NUL characters (character code "
                                        "0) were dropped; no value can hold one."}));

    // Quotes that all close say only how many values hold line breaks, also
    // with one that is the file's last character; quotes inside a value say nothing.
    ui.messages.clear();
    write("fine.csv", "\"a\nb\",c\n\"d\"");
    chooseText("fine.csv");
    Window fine = window(2);
    ASSERT_TRUE(fine->OK());
    EXPECT_EQ(ui.messages, QStringList({"In the file fine.csv, 1 value holds line breaks (a "
                                        "quoted value over several lines)."}));
    EXPECT_EQ(values(*fine, 2), QStringList({"d", ""}));
    ui.messages.clear();
    write("inch.csv", "12\" pizza,\"x\"\nSee \"claims\" above,y\"");
    chooseText("inch.csv");
    Window inch = window(2);
    ASSERT_TRUE(inch->OK());
    EXPECT_TRUE(ui.messages.isEmpty());
    ASSERT_EQ(inch->base()->record.count(), 2);
    EXPECT_EQ(values(*inch, 1), QStringList({"12\" pizza", "x"}));
    EXPECT_EQ(values(*inch, 2), QStringList({"See \"claims\" above", "y\""}));

    // A Tab and CR LF inside quotes, which no value holds as they are, are
    // changed and counted, one message each.
    ui.messages.clear();
    write("tabs.csv", "\"a\tb\tc\",d\r\n\"e\r\nf\r\ng\",\"h\ti\"\r\nj,k\r\nl,m\r\n");
    chooseText("tabs.csv");
    Window tabs = window(2);
    ASSERT_TRUE(tabs->OK());
    EXPECT_EQ(values(*tabs, 1), QStringList({"a  b  c", "d"}));
    EXPECT_EQ(values(*tabs, 2), QStringList({"e\nf\ng", "h  i"}));
    EXPECT_EQ(ui.messages,
              QStringList({"In the file tabs.csv, 3 Tabs inside values became two blanks each; "
                           "no value can hold a Tab.",
                           "In the file tabs.csv, 2 line breaks inside quoted values were CR LF "
                           "or CR and became LF; values hold line breaks as LF.",
                           "In the file tabs.csv, 1 value holds line breaks (a quoted value over "
                           "several lines)."}));
}

// Files that cannot be read, opened or converted: the message names the file
// and gives the system's reason.
TEST_F(StorageCommands, UnreadableFilesSayWhichAndWhy) {
    QDir(dir.path()).mkdir("Folder.zd");
    struct Case {
        QString name, reason;
    } cases[] = {
        {"missing.zd", "No such file or directory"},
        {"Folder.zd", "It is a folder."},
    };
    for (const Case& c : cases) {
        for (qint64 mode : {1, 2}) {
            SCOPED_TRACE(c.name.toStdString() + " mode " + std::to_string(mode));
            ui.messages.clear();
            ui.openAnswers.push_back(path(c.name));
            Window w = window(mode);
            EXPECT_FALSE(w->OK());
            EXPECT_EQ(ui.messages, QStringList({"The file " + path(c.name) +
                                                " could not be read: " + c.reason}));
        }
    }
}

// What is no file to read: a FIFO (opening it would wait for a writer), a link
// to a device that never ends, a huge file of zeros. Open, Convert (before its
// encoding question) and a path from the command line refuse each at once and
// name it; nothing is read from the FIFO or the device.
TEST_F(StorageCommands, NoFileToReadIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.zd")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.zd")));
    {
        QFile zeros(path("zeros.zd"));
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
        ASSERT_TRUE(zeros.resize(qint64(2) << 30)); // sparse: no disk is used
    }
    const QString notRegular = " is not a regular file.";
    struct Case {
        QString name, message;
    } cases[] = {
        {"pipe.zd", "The file " + path("pipe.zd") + notRegular},
        {"zero.zd", "The file " + path("zero.zd") + notRegular},
        {"zeros.zd", "The file zeros.zd is not a ZelvoData file or it is from a newer version. "
                     "Try using File->Convert to open it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui.messages.clear();
        EXPECT_FALSE(open(c.name)->OK());
        EXPECT_EQ(ui.messages, QStringList{c.message});

        ui.messages.clear();
        Window fromCommandLine(new w_Base);
        fromCommandLine->init(3, path(c.name));
        EXPECT_FALSE(fromCommandLine->OK());
        EXPECT_EQ(ui.messages, QStringList{c.message});
    }
    for (const QString name : {"pipe.zd", "zero.zd"}) {
        ui.messages.clear();
        ui.openAnswers.push_back(path(name));
        Window w = window(2); // no encoding answer queued: the question must not come
        EXPECT_FALSE(w->OK());
        EXPECT_EQ(ui.messages, QStringList{"The file " + path(name) + notRegular});
    }
}

TEST_F(StorageCommands, ConvertCancelledAtEitherQuestionMakesNothing) {
    write("in.csv", "a,b\n");
    // Escape or the close box at the encoding question come back as Cancel.
    chooseText("in.csv", DialogButton::Cancel);
    Window w = window(2);
    EXPECT_FALSE(w->OK());
    EXPECT_TRUE(w->document().filePath().isEmpty());
    EXPECT_EQ(w->base()->record.count(), 0);

    ui.mods.alt = true;
    chooseText("in.csv");
    ui.modalScripts.push_back([](QWidget* d) { d->close(); });
    Window v = window(2);
    EXPECT_FALSE(v->OK());
    EXPECT_EQ(v->base()->record.count(), 0);
    EXPECT_EQ(ui.modalShown, QStringList({"w_convert"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(StorageCommands, AltLetsTheUserChooseTheDelimiter) {
    write("in.csv", "a|b,c\n");
    ui.mods.alt = true;
    chooseText("in.csv");
    QString preset;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        preset = c->e_fd()->text();
        c->e_fd()->setText("34"); // the quote cannot separate values: asked again
        c->bOK()->click();
    });
    ui.modalScripts.push_back([](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        c->e_fd()->setText("124");
        c->bOK()->click();
    });
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(preset, "44");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].endsWith("Line breaks and the double quote cannot be used."));
    ASSERT_EQ(w->base()->record.count(), 1);
    EXPECT_EQ(values(*w, 1), QStringList({"a", "b,c"}));
}

// "Options…" in the encoding question shows the options where they can be
// seen; the encoding is asked again afterwards, and a Cancel there keeps
// what was chosen before.
TEST_F(StorageCommands, OptionsInTheEncodingQuestionChooseWhatQuotesMean) {
    write("list.tsv", "a\t5\" disk\nb\t\"x\"\n");
    ui.openAnswers.push_back(path("list.tsv"));
    for (const DialogButton b : {DialogButton::Other, DialogButton::Other, DialogButton::Action})
        ui.dialogAnswers.push_back(b);
    QString preset;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        preset = c->e_fd()->text();
        c->p_quotes()->setCurrentIndex(1);
        c->bOK()->click();
    });
    int shownAgain = -1;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        shownAgain = c->p_quotes()->currentIndex();
        c->p_quotes()->setCurrentIndex(0);
        c->b_cancel()->click();
    });
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(preset, "9");
    EXPECT_EQ(shownAgain, 1);
    EXPECT_EQ(ui.dialogs.size(), 3);
    EXPECT_EQ(ui.modalShown, QStringList({"w_convert", "w_convert"})) << "not again after UTF8";
    ASSERT_EQ(w->base()->record.count(), 2);
    EXPECT_EQ(values(*w, 1), QStringList({"a", "5\" disk"}));
    EXPECT_EQ(values(*w, 2), QStringList({"b", "\"x\""}));
    EXPECT_TRUE(ui.messages.isEmpty());

    // Without the options quotes are read as in CSV.
    chooseText("list.tsv");
    Window plain = window(2);
    ASSERT_EQ(plain->base()->record.count(), 2);
    EXPECT_EQ(values(*plain, 2), QStringList({"b", "x"}));
}

// Convert and Import guess as --convert does: "Options…" proposes the
// semicolon of a European spreadsheet's decimal commas, and Import adds the
// values of a tab-separated text that hold commas whole.
TEST_F(StorageCommands, ConvertAndImportGuessTheDelimiterFromWholeLines) {
    write("prices.csv", "Artikel;Preis\r\nBrot, hell;2,50\r\nMilch;1,19\r\n");
    ui.openAnswers.push_back(path("prices.csv"));
    for (const DialogButton b : {DialogButton::Other, DialogButton::Action})
        ui.dialogAnswers.push_back(b);
    QString preset;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        preset = c->e_fd()->text();
        c->bOK()->click();
    });
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(preset, "59");
    ASSERT_EQ(w->base()->record.count(), 3);
    EXPECT_EQ(values(*w, 2), QStringList({"Brot, hell", "2,50"}));

    write("more.tsv", "Name\tAddress\nAnn\t12 Main St, Springfield, IL, USA\n"
                      "Bob\t5 Elm Rd, Salem, OR, USA\n");
    chooseText("more.tsv");
    w->actions().FileImport_Action();
    EXPECT_EQ(fieldNames(*w), QStringList({"field 1", "field 2"}));
    ASSERT_EQ(w->base()->record.count(), 6);
    EXPECT_EQ(values(*w, 5), QStringList({"Ann", "12 Main St, Springfield, IL, USA"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

namespace {

// The desktop's own dialogs, with the file chooser answered by the test.
class ChosenFileUi : public platform::Ui {
public:
    explicit ChosenFileUi(QString file) : file_(std::move(file)) {}
    QString openFile(const QString&, const QString&) override { return file_; }
    void msgBox(const QString& text) override { qt_.msgBox(text); }
    void beep() override { qt_.beep(); }
    DialogButton messageDialog(const platform::MessageDialogInfo& info) override {
        return qt_.messageDialog(info);
    }
    QString saveFile(const QString& title, const QString& name, const QString& filter) override {
        return qt_.saveFile(title, name, filter);
    }
    void runModal(QWidget* dialog) override { qt_.runModal(dialog); }
    bool openUrl(const QString& url) override { return qt_.openUrl(url); }
    platform::Modifiers modifiers() override { return qt_.modifiers(); }
    QDateTime now() override { return qt_.now(); }
    qint64 ticks() override { return qt_.ticks(); }
    QStringList fontFamilies() override { return qt_.fontFamilies(); }
    QString generalFontFamily() override { return qt_.generalFontFamily(); }
    bool pageSetupDialog(platform::PrinterSetup& s) override { return qt_.pageSetupDialog(s); }
    bool printDialog(platform::PrinterSetup& s) override { return qt_.printDialog(s); }
    std::unique_ptr<platform::Progress> progress(const QString& title,
                                                 const QString& cancel) override {
        return qt_.progress(title, cancel);
    }

private:
    platform::QtUi qt_;
    QString file_;
};

} // namespace

// From the keyboard alone, with the desktop's own encoding question: Alt+O
// there opens the options, Alt+Q and Down choose that quotes mean nothing,
// Return confirms them, and Return in the question asked again takes UTF8.
TEST_F(StorageCommands, TheOptionsAreReachableFromTheKeyboard) {
    write("list.tsv", "a\t5\" disk\nb\t\"x\"\n");
    ChosenFileUi desktop(path("list.tsv"));
    platform::Ui* const scripted = platform::setUi(&desktop);
    QStringList seen;
    int tries = 0;
    // Each dialog is answered once: a button pressed with Alt shows itself
    // pressed for a moment before its dialog closes.
    QPointer<QWidget> answered;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (++tries > 500) return qobject_cast<QDialog*>(modal)->done(0); // never hang
        if (!modal->isActiveWindow() || modal == answered) return;
        answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (seen.contains("options")) {
                seen << "encoding again";
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                seen << "encoding";
                QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
            }
        } else if (auto* options = qobject_cast<w_convert*>(modal)) {
            seen << "options";
            QTest::keyClick(options, Qt::Key_Q, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), options->p_quotes());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    timer.start();
    Window w = window(2);
    timer.stop();
    platform::setUi(scripted);
    EXPECT_EQ(seen, QStringList({"encoding", "options", "encoding again"}));
    ASSERT_TRUE(w->OK());
    ASSERT_EQ(w->base()->record.count(), 2);
    EXPECT_EQ(values(*w, 2), QStringList({"b", "\"x\""}));
}

TEST_F(StorageCommands, ConvertedValuesReadBackTheSameAfterSaving) {
    QByteArray bytes = "\"a";
    bytes += '\0';
    bytes += "b\",\"c";
    bytes += '\1';
    bytes += "\td\"\n";
    write("odd.csv", bytes);
    chooseText("odd.csv");
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    ASSERT_EQ(w->base()->record.count(), 1);
    for (const QString& v : w->base()->record[1]->values()) {
        EXPECT_FALSE(v.contains(QChar(0)));
        EXPECT_FALSE(v.contains(QChar(1)));
        EXPECT_FALSE(v.contains(QChar(9)));
    }
    ui.saveAnswers.push_back(path("odd.zd"));
    ASSERT_TRUE(w->fSave());
    EXPECT_EQ(w->base()->dbname, "odd.zd");
    answerQuestion(true); // the converted window is named odd.zd now
    Window again = open("odd.zd");
    ASSERT_EQ(again->base()->record.count(), 1);
    EXPECT_EQ(values(*again, 1), values(*w, 1));
    EXPECT_EQ(fieldNames(*again), fieldNames(*w));
}

TEST_F(StorageCommands, ImportAppendsAndDetachesTheWindowFromItsFile) {
    write("People.zd", handWritten06());
    Window w = open("People.zd");
    w->base()->record[1]->doselect();
    write("more.csv", storage::encodeMacRoman(QString::fromUtf8("Ann;x;y;z;w\nÖz;1;2\n")));
    chooseText("more.csv", DialogButton::Alternate); // Mac Roman
    w->actions().FileImport_Action();
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().filePath().isEmpty());
    EXPECT_EQ(w->base()->dbname, "People.zd");
    EXPECT_EQ(w->windowTitle(), "People.zd");
    EXPECT_EQ(w->document().layouts().count(), 2);
    EXPECT_TRUE(w->base()->record[1]->sel());
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "Born", "field 3", "field 4", "field 5"}));
    ASSERT_EQ(w->base()->record.count(), 5);
    EXPECT_EQ(values(*w, 1).last(), "");
    EXPECT_EQ(values(*w, 4), QStringList({"Ann", "x", "y", "z", "w"}));
    EXPECT_EQ(values(*w, 5), QStringList({QString::fromUtf8("Öz"), "1", "2", "", ""}));
    EXPECT_EQ(w->base()->sel.count(), 5);
    EXPECT_EQ(w->base()->sel[5], 5);

    // The next Save asks where and writes the file of the name typed there.
    QDir(dir.path()).mkdir("elsewhere");
    ui.saveAnswers.push_back(dir.filePath("elsewhere/any"));
    w->actions().FileSave_Action();
    EXPECT_EQ(w->document().filePath(), dir.filePath("elsewhere/any.zd"));
    EXPECT_EQ(w->base()->dbname, "any.zd");
    EXPECT_TRUE(read("People.zd") == handWritten06());
}

TEST_F(StorageCommands, ImportIsOneStepThatUndoTakesBackToTheSavedFile) {
    write("People.zd", handWritten06());
    Window w = open("People.zd");
    // The file as this window writes it.
    answerReplaceDamaged();
    w->actions().FileSave_Action();
    const QByteArray original = read("People.zd");
    const QStringList namesBefore = fieldNames(*w);
    write("more.csv", "Ann,x,y,z,w\nBo,1,2\n");
    chooseText("more.csv");
    w->actions().FileImport_Action();
    ASSERT_EQ(w->base()->record.count(), 5);
    EXPECT_EQ(w->document().undoStack().undoText(), "Import");

    w->document().undoStack().undo();
    EXPECT_EQ(fieldNames(*w), namesBefore);
    EXPECT_EQ(w->base()->record.count(), 3);
    EXPECT_EQ(w->base()->sel.count(), 3);
    EXPECT_FALSE(w->document().isModified());
    // The document is its file's again: Save writes there, without asking.
    EXPECT_EQ(w->document().filePath(), path("People.zd"));
    w->actions().FileSave_Action();
    EXPECT_TRUE(ui.saveTitles.isEmpty());
    EXPECT_TRUE(read("People.zd") == original);

    w->document().undoStack().redo();
    EXPECT_EQ(w->base()->record.count(), 5);
    EXPECT_EQ(fieldNames(*w).size(), 5);
    EXPECT_TRUE(w->document().filePath().isEmpty());
}

// Exported as CSV with the field names, then converted with Alt held and the
// first line taken as names: the same fields and records in a new window.
TEST_F(StorageCommands, CsvExportConvertsBackWithTheFirstLineAsNames) {
    Window w = smallDatabase();
    w->base()->fieldName[2] = QString::fromUtf8("Note, Zoë");
    w->base()->makeRecord(QStringLiteral("\tsaid \"hi\""), QStringLiteral("\t"));
    answerExport(3, false, true);
    ui.saveAnswers.push_back(path("Shop.csv"));
    w->actions().FileExport_Action();

    ui.mods.alt = true;
    chooseText("Shop.csv");
    QString preset;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        preset = c->e_fd()->text();
        EXPECT_FALSE(c->cb_header()->isChecked()) << "off by default";
        c->cb_header()->setChecked(true);
        c->bOK()->click();
    });
    Window back = window(2);
    ASSERT_TRUE(back->OK());
    EXPECT_EQ(preset, "44");
    EXPECT_EQ(fieldNames(*back), fieldNames(*w));
    ASSERT_EQ(back->base()->record.count(), 4);
    for (qint64 i = 1; i <= 4; ++i) {
        // A CR inside a value comes back as the LF a converted line break is.
        QStringList expected = values(*w, i);
        for (QString& v : expected)
            v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        EXPECT_EQ(values(*back, i), expected) << i;
    }
    // ... and the user is told.
    EXPECT_EQ(ui.messages, QStringList({"In the file Shop.csv, 2 line breaks inside quoted values "
                                        "were CR LF or CR and became LF; values hold line breaks "
                                        "as LF.",
                                        "In the file Shop.csv, 2 values hold line breaks (quoted "
                                        "values over several lines)."}));
}

// Once confirmed on, the choice shows itself at every conversion, Alt or not,
// until it is switched off again.
TEST_F(StorageCommands, TheFirstLineChoiceIsRememberedAndNeverActsUnseen) {
    write("in.csv", "Name,City\nAnn,Rome\n");
    chooseText("in.csv");
    Window plain = window(2);
    EXPECT_TRUE(ui.modalShown.isEmpty()) << "no dialog without Alt while it is off";
    EXPECT_EQ(fieldNames(*plain), QStringList({"field 1", "field 2"}));

    ui.mods.alt = true;
    chooseText("in.csv");
    ui.modalScripts.push_back([](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        c->cb_header()->setChecked(true);
        c->bOK()->click();
    });
    Window named = window(2);
    EXPECT_EQ(fieldNames(*named), QStringList({"Name", "City"}));

    ui.mods.alt = false;
    chooseText("in.csv");
    bool shownTicked = false;
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        shownTicked = c->cb_header()->isChecked();
        c->cb_header()->setChecked(false);
        c->bOK()->click();
    });
    Window again = window(2);
    EXPECT_TRUE(shownTicked);
    EXPECT_EQ(fieldNames(*again), QStringList({"field 1", "field 2"}));
    EXPECT_EQ(again->base()->record.count(), 2);

    chooseText("in.csv");
    Window off = window(2);
    EXPECT_EQ(ui.modalShown.size(), 2) << "off again: no dialog";
}

// Imported with the option, the first line is a heading, not a record: the
// database keeps its names, and the fields the text adds take the heading's.
TEST_F(StorageCommands, ImportWithTheFirstLineAsNamesSkipsIt) {
    write("People.zd", handWritten06());
    Window w = open("People.zd");
    // The document has the fields Name, Born and field 3.
    write("more.csv", "name,born,extra,Zip,Name\nAnn,1.2.1990,,0150,x\n");
    ui.mods.alt = true;
    chooseText("more.csv");
    ui.modalScripts.push_back([](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        c->cb_header()->setChecked(true);
        c->bOK()->click();
    });
    w->actions().FileImport_Action();
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "Born", "field 3", "Zip", "Name 2"}));
    ASSERT_EQ(w->base()->record.count(), 4);
    EXPECT_EQ(values(*w, 4), QStringList({"Ann", "1.2.1990", "", "0150", "x"}));
}

// In a comma file a Tab outside quotes belongs to its value, as spreadsheets
// read it: no value moves to the next field, on Convert and on Import, and a
// note counts the Tabs made blanks.
TEST_F(StorageCommands, ATabInACommaFileStaysInItsValue) {
    write("walk.csv", "Name,Note,Count\r\nBob,plain,3\r\nAnn,tab\there,4\r\nCid,\"q\tq\",5\r\n");
    chooseText("walk.csv");
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(fieldNames(*w), QStringList({"field 1", "field 2", "field 3"}));
    ASSERT_EQ(w->base()->record.count(), 4);
    EXPECT_EQ(values(*w, 2), QStringList({"Bob", "plain", "3"}));
    EXPECT_EQ(values(*w, 3), QStringList({"Ann", "tab  here", "4"}));
    EXPECT_EQ(values(*w, 4), QStringList({"Cid", "q  q", "5"}));
    EXPECT_EQ(ui.messages, QStringList({"In the file walk.csv, 2 Tabs inside values became two "
                                        "blanks each; no value can hold a Tab."}));

    ui.messages.clear();
    write("more.csv", "Dan;tab\there;6\n");
    chooseText("more.csv");
    w->actions().FileImport_Action();
    EXPECT_EQ(fieldNames(*w), QStringList({"field 1", "field 2", "field 3"}));
    ASSERT_EQ(w->base()->record.count(), 5);
    EXPECT_EQ(values(*w, 5), QStringList({"Dan", "tab  here", "6"}));
    EXPECT_EQ(ui.messages, QStringList({"In the file more.csv, 1 Tab inside a value became two "
                                        "blanks; no value can hold a Tab."}));
}

// With the first line as field names, records that hold more values than it
// names get fields "field N": one note says how many records and which fields,
// on Convert and on Import.
TEST_F(StorageCommands, RecordsLongerThanTheFirstLineOfNamesAreToldOf) {
    write("people.csv",
          "Name,Town,Age\nAnn,Rome,31\nBob,Oslo,40,extra\nCid,Lima,22,x,y\nDan,Kyiv,50,z\n");
    ui.mods.alt = true;
    chooseText("people.csv");
    ui.modalScripts.push_back([](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        c->cb_header()->setChecked(true);
        c->bOK()->click();
    });
    Window w = window(2);
    ASSERT_TRUE(w->OK());
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "Town", "Age", "field 4", "field 5"}));
    ASSERT_EQ(w->base()->record.count(), 4);
    EXPECT_EQ(values(*w, 3), QStringList({"Cid", "Lima", "22", "x", "y"}));
    EXPECT_EQ(ui.messages,
              QStringList({"In the file people.csv, 3 records hold more values than the first "
                           "line names; the fields \"field 4\" and \"field 5\" were added for "
                           "them."}));

    // The choice is remembered: the dialog shows it ticked and OK keeps it.
    ui.messages.clear();
    ui.mods.alt = false;
    write("more.csv", "Name,Town\nEve,Bonn,1,2,3,4,5,6\nFay,Rome\n");
    chooseText("more.csv");
    ui.modalScripts.push_back([](QWidget* d) {
        auto* c = qobject_cast<w_convert*>(d);
        EXPECT_TRUE(c->cb_header()->isChecked());
        c->bOK()->click();
    });
    w->actions().FileImport_Action();
    EXPECT_EQ(fieldNames(*w), QStringList({"Name", "Town", "Age", "field 4", "field 5", "field 6",
                                           "field 7", "field 8"}));
    ASSERT_EQ(w->base()->record.count(), 6);
    EXPECT_EQ(values(*w, 5), QStringList({"Eve", "Bonn", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(ui.messages,
              QStringList({"In the file more.csv, 1 record holds more values than the first line "
                           "names; the fields \"field 6\", \"field 7\" and \"field 8\" were added "
                           "for it."}));
}

TEST_F(StorageCommands, CancelledImportKeepsTheFileAndTheChangedFlag) {
    write("People.zd", handWritten06());
    write("more.csv", "a,b\n");
    Window w = open("People.zd");
    // Cancelled in the chooser, at the encoding question, and at the same-name question.
    ui.openAnswers.push_back("");
    w->actions().FileImport_Action();
    chooseText("more.csv", DialogButton::Cancel);
    w->actions().FileImport_Action();
    Window other = window(0);
    other->base()->dbname = "more.csv";
    ui.openAnswers.push_back(path("more.csv"));
    answerQuestion(false);
    w->actions().FileImport_Action();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(w->document().filePath(), path("People.zd"));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(w->OK());
    EXPECT_EQ(w->base()->record.count(), 3);
}

TEST_F(StorageCommands, TextThatWouldMakeAnAbsurdDatabaseIsRefused) {
    // A line of 8,000 Tabs and 8,000 short lines: 64 million values from 24 KB.
    write("bomb.txt", QByteArray(8000, '\t') + '\n' + QByteArray("a\n").repeated(8000));
    chooseText("bomb.txt");
    Window w = window(2);
    EXPECT_FALSE(w->OK());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith("This file would make a database of 8001 fields"));

    // Imported into an open document it leaves the window as it was.
    write("People.zd", handWritten06());
    Window doc = open("People.zd");
    ui.messages.clear(); // what opening said about the third value
    chooseText("bomb.txt");
    doc->actions().FileImport_Action();
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(doc->document().filePath(), path("People.zd"));
    EXPECT_FALSE(doc->document().isModified());
    EXPECT_EQ(doc->base()->fieldName.count(), 3);
    EXPECT_EQ(doc->base()->record.count(), 3);
}

TEST_F(StorageCommands, ExportWritesEachFormatWithAndWithoutTheOptions) {
    const QByteArray nul(1, '\0');
    struct Case {
        int format;
        bool selectionOnly;
        bool fieldNames;
        QString proposal;
        QByteArray expected; // the rows; for HTML the table rows only
    } cases[] = {
        {1, false, false, "Shop.txt", "Ann\ta<b> c\nBob\tx y\nCid\tz\n"},
        {1, false, true, "Shop.txt", "Name\tNote\nAnn\ta<b> c\nBob\tx y\nCid\tz\n"},
        {1, true, false, "Shop.txt", "Bob\tx y\nCid\tz\n"},
        {1, true, true, "Shop.txt", "Name\tNote\nBob\tx y\nCid\tz\n"},
        {2, false, false, "Shop.html",
         "<tr><td>Ann</td>\t<td>a&lt;b&gt;<br>c</td></tr>\n<tr><td>Bob</td>\t<td>x<br>y</td></tr>\n"
         "<tr><td>Cid</td>\t<td>z</td></tr>\n"},
        {2, true, true, "Shop.html",
         "<tr><td>Name</td>\t<td>Note</td></tr>\n<tr><td>Bob</td>\t<td>x<br>y</td></tr>\n"
         "<tr><td>Cid</td>\t<td>z</td></tr>\n"},
        {3, false, true, "Shop.csv", "Name,Note\r\nAnn,\"a<b>\rc\"\r\nBob,\"x\r\ny\"\r\nCid,z\r\n"},
        {3, true, false, "Shop.csv", "Bob,\"x\r\ny\"\r\nCid,z\r\n"},
        {0, false, false, "Shop.zd", "Ann\ta<b>\rc" + nul + "Bob\tx\r\ny" + nul + "Cid\tz" + nul},
        {0, true, true, "Shop.zd", "Name\tNote" + nul + "Bob\tx\r\ny" + nul + "Cid\tz" + nul},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Window w = smallDatabase();
        w->base()->dbname = "Shop.zd";
        w->base()->record[3]->doselect();
        w->base()->record[2]->doselect();
        // Record 1 hidden, the others shown in another order.
        w->base()->sel.clear();
        w->base()->sel.append(3);
        w->base()->sel.append(2);
        // Typed without an extension: a document export gets ".zd".
        const QString out = QString("out%1").arg(n++);
        answerExport(c.format, c.selectionOnly, c.fieldNames);
        ui.saveAnswers.push_back(path(out));
        w->actions().FileExport_Action();
        EXPECT_EQ(ui.saveDefaultNames.last(), c.proposal);
        const QByteArray got = read(c.format == 0 ? out + ".zd" : out);
        if (c.format == 2) {
            EXPECT_TRUE(got.startsWith("<!DOCTYPE HTML PUBLIC"));
            EXPECT_TRUE(got.contains("<TITLE>Shop.zd</TITLE>"));
            EXPECT_TRUE(got.endsWith("</TABLE>\n</BODY>\n</HTML>\n"));
            EXPECT_FALSE(got.contains('\r'));
            const qsizetype from = got.indexOf("<tr>");
            const qsizetype to = got.indexOf("</TABLE>");
            EXPECT_EQ(got.mid(from, to - from), c.expected);
        } else if (c.format == 0) {
            EXPECT_TRUE(got.startsWith("ZeDa0.6\r"));
            EXPECT_EQ(got.mid(got.indexOf('\1') + 1), c.expected);
        } else {
            EXPECT_EQ(got, c.expected);
        }
        EXPECT_EQ(w->base()->dbname, "Shop.zd");
        EXPECT_TRUE(w->document().filePath().isEmpty());
        if (c.selectionOnly) {
            ASSERT_EQ(w->base()->sel.count(), 2);
            EXPECT_EQ(w->base()->sel[1], 2);
            EXPECT_EQ(w->base()->CrGet(), 0);
        } else {
            ASSERT_EQ(w->base()->sel.count(), 2);
            EXPECT_EQ(w->base()->sel[1], 3);
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(StorageCommands, ExportProposesNamesFromTheDatabaseName) {
    struct Case {
        QString dbname;
        QStringList proposals;
    } cases[] = {
        {"Addresses.zd", {"Addresses.zd", "Addresses.txt", "Addresses.html", "Addresses.csv"}},
        {"Addresses", {"Addresses", "Addresses.txt", "Addresses.html", "Addresses.csv"}},
        {"LIST.ZD", {"LIST.ZD", "LIST.txt", "LIST.html", "LIST.csv"}},
        {".zd", {".zd", ".zd.txt", ".zd.html", ".zd.csv"}},
    };
    for (const auto& c : cases) {
        Window w = window(0);
        w->base()->dbname = c.dbname;
        for (int format = 0; format < 4; ++format) {
            answerExport(format, false, false);
            ui.saveAnswers.push_back("");
            w->actions().FileExport_Action();
            EXPECT_EQ(ui.saveDefaultNames.last(), c.proposals[format]);
        }
    }
}

TEST_F(StorageCommands, CancelledExportChangesNothing) {
    Window w = smallDatabase();
    w->base()->record[2]->doselect();
    answerExport(1, true, false, false);
    w->actions().FileExport_Action();
    EXPECT_TRUE(ui.saveTitles.isEmpty());
    answerExport(1, true, false);
    ui.saveAnswers.push_back("");
    w->actions().FileExport_Action();
    EXPECT_EQ(w->base()->sel.count(), 3);
    EXPECT_TRUE(w->document().isModified());
}

// An export is a copy: in no format, and by no path that the chooser returns,
// does it take the place of an open document's file, the window's own
// included. A document export named without an extension gets ".zd" first, so
// that name is the one refused. The window keeps its file, name, changed flag
// and shown set.
TEST_F(StorageCommands, ExportNeverReplacesAnOpenDocument) {
    const QByteArray ownBytes = handWritten06();
    const QByteArray otherBytes = ownBytes + "Other\t" + QByteArray(1, '\0');
    write("s.zd", ownBytes);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(path("s.zd"), path("link.zd")));
    const QString relative = QDir::current().relativeFilePath(path("s.zd"));
    ASSERT_TRUE(QDir::isRelativePath(relative));
    const struct {
        const char* what;
        QString typed;
        QString asDocument, asText; // where each format writes
        bool refusedAsDocument, refusedAsText;
    } targets[] = {
        {"own file", path("s.zd"), path("s.zd"), path("s.zd"), true, true},
        {"own file through a link", path("link.zd"), path("link.zd"), path("link.zd"), true, true},
        {"own file through ..", path("sub/../s.zd"), path("sub/../s.zd"), path("sub/../s.zd"), true,
         true},
        {"own file by a relative path", relative, relative, relative, true, true},
        {"own file without the extension", path("s"), path("s.zd"), path("s"), true, false},
        {"another open document", path("other.zd"), path("other.zd"), path("other.zd"), true, true},
        {"a new name", path("new.zd"), path("new.zd"), path("new.zd"), false, false},
        {"no extension", path("plain"), path("plain.zd"), path("plain"), false, false},
    };
    const auto bytesAt = [](const QString& file) -> std::optional<QByteArray> {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll();
    };
    // With record 2 (Smith) alone highlighted and exported.
    const QByteArray starts[] = {"ZeDa0.6\r", "Smith", "<!DOCTYPE", "Smith"};
    for (const auto& t : targets) {
        for (int format = 0; format < 4; ++format) {
            SCOPED_TRACE(std::string(t.what) + ", format " + std::to_string(format));
            for (const char* made : {"s", "new.zd", "plain", "plain.zd"})
                QFile::remove(path(made));
            write("s.zd", ownBytes);
            write("other.zd", otherBytes);
            Window own = open("s.zd");
            Window other = open("other.zd");
            ASSERT_EQ(own->base()->record.count(), 3);
            ui.messages.clear();
            own->document().setModifiedApart(format % 2 == 1);
            own->base()->record[2]->doselect();
            const bool changed = own->document().isModified();
            const QString dbname = own->base()->dbname, title = own->windowTitle();
            const QString lands = format == 0 ? t.asDocument : t.asText;
            const bool refused = format == 0 ? t.refusedAsDocument : t.refusedAsText;
            const std::optional<QByteArray> before = bytesAt(lands);

            answerExport(format, true, false);
            ui.saveAnswers.push_back(t.typed);
            own->actions().FileExport_Action();

            EXPECT_EQ(ui.saveFilters.last(), format == 0 ? "ZelvoData document (*.zd)" : "");
            if (refused) {
                EXPECT_EQ(ui.messages, QStringList{"The file " + QFileInfo(lands).fileName() +
                                                   " is an open ZelvoData document.\r"
                                                   "Please export under another name."});
                EXPECT_EQ(bytesAt(lands), before);
                EXPECT_EQ(own->base()->sel.count(), 3) << "refused before anything was narrowed";
            } else {
                EXPECT_EQ(ui.messages, QStringList());
                EXPECT_FALSE(before.has_value());
                const std::optional<QByteArray> after = bytesAt(lands);
                ASSERT_TRUE(after.has_value());
                EXPECT_TRUE(after->startsWith(starts[format])) << after->left(20).toStdString();
                EXPECT_EQ(own->base()->sel.count(), 1);
            }
            if (lands != t.typed) {
                EXPECT_FALSE(QFileInfo::exists(t.typed));
            }
            EXPECT_EQ(read("s.zd"), ownBytes);
            EXPECT_EQ(read("other.zd"), otherBytes);
            EXPECT_EQ(own->document().isModified(), changed);
            EXPECT_EQ(own->document().filePath(), path("s.zd"));
            EXPECT_EQ(own->base()->dbname, dbname);
            EXPECT_EQ(own->windowTitle(), title);
        }
    }
}

// The chooser opens in the document's folder. As a document file it proposes
// a copy under a name that no file there has. The text formats keep the
// database name with their extension, even where an earlier export has it:
// a new export of the same records usually replaces that one, and the chooser
// asks first.
TEST_F(StorageCommands, ExportProposesACopyInTheDocumentsFolder) {
    const struct {
        QString file;
        QStringList taken; // "name/" a folder, "name@" a link to nothing
        int format;
        QString proposal;
    } cases[] = {
        {"s.zd", {}, 0, "s copy.zd"},
        {"s.zd", {"s copy.zd"}, 0, "s copy 2.zd"},
        {"s.zd", {"s copy.zd", "s copy 2.zd/"}, 0, "s copy 3.zd"},
        {"s.zd", {"s copy.zd", "s copy 2.zd@"}, 0, "s copy 3.zd"},
        {"LIST.ZD", {}, 0, "LIST copy.ZD"},
        {"Inventory", {}, 0, "Inventory copy.zd"},
        {"s.zd", {}, 1, "s.txt"},
        {"s.zd", {"s.html"}, 2, "s.html"},
        {"s.zd", {}, 3, "s.csv"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposal.toStdString());
        const QString folder = QString("c%1/").arg(n++);
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        write(folder + c.file, handWritten06());
        for (const QString& name : c.taken) {
            if (name.endsWith('/'))
                ASSERT_TRUE(QDir(path(folder)).mkdir(name));
            else if (name.endsWith('@'))
                ASSERT_TRUE(QFile::link(path("nowhere"), path(folder + name.chopped(1))));
            else
                write(folder + name, "taken");
        }
        Window w = open(folder + c.file);
        answerExport(c.format, false, false);
        ui.saveAnswers.push_back("");
        w->actions().FileExport_Action();
        EXPECT_EQ(ui.saveDefaultNames.last(), path(folder + c.proposal));
    }
}

// Save and Save as never write into the file of another open document,
// whose window would go on as if its file were still its own; the
// document's own file is written, also while a second window has it open.
TEST_F(StorageCommands, SavesNeverReplaceAnotherOpenDocument) {
    const QByteArray ownBytes = handWritten06();
    const QByteArray otherBytes = ownBytes + "Other\t" + QByteArray(1, '\0');
    enum How { SaveAs, SaveRenamed };
    const struct {
        const char* what;
        How how;
        QString target; // typed in Save as, or the database's new name
        bool refused;
    } cases[] = {
        {"Save as another open document", SaveAs, "other.zd", true},
        {"Save as it, typed without the extension", SaveAs, "other", true},
        {"Save renamed as another open document", SaveRenamed, "other.zd", true},
        {"Save as its own file", SaveAs, "s.zd", false},
        {"Save as a new name", SaveAs, "new.zd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("new.zd"));
        write("s.zd", ownBytes);
        write("other.zd", otherBytes);
        Window own = open("s.zd");
        Window other = open("other.zd");
        own->base()->record[1]->setValue(1, "Changed");
        own->document().setModifiedApart(true);
        ui.messages.clear();
        if (c.how == SaveAs) {
            ui.saveAnswers.push_back(path(c.target));
            own->actions().FileSaveAs_Action();
        } else {
            own->document().setDatabaseName(c.target);
            answerReplaceDamaged();
            answerQuestion(true); // replace the file of that name
            own->actions().FileSave_Action();
        }
        EXPECT_EQ(read("other.zd"), otherBytes);
        if (c.refused) {
            EXPECT_EQ(ui.messages, QStringList{"The file other.zd is an open ZelvoData document.\r"
                                               "Please save under another name."});
            EXPECT_EQ(read("s.zd"), ownBytes);
            EXPECT_TRUE(own->document().isModified());
            EXPECT_EQ(own->document().filePath(), path("s.zd"));
        } else {
            EXPECT_EQ(ui.messages, QStringList());
            EXPECT_FALSE(own->document().isModified());
            EXPECT_TRUE(read(c.target).contains("Changed"));
        }
    }
}

TEST_F(StorageCommands, ExportFailureIsReported) {
    write("plain", "x");
    Window w = smallDatabase();
    answerExport(1, false, false);
    ui.saveAnswers.push_back(path("plain/out.txt"));
    w->actions().FileExport_Action();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("could not be written"));
}

TEST_F(StorageCommands, SelectionOnlyShowsTheHighlightedRecordsInStorageOrder) {
    Window w = window(0);
    for (int i = 1; i <= 10; ++i)
        w->base()->makeRecord(QString::number(i), "\t");
    for (int i : {2, 5, 9})
        w->base()->record[i]->doselect();
    w->base()->sel.clear();
    for (int i : {9, 1, 2, 3, 4})
        w->base()->sel.append(i); // 5 hidden, order sorted otherwise
    w->base()->CrSet(2);
    const bool changedBefore = w->document().isModified();
    w->actions().SelectionOnly();
    w->actions().SelectionOnly();
    ASSERT_EQ(w->base()->sel.count(), 3);
    EXPECT_EQ(w->base()->sel[1], 2);
    EXPECT_EQ(w->base()->sel[2], 5);
    EXPECT_EQ(w->base()->sel[3], 9);
    EXPECT_EQ(w->base()->CrGet(), 0);
    EXPECT_EQ(w->base()->zd_selected(), 3);
    EXPECT_EQ(w->document().isModified(), changedBefore);
}

// A failed write names the file with its folder and gives the cause: a folder
// that is missing or none, else the system's reason; the old file stays
// whole. A limit on file sizes stands in for a full disk: the write fails
// halfway through, as it would there.
TEST_F(StorageCommands, WriteFailuresNameTheFileAndTheSystemsReason) {
    write("plain", "x");
    QDir(dir.path()).mkdir("Taken.zd");
    write("Keep.zd", handWritten06());
    const QByteArray before = read("Keep.zd");
    struct Case {
        QString target;
        QString reason;
        qint64 sizeLimit = 0;
    } cases[] = {
        {path("missing/doc.zd"), "The folder " + path("missing") + " does not exist"},
        {path("Taken.zd"), "It is a folder"},
        {path("plain/doc.zd"), path("plain") + " is not a folder"},
        {path("Keep.zd"), "File too large", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ui.messages.clear();
        Window w = smallDatabase();
        for (int i = 0; i < 50; ++i)
            w->base()->makeRecord("more\tvalues", "\t");
        ui.saveAnswers.push_back(c.target);
        rlimit old{};
        void (*oldHandler)(int) = SIG_DFL;
        if (c.sizeLimit > 0) {
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = rlim_t(c.sizeLimit);
            oldHandler = signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
        }
        w->actions().FileSaveAs_Action();
        if (c.sizeLimit > 0) {
            setrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, oldHandler);
        }
        ASSERT_EQ(ui.messages.size(), 1);
        // A folder holds no earlier version of the file.
        EXPECT_EQ(ui.messages[0], "The file " + c.target + " could not be written: " + c.reason +
                                      "." +
                                      (QFileInfo(c.target).isDir()
                                           ? QString()
                                           : "\rAny earlier version of the file is unchanged."));
        EXPECT_TRUE(w->document().isModified());
        EXPECT_TRUE(w->document().filePath().isEmpty());
    }
    EXPECT_EQ(read("Keep.zd"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers
}

// Save as and Export follow the rule of every output: a FIFO or a device is
// written straight through and stays what it was, a write it refuses is
// reported with its cause, and a FIFO that nothing reads is refused at once
// rather than hanging the window. Save as into one keeps nothing that could be
// opened again, so the window keeps its own file, name and unsaved changes.
TEST_F(StorageCommands, SaveAsAndExportWriteThroughAFifoOrADevice) {
    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct stat st {};
    const bool devices = ::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode) &&
                         ::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
    const struct {
        const char* what;
        QString target;
        bool reader;
        QString message; // "" none
    } targets[] = {
        {"a FIFO with a reader", pipe, true, ""},
        {"a FIFO that nothing reads", pipe, false,
         "The file " + pipe + " could not be written: No program is reading from it."},
        {"a character device", "/dev/null", false, ""},
        {"a full device", "/dev/full", false,
         "The file /dev/full could not be written: No space left on device."},
    };
    const struct {
        const char* what;
        QByteArray start;
    } commands[] = {{"Save as", "ZeDa0.6\r"}, {"Export", "Name,Note\r\nAnn,"}};
    for (const auto& command : commands) {
        for (const auto& t : targets) {
            SCOPED_TRACE(std::string(command.what) + " into " + t.what);
            if (!devices && t.target.startsWith("/dev/")) continue;
            ui.messages.clear();
            Window w = smallDatabase();
            const QString name = w->base()->dbname;
            std::optional<testsupport::FifoReader> reader;
            if (t.reader) reader.emplace(t.target);
            ui.saveAnswers.push_back(t.target);
            if (QByteArray(command.what) == "Export") {
                answerExport(storage::ModeCsv, false, true);
                w->actions().FileExport_Action();
            } else {
                w->actions().FileSaveAs_Action();
            }
            EXPECT_EQ(ui.messages, t.message.isEmpty() ? QStringList() : QStringList{t.message});
            if (reader) {
                EXPECT_TRUE(reader->sawEnd());
                EXPECT_TRUE(reader->bytes().startsWith(command.start));
            }
            ASSERT_EQ(::stat(QFile::encodeName(t.target).constData(), &st), 0);
            EXPECT_EQ(S_ISFIFO(st.st_mode), t.target == pipe);
            EXPECT_EQ(S_ISCHR(st.st_mode), t.target != pipe);
            EXPECT_TRUE(w->document().filePath().isEmpty());
            EXPECT_TRUE(w->document().isModified());
            EXPECT_EQ(w->base()->dbname, name);
        }
    }
}
