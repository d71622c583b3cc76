/*
 * Keeps a registry of file types, filled when a type is first converted to text, and turns a
 * type's extension list into Qt file-dialog filters and file-name tests. Initialize builds the
 * document type, adds it to pAllFileTypes and converts it once, so that registered and nameFilter
 * find it by name afterwards; before Initialize, both find nothing.
 */
#include "model/filetype.h"

namespace {

// A function-local static, so the list exists on its first use whatever the order of start-up.
QList<FileTypeRef>& registry() {
    static QList<FileTypeRef> types;
    return types;
}

// Splits on ';', trims each part, drops one leading point and skips empty parts: " .zd; ;txt"
// gives "zd" and "txt".
QStringList extensionsOf(const QString& extensions) {
    QStringList out;
    for (QString e : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
        if (!e.isEmpty()) out.append(e);
    }
    return out;
}

} // namespace

QString FileType::toString() {
    if (!registered_) {
        // Set before the copy below, so a copy starts as registered too and never adds itself a
        // second time.
        registered_ = true;
        // The registry holds the object itself where a module property owns it.
        FileTypeRef self;
        for (const FileTypeRef& t : FileTypes::pAllFileTypes)
            if (t.get() == this) self = t;
        if (!self) self = std::make_shared<FileType>(*this);
        registry().append(self);
    }
    return Name;
}

QString FileType::qtFilter() const {
    QStringList patterns;
    for (const QString& e : extensionsOf(Extensions)) patterns.append(QStringLiteral("*.") + e);
    const QString label = Name == QLatin1String("ZelvoDataType") ? QStringLiteral("ZelvoData document")
                                                                 : Name;
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString& fileName) const {
    for (const QString& e : extensionsOf(Extensions))
        if (fileName.endsWith(QLatin1Char('.') + e, Qt::CaseInsensitive)) return true;
    return false;
}

namespace FileTypes {

FileTypeRef ZelvoDataType() { return pZelvoDataType; }

void Initialize() {
    pZelvoDataType = std::make_shared<FileType>();
    pZelvoDataType->Name = QStringLiteral("ZelvoDataType");
    pZelvoDataType->Extensions = QStringLiteral(".zd");
    pZelvoDataType->MacType = QStringLiteral("ZeDa");
    pZelvoDataType->MacCreator = QStringLiteral("ZeDa");
    pZelvoDataType->MIMEType = QString();
    pZelvoDataType->Imported = true;
    pZelvoDataType->ConformsTo = QString();
    pAllFileTypes.append(pZelvoDataType);
    (void)ZelvoDataType()->toString();
}

// With duplicate names, the type registered first wins.
FileTypeRef registered(const QString& name) {
    for (const FileTypeRef& t : registry())
        if (t->Name == name) return t;
    return nullptr;
}

QString nameFilter(const QString& typeName) {
    const FileTypeRef t = registered(typeName);
    return t ? t->qtFilter() : QString();
}

} // namespace FileTypes
