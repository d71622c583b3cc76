// The document window's storage commands: creating, opening, converting,
// importing, saving and exporting documents. The reading and writing itself
// is the storage core's; these methods choose files, ask the user and move
// the outcome into the window.

#include "docwindow/w_base.h"

#include "docwindow/yesno.h"

#include "model/filetype.h"
#include "model/globals.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "platform/widgets/onscreen.h"
#include "storage/delimited.h"
#include "storage/document.h"
#include "storage/inputfile.h"
#include "storage/textcodec.h"
#include "storage/utf8scan.h"
#include "storage/w_convert.h"
#include "storage/w_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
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

// The whole path: the user may not know which folder a chooser was in.
void reportWriteFailure(const QString& path, const QString& error) {
    platform::ui().msgBox(QStringLiteral("The file ") +
                          QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                          QStringLiteral(" could not be written: ") + error + CR +
                          QStringLiteral("Any earlier version of the file is unchanged."));
}

// The work of w_Base::Save; false when the stream refused a write.
bool writeDocument(w_Base& w, QIODevice& stream, qint64 mode, bool selectionOnly,
                   bool fieldNameRow) {
    if (selectionOnly) w.SelectionOnly();
    storage::WindowNumbers n;
    const QRect g = w.contentGeometry();
    n.window = {g.top(), g.left(), g.width(), g.height()};
    n.currLay = w.currLay;
    n.input = {w.myInputTop, w.myInputLeft, w.myInputWidth, w.myInputHeight};
    n.layouter = {w.myLayouterTop, w.myLayouterLeft, w.myLayouterWidth, w.myLayouterHeight};
    n.LiBoWidths = w.columnWidthsText();
    return storage::save(stream, *w.base, w.lay, n, mode, selectionOnly, fieldNameRow);
}

// Writes the window's database to path in mode through a temporary file that
// replaces the old one only when everything was written.
bool writeFile(w_Base& w, const QString& path, qint64 mode, bool selectionOnly, bool fieldNameRow,
               QString* error) {
    return storage::writeFileSafely(
        path, [&](QIODevice& s) { return writeDocument(w, s, mode, selectionOnly, fieldNameRow); },
        error);
}

} // namespace

void w_Base::init(qint64 mode) {
    currXScroll = 0;
    currYScroll = 0;
    mouseSelected = false;
    base = std::make_shared<Zelvobase>();
    base->init();
    ClickTime = QDateTime::currentDateTime();
    OK = false;
    if (mode >= InitOpen && mode <= InitOpenFile) {
        load(mode);
    } else {
        file.clear();
        changed = true;
        OK = true;
    }
    if (!OK) return;
    if (base->fieldName.count() < 1) TabPanel1()->setCurrentIndex(SettingsPage);
    initPage();
}

