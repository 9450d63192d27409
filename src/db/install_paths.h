#pragma once

#include <QString>

namespace jxc::install {

// An installed program finds its read-only files in ../share/jxc beside the folder of its
// executable (/usr/bin -> /usr/share/jxc, and the same under any unpacked root). A build
// folder has no such folder: there everything stays beside the executable.
QString executableFolder();
QString sharedFolder(); // empty when not installed
bool installed();

// Each user's own folders of an installed program: books, templates, notes and pictures
// under $XDG_DATA_HOME/jxc, the settings file under $XDG_CONFIG_HOME/jxc.
QString userDataFolder();
QString userConfigFolder();

// jxc.ini of a program folder: the user's config folder holds it for the user's data
// folder; any other program folder ($JXC_HOME, a build folder) holds its own.
QString settingsFile(const QString &programFolder);

// Creates the user's folders (owner only) when missing, with jxc.ini readable by the user
// only (a copy of the shipped one) and the shipped notes file.
void prepareUserFolders();

// A file the program reads: the program folder's own copy (a user's template overrides the
// shipped one of the same name), else the installed one, else the program folder's path.
QString readableFile(const QString &programFolder, const QString &relative);

} // namespace jxc::install
