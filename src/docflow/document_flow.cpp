#include "docflow/document_flow.h"

#include "common/ledger.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <QDate>

namespace jxc {

namespace {
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

Database &books()
{
    return F_DataModule->ADOConn;
}
} // namespace

DocumentFlow::DocumentFlow(DocKind kind)
    : m_kind(std::move(kind))
{
}

QString DocumentFlow::newNumber(const QString &date) const
{
    QString number = getNewDjhOnDate(m_kind.headTable, QStringLiteral("gl_djh"), m_kind.prefix, date);
    // Lines without a header under this number belong to nobody: step past them.
    for (int guard = 0; guard < 1000 && lineCount(number) > 0 && !headerExists(number); ++guard) {
        const int running = number.right(5).toInt() + 1;
        number = number.left(9) + QString::number(running).rightJustified(5, u'0');
    }
    return number;
}

QString DocumentFlow::renumber(const QString &number, const QString &date) const
{
    try {
        Transaction tx(books());
        const QString fresh = newNumber(date);
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(m_kind.lineTable), {fresh, number});
        tx.commit();
        return fresh;
    } catch (const SqlError &) {
        return number; // the number and its lines stay as they were
    }
}

int DocumentFlow::lineCount(const QString &number) const
{
    return getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(m_kind.lineTable), {number}).toInt();
}

QString DocumentFlow::scratchInsertSql(const QString &) const
{
    return QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,g_sn,a_name) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name "
                          "from jxc_tempspxf where a_name=? order by id")
        .arg(m_kind.lineTable, m_kind.priceCol, m_kind.qtyCol, m_kind.amountCol);
}

void DocumentFlow::takeScratchLines(const QString &number) const
{
    Transaction tx(books());
    execSql(scratchInsertSql(number), {number, session().adminName});
    clearTempSp();
    tx.commit();
}

void DocumentFlow::discardLines(const QString &number) const
{
    if (headerExists(number))
        return; // a saved document keeps its lines
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.lineTable), {number});
}

QString DocumentFlow::payableOf(const QString &number) const
{
    return getSqlValue(QStringLiteral("select sum(%1) as zje from %2 where g_sn<>'00000000' and gl_djh=?")
                           .arg(m_kind.amountCol, m_kind.lineTable),
                       {number});
}

bool DocumentFlow::headerExists(const QString &number) const
{
    return status(number) >= 0;
}

int DocumentFlow::status(const QString &number) const
{
    const QString s = getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(m_kind.statusCol, m_kind.headTable),
                                  {number});
    if (s.isEmpty())
        return getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(m_kind.headTable), {number}).toInt() > 0
            ? 0
            : -1;
    return s.toInt();
}

void DocumentFlow::fillHeaderExtras(Recordset &) const
{
}

QString DocumentFlow::dialogNote(const QString &typed) const
{
    return safeText(typed.trimmed().left(100));
}

void DocumentFlow::save(const DocHeaderInput &in) const
{
    Transaction tx(books());
    const int lines = lineCount(in.number);
    if (lines == 0)
        throw SqlError(QStringLiteral("单据中没有业务发生，不能保存！"));
    if (headerExists(in.number))
        throw SqlError(QStringLiteral("单据%1已经保存过了").arg(in.number));
    const QString payable = payableOf(in.number);
    Recordset &head = openSelect(QStringLiteral("select * from %1 where 1>2").arg(m_kind.headTable));
    head.append();
    head.setValue(QStringLiteral("gl_djh"), in.number);
    head.setValue(m_kind.partnerCol, in.partner);
    if (head.hasField(QStringLiteral("ck_sn")))
        head.setValue(QStringLiteral("ck_sn"), QString());
    head.setValue(m_kind.dateCol, in.date);
    head.setValue(m_kind.payableCol, payable.isEmpty() ? QStringLiteral("0") : payable);
    head.setValue(m_kind.paidCol, in.paid.isEmpty() ? QStringLiteral("0") : in.paid);
    if (head.hasField(QStringLiteral("u_sn")))
        head.setValue(QStringLiteral("u_sn"), QString());
    head.setValue(m_kind.noteCol, in.note.trimmed());
    head.setValue(QStringLiteral("a_name"), session().adminName);
    head.setValue(m_kind.statusCol, 0);
    head.setValue(m_kind.checkerCol, QString());
    head.setValue(m_kind.checkDateCol, QString());
    if (!m_kind.discountCol.isEmpty())
        head.setValue(m_kind.discountCol, 0);
    if (!m_kind.modeCol.isEmpty())
        head.setValue(m_kind.modeCol, in.mode);
    fillHeaderExtras(head);
    head.post();
    F_DataModule->QuerySelect.close();
    writeLog(m_kind.logSave.arg(in.number).arg(lines));
    tx.commit();
}

