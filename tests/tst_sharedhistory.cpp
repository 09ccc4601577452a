// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/TextNormal.h"
#include "history/SheetHistory.h"
#include "support/PostgresServer.h"
#include "support/TempBank.h"

#include <QProcess>
#include <QtTest>
#include <future>

using namespace Qt::Literals::StringLiterals;

// The history on a school's PostgreSQL server: the same schema and behaviour as the file, shared by
// several programs, and nothing half recorded when the server goes away.
class TestSharedHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheetsPupilsAndMarksOnTheServer();
    void twoMachinesShareTheFreshLookUp();
    void twoProgramsWritingAtOnce();
    void serverGoneMidWrite();
    void addressesThatCannotWork_data();
    void addressesThatCannotWork();

private:
    PostgresServer server_;
    TempBank bank_;
    QTemporaryDir work_;
};

namespace {

RecordedSheet sheetOf(int questions, const QString &prefix) {
    RecordedSheet s;
    s.created = QDateTime::currentDateTime();
    s.grade = 1;
    s.mode = u"列式计算"_s;
    s.topics = u"1"_s;
    s.quantity = questions;
    s.settings = u"stars=1"_s;
    s.bankStamp = u"tk.txt:1:1;"_s;
    for (int i = 0; i < questions; ++i) {
        s.questions.append(u"%1第%2题"_s.arg(prefix).arg(i));
        s.topicCodes.append(u"1"_s);
        s.answers.append(u"答"_s);
        s.difficulties.append(u"0"_s);
    }
    return s;
}

} // namespace

void TestSharedHistory::initTestCase() {
    QVERIFY2(server_.start(), qPrintable(server_.why()));
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(u"题%1|1|1|0|答%1"_s.arg(i));
    bank_.writeLines(u"tk.txt"_s, lines);
}

void TestSharedHistory::sheetsPupilsAndMarksOnTheServer() {
    Result<std::unique_ptr<SheetHistory>> opened = SheetHistory::open(server_.url());
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    SheetHistory &history = *opened.value();
    const Result<int> added = history.addPupils(
        {SheetPupil{0, u"二班"_s, u"张三"_s, u"12"_s}, SheetPupil{0, u"二班"_s, u"李四"_s, u"3"_s}});
    QVERIFY2(added.ok(), qPrintable(added.error()));
    QCOMPARE(added.value(), 2);
    QCOMPARE(history.addPupils({SheetPupil{0, u"二班"_s, u"张三"_s, u"12"_s}}).value(), 0);
    const QList<SheetPupil> pupils = history.pupils(u"二班"_s);
    QCOMPARE(pupils.size(), 2);
    QCOMPARE(pupils.first().name, u"李四"_s); // number 3 before 12
    QCOMPARE(history.classes(), QStringList{u"二班"_s});

    RecordedSheet sheet = sheetOf(5, u"服务器"_s);
    sheet.pupilId = pupils.first().id;
    const Result<QString> code = history.record(sheet);
    QVERIFY2(code.ok(), qPrintable(code.error()));
    const std::optional<RecordedSheet> found = history.find(code.value());
    QVERIFY(found);
    QCOMPARE(found->questions, sheet.questions);
    QCOMPARE(found->pupilId, pupils.first().id);
    // The 64-bit question keys survive the server's types.
    const QHash<quint64, qint64> used = history.usedSince(QDateTime::currentDateTime().addDays(-1));
    QVERIFY(used.contains(textnormal::spacelessKey(sheet.questions.first())));
    // The look-up on a connection of its own, from another thread, reads the server alike.
    const QDateTime since = QDateTime::currentDateTime().addDays(-1);
    QCOMPARE(
        std::async(std::launch::async, [&history, since] { return history.usedSinceApart(since); }).get(),
        used);

    QVERIFY(history.mark(code.value(), {{0, false}, {1, true}}, QDateTime::currentDateTime()).ok());
    QVERIFY(history.mark(code.value(), {{0, true}}, QDateTime::currentDateTime()).ok());
    const QList<MarkedItem> marks = history.marksOf({pupils.first().id});
    QCOMPARE(marks.size(), 2);
    QVERIFY(marks[0].correct && marks[1].correct);
    QVERIFY(!history.mark(code.value(), {{9, false}}, QDateTime::currentDateTime()).ok());

    // Opened again: the schema is up to date and stays as it is.
    Result<std::unique_ptr<SheetHistory>> again = SheetHistory::open(server_.url());
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QVERIFY(again.value()->find(code.value()));
}

