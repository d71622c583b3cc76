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
// otherwise 1 after one line on err that names the file and the cause. Notes
// about what was done anyway (bytes replaced, a label wider than the page) go
// to err as well, one line each.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

// The text --help prints.
QString usage();

} // namespace batch