void DocumentFlow::updateCheckShdjYfje(const QString &number) const
{
    QString sum = getSqlValue(QStringLiteral("select sum(%1) as zje from %2 where gl_djh=?").arg(m_kind.amountCol, m_kind.lineTable),
                              {number});
    if (sum.isEmpty())
        sum = QStringLiteral("0");
    if (m_kind.pendingEditResetsPaid)
        execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=?").arg(m_kind.headTable, m_kind.payableCol, m_kind.paidCol),
                {sum, sum, number});
    else
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(m_kind.headTable, m_kind.payableCol), {sum, number});
}

void DocumentFlow::deleteLine(const QString &number, qint64 lineId) const
{
    Transaction tx(books());
    if (status(number) == 1)
        throw SqlError(QStringLiteral("已审核的单据不能修改"));
    execSql(QStringLiteral("delete from %1 where id=? and gl_djh=?").arg(m_kind.lineTable), {lineId, number});
    if (headerExists(number)) {
        if (lineCount(number) > 0)
            updateCheckShdjYfje(number);
        else
            execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.headTable), {number});
    }
    tx.commit();
}

void DocumentFlow::deleteDocument(const QString &number) const
{
    Transaction tx(books());
    if (status(number) == 1)
        throw SqlError(QStringLiteral("已审核的单据不能删除"));
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.headTable), {number});
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.lineTable), {number});
    tx.commit();
}

void DocumentFlow::checkDj(const QString &number) const
{
    audit(number, nullptr);
}

void DocumentFlow::checkWithDialog(const QString &number, const AuditInput &in) const
{
    audit(number, &in);
}

void DocumentFlow::checkAll(const QStringList &numbers) const
{
    Transaction tx(books());
    for (const QString &n : numbers)
        audit(n, nullptr);
    tx.commit();
}