void TestSharedHistory::twoMachinesShareTheFreshLookUp() {
    Result<std::unique_ptr<SheetHistory>> a = SheetHistory::open(server_.url());
    Result<std::unique_ptr<SheetHistory>> b = SheetHistory::open(server_.url());
    QVERIFY(a.ok() && b.ok());
    RecordedSheet sheet = sheetOf(3, u"甲机"_s);
    QVERIFY(a.value()->record(sheet).ok());
    QVERIFY(b.value()
                ->usedSince(QDateTime::currentDateTime().addDays(-1))
                .contains(textnormal::spacelessKey(u"甲机第2题"_s)));
}

void TestSharedHistory::twoProgramsWritingAtOnce() {
    const QString url = server_.url();
    Result<std::unique_ptr<SheetHistory>> before = SheetHistory::open(url);
    QVERIFY(before.ok());
    const qsizetype already = before.value()->list().size();
    const QString loop =
        u"for i in 1 2 3 4 5 6; do \"$0\" generate --bank-dir \"$1\" --grade 1 --count 5 --fresh-days 1 "
        u"--history \"$2\" --output \"$3$i.docx\" || exit 1; done"_s;
    QProcess a, b;
    for (auto [process, name] : {std::pair{&a, u"a"_s}, std::pair{&b, u"b"_s}})
        process->start(u"sh"_s, {u"-c"_s, loop, QStringLiteral(TESSALY_PROGRAM), bank_.dir(), url,
                                 work_.filePath(name)});
    QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
    const QByteArray warnings = QByteArray(a.readAllStandardError()) + b.readAllStandardError();
    QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0, warnings.constData());
    QVERIFY2(!warnings.contains("出卷记录"), warnings.constData());
    QCOMPARE(before.value()->list().size(), already + 12);
}

void TestSharedHistory::serverGoneMidWrite() {
    Result<std::unique_ptr<SheetHistory>> opened = SheetHistory::open(server_.url());
    QVERIFY(opened.ok());
    RecordedSheet sheet = sheetOf(6000, u"断线"_s);
    bool stopped = false;
    // The server stops between two batches of the sheet's items.
    const Result<QString> kept = opened.value()->record(sheet, [&] {
        if (!stopped)
            stopped = server_.stopNow();
    });
    QVERIFY(stopped);
    QVERIFY(!kept.ok());
    QVERIFY(!kept.error().trimmed().isEmpty());
    opened = Result<std::unique_ptr<SheetHistory>>::failure(QString());
    QVERIFY2(server_.restart(), qPrintable(server_.why()));

    Result<std::unique_ptr<SheetHistory>> after = SheetHistory::open(server_.url());
    QVERIFY2(after.ok(), qPrintable(after.error()));
    QVERIFY(!after.value()->find(sheet.code));
    QVERIFY(!after.value()
                 ->usedSince(QDateTime::currentDateTime().addDays(-1))
                 .contains(textnormal::spacelessKey(u"断线第0题"_s)));
    // A sheet made with the server away is still made; it is only not recorded.
    server_.stopNow();
    QProcess p;
    p.start(QStringLiteral(TESSALY_PROGRAM),
            {u"generate"_s, u"--bank-dir"_s, bank_.dir(), u"--grade"_s, u"1"_s, u"--count"_s, u"3"_s,
             u"--history"_s, server_.url(), u"--output"_s, work_.filePath(u"away.docx"_s)});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains(u"无法连接出卷记录的服务器"_s), qPrintable(err));
    QVERIFY(QFile::exists(work_.filePath(u"away.docx"_s)));
    QVERIFY(server_.restart());
}

void TestSharedHistory::addressesThatCannotWork_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("no database") << u"postgresql://tessaly@127.0.0.1:5432"_s << u"应为 postgresql://"_s;
    QTest::newRow("nobody listening")
        << u"postgresql://tessaly:secret@127.0.0.1:1/postgres"_s
        << u"无法连接出卷记录的服务器 postgresql://tessaly@127.0.0.1:1/postgres"_s;
}

void TestSharedHistory::addressesThatCannotWork() {
    QFETCH(QString, address);
    QFETCH(QString, message);
    const Result<std::unique_ptr<SheetHistory>> opened = SheetHistory::open(address);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.error().contains(message), qPrintable(opened.error()));
    QVERIFY(!opened.error().contains(u"secret"_s)); // the password is never shown
}

QTEST_GUILESS_MAIN(TestSharedHistory)
#include "tst_sharedhistory.moc"
