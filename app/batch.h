#pragma once
// Batch work from the command line, without a window or a display: printing a
// document into a PDF, exporting it, converting delimited text into a
// document, and --help and --version. The same code as the menus does the work.

#include <QStringList>

class QTextStream;

namespace batch {

// Whether the arguments (the program's name left out) ask for batch work.
bool wanted(const QStringList& args);

// Does the work the arguments ask for. Returns the exit status: 0 on success,
// otherwise 1 after one line on err that names the file and the cause (2 for
// an unknown option; 1 and no line when the reader of the standard output
// stopped reading). OUT "-" is the standard output. Notes
// about what was done anyway (bytes replaced, a label wider than the page) go
// to err as well, one line each.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

// The first argument before any "--" that looks like an option (two dashes)
// and is none of a start without batch work (ours or Qt's), or an empty text.
QString firstUnknownOption(const QStringList& args);

// The line for such an argument: "unknown option ARG (see zelvodata --help)".
// It ends the run with status 2, before anything needs a display.
QString unknownOption(const QString& arg);

// The text --help prints.
QString usage();

} // namespace batch