void DocumentFlow::audit(const QString &number, const AuditInput *dialog) const
{
    Transaction tx(books());
    const DocKind &k = m_kind;
    Recordset &head = openSelect(QStringLiteral("select * from %1  where gl_djh=?").arg(k.headTable), {number});
    if (head.isEmpty())
        throw SqlError(QStringLiteral("单据%1不存在").arg(number));
    head.first();
    // Posting a document twice would book its stock and money twice.
    if (head.integer(k.statusCol) != 0)
        throw SqlError(QStringLiteral("单据%1已经审核").arg(number));
    const double yf = head.number(k.payableCol);
    const double sf = dialog ? dialog->paid.toDouble() : head.number(k.paidCol);
    const QString partner = head.text(k.partnerCol);
    const QString operatorName = head.text(QStringLiteral("a_name"));
    const QString date = head.text(k.dateCol);
    const QString uSn = head.hasField(QStringLiteral("u_sn")) ? head.text(QStringLiteral("u_sn")) : QString();
    const int mode = dialog ? dialog->mode : (k.modeCol.isEmpty() ? 0 : int(head.integer(k.modeCol)));
    const QString note = dialog ? dialogNote(dialog->note) : head.text(k.noteCol);
    const QString auditor = session().adminName;
    const QString day = today();

    head.edit();
    if (dialog) {
        head.setValue(k.paidCol, sf);
        if (!k.discountCol.isEmpty())
            head.setValue(k.discountCol, 0);
    }
    if (mode == 0 && !k.partnerType.isEmpty()) {
        head.setValue(k.payableCol, sf);
        if (!k.discountCol.isEmpty())
            head.setValue(k.discountCol, yf - sf);
    }
    if (dialog && !k.modeCol.isEmpty())
        head.setValue(k.modeCol, mode);
    head.setValue(k.statusCol, 1);
    head.setValue(k.checkerCol, auditor);
    head.setValue(k.checkDateCol, day);
    head.setValue(k.noteCol, note);
    head.post();
    F_DataModule->QuerySelect.close();

    if (!k.partnerType.isEmpty()) {
        double balance = getLjje(partner, k.partnerType, QStringLiteral("0"), date).toDouble();
        if (mode != 0)
            balance += yf - sf;
        Recordset &money = openSelect(QStringLiteral("select * from jxc_ysyfk where 1>2"));
        money.append();
        money.setValue(QStringLiteral("k_ghskh"), partner);
        money.setValue(QStringLiteral("a_name"), operatorName);
        money.setValue(QStringLiteral("u_sn"), dialog ? uSn : QString());
        money.setValue(QStringLiteral("k_fkfs"), QString());
        money.setValue(QStringLiteral("k_sfje"), sf);
        money.setValue(QStringLiteral("k_yhje"), 0);
        money.setValue(QStringLiteral("k_qcje"), 0);
        money.setValue(QStringLiteral("k_ljje"), balance);
        money.setValue(QStringLiteral("k_yfje"), mode == 0 ? sf : yf);
        money.setValue(QStringLiteral("k_type"), k.partnerType);
        money.setValue(QStringLiteral("k_djlx"), k.moneyKind);
        money.setValue(QStringLiteral("k_djtxt"), dialog ? k.moneyTextDialog : k.moneyText);
        money.setValue(QStringLiteral("k_note"), note);
        money.setValue(QStringLiteral("k_flag"), 1);
        money.setValue(QStringLiteral("k_rq"), date);
        money.setValue(QStringLiteral("gl_djh"), number);
        money.post();
        F_DataModule->QuerySelect.close();
        reCalcLjje(partner, k.partnerType, date);
    }

    const int lines = lineCount(number);
    execSql(ledgerInsertSql(), {note, auditor, day, number});
    // A line whose goods or partner is gone would be audited without its stock row.
    const int posted = getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}).toInt();
    if (posted != lines)
        throw SqlError(QStringLiteral("单据%1中有商品或往来单位已不存在，不能审核！").arg(number));

    Recordset lineRows = books().query(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(k.lineTable), {number});
    for (lineRows.first(); !lineRows.eof(); lineRows.next()) {
        goodsOnAudit(lineRows, partner);
        reCalcKc(number, lineRows.text(QStringLiteral("g_sn")), QStringLiteral("0"));
    }
    writeLog((dialog ? k.logAuditDialog : k.logAudit).arg(number).arg(lines));
    tx.commit();
}

void DocumentFlow::unCheck(const QString &number) const
{
    Transaction tx(books());
    const DocKind &k = m_kind;
    if (status(number) != 1)
        throw SqlError(QStringLiteral("单据%1没有审核").arg(number));
    Recordset lineRows = books().query(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(k.lineTable), {number});
    for (lineRows.first(); !lineRows.eof(); lineRows.next()) {
        goodsOnUnaudit(lineRows);
        reCalcKc(number, lineRows.text(QStringLiteral("g_sn")), QStringLiteral("1"));
    }
    Recordset head = books().query(QStringLiteral("select * from %1 where gl_djh=?").arg(k.headTable), {number});
    head.first();
    const QString date = head.text(k.dateCol);
    const QString partner = head.text(k.partnerCol);
    execSql(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=?").arg(k.headTable, k.statusCol, k.checkDateCol, k.checkerCol),
            {number});
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    if (!k.partnerType.isEmpty()) {
        execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
        reCalcLjje(partner, k.partnerType, date);
    }
    writeLog(k.logUnaudit.arg(number));
    tx.commit();
}

void DocumentFlow::unCheckAll(const QStringList &numbers) const
{
    Transaction tx(books());
    for (const QString &n : numbers)
        unCheck(n);
    tx.commit();
}

} // namespace jxc
