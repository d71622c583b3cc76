#include "document/document.h"

#include "model/shownset.h"
#include "platform/core/outputfile.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

QString writeFailureMessage(const QString& path, const QString& reason) {
    using platform::OutputFile;
    const OutputFile::Kind kind = OutputFile::kindOf(path);
    // The whole path: the user may not know which folder a chooser was in.
    QString text = kind == OutputFile::Kind::StandardOutput
                       ? QStringLiteral("The standard output")
                       : QStringLiteral("The file ") +
                             QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    text = endedSentence(text + QStringLiteral(" could not be written: ") + reason);
    // Only a regular file is replaced whole or not at all; a pipe or device
    // has taken what was written before the failure.
    if (kind == OutputFile::Kind::File)
        text += QChar(13) + QStringLiteral("Any earlier version of the file is unchanged.");
    return text;
}

QString endedSentence(const QString& text) {
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) ||
        text.endsWith(QLatin1Char('?')))
        return text;
    return text + QLatin1Char('.');
}

Document::Document(QObject* parent) : QObject(parent), base_(std::make_shared<Zelvobase>()) {
    base_->init();
    connect(&undo_, &UndoStack::cleanChanged, this, [this] { updateModified(); });
}

Document::~Document() = default;

void Document::setBase(ZelvobaseRef base) {
    base_ = std::move(base);
    undo_.clear();
    notify(Everything);
}

void Document::setCurrentLayoutIndex(qint64 index, bool tell) {
    if (index == currentLayout_) return;
    currentLayout_ = index;
    if (tell) notify(CurrentLayout);
}

qint64 Document::buildStandardLayout(const OneList<qint64>& listWidths) {
    OneList<qint64> widths = listWidths;
    // Past the list's columns (fields added since it last showed) the default width.
    widths.append(0);
    const QString standard = QStringLiteral("Standard");
    qint64 found = shownset::lastNamed(layouts_, standard);
    const bool added = found < 1;
    if (added) {
        layouts_.append(std::make_shared<Layout>());
        found = layouts_.count();
    }
    Layout& l = *layouts_[found];
    l.initStandard(base_, widths);
    l.name = standard;
    if (added) setCurrentLayoutIndex(found);
    return found;
}

OneList<qint64> Document::storedColumnWidths() const {
    const QStringList parts = numbers_.columnWidths.split(QLatin1Char(','));
    OneList<qint64> widths;
    for (qint64 f = 1; f <= base_->fieldName.count(); ++f) {
        // No window: a share of the list's width is left at the default too.
        const int w = f <= parts.size() ? columnWidthFromText(parts[f - 1], -1) : -1;
        widths.append(w >= 0 ? w : kDefaultColumnWidth);
    }
    return widths;
}

int columnWidthFromText(QStringView part, int listWidth) {
    part = part.trimmed();
    bool ok = false;
    double w = -1;
    if (part.endsWith(u'%')) {
        const double share = part.chopped(1).trimmed().toDouble(&ok);
        if (ok && listWidth >= 0) w = share * listWidth / 100.0;
    } else {
        w = part.toInt(&ok);
    }
    return ok && w >= 0 && w <= 32000 ? int(w) : -1;
}

LayoutRef Document::currentLayout() const {
    return layouts_.inRange(currentLayout_) ? layouts_[currentLayout_] : LayoutRef();
}

void Document::setDatabaseName(const QString& name) {
    if (name == base_->dbname) return;
    base_->dbname = name;
    notify(DatabaseName);
}

void Document::setFilePath(const QString& path) {
    if (path == filePath_) return;
    filePath_ = path;
    emit filePathChanged(filePath_);
}

bool Document::fileChangedOnDisk() const {
    if (filePath_.isEmpty() || filePath_ != diskPath_ || !diskFile_.known) return false;
    const storage::FileIdentity now = storage::identityOf(filePath_);
    return now.known && now != diskFile_;
}

bool Document::fileDamagedWhenOpened() const {
    return openedDamaged_ && !filePath_.isEmpty() && filePath_ == diskPath_;
}

QString Document::folder() const {
    return diskPath_.isEmpty() ? QString() : QFileInfo(diskPath_).absolutePath();
}

Document::Outcome Document::open(const QString& path, bool macRoman,
                                 const storage::ProgressFn& progress) {
    auto fresh = std::make_shared<Zelvobase>();
    fresh->init();
    storage::ReadResult r = storage::readDocumentFile(path, fresh, macRoman, progress);
    Outcome out{r.ok, std::move(r.messages), r.canceled};
    if (!r.ok) return out;

    base_ = std::move(fresh);
    layouts_ = std::move(r.lay);
    // A group the file does not hold leaves what the document had.
    const storage::WindowNumbers& n = r.window;
    if (n.hasWindow) {
        numbers_.hasWindow = true;
        numbers_.window = n.window;
        currentLayout_ = n.currLay;
    }
    if (n.hasInput) {
        numbers_.hasInput = true;
        numbers_.input = n.input;
    }
    if (n.hasLayouter) {
        numbers_.hasLayouter = true;
        numbers_.layouter = n.layouter;
    }
    numbers_.columnWidths = n.columnWidths;
    undo_.clear();
    modifiedApart_ = false;
    diskPath_ = path;
    diskFile_ = r.identity;
    openedDamaged_ = r.damaged;
    setFilePath(path);
    updateModified();
    notify(Everything);
    return out;
}

