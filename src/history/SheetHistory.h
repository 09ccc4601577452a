// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Result.h"
#include "common/UserFiles.h"
#include "generation/SheetModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// One recorded sheet: what it was made from and the items it printed, in order.
struct RecordedSheet {
    QString code;
    QDateTime created;
    int grade = 0;
    QString mode;     // 奥数, 估算, 列式计算, 解方程
    QString topics;   // the ticked boxes, as slot numbers ("1,2,18,u")
    int quantity = 0; // asked for
    bool repeats = false;
    QString settings;   // the writer's settings (marks, blank lines, font, size, layout), as key=value lines
    QString bankStamp;  // the bank files' sizes and times when the sheet was made
    qint64 pupilId = 0; // the pupil the sheet was made for; 0: none
    QStringList questions, topicCodes, answers, difficulties;
};

// One mark of one question of a sheet made for a pupil, with what the question was.
struct MarkedItem {
    qint64 pupilId = 0;
    QString code;
    int position = 0; // from 0
    bool correct = false;
    QDateTime marked;
    int grade = 0;
    QString question, topicCode, answer, difficulty;
    quint64 key = 0; // textnormal::spacelessKey of the question
};

// The history of sheets, with the classes' pupils and their marks: an SQLite file opened through Qt
// SQL, or a school's PostgreSQL database. Its schema carries a version and is brought up to date when
// opened; the file is in WAL mode with a busy timeout, so two programs writing at once both succeed.
// A file that cannot be opened or is damaged is reported and left as it is.
class SheetHistory {
public:
    // Where the history lives: tessaly.ini's [history] url (postgresql://user:password@host:port/db),
    // else its file, else history.sqlite in the user's data folder (beside the program when portable).
    static QString defaultPath(const UserFiles &files);

    // A file's path, or a postgresql:// address.
    static Result<std::unique_ptr<SheetHistory>> open(const QString &location);
    static bool isServerAddress(const QString &location);
    ~SheetHistory();
    SheetHistory(const SheetHistory &) = delete;
    SheetHistory &operator=(const SheetHistory &) = delete;

    // A code no recorded sheet has: printed on a sheet before it is recorded.
    QString newCode();
    // Stores the sheet under its code, or under a new one (filled in) when it has none, and returns it.
    // `idle` (when set) runs between the batches of a long sheet's items.
    Result<QString> record(RecordedSheet &sheet, const std::function<void()> &idle = {});
    std::optional<RecordedSheet> find(const QString &code);
    // Newest first, without their items.
    QList<RecordedSheet> list(int limit = 1000);
    // The questions of the sheets made since then (blanks removed), each with when it was last used (ms
    // since the epoch): what fresh questions leave out.
    QHash<quint64, qint64> usedSince(const QDateTime &since);
    // The same look-up over a connection of its own, made and closed on the calling thread: it may run
    // on a thread of its own while the history's thread loads the bank. Empty when the connection
    // cannot be opened, as usedSince is when its query fails.
    QHash<quint64, qint64> usedSinceApart(const QDateTime &since) const;

    // The pupils of a class list: each one added unless the class has them already (by name and
    // number). How many were new.
    Result<int> addPupils(const QList<SheetPupil> &pupils);
    // A class's pupils in the order of their numbers (then names); empty class: every pupil.
    QList<SheetPupil> pupils(const QString &className = {});
    QStringList classes();

    // The marks of a sheet's questions (from 0), replacing earlier marks of the same questions. The
    // sheet must be on record.
    Status mark(const QString &code, const QList<std::pair<int, bool>> &marks, const QDateTime &when);
    // Every mark of the pupils' sheets, oldest first.
    QList<MarkedItem> marksOf(const QList<qint64> &pupilIds);

    static constexpr int SchemaVersion = 3;

private:
    enum class Dialect { Sqlite, Postgres };
    SheetHistory(QString connection, Dialect dialect);
    Status migrate();
    Status migrateOnServer();
    QString sql(QString statement) const;
    // Begins a transaction that holds the write lock from the start.
    bool beginWrite(QSqlQuery &query) const;

    QString connection_;
    Dialect dialect_;
};

// The bank files' sizes and times: a sheet recorded with another stamp was made from another bank.
QString bankStamp(const QString &bankDir);
