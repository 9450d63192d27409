#pragma once

#include "docflow/document_flow.h"

#include <QString>

namespace jxc::test {

// One purchase receipt as a desk enters it: number, lines, save, audit. Returns the number.
inline QString enterReceipt(const DocumentFlow &receipt, const QString &date, const QString &goods, double qty, double price)
{
    const QString n = receipt.newNumber(date);
    receipt.putLine(LineTarget::NewLine, n, 0, goods, {price, qty, 1});
    const QString saved = receipt.save({n, QStringLiteral("100002"), date, QStringLiteral("0"), QString(), 1});
    receipt.checkDj(saved);
    return saved;
}

} // namespace jxc::test