bool Document::write(QIODevice& stream, qint64 mode, bool selectionOnly, bool fieldNameRow,
                     const storage::ProgressFn& progress) {
    if (selectionOnly) {
        shownset::selectionOnly(*base_);
        base_->CrSet(0);
        notify(ShownSet);
    }
    storage::WindowNumbers n = numbers_;
    n.currLay = currentLayout_;
    return storage::save(stream, *base_, layouts_, n, mode, selectionOnly, fieldNameRow, progress);
}

Document::Outcome Document::exportTo(const QString& path, qint64 mode, bool selectionOnly,
                                     bool fieldNameRow, const storage::ProgressFn& progress) {
    // An export stopped by the person gives back the shown set it narrowed.
    const OneList<qint64> shown = selectionOnly ? base_->sel : OneList<qint64>();
    const qint64 current = base_->CrGet();
    bool stopped = false;
    storage::ProgressFn watched;
    if (progress)
        watched = [&](qint64 done, qint64 total) {
            stopped = !progress(done, total);
            return !stopped;
        };
    // Our own write over the file as we last knew it is no other program's.
    const bool ownFile = diskFile_.known && storage::identityOf(path) == diskFile_;
    QString error;
    const bool written = storage::writeFileSafely(
        path, [&](QIODevice& s) { return write(s, mode, selectionOnly, fieldNameRow, watched); },
        &error);
    if (stopped) {
        if (selectionOnly) {
            base_->sel = shown;
            base_->CrSet(current);
            notify(ShownSet);
        }
        return {false, {}, true};
    }
    if (!written) return {false, {writeFailureMessage(path, error)}};
    // The replaced file is a new one (a new inode): remember that one.
    if (ownFile) diskFile_ = storage::identityOf(path);
    return {true, {}};
}

Document::Outcome Document::save(const QString& path, const storage::ProgressFn& progress) {
    Outcome out = exportTo(path, storage::ModeDocument, false, false, progress);
    if (!out.ok) return out;
    diskPath_ = path;
    diskFile_ = storage::identityOf(path);
    openedDamaged_ = false;
    setFilePath(path);
    modifiedApart_ = false;
    undo_.setClean();
    updateModified();
    return out;
}

bool Document::push(std::unique_ptr<UndoCommand> step) {
    const qint64 limit = historyLimit();
    if (step->memory() > limit) {
        platform::MessageDialogInfo info;
        info.icon = platform::MessageDialogInfo::Icon::Caution;
        info.message = QStringLiteral("This can't be undone. Go on?");
        info.actionCaption = QStringLiteral("Yes");
        info.cancelCaption = QStringLiteral("No");
        if (platform::ui().messageDialog(info) != platform::DialogButton::Action) return false;
        step->setRunsOnce(true);
        step->redo();
        step.reset();
        changedApart({});
        return true;
    }
    // A step that turns out to change nothing must not cost the history a
    // step: the limit, reckoned from the document as it is, applies only
    // once a step is kept.
    undo_.push(step.release(), limit);
    return true;
}

qint64 Document::recordMemory(const Record& r) {
    // Rather more than less: the record, the allocator's overhead, the value
    // ends at their widest and two bytes a character, whatever the record's form.
    qint64 chars = 0;
    for (qint64 i = 1; i <= r.count(); ++i)
        chars += r.value(i).size();
    return qint64(sizeof(Record)) + 32 + 4 * r.count() + 2 * chars;
}

namespace {

// Reading every value of a million records to weigh them would cost more than
// the step itself: a few hundred evenly spread stand for all.
constexpr qint64 kSamples = 256;

// The memory of `count` records, of which record(i) is the i-th (0-based).
template <class At> qint64 sampled(qint64 count, At&& record) {
    if (count <= 0) return 0;
    const qint64 samples = std::min(count, kSamples);
    qint64 sum = 0;
    for (qint64 i = 0; i < samples; ++i)
        if (const Record* r = record(i * count / samples)) sum += Document::recordMemory(*r);
    return sum * count / samples;
}

} // namespace

qint64 Document::recordsMemory(const Zelvobase& db, const QList<qint64>& numbers) {
    return sampled(numbers.size(), [&](qint64 i) {
        const qint64 n = numbers[i];
        return db.record.inRange(n) ? db.record[n].get() : nullptr;
    });
}

qint64 Document::approximateSize() const {
    const qint64 n = base_->record.count();
    const qint64 records = sampled(n, [&](qint64 i) { return base_->record[i + 1].get(); });
    return records + 8 * (n + base_->sel.count());
}

qint64 Document::historyLimit() const {
    return std::max(approximateSize() / 4, kMinimumHistoryLimit);
}

void Document::changedApart(Changes what) {
    modifiedApart_ = true;
    undo_.clear();
    updateModified();
    if (what) notify(what);
}

void Document::setModifiedApart(bool on) {
    modifiedApart_ = on;
    updateModified();
}

void Document::updateModified() {
    const bool now = isModified();
    if (now == lastModified_) return;
    lastModified_ = now;
    emit modifiedChanged(now);
}

void Document::notify(Changes what) {
    // What the filter found holds only for the values it looked at.
    if (what & (Records | Fields)) filterMemory_.clear();
    // Whatever changed the shown set or the highlight, the current record is
    // again one of the highlighted ones, or none. Steps that add, remove or
    // reorder records say so too; a change of values alone leaves them.
    if (what & ShownSet) shownset::settleCurrent(*base_, what.testFlag(NoHighlights));
    emit changed(what);
}
