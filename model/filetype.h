#pragma once
// The program's file types, registered once at start-up so that file choosers
// can be filtered by a type's name.

#include <QList>
#include <QString>
#include <memory>

class FileType {
public:
    QString Name;
    QString Extensions; // one extension with its leading point, ".zd"
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = false;
    QString ConformsTo;
    QString UTI;

    // The first conversion registers the type (see FileTypes::nameFilter);
    // every conversion yields Name.
    QString toString();

    // The Qt file-dialog name filter, e.g. "ZelvoData document (*.zd)".
    QString qtFilter() const;
    // Whether a file name carries one of the type's extensions (any letter case).
    bool matches(const QString& fileName) const;

private:
    bool registered_ = false;
};

using FileTypeRef = std::shared_ptr<FileType>;

namespace FileTypes {

inline FileTypeRef pZelvoDataType;
inline QList<FileTypeRef> pAllFileTypes; // counts from 0

// The document file type, or none before Initialize.
FileTypeRef ZelvoDataType();

// Creates and registers the document type; once, early at start-up.
void Initialize();

// The registered type of that name (none when there is none).
FileTypeRef registered(const QString& name);

// The Qt name filter for a registered type's name; "" for an unknown name,
// which a file chooser takes as "any file".
QString nameFilter(const QString& typeName);

} // namespace FileTypes
