#pragma once

#include "cli/doc_commands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <functional>

namespace jxc::cli {

// A file's rows as text: the titles of its first non-empty row, then the rows under them.
struct TextTable {
    QStringList columns;
    QVector<QStringList> rows;
};

// Reads a .csv (UTF-8, RFC 4180) or a spreadsheet (the goods import's reader: .xlsx, .xls),
// the first sheet. False with the reason when it cannot be read.
bool readTextTable(const QString &path, TextTable &table, QString &error);

struct ImportResult {
    int added = 0;   // documents saved (and audited)
    int skipped = 0; // documents imported by an earlier run
    int refused = 0; // documents refused, whole
    QVector<QStringList> refusedRows; // the refused rows, each with its reason last
};

// Imports the documents of the table: rows with the same external number (and kind) make
// one document, saved (and audited when `audit`) in one transaction with its external
// number, or refused whole. `kind` stands in for a missing 单据类型. Throws SqlError only
// when the books cannot be worked on at all (the documents already in stay in). `progress`
// is told the documents done and their number.
ImportResult importDocuments(const TextTable &table, const QString &kind, bool audit,
                             const std::function<void(int done, int total)> &progress = {});

// jxc-cli import docs FILE, on open books.
int importCommand(const DocArgs &args, QTextStream &out, QTextStream &err);

} // namespace jxc::cli
