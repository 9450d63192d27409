#pragma once

class QCoreApplication;

namespace jxc {

// Qt's own dialogs and buttons (file dialogs, Yes/No, print preview) in Chinese: Qt's
// translations of qtbase from its translations folder. False when they are not installed
// (the dialogs then stay in English).
bool loadQtTranslations(QCoreApplication &app);

} // namespace jxc
