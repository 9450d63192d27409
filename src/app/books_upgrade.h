#pragma once

#include <QString>

class QWidget;

namespace jxc {

// Brings the books chosen at the login (open in the data module) and the registry to the
// program's schema version, after a verified backup of each, showing the steps. What went
// wrong is shown; the set then stays usable at its version.
void upgradeAtLogin(QWidget *parent, const QString &dbName);

} // namespace jxc
