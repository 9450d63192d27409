#pragma once

#include <QString>

namespace jxc::admin {

// The company record and the parameters the settings window shows.
struct CompanyInfo {
    QString name, shortName, tele, address;
};

struct ShownParameters {
    bool xgdj = true, kc = true, ct = true, xt = true, spbh = true, tx = true, mryt = true;
    int xsws = 2, cbjs = 0;
};

CompanyInfo loadCompany();
// Refused ("公司信息必须填写！") when the full or the short name is empty; requireShort
// false lets the guide store a company without a short name.
QString saveCompany(const CompanyInfo &c, bool requireShort = true);

ShownParameters loadParameters();
// Writes only these columns: the parameters no window shows (cs_cgdj, cs_xsdj, ...) keep
// their values. Then the session's copies are read again.
void saveParameters(const ShownParameters &p);

} // namespace jxc::admin
