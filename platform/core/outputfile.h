#pragma once
// Where the program writes a file that the user named: a document saved, an
// export, a printout into a PDF file, a batch command's output. Every writer
// opens its target here, so one rule holds for all of them:
// - "-" is the standard output;
// - a FIFO, a device or a socket already at the path is written straight
//   through and stays what it is (a finished file renamed over it would
//   destroy it); a write it refuses is an error like any other;
// - a folder is refused;
// - anything else (a regular file, a name not yet taken, a symbolic link to a
//   regular file) is written beside the old file and takes its place only when
//   it was written whole (QSaveFile), so a failed or cancelled write leaves an
//   earlier file of that name as it was.

#include <QFileDevice>
#include <QString>

#include <memory>

namespace platform {

class OutputFile {
public:
    enum class Kind { File, StandardOutput, Stream, Folder };

    // What the path names now (symbolic links followed).
    static Kind kindOf(const QString& path);

    // Whether opening a FIFO that nothing reads yet waits for a reader, as a
    // shell's redirection does (the batch commands), or fails at once, so a
    // window never hangs on it (the default).
    static void setWaitForReader(bool wait);

    // Whether the standard output is a pipe or socket whose reader has gone
    // (`| head` that has read enough).
    static bool standardOutputReaderGone();

    explicit OutputFile(const QString& path);
    // Drops a regular file that was not committed (QSaveFile does).
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Kind kind() const { return kind_; }

    // Opens for writing (WriteOnly plus `extra`, such as Unbuffered). False:
    // errorString() says why.
    bool open(QIODevice::OpenMode extra = {});
    // The open target; a pipe or device is written as it goes.
    QFileDevice& device();
    // Why a write came up short, which the device does not always say: a
    // system error, a pipe whose reader has gone, or a general reason. For a
    // regular file (dropped after a failure anyway) it tries one more byte to
    // learn the system's reason (no space left on device ...).
    QString writeFailure();
    // Ends the writing: a regular file takes the place of the earlier one, a
    // stream is flushed. False when a write failed (errorString() says why).
    bool commit();
    // Ends without a file: an earlier regular file stays whole. What a stream
    // was given has already gone out.
    void cancel();
    QString errorString() const;

private:
    bool openStream(QIODevice::OpenMode mode);

    QString path_;
    Kind kind_;
    std::unique_ptr<QFileDevice> device_;
    QString error_;
    bool ended_ = false;
};

} // namespace platform
