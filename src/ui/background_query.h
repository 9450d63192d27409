#pragma once

#include "db/recordset.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace jxc {

class Database;

// A select run on a connection of its own in a worker thread, so the window that asked stays
// responsive and may stop it (取消 interrupts the statement in the engine). The rows come on
// demand: a first step at once, further steps when the grid scrolls to them, the statement
// held open in between, so a year of ledger rows is never held whole. The row count and the
// sums of the chosen fields come from one statement over the same rows, not from the rows read.
class BackgroundQuery : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { None, Finished, Cancelled, Failed };

    explicit BackgroundQuery(QObject *parent = nullptr);
    ~BackgroundQuery() override;

    // Runs in the worker's thread on each connection it opens (tests make statements slow
    // there, deterministically).
    static void setConnectionHook(std::function<void(Database &)> hook);

    // Starts the statement on the open books (a query still running is stopped first).
    void start(const QString &jet, const QVariantList &params, const QStringList &sumFields, int firstRows);
    void fetchMore(int rows); // asks for that many rows beyond those asked for so far
    // Reads every row left (export, print), handling events meanwhile.
    void readAll();
    void cancel();
    // Runs a statement to its end handing each row, in the worker's thread, to `row` as the
    // engine yields it, after `shape` had the fields: nothing of the result is kept here (an
    // export of a year of rows). It ends with stopped(), outcome() telling how; `row` giving
    // false ends it as cancelled. The rows shown (rows()) are dropped.
    using ShapeSink = std::function<void(const std::vector<FieldInfo> &)>;
    using RowSink = std::function<bool(std::vector<QVariant> &&)>;
    void stream(const QString &jet, const QVariantList &params, ShapeSink shape, RowSink row);
    // Stops the statement and closes the connection (the window closes): no reading
    // snapshot stays open behind a backup or a restore, and the next query opens the books
    // as they are then.
    void release();

    // The first step: its rows and the totals are in. Until then the last result stays.
    bool isBusy() const { return m_busy; }
    // Handles events until the first step is in or the statement stopped; true when it came.
    bool waitFirst();
    Outcome outcome() const { return m_outcome; } // how the last statement ended
    QString error() const { return m_error; }

    // The result shown: rows read so far, whether the statement has more, count and sums.
    Recordset *rows() { return m_rows ? &*m_rows : nullptr; }
    bool atEnd() const { return m_atEnd; }
    qint64 count() const { return m_count; }
    const QHash<QString, double> &sums() const { return m_sums; } // by lower-case field

    // The totals statement of a select: its count and sums over the same rows, its order dropped.
    static QString totalsStatement(const QString &jet, const QStringList &sumFields);

signals:
    void started();
    void firstReady();  // a new result replaced the last one
    void rowsAdded();   // further rows at the end of the result
    void stopped();     // cancelled or failed before the first step; a stream's end

private:
    struct Shared;
    void received(quint64 gen, int kind, std::shared_ptr<void> payload);
    void finishFirst();
    void post(const QString &jet, const QVariantList &params, const QStringList &sumFields, int firstRows,
              ShapeSink shape, RowSink row);

    std::shared_ptr<Shared> m_shared;
    quint64 m_gen = 0;
    bool m_busy = false;
    Outcome m_outcome = Outcome::None;
    QString m_error;

    // The result shown and the one being read.
    std::optional<Recordset> m_rows, m_next;
    bool m_atEnd = true, m_nextAtEnd = false;
    qint64 m_count = 0, m_nextCount = 0;
    QHash<QString, double> m_sums, m_nextSums;
    bool m_nextTotals = false;
    int m_firstRows = 0;
    QStringList m_sumFields;
};

} // namespace jxc
