#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace jxc {

// Fills SessionContext from jxc_company, jxc_xtcs and jxc_backup.
void loadSessionParams();

// The key of a table's numbering (a code column, or a number prefix): inside a transaction
// every code and number is drawn under it, so on the server a second workstation drawing the
// same waits until the first one's transaction has stored it or given it up.
QString numberingKey(const QString &table, const QString &part);
// Takes that key for the rest of the transaction (on the server; a file's write transaction
// holds the whole set already). Outside a transaction it takes nothing: a number shown
// there is a preview, drawn again when it is stored.
void lockNumbering(const QString &table, const QString &part);
// Runs `op`, one transaction that draws a code or number under its lock, again when it loses
// a race: a deadlock, or a unique key another writer took meanwhile (one that did not wait).
// Inside an open transaction nothing can start again: the error goes on.
void retryDrawn(const std::function<void()> &op, int attempts = 5);

// Serial codes of master data, counted from "100001" per table; under the numbering lock of
// the column.
QString getNewSn(const QString &table, const QString &column);
QString getNewZtSn(const QString &table, const QString &column); // on the registry
// Document numbers: prefix + yymmdd + running part from "010001"; under the numbering lock
// of table and prefix.
// alsoIn: other tables whose numbers (column gl_djh) are in use too (parked documents).
QString getNewDjh(const QString &table, const QString &column, const QString &prefix, const QStringList &alsoIn = {});
QString getNewDjhOnDate(const QString &table, const QString &column, const QString &prefix, const QString &date,
                        const QStringList &alsoIn = {});

QString getPyJm(const QString &text);   // pinyin initials, upper case
// Characters of the goods and class short-code columns (g_jm, gc_jm, varchar (32)): names
// hold 64, so a long name's code is cut to fit.
constexpr int kShortCodeWidth = 32;
QString getDxJe(const QString &amount); // amount in Chinese capital numerals
// The old cleaning of typed text (quotes and other marks turned into full-width look-alikes).
// Text is stored and searched as typed now; these survive only to recognise passwords that
// older books stored in a cleaned form.
QString safeText(const QString &text);  // the old form of search keys and the login password
QString safeValue(const QString &text); // the old form of stored values
// Typed text as it is stored and searched for: trimmed (and cut to limit characters when a
// limit is given), otherwise as typed. Values reach SQL as bound parameters, so "a@b.com"
// stays "a@b.com" instead of becoming full-width look-alikes.
QString storedText(const QString &typed, int limit = 0);

void writeLog(const QString &note);
bool checkRight(const QString &column, int position);

// An item of a choice list: its text and the hidden value (TMyObject.comboS).
struct ComboItem {
    QString text;
    QString value;
};
using ComboItems = QVector<ComboItem>;

ComboItems fillComboBox(const QString &table, const QString &display, const QString &firstItem, const QString &flag,
                        const QString &order);
ComboItems fillCxComboBox(const QString &table, const QString &display, const QString &firstItem, const QString &flag,
                          const QString &order);
ComboItems fillZtComboBox(const QString &table, const QString &display, const QString &order, const QString &value);
ComboItems fillValueComboBox(const QString &table, const QString &display, const QString &firstItem,
                             const QString &order, const QString &value);
ComboItems fillValueComboBoxWhere(const QString &table, const QString &display, const QString &lastItem,
                                  const QString &where, const QString &order, const QString &value);
QString getComboValue(const ComboItems &items, int index); // "" when out of range
ComboItems fillJsfs(const QString &kind);                  // "cg" or "xs"

QString getDefaultGhsSn();
QString getDefaultGhsName();
QString getDefaultKhSn();
QString getDefaultKhName();
QString getLastSalePrice(const QString &goodsSn);
void clearTempSp();

// Display formats that follow the decimals settings; empty when the control keeps its
// designed two-decimal format (decimals other than 3, 4, 5).
struct NumberFormat {
    int decimals = 2;
    int maxLength = 0;
    QString displayFormat; // Delphi-style pattern as the windows show it
};
NumberFormat amountEditFormat(int xsws);
NumberFormat amountColumnFormat(int xsws);
QString amountSummaryFormat(int xsws);
NumberFormat qtyEditFormat(int cbjs);
QString qtySummaryFormat(int cbjs);

} // namespace jxc
