#include "app/window_registry.h"

#include "app/tf_about.h"
#include "app/tf_bqjl.h"
#include "app/tf_mainform.h"
#include "app/tf_mryt.h"
#include "app/tf_rjbz.h"
#include "app/tf_skin.h"

namespace jxc {

// One line per window: the class name the main window's table uses, and how to make it.
// A window of another module is added here (and its library to app/CMakeLists.txt).
void registerWindowFactories(WindowRegistry &r)
{
    r.setFactory(QStringLiteral("TF_Skin"), [](QWidget *p) { return new TF_Skin(p); });
    r.setFactory(QStringLiteral("TF_Mryt"), [](QWidget *p) { return new TF_Mryt(p); });
    r.setFactory(QStringLiteral("TF_About"), [](QWidget *p) { return new TF_About(p); });
    r.setFactory(QStringLiteral("TF_Bqjl"), [](QWidget *p) { return new TF_Bqjl(p); });
    r.setFactory(QStringLiteral("TF_Rjbz"), [](QWidget *p) {
        auto *main = qobject_cast<TF_MainForm *>(p);
        return new TF_Rjbz([main](const QString &name) {
            if (main)
                main->openWindow(name);
        }, p);
    });
}

} // namespace jxc
