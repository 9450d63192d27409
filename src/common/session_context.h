#pragma once

#include <QString>

namespace jxc {

// The session variables of the running program: who is logged in to which account set,
// the company, one text copy of each system parameter, decimals and backup settings.
struct SessionContext {
    QString adminName; // a_name of the operator logged in
    QString roleSn;    // r_sn of that operator
    QString ztName;    // account set in use
    QString ztDbName;  // its database file name in data/
    QString opMode;    // mode of the dialog being opened: "add", "modi", "hb", ...

    QString companyName, companyTele, companyAddress, companyShortName;

    // Parameters as text: "True"/"False" for yes/no columns, digits for numbers.
    QString cs_cgdj, cs_xsdj, cs_xgdj, cs_kc, cs_ysdh, cs_spbh, cs_ct, cs_xt, cs_shdj, cs_xjyh, cs_cbjs, cs_tx,
        cs_mryt, cs_djzddy, cs_djzddysl, cs_tmzdsc, cs_tmscff, cs_tmtype, cs_posfkws, cs_poshooktoday, cs_barcode,
        cs_barunique, cs_zerocost;

    int xsws = 2; // decimals of amounts
    int cbjs = 0; // decimals of quantities
    int backSj = 0;   // hours between automatic backups
    QString backAuto; // "1" when on
    QString backExit; // "1" when on

    // Decimals money is shown and owed with: the setting when it asks for 3 to 5, else 2.
    int moneyDecimals() const { return xsws >= 3 && xsws <= 5 ? xsws : 2; }

    // A yes/no parameter is on when its text is neither "0" nor "False" (nor empty).
    static bool isOn(const QString &flag) { return !flag.isEmpty() && flag != u"0" && flag != u"False"; }
};

// The program's one session.
SessionContext &session();

} // namespace jxc
