// The document window's storage commands: creating, opening, converting,
// importing, saving and exporting documents. The reading and writing itself
// is the storage core's; these methods choose files, ask the user and move
// the outcome into the window.

#include "ui/docwindow/documentactions.h"

#include "document/document.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/w_base.h"

#include "commands/importcommand.h"
#include "ui/docwindow/yesno.h"

#include "model/filetype.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/longwork.h"
#include "platform/core/outputfile.h"
#include "platform/core/ui.h"
#include "platform/widgets/onscreen.h"
#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/inputfile.h"
#include "storage/textcodec.h"
#include "ui/storage/w_convert.h"
#include "ui/storage/w_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTabWidget>

#include <algorithm>

namespace {

const QChar CR(13);

// The file name a database name gives: the document extension added, and
// nothing that could lead out of the folder.
QString fileNameFor(const QString& dbname) {
    QString name = Globals::addZd(dbname);
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    name.remove(QChar(0));
    return name;
}

bool usableFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

QString documentFilter() {
    return FileTypes::nameFilter(QStringLiteral("ZelvoDataType"));
}

// The save chooser for a document file. While it offers documents, a name typed
// without an extension gets ".zd", so that Open lists the file; "All files"
// keeps the name as typed.
QString chooseDocumentFile(const QString& title, const QString& proposal) {
    return platform::ui().saveFile(title, proposal, documentFilter());
}

void report(const Document::Outcome& outcome) {
    for (const QString& m : outcome.messages)
        platform::ui().msgBox(m);
}

// Asked at Save when the document's file may hold what the document does not:
// another program wrote it meanwhile, or it was damaged when it was opened.
// The action (Return) is Save as…, which loses nothing; Replace is the
// alternate, Escape cancels.
platform::DialogButton askReplace(const QString& fileName, bool damaged) {
    platform::MessageDialogInfo info;
    info.icon = platform::MessageDialogInfo::Icon::Caution;
    info.message = QStringLiteral("The file ") + fileName +
                   (damaged ? QStringLiteral(" was damaged when you opened it; it may hold more "
                                             "than this document. Replace it with this document?")
                            : QStringLiteral(" was changed by another program after you opened "
                                             "it. Replace it with this document?"));
    info.actionCaption = QStringLiteral("Save as…");
    info.alternateCaption = QStringLiteral("Replace");
    info.cancelCaption = QStringLiteral("Cancel");
    return platform::ui().messageDialog(info);
}

} // namespace

void DocumentActions::init(qint64 mode, const QString& path) {
    layout_.resetScroll();
    ok_ = false;
    if (mode >= w_Base::InitOpen && mode <= w_Base::InitOpenFile) {
        load(mode, path);
    } else {
        auto fresh = std::make_shared<Zelvobase>();
        fresh->init();
        doc_.setFilePath(QString());
        doc_.setBase(fresh);
        // A new document has never been saved: closing it asks.
        doc_.setModifiedApart(true);
        ok_ = true;
    }
    if (!ok_) return;
    if (base()->fieldName.count() < 1) window_.TabPanel1()->setCurrentIndex(w_Base::SettingsPage);
}

