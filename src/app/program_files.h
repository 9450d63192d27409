#pragma once

#include <QString>
#include <functional>

class QUrl;

namespace jxc {

// The program folder: the data module's, else $JXC_HOME or the folder of the executable.
QString programFolder();
// A file of the program (readme.htm, note.rtf, skinfiles/...): in the program folder, else
// among the installed read-only files, else beside the executable when the program folder
// is elsewhere and lacks it.
QString programFile(const QString &relative);

// The first start of an installed program for a user who has no books yet makes them with
// `jxc-cli init` and returns where they are (or why they could not be made); otherwise "".
QString makeBooksOnFirstStart();

// The product's home page, shown in the help pane and the link labels.
QString homePageUrl();

// Opens an address or file in the system's default program. Tests replace the opener.
void openExternalUrl(const QUrl &url);
void setExternalUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace jxc
