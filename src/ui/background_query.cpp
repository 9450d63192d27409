/*
 * Runs one statement at a time on a worker thread with its own database connection and hands
 * results to the GUI thread through queued calls. Shared holds the job slot, the stop generation
 * and the number of rows wanted, all under one mutex. post fills the slot with a new generation
 * and stops the previous job; work takes the job, reopens the connection when its target changed,
 * and either streams every row to a sink or sends rows in batches of the wanted size, running a
 * count-and-sums statement after the first batch. received drops messages of older generations and
 * fills m_next until rows and totals are both in, then appends later batches to m_rows.
 */
#include "ui/background_query.h"

#include "db/database.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"

#include <QEventLoop>
#include <QMetaObject>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace jxc {

namespace {

// The message kinds the worker posts; received switches on them and casts the payload to the
// matching struct.
enum Kind { Shape, Rows, Totals, End };

struct RowBatch {
    // Rows are handed over whole in a batch; atEnd is set only on the last batch of a statement
    // that ran to its end.
    std::vector<std::vector<QVariant>> rows;
    bool atEnd = false;
};

struct TotalsResult {
    qint64 count = 0;
    QHash<QString, double> sums;
};

struct EndResult {
    BackgroundQuery::Outcome outcome = BackgroundQuery::Outcome::Finished;
    QString error;
};

std::function<void(Database &)> &connectionHook()
{
    // One hook for all instances, called on the worker thread after each connection is opened.
    static std::function<void(Database &)> hook;
    return hook;
}

// The end of the outermost "order by" of a statement, -1 when it has none (an order inside
// a sub-select stays).
qsizetype outerOrderBy(const QString &sql)
{
    // Needs spaces on both sides. The text before the last " order by " is scanned for parentheses
    // outside quotes: in "select * from (select a from t order by a) x" the depth there is 1, so
    // -1; in "select a from t order by a" the position of the space before "order" is returned.
    const qsizetype at = sql.lastIndexOf(QLatin1String(" order by "), -1, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = sql[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
    }
    return depth == 0 && !quoted ? at : -1;
}

} // namespace

// Owned by BackgroundQuery through a shared pointer; the worker holds a raw pointer and is joined
// in the destructor before the owner goes.
struct BackgroundQuery::Shared {
    struct Job {
        quint64 gen = 0;
        QString sql, totals;
        QVariantList params;
        QStringList sumFields;
        QString target; // which books: the connection is opened again when they change
        std::function<void(Database &)> open;
        ShapeSink shapeSink; // a stream: every row goes to rowSink, none is kept
        RowSink rowSink;
    };

    std::mutex m;
    std::condition_variable cv;
    bool quit = false;
    bool closeAsked = false;
    std::optional<Job> job;
    quint64 stopGen = 0;  // jobs up to this one stop
    qint64 wanted = 0;    // rows asked for of the current job
    Database *db = nullptr; // the worker's connection while open
    bool running = false;   // a statement of it is under way
    BackgroundQuery *owner = nullptr;
    std::thread thread;

