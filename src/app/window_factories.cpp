#include "app/window_registry.h"

#include "accounts/ui/accounts_windows.h"
#include "admin/ui/admin_windows.h"
#include "app/tf_about.h"
#include "app/tf_bqjl.h"
#include "app/tf_mainform.h"
#include "app/tf_mryt.h"
#include "app/tf_rjbz.h"
#include "app/tf_skin.h"
#include "docflow/ui/doc_window.h"
#include "inbound/ui/inbound_windows.h"
#include "inbound/ui/tf_cgjh.h"
#include "inventory/ui/inventory_windows.h"
#include "master/ui/code_list_window.h"
#include "master/ui/goods_dialogs.h"
#include "master/ui/master_windows.h"
#include "master/ui/modal_runner.h"
#include "master/ui/partner_windows.h"
#include "outbound/ui/outbound_windows.h"
#include "stats/ui/movement_windows.h"
#include "report_designer/tf_bbsj.h"
#include "stats/ui/ledger_rows_windows.h"

namespace jxc {

// One line per window: the class name the main window's table uses, and how to make it.
// A window of another module is added here (and its library to app/CMakeLists.txt).
void registerWindowFactories(WindowRegistry &r)
{
    const auto add = [&r](const QString &name, std::function<QDialog *(QWidget *)> make) { r.setFactory(name, make); };
    registerMasterWindows(add);
    registerInboundWindows(add);
    registerOutboundWindows(add);
    registerInventoryWindows(add);
    registerAccountsWindows(add);
    registerMovementWindows(add);
    registerLedgerRowWindows(add);
    registerAdminWindows(add, [](QWidget *parent, const QString &name) {
        for (QWidget *w = parent; w; w = w->parentWidget())
            if (auto *main = qobject_cast<TF_MainForm *>(w)) {
                main->openWindow(name);
                return;
            }
    });
    // TF_Cgjh_Goods_Add: the goods dialog that closes after one goods and names it.
    TF_Cgjh::setGoodsCreator([](QWidget *parent) {
        GoodsDialog dialog(GoodsMode::Add, {}, parent);
        dialog.setObjectName(QStringLiteral("TF_Cgjh_Goods_Add"));
        dialog.setWindowTitle(QStringLiteral("增加商品"));
        QString made;
        QObject::connect(&dialog, &GoodsDialog::goodsSaved, &dialog, [&](const QString &sn) {
            made = sn;
            dialog.accept();
        });
        dialog.exec();
        return made;
    });
    // The partner panels of the document windows add and modify through TF_Ghsgl_Add/_Modi and
    // TF_Khgl_Add/_Modi.
    DocWindow::setPartnerEditor([](QWidget *parent, const QString &codeField, const QString &code) {
        if (codeField == QLatin1String("de_sn")) { // departments: the departments window, whose 确定 hands one back
            QString chosen;
            CodeListWindow dialog(DictionaryKind::Department, parent ? parent->objectName() : QStringLiteral("doc"),
                                  [&chosen](const QString &name) { chosen = name; }, parent);
            runModal(&dialog);
            return chosen;
        }
        PartnerDialog dialog(codeField == QLatin1String("kh_sn") ? PartnerBook::customers() : PartnerBook::suppliers(),
                             code, parent);
        runModal(&dialog);
        return QString();
    });
    r.setFactory(QStringLiteral("TF_Bbsj"), [](QWidget *p) { return new TF_Bbsj(p); });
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
