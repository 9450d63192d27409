#pragma once

#include "cli/doc_kinds.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

namespace jxc {
class Database;
}

namespace jxc::cli {

// The books the commands work in.
Database &books();

// What the document commands take from the command line.
struct DocArgs {
    QString date, partner, note, paid, mode, operatorName, format, kind, amount, from, to;
    bool pending = false, audited = false, audit = false;
    bool noteGiven = false; // --note was given (an empty note too)
    QStringList rest; // the words after the command: sub-command, kind or number, lines
};

// Exit codes of these commands: done, refused (the system's message printed, nothing
// changed), or used wrongly.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// A refusal of the system, with the message its window shows.
struct Refusal {
    QString message;
};

// Takes the operator the documents and the log are written by, with the books' parameters;
// "" when taken, else the refusal.
QString useOperator(const QString &name);

// One line of a new document as typed: goods code or barcode, quantity (counted quantity of
// a stock-taking) and the unit price ("" for the line dialog's default).
struct NewDocLine {
    QString goods;
    QString qty;
    QString price;
};

struct NewDocument {
    QString date;    // yyyy-MM-dd
    QString partner; // code ("" for the window's default); a department's for those kinds
    bool partnerFound = false; // partner is a code findPartner gave already
    QString note;
    QString paid;    // "" for the payable amount, as the window proposes it
    QString mode;    // "" for the first settlement mode
    QVector<NewDocLine> lines;
};

// Goods as a line names them (code or barcode), remembered for one run over many documents:
// what a line needs of a goods besides its stock does not change meanwhile.
class GoodsLookup
{
public:
    struct Goods {
        QString sn, name;
        bool disabled = false;
    };
    // The goods of a code, else of a barcode (an enabled one before a disabled one); false
    // when there is none.
    bool find(const QString &code, Goods &goods);

private:
    QHash<QString, Goods> m_found;
};

// The partner's code from a code (or, when byName, also a name); "" when none may be chosen.
QString findPartner(const DocumentFlow &flow, const QString &text, bool byName);

// Saves a pending document as its window does: each line through the line dialog's tests,
// then the save, in one transaction (the caller's when it has one open). Throws Refusal (or
// SqlError from the flow) with the message; the caller's transaction must then end without
// keeping anything. Returns the document's number.
QString saveNewDocument(const CliDocKind &kind, const DocumentFlow &flow, const NewDocument &doc, GoodsLookup *goods = nullptr);

// jxc-cli doc / entry, on open books.
int docCommand(const DocArgs &args, QTextStream &out, QTextStream &err);
int entryCommand(const DocArgs &args, QTextStream &out, QTextStream &err);

} // namespace jxc::cli