    void work();
};

void BackgroundQuery::Shared::work()
{
    Database db;
    QString openTarget;
    std::unique_lock lock(m);
    for (;;) {
        // Wakes on quit, on a close request or on a job in the slot.
        cv.wait(lock, [&] { return quit || closeAsked || job.has_value(); });
        if (quit)
            break;
        // this->db is cleared under the lock before the close, so interrupt is never called on a
        // connection being closed; a job that came with the request runs next.
        if (closeAsked) {
            closeAsked = false;
            this->db = nullptr;
            lock.unlock();
            db.close();
            openTarget.clear();
            lock.lock();
            if (!job)
                continue;
        }
        // The slot is emptied, so a job posted from now on makes stopAsked true for this one.
        const Job j = std::move(*job);
        job.reset();
        lock.unlock();

        // Each message carries this job's generation; received drops those of a job since
        // replaced.
        const auto post = [&](int kind, std::shared_ptr<void> payload) {
            QMetaObject::invokeMethod(
                owner, [o = owner, gen = j.gen, kind, payload] { o->received(gen, kind, payload); },
                Qt::QueuedConnection);
        };
        // Under the lock.
        const auto stopAsked = [&] { return quit || stopGen >= j.gen || job.has_value(); };
        auto end = std::make_shared<EndResult>();
        try {
            // The connection is reopened only when it is closed or the books changed; while it
            // reopens, no interrupt can reach it.
            if (!db.isOpen() || openTarget != j.target) {
                {
                    std::lock_guard g(m);
                    this->db = nullptr;
                }
                db.close();
                j.open(db);
                openTarget = j.target;
                if (connectionHook())
                    connectionHook()(db);
                std::lock_guard g(m);
                this->db = &db;
            }
            {
                std::lock_guard g(m);
                // A stop asked while the connection opened ends the job here; the catch below
                // reports it as Cancelled.
                if (stopAsked())
                    throw SqlError(QStringLiteral("查询已取消"));
                // From here interrupt may be called on this connection by post, cancel, release or
                // the destructor.
                running = true;
            }
            // Streaming keeps no rows and runs no totals; a sink that returns false ends the job
            // as Cancelled.
            if (j.rowSink) {
                bool stoppedEarly = false;
                db.queryEach(j.sql, j.params, j.shapeSink, [&](std::vector<QVariant> &&row) {
                    if (!j.rowSink(std::move(row))) {
                        stoppedEarly = true;
                        return false;
                    }
                    std::lock_guard l(m);
                    stoppedEarly = stopAsked();
                    return !stoppedEarly;
                });
                end->outcome = stoppedEarly ? Outcome::Cancelled : Outcome::Finished;
            } else {
                auto batch = std::make_shared<RowBatch>();
                qint64 delivered = 0;
                bool totalsDone = false, stoppedEarly = false;
                const auto runTotals = [&] {
                    auto t = std::make_shared<TotalsResult>();
                    const Recordset rs = db.query(j.totals, j.params);
                    if (!rs.isEmpty()) {
                        // The totals row holds the count in column 0 and one sum per field in
                        // sumFields order, stored under the lower-case field name.
                        t->count = rs.cell(0, 0).toLongLong();
                        for (int i = 0; i < j.sumFields.size(); ++i)
                            t->sums.insert(j.sumFields[i].toLower(), rs.cell(0, i + 1).toDouble());
                    }
                    totalsDone = true;
                    post(Totals, t);
                };
                db.queryEach(
                    j.sql, j.params,
                    [&](const std::vector<FieldInfo> &fields) { post(Shape, std::make_shared<std::vector<FieldInfo>>(fields)); },
                    [&](std::vector<QVariant> &&row) {
                        // The row joins the batch before the stop check, so a stopped batch may
                        // hold one row more than asked for.
                        batch->rows.push_back(std::move(row));
                        ++delivered;
                        std::unique_lock l(m);
                        if (stopAsked()) {
                            stoppedEarly = true;
                            return false;
                        }
                        // With wanted at 50, rows 1 to 49 go on; at the 50th the batch is posted,
                        // the totals run once, and the worker waits until fetchMore raises wanted.
                        if (delivered < wanted)
                            return true;
                        l.unlock();
                        post(Rows, batch);
                        batch = std::make_shared<RowBatch>();
                        if (!totalsDone)
                            runTotals();
                        // The statement waits here, open, until the grid wants more.
                        l.lock();
                        // The wait releases the mutex, so fetchMore, cancel and post can reach the
                        // shared state meanwhile.
                        cv.wait(l, [&] { return stopAsked() || delivered < wanted; });
                        if (stopAsked()) {
                            stoppedEarly = true;
                            return false;
                        }
                        return true;
                    });
                // The last batch is always posted, even when empty, to carry atEnd.
                batch->atEnd = !stoppedEarly;
                post(Rows, batch);
                // A result shorter than wanted never reached the wait above, so its totals run
                // here.
                if (!stoppedEarly && !totalsDone)
                    runTotals();
                end->outcome = stoppedEarly ? Outcome::Cancelled : Outcome::Finished;
            }
        } catch (const SqlError &e) {
            std::lock_guard g(m);
            // An error while a stop was asked, as when interrupt breaks the statement, counts as
            // Cancelled, not Failed.
            end->outcome = stopAsked() ? Outcome::Cancelled : Outcome::Failed;
            end->error = e.message();
        }
        lock.lock();
        // running is cleared before End is posted, so no interrupt reaches a connection that is
        // idle or reused.
        running = false;
        lock.unlock();
        post(End, end);
        lock.lock();
    }
    // On quit the connection is hidden from interrupt, then closed outside the lock.
    this->db = nullptr;
    lock.unlock();
    db.close();
}

BackgroundQuery::BackgroundQuery(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    // The worker starts with the object and lives until the destructor joins it.
    m_shared->thread = std::thread([s = m_shared.get()] { s->work(); });
}

BackgroundQuery::~BackgroundQuery()
{
    {
        std::lock_guard g(m_shared->m);
        m_shared->quit = true;
        // The highest generation stops any job, and a running statement is interrupted, so the
        // join does not wait on the database.
        m_shared->stopGen = std::numeric_limits<quint64>::max();
        if (m_shared->running && m_shared->db)
            m_shared->db->interrupt();
    }
    m_shared->cv.notify_all();
    m_shared->thread.join();
}

void BackgroundQuery::setConnectionHook(std::function<void(Database &)> hook)
{
    connectionHook() = std::move(hook);
}

// "select a,b from t order by a" with sumFields ["b"] becomes "select count(*) as
// jxc_rows,sum(t.b) as jxc_sum0 from (select a,b from t) t"; the outer order is dropped because it
// only slows the count.
QString BackgroundQuery::totalsStatement(const QString &jet, const QStringList &sumFields)
{
    const qsizetype order = outerOrderBy(jet);
    QString sql = QStringLiteral("select count(*) as jxc_rows");
    for (int i = 0; i < sumFields.size(); ++i)
        sql += QStringLiteral(",sum(t.%1) as jxc_sum%2").arg(sumFields[i]).arg(i);
    return sql + QStringLiteral(" from (") + (order < 0 ? jet : jet.left(order)) + QStringLiteral(") t");
}

void BackgroundQuery::start(const QString &jet, const QVariantList &params, const QStringList &sumFields, int firstRows)
{
    post(jet, params, sumFields, firstRows, {}, {});
}

void BackgroundQuery::stream(const QString &jet, const QVariantList &params, ShapeSink shape, RowSink row)
{
    // Streaming asks for one row before the statement waits, and an empty shape sink stands in
    // when none is given.
    post(jet, params, {}, 1, shape ? std::move(shape) : [](const std::vector<FieldInfo> &) {}, std::move(row));
}

void BackgroundQuery::post(const QString &jet, const QVariantList &params, const QStringList &sumFields, int firstRows,
                           ShapeSink shape, RowSink row)
{
    Shared::Job job;
    job.shapeSink = std::move(shape);
    job.rowSink = std::move(row);
    job.sql = jet;
    job.params = params;
    job.sumFields = sumFields;
    // Only batch jobs get a totals statement; streamed jobs leave it empty.
    if (!job.rowSink)
        job.totals = totalsStatement(jet, sumFields);
    // The books open now: the worker opens them again on its own connection.
    Database &books = F_DataModule->ADOConn;
    // The target tells server and local books apart, so the worker reconnects when the open books
    // change.
    if (books.onServer()) {
        const ServerSettings server = books.server()->settings();
        const QString name = books.server()->databaseName();
        job.target = QStringLiteral("server:") + pgConnectionText(server, name);
        job.open = [server, name](Database &db) { db.openServer(server, name); };
    } else {
        const QString path = books.path();
        const QString key = F_DataModule->settings().databasePassword;
        job.target = path;
        job.open = [path, key](Database &db) { db.open(path, key); };
    }
    // m_rows and m_atEnd keep the last result until finishFirst replaces them or End drops them.
    m_next.reset();
    m_nextAtEnd = false;
    m_nextTotals = false;
    m_nextCount = 0;
    m_nextSums.clear();
    // At least one row is asked for, so a zero or negative count still lets a first batch arrive.
    m_firstRows = std::max(1, firstRows);
    m_sumFields = sumFields;
    m_busy = true;
    m_outcome = Outcome::None;
    m_error.clear();
    {
        std::lock_guard g(m_shared->m);
        // stopGen takes the old generation before the new one is made, so the running job stops
        // and the new one, one higher, does not.
        m_shared->stopGen = m_gen; // the last statement gives way
        if (m_shared->running && m_shared->db)
            m_shared->db->interrupt();
        job.gen = ++m_gen;
        // The new job starts with only its first rows wanted.
        m_shared->wanted = m_firstRows;
        m_shared->job = std::move(job);
    }
    m_shared->cv.notify_all();
    emit started();
}

void BackgroundQuery::fetchMore(int rows)
{
    // More rows are asked for only after the first rows are in and while the result still has rows
    // to read.
    if (m_busy || m_atEnd || rows <= 0)
        return;
    {
        std::lock_guard g(m_shared->m);
        m_shared->wanted += rows;
    }
    m_shared->cv.notify_all();
}

void BackgroundQuery::readAll()
{
    waitFirst();
    if (m_atEnd)
        return;
    {
        std::lock_guard g(m_shared->m);
        // The highest count lets the worker read to the end without waiting; the loop ends on the
        // rowsAdded that comes with m_atEnd, also after a failure.
        m_shared->wanted = std::numeric_limits<qint64>::max();
    }
    m_shared->cv.notify_all();
    QEventLoop loop;
    connect(this, &BackgroundQuery::rowsAdded, &loop, [this, &loop] {
        if (m_atEnd)
            loop.quit();
    });
    loop.exec();
}

void BackgroundQuery::release()
{
    {
        std::lock_guard g(m_shared->m);
        m_shared->stopGen = m_gen;
        // Stops the current job as cancel does and also closes the worker's connection; the next
        // job opens it again.
        m_shared->closeAsked = true;
        if (m_shared->running && m_shared->db)
            m_shared->db->interrupt();
    }
    m_shared->cv.notify_all();
}

void BackgroundQuery::cancel()
{
    {
        std::lock_guard g(m_shared->m);
        // The connection stays open for the next job.
        m_shared->stopGen = m_gen;
        if (m_shared->running && m_shared->db)
            m_shared->db->interrupt();
    }
    m_shared->cv.notify_all();
}

bool BackgroundQuery::waitFirst()
{
    if (m_busy) {
        QEventLoop loop;
        connect(this, &BackgroundQuery::firstReady, &loop, &QEventLoop::quit);
        connect(this, &BackgroundQuery::stopped, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // True only when a result is held and the last statement neither failed nor was cancelled.
    return m_rows.has_value() && m_outcome != Outcome::Failed && m_outcome != Outcome::Cancelled;
}

void BackgroundQuery::finishFirst()
{
    // The first step needs the shape, the totals and either firstRows rows or the end of the
    // result, whichever comes first.
    if (!m_busy || !m_next || !m_nextTotals || (!m_nextAtEnd && m_next->recordCount() < m_firstRows))
        return;
    m_rows = std::move(m_next);
    m_next.reset();
    m_atEnd = m_nextAtEnd;
    m_count = m_nextCount;
    m_sums = m_nextSums;
    m_busy = false;
    // Every row and the totals are in: nothing of the statement can fail any more, and the
    // worker's own end may come after the window has gone on.
    if (m_atEnd)
        m_outcome = Outcome::Finished;
    emit firstReady();
}

void BackgroundQuery::received(quint64 gen, int kind, std::shared_ptr<void> payload)
{
    if (gen != m_gen)
        return; // a statement given up since
    switch (kind) {
    case Shape:
        // The shape starts an empty recordset with the statement's fields, which the Rows batches
        // then fill.
        m_next.emplace(nullptr, *static_cast<std::vector<FieldInfo> *>(payload.get()), std::vector<std::vector<QVariant>>{});
        break;
    case Rows: {
        auto *b = static_cast<RowBatch *>(payload.get());
        // Batches go to m_next while the first step is pending and to m_rows after it; with
        // neither, the batch is dropped.
        Recordset *target = m_busy ? (m_next ? &*m_next : nullptr) : (m_rows ? &*m_rows : nullptr);
        if (!target)
            break;
        for (auto &r : b->rows)
            target->appendRow(std::move(r));
        if (m_busy) {
            m_nextAtEnd = b->atEnd;
            finishFirst();
        } else {
            m_atEnd = b->atEnd;
            emit rowsAdded();
        }
        break;
    }
    case Totals: {
        auto *t = static_cast<TotalsResult *>(payload.get());
        m_nextCount = t->count;
        m_nextSums = t->sums;
        m_nextTotals = true;
        finishFirst();
        break;
    }
    case End: {
        auto *e = static_cast<EndResult *>(payload.get());
        m_outcome = e->outcome;
        m_error = e->error;
        if (m_busy) {
            // Stopped before the first step: nothing of it is shown, nor the last result,
            // whose statement gave way.
            m_busy = false;
            m_next.reset();
            m_rows.reset();
            m_atEnd = true;
            m_count = 0;
            m_sums.clear();
            emit stopped();
        } else if (e->outcome != Outcome::Finished && !m_atEnd) {
            m_atEnd = true; // no further rows to read
            emit rowsAdded();
        }
        break;
    }
    default:
        break;
    }
}

} // namespace jxc