QString DocumentActions::chooseFile(qint64 mode, const QString& given) {
    auto& ui = platform::ui();
    QString path = given;
    if (mode == w_Base::InitOpen)
        path = ui.openFile(QStringLiteral("Open"), documentFilter());
    else if (mode == w_Base::InitConvert)
        path = ui.openFile(QStringLiteral("Open text file"), QStringLiteral("All Files (*)"));
    if (path.isEmpty()) return path;

    const QString name = QFileInfo(path).fileName();
    const auto windows = documentWindows();
    // Only another window can already hold the database: this one's own name
    // (still "Untitled.zd" while it loads) says nothing.
    const bool sameName = std::any_of(windows.begin(), windows.end(), [&](const w_Base* w) {
        return w != &window_ && w->base()->dbname.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (sameName && !Globals::Question(QStringLiteral("A database with the name ") + name +
                                       QStringLiteral(" is already open.") + CR +
                                       QStringLiteral("Open it anyway?")))
        return QString();
    return path;
}

void DocumentActions::load(qint64 mode, const QString& given) {
    const QString path = chooseFile(mode, given);
    if (path.isEmpty()) return;
    if (mode != w_Base::InitConvert) {
        ok_ = FileOpen(path);
        return;
    }
    auto fresh = std::make_shared<Zelvobase>();
    fresh->init();
    ok_ = FileConvert(path, *fresh, QStringLiteral("Converting"));
    if (!ok_) return;
    doc_.setBase(fresh);
    // What the text made is held nowhere else until it is saved: closing asks,
    // as for a new document, and taking steps back does not end that. A text
    // that made nothing leaves nothing to lose.
    if (fresh->record.count() > 0 || fresh->fieldName.count() > 0) doc_.setModifiedApart(true);
}

bool DocumentActions::FileOpen(const QString& path) {
    auto& ui = platform::ui();
    // Option held while opening: the file is taken as Mac Roman.
    platform::LongWork work(QStringLiteral("Opening"), QFileInfo(path).fileName());
    const Document::Outcome r = doc_.open(path, ui.modifiers().alt, work.callback());
    report(r);
    if (!r.ok) return false;
    const storage::WindowNumbers& n = doc_.windowNumbers();
    if (n.hasWindow) {
        // A stored geometry may come from a larger screen: keep the window,
        // its bars included, reachable.
        const int bars = window_.barsHeight();
        QRect want = platform::keepOnScreen(QRect(int(n.window.left), int(n.window.top),
                                                  int(n.window.width), int(n.window.height) + bars),
                                            window_.centralWidget()->minimumSize() + QSize(0, bars),
                                            &window_);
        want.setHeight(want.height() - bars);
        window_.setContentGeometry(want);
    }
    return true;
}

bool DocumentActions::FileConvert(const QString& file, Zelvobase& into,
                                  const QString& progressTitle) {
    // The delimiter guess reads the file's first part, the conversion all of it,
    // a block at a time: neither its bytes nor its whole text are kept.
    auto refuse = [](const QString& why) {
        platform::ui().msgBox(why);
        return false;
    };
    // Anything but a regular file is refused before the encoding question.
    if (const QString why = storage::checkInputFile(file); !why.isEmpty()) return refuse(why);

    std::optional<storage::Encoding> guessedFor;
    storagecmd::Conversion conversion;
    bool optionsChosen = false;
    // The guess reads the file's first part as the conversion will, so it
    // follows the encoding as far as it is known; quotes are as in CSV until
    // the options say otherwise, and then the user has chosen the delimiter.
    const auto guess = [&](storage::Encoding reading) {
        if (optionsChosen || guessedFor == reading) return true;
        QString unread;
        const std::optional<qint64> guessed =
            storage::guessDelimiterOfFile(file, reading, storage::Quotes::Csv, &unread);
        if (!guessed) return refuse(unread);
        if (!guessedFor) conversion.firstLineNames = storagecmd::firstLineNamesRemembered();
        conversion.delimiter = *guessed;
        guessedFor = reading;
        return true;
    };
    storage::Encoding chosen = storage::Encoding::Utf8;
    // "Options…" shows the options and asks for the encoding again; Cancel
    // there leaves them as they were.
    for (;;) {
        const storagecmd::TextEncoding encoding = storagecmd::askEncoding();
        if (encoding == storagecmd::TextEncoding::Cancel) return false;
        chosen = encoding == storagecmd::TextEncoding::MacRoman ? storage::Encoding::MacRoman
                                                                : storage::Encoding::Utf8;
        if (!guess(chosen)) return false;
        if (encoding != storagecmd::TextEncoding::Options) break;
        if (const auto asked = storagecmd::askConversion(conversion)) {
            conversion = *asked;
            optionsChosen = true;
        }
    }
    // A first line taken as field names is never a choice the user cannot see:
    // while it is on, the dialog shows it every time.
    if (!optionsChosen && (platform::ui().modifiers().alt || conversion.firstLineNames)) {
        const auto asked = storagecmd::askConversion(conversion);
        if (!asked) return false;
        conversion = *asked;
    }
    platform::LongWork work(progressTitle, QFileInfo(file).fileName());
    const storage::DelimitedResult r = storage::convertDelimitedFile(
        into, file, chosen, conversion.delimiter, conversion.firstLineNames, work.callback(),
        conversion.quotes);
    if (r.canceled) return false;
    if (const QString why = storage::conversionFailureMessage(file, r); !why.isEmpty())
        return refuse(why);
    // The records are kept; the user hears what became of what was not as written.
    for (const QString& note : storage::conversionNotes(QFileInfo(file).fileName(), r))
        platform::ui().msgBox(note);
    return true;
}

bool DocumentActions::fSave() {
    const QString previousFile = doc_.filePath();
    const bool changed = doc_.fileChangedOnDisk();
    if (changed || doc_.fileDamagedWhenOpened()) {
        switch (askReplace(QFileInfo(previousFile).fileName(), !changed)) {
        case platform::DialogButton::Action:
            return saveAs();
        case platform::DialogButton::Alternate:
            break; // Replace
        case platform::DialogButton::Cancel:
        default: // any other end of the question never overwrites
            return false;
        }
    }
    QString picked;
    if (previousFile.isEmpty()) {
        picked = platform::ui().saveFile(QStringLiteral("Save"), saveProposal(base()->dbname),
                                         QString());
        if (picked.isEmpty()) return false;
    }
    // A location just chosen keeps the name typed there (with the extension);
    // a document's own file follows its database name.
    const QString name =
        fileNameFor(picked.isEmpty() ? base()->dbname : QFileInfo(picked).fileName());
    if (!usableFileName(name)) {
        platform::ui().msgBox(QStringLiteral("The database name ") + base()->dbname +
                              QStringLiteral(" cannot be used as a file name.") + CR +
                              QStringLiteral("Please change it on the Settings page."));
        return false;
    }
    // The document keeps its folder; its name always follows the database name.
    const QString current = previousFile.isEmpty() ? picked : previousFile;
    const QString target = QFileInfo(current).absoluteDir().filePath(name);

    // The chooser has already asked about the file it returned; any other
    // existing file of the new name belongs to someone else.
    if (!samePath(target, current) && QFileInfo::exists(target) &&
        !Globals::Question(QStringLiteral("A file with the name ") + name +
                           QStringLiteral(" already exists in this folder.") + CR +
                           QStringLiteral("Replace it?")))
        return false;

    if (!saveTo(target)) return false;
    // The document's own file written under its new name: the old name goes, as
    // a rename would have done. A file just picked in the chooser is never removed.
    if (!previousFile.isEmpty() && !samePath(current, target) && QFileInfo::exists(current))
        QFile::remove(current);

    doc_.setDatabaseName(name);
    return true;
}

bool DocumentActions::saveTo(const QString& path) {
    // Another document's file would be replaced behind its window's back; the
    // document's own file may be open in a second window, as the user chose.
    if (!samePath(path, doc_.filePath()) && refusedAsOpenDocument(path, QStringLiteral("save")))
        return false;
    storeWindowNumbers();
    platform::LongWork work(QStringLiteral("Saving"), QFileInfo(path).fileName());
    // A pipe or device takes the document's bytes but keeps nothing to open
    // again: the window keeps its own file, name and unsaved changes.
    if (platform::OutputFile::kindOf(path) == platform::OutputFile::Kind::Stream) {
        report(doc_.exportTo(path, storage::ModeDocument, false, false, work.callback()));
        return false;
    }
    const Document::Outcome r = doc_.save(path, work.callback());
    report(r);
    return r.ok;
}

void DocumentActions::SelectionOnly() {
    shownset::selectionOnly(*base());
    shownset::settleCurrent(*base());
}

bool DocumentActions::FileSave_Action() {
    fSave();
    return false;
}

bool DocumentActions::FileSaveAs_Action() {
    saveAs();
    return false;
}

bool DocumentActions::saveAs() {
    const QString path =
        chooseDocumentFile(QStringLiteral("Save as"), saveProposal(base()->dbname));
    if (path.isEmpty()) return false;
    const QString name = QFileInfo(path).fileName();
    if (!usableFileName(name)) {
        platform::ui().msgBox(QStringLiteral("Please choose a file name."));
        return false;
    }
    if (!saveTo(path)) return false;
    doc_.setDatabaseName(name);
    return true;
}

QString DocumentActions::saveProposal(const QString& name) const {
    // After Import the document has no file, but it still belongs in its folder,
    // not in the folder of the text imported.
    const QString folder = doc_.folder();
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString DocumentActions::exportProposal(qint64 mode) const {
    const QString& dbname = base()->dbname;
    const QString stem = Globals::withoutZd(dbname);
    if (mode == storage::ModeTabText) return saveProposal(stem + QStringLiteral(".txt"));
    if (mode == storage::ModeHtml) return saveProposal(stem + QStringLiteral(".html"));
    if (mode == storage::ModeCsv) return saveProposal(stem + QStringLiteral(".csv"));
    const QString folder = doc_.folder();
    if (folder.isEmpty()) return dbname;
    // A copy of the document: never the name of its own file, nor of any other
    // file there, so that accepting the proposal replaces nothing.
    const QString extension =
        stem.size() < dbname.size() ? dbname.mid(stem.size()) : QStringLiteral(".zd");
    for (int n = 1;; ++n) {
        const QString copy = n == 1 ? QStringLiteral(" copy") : QStringLiteral(" copy %1").arg(n);
        const QFileInfo f(QDir(folder).filePath(stem + copy + extension));
        if (!f.exists() && !f.isSymLink()) return f.filePath();
    }
}

bool DocumentActions::FileExport_Action() {
    w_export dlg(&window_);
    dlg.p_type()->setCurrentIndex(storage::ModeHtml);
    platform::ui().runModal(&dlg);
    if (!dlg.wasAccepted()) return false;
    const qint64 mode = dlg.p_type()->currentIndex();
    const bool selectionOnly = dlg.cb_selonly()->isChecked();
    const bool fieldNames = dlg.cb_Headers()->isChecked();

    const QString title = QStringLiteral("Export");
    const QString proposal = exportProposal(mode);
    const QString path = mode == storage::ModeDocument
                             ? chooseDocumentFile(title, proposal)
                             : platform::ui().saveFile(title, proposal, QString());
    if (path.isEmpty()) return false;
    // An export is a copy: it never takes the place of an open document, this
    // window's own included.
    if (refusedAsOpenDocument(path, QStringLiteral("export"))) return false;
    storeWindowNumbers();
    platform::LongWork work(QStringLiteral("Exporting"), QFileInfo(path).fileName());
    report(doc_.exportTo(path, mode, selectionOnly, fieldNames, work.callback()));
    return false;
}

bool DocumentActions::FileImport_Action() {
    const QString path = chooseFile(w_Base::InitConvert, QString());
    if (path.isEmpty()) return false;
    importcommand::importInto(
        doc_, [&](Zelvobase& db) { return FileConvert(path, db, QStringLiteral("Importing")); });
    return false;
}

bool DocumentActions::FileClose_Action() {
    window_.close();
    return false;
}

void DocumentActions::storeWindowNumbers() {
    const QRect g = window_.contentGeometry();
    doc_.setWindowGeometry({g.top(), g.left(), g.width(), g.height()});
    doc_.setColumnWidths(list_.columnWidthsText());
}

DocumentActions::DocumentActions(w_Base& window, Document& doc, RecordListPage& list,
                                 LayoutPage& layout)
    : QObject(&window), window_(window), doc_(doc), list_(list), layout_(layout) {}

const ZelvobaseRef& DocumentActions::base() const {
    return doc_.base();
}