void w_Base::load(qint64 mode) {
    auto& ui = platform::ui();
    if (mode == InitOpen)
        file = ui.openFile(QStringLiteral("Open"),
                           FileTypes::nameFilter(QStringLiteral("ZelvoDataType")));
    else if (mode == InitConvert)
        file = ui.openFile(QStringLiteral("Open text file"), QStringLiteral("All Files (*)"));
    if (file.isEmpty()) return;

    const QString name = QFileInfo(file).fileName();
    const auto windows = documentWindows();
    // Only another window can already hold the database: this one's own name
    // (still "Untitled.zd" while it loads) says nothing.
    const bool sameName = std::any_of(windows.begin(), windows.end(), [&](const w_Base* w) {
        return w != this && w->base && w->base->dbname.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (sameName && !Globals::Question(QStringLiteral("A database with the name ") + name +
                                       QStringLiteral(" is already open.") + CR +
                                       QStringLiteral("Open it anyway?")))
        file.clear();
    if (file.isEmpty()) return;

    if (mode == InitConvert) {
        OK = FileConvert();
        file.clear();
    } else {
        OK = FileOpen();
    }
}

bool w_Base::FileOpen() {
    auto& ui = platform::ui();
    // Option held while opening: the file is taken as Mac Roman.
    storage::ReadResult r = storage::readDocumentFile(file, base, ui.modifiers().alt);
    for (const QString& m : r.messages)
        ui.msgBox(m);
    if (!r.ok) {
        file.clear();
        return false;
    }
    const storage::WindowNumbers& n = r.window;
    if (n.hasWindow) {
        // A stored geometry may come from a larger screen: keep the window,
        // its bars included, reachable.
        const int bars = barsHeight();
        QRect want = platform::keepOnScreen(QRect(int(n.window.left), int(n.window.top),
                                                  int(n.window.width), int(n.window.height) + bars),
                                            centralWidget()->minimumSize() + QSize(0, bars), this);
        want.setHeight(want.height() - bars);
        setContentGeometry(want);
        currLay = n.currLay;
    }
    if (n.hasInput) {
        myInputTop = n.input.top;
        myInputLeft = n.input.left;
        myInputWidth = n.input.width;
        myInputHeight = n.input.height;
    }
    if (n.hasLayouter) {
        myLayouterTop = n.layouter.top;
        myLayouterLeft = n.layouter.left;
        myLayouterWidth = n.layouter.width;
        myLayouterHeight = n.layouter.height;
    }
    LiBoWidths = n.LiBoWidths;
    lay = r.lay;
    return true;
}

bool w_Base::FileConvert() {
    // The file is read a block at a time, once for the delimiter guess and once
    // for the records: neither its bytes nor its whole text are kept.
    auto unreadable = [this](const QString& reason) {
        platform::ui().msgBox(storage::readFailureMessage(file, reason));
        return false;
    };
    {
        // Anything but a regular file is refused before the encoding question.
        QFile f;
        if (const QString why = storage::openInputFile(file, f); !why.isEmpty()) {
            platform::ui().msgBox(why);
            return false;
        }
    }
    const QString cutOff = QStringLiteral("It could not be read to its end.");

    const storagecmd::TextEncoding encoding = storagecmd::askEncoding();
    if (encoding == storagecmd::TextEncoding::Cancel) return false;

    const std::optional<qint64> guess = storage::guessDelimiterOfFile(file);
    if (!guess) return unreadable(cutOff);
    storagecmd::Conversion conversion{*guess, storagecmd::firstLineNamesRemembered()};
    // A first line taken as field names is never a choice the user cannot see:
    // while it is on, the dialog shows it every time.
    if (platform::ui().modifiers().alt || conversion.firstLineNames) {
        const auto asked = storagecmd::askConversion(conversion);
        if (!asked) return false;
        conversion = *asked;
    }
    const storage::Encoding chosen = encoding == storagecmd::TextEncoding::MacRoman
                                         ? storage::Encoding::MacRoman
                                         : storage::Encoding::Utf8;
    const storage::DelimitedResult r = storage::convertDelimitedFile(
        *base, file, chosen, conversion.delimiter, conversion.firstLineNames);
    if (r.unreadable) return unreadable(cutOff);
    if (r.made < 0) {
        platform::ui().msgBox(storage::tooLargeMessage(r.size));
        return false;
    }
    // The records are kept; the user hears what became of what was not as written.
    const QString name = QFileInfo(file).fileName();
    if (r.invalidUtf8Bytes > 0)
        platform::ui().msgBox(storage::replacedInTextMessage(name, r.invalidUtf8Bytes));
    if (r.droppedNuls > 0) platform::ui().msgBox(storage::droppedNulsMessage(name, r.droppedNuls));
    if (r.openQuoteLine > 0)
        platform::ui().msgBox(QStringLiteral("In the file ") + name +
                              QStringLiteral(", the double quote in line ") +
                              QString::number(r.openQuoteLine) +
                              QStringLiteral(" is never closed: everything after it was read "
                                             "into one value."));
    return true;
}

bool w_Base::fSave() {
    const QString previousFile = file;
    QString picked;
    if (previousFile.isEmpty()) {
        picked = platform::ui().saveFile(QStringLiteral("Save"), base->dbname, QString());
        if (picked.isEmpty()) return false;
    }
    // A location just chosen keeps the name typed there (with the extension);
    // a document's own file follows its database name.
    const QString name =
        fileNameFor(picked.isEmpty() ? base->dbname : QFileInfo(picked).fileName());
    if (!usableFileName(name)) {
        platform::ui().msgBox(QStringLiteral("The database name ") + base->dbname +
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

    QString error;
    if (!writeFile(*this, target, storage::ModeDocument, false, false, &error)) {
        reportWriteFailure(target, error);
        return false;
    }
    // The document's own file written under its new name: the old name goes, as
    // a rename would have done. A file just picked in the chooser is never removed.
    if (!previousFile.isEmpty() && !samePath(current, target) && QFileInfo::exists(current))
        QFile::remove(current);

    file = target;
    base->dbname = name;
    setWindowTitle(name);
    setWindowFilePath(file);
    return true;
}

void w_Base::Save(QIODevice& stream, qint64 mode, bool selectionOnly, bool fieldNameRow) {
    writeDocument(*this, stream, mode, selectionOnly, fieldNameRow);
}

void w_Base::WriteRecord(QIODevice& stream, qint64 recordNumber, qint64 mode) {
    storage::writeRecord(stream, *base, recordNumber, mode);
}

void w_Base::SelectionOnly() {
    shownset::selectionOnly(*base);
    SetCr(0);
}

bool w_Base::FileSave_Action() {
    if (fSave()) changed = false;
    return false;
}

bool w_Base::FileSaveAs_Action() {
    const QString path =
        platform::ui().saveFile(QStringLiteral("Save as"), base->dbname, QString());
    if (path.isEmpty()) return false;
    const QString name = QFileInfo(path).fileName();
    if (!usableFileName(name)) {
        platform::ui().msgBox(QStringLiteral("Please choose a file name."));
        return false;
    }
    QString error;
    if (!writeFile(*this, path, storage::ModeDocument, false, false, &error)) {
        reportWriteFailure(path, error);
        return false;
    }
    base->dbname = name;
    setWindowTitle(name);
    file = path;
    setWindowFilePath(file);
    changed = false;
    return false;
}

bool w_Base::FileExport_Action() {
    w_export dlg(this);
    dlg.p_type()->setCurrentIndex(storage::ModeHtml);
    platform::ui().runModal(&dlg);
    if (!dlg.OK) return false;
    const qint64 mode = dlg.p_type()->currentIndex();
    const bool selectionOnly = dlg.cb_selonly()->isChecked();
    const bool fieldNames = dlg.cb_Headers()->isChecked();

    const QString& dbname = base->dbname;
    const QString stem =
        dbname.size() > 3 && dbname.endsWith(QLatin1String(".zd"), Qt::CaseInsensitive)
            ? dbname.chopped(3)
            : dbname;
    QString proposal = dbname;
    if (mode == storage::ModeTabText) proposal = stem + QStringLiteral(".txt");
    if (mode == storage::ModeHtml) proposal = stem + QStringLiteral(".html");
    if (mode == storage::ModeCsv) proposal = stem + QStringLiteral(".csv");

    const QString path = platform::ui().saveFile(QStringLiteral("Export"), proposal, QString());
    if (path.isEmpty()) return false;
    if (mode != storage::ModeDocument && isOpenDocument(path)) {
        platform::ui().msgBox(QStringLiteral("The file ") + QFileInfo(path).fileName() +
                              QStringLiteral(" is an open ZelvoData document.") + CR +
                              QStringLiteral("Please export under another name."));
        return false;
    }
    QString error;
    if (!writeFile(*this, path, mode, selectionOnly, fieldNames, &error))
        reportWriteFailure(path, error);
    if (selectionOnly) initPage();
    return false;
}

bool w_Base::FileImport_Action() {
    const QString ownFile = file;
    const bool wasOK = OK;
    OK = false;
    load(InitConvert);
    const bool imported = OK;
    OK = wasOK;
    if (imported) {
        // The file no longer holds what the window shows: the next save asks where.
        changed = true;
    } else {
        file = ownFile;
    }
    initPage();
    return false;
}
