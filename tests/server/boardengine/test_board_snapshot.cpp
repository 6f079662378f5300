#include "BoardSnapshot.h"
#include "ContactColumns.h"
#include "Encryption.h"
#include "ProcedureRegistry.h"
#include "RowsetWriter.h"
#include "Sql.h"
#include "StatusFixture.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>
#include <numeric>

using namespace qvserver;

namespace
{

// The registry's procedures, the board's reads built directly, without the snapshot.
const RegisteredProcedure* DirectProcedure(const QString& name)
{
    static const QVector<RegisteredProcedure> direct = [] {
        QVector<RegisteredProcedure> all = RegisteredProcedures();
        for (RegisteredProcedure& procedure : all)
            procedure.definition.boardView = nullptr;
        return all;
    }();
    for (const RegisteredProcedure& procedure : direct) {
        if (procedure.name.compare(name, Qt::CaseInsensitive) == 0)
            return &procedure;
    }
    return nullptr;
}

// What the gateway sends of the answer: what is kept, then the rest enciphered as it goes; empty
// when a piece fails or the rest is not as long as it was said to be.
QByteArray Sent(const SharedAnswer& answer, const SharedAnswer::Cipher& cipher)
{
    SharedAnswer::Sending sending = answer.Send("key", cipher);
    QByteArray sent = sending.kept.Joined();
    if (!sending.rest)
        return sent;
    const qsizetype kept = sent.size();
    QByteArray plain;
    for (bool done = false; !done;) {
        if (!EncipherNextPiece(*sending.rest, cipher, sending.chain, plain, sent, done))
            return {};
    }
    if (sent.size() != kept + sending.restBytes)
        return {};
    return sent;
}

SharedAnswer::Cipher CipherOf(const Encryption& encryption)
{
    return {[&](const QByteArray& plain) { return encryption.EncryptSQLBytes(plain); },
            [&](QByteArrayView lastBlock, const QByteArray& rest) {
                return encryption.EncryptSQLBytesAfter(lastBlock, rest);
            },
            [&](QByteArray& chain, QByteArrayView piece, bool last, QByteArray& out) {
                return encryption.EncryptSQLBytesPiece(chain, piece, last, out);
            }};
}

// Ann and lead have home details, lead's shown to all, ann's to herself only, the loner's are
// empty; boss counts ann and lead friends, ann counts boss; a guest of the organisation signs in
// too; ann's comment needs escaping.
struct Board {
    explicit Board(TestDatabase& db) : f(db)
    {
        // Its whole boards read in two shares, as those of large organisations are.
        f.settings.boardShareContacts = 1;
        const QSqlDatabase c = db.Db();
        const auto home = [&](int contact, int shown, const QString& phone) {
            Sql(c, QStringLiteral("UPDATE contacts SET home_phone = :p, home_city = 'Leeds', "
                                  "show_home_info = :s WHERE contact_sys = :c"))
                .Bind(QStringLiteral("p"), phone)
                .Bind(QStringLiteral("s"), shown)
                .Bind(QStringLiteral("c"), contact)
                .Exec();
        };
        home(f.ann.user.contactSys, 0, QStringLiteral("0113 496 0000 (evenings only)"));
        home(f.lead.user.contactSys, 1, QStringLiteral("0113 496 0999"));
        // The loner's home details empty, as the administration stores none.
        Sql(c, QStringLiteral("UPDATE contacts SET home_phone = '', home_address = '', "
                              "home_city = '', home_state = '', home_zip = '', home_fax = '', "
                              "home_email = '', show_home_info = 0 WHERE contact_sys = :c"))
            .Bind(QStringLiteral("c"), f.loner.user.contactSys)
            .Exec();
        const auto befriend = [&](const SignedIn& who, const SignedIn& friendOf) {
            Sql(c, QStringLiteral("INSERT INTO friends (user_sys, contact_sys, organization_sys) "
                                  "VALUES (:u, :c, :o)"))
                .Bind(QStringLiteral("u"), who.user.userSys)
                .Bind(QStringLiteral("c"), friendOf.user.contactSys)
                .Bind(QStringLiteral("o"), f.org)
                .Exec();
        };
        befriend(f.boss, f.ann);
        befriend(f.boss, f.lead);
        befriend(f.ann, f.boss);
        // Ann in a second group, put in before her first: her groups listed by key.
        const int floor = Sql(c, QStringLiteral("INSERT INTO organization_groups "
                                                "(organization_sys, name) VALUES (:o, 'Floor') "
                                                "RETURNING group_sys"))
                              .Bind(QStringLiteral("o"), f.org)
                              .Scalar()
                              .toInt();
        const int sales = Group();
        Sql(c, QStringLiteral("DELETE FROM group_members WHERE contact_sys = :c"))
            .Bind(QStringLiteral("c"), f.ann.user.contactSys)
            .Exec();
        for (const int group : {floor, sales})
            Sql(c, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                                  "organization_sys) VALUES (:g, :c, :o)"))
                .Bind(QStringLiteral("g"), group)
                .Bind(QStringLiteral("c"), f.ann.user.contactSys)
                .Bind(QStringLiteral("o"), f.org)
                .Exec();
        guest.user = SeedUser(c, f.org, QStringLiteral("guest"), QStringLiteral("pw"), {},
                              QStringLiteral("Visitor"));
        Sql(c, QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = :u"))
            .Bind(QStringLiteral("u"), guest.user.userSys)
            .Exec();
        f.SignIn(guest);
        Write(f.ann,
              QStringLiteral("@Comment = '<font color=blue>Back & \"soon\"</font> caf\u00e9'"));
    }

    void Write(const SignedIn& whose, const QString& change)
    {
        const Outcome written =
            f.Call(f.SetStatus(f.boss, whose.user.contactSys, {change}), f.boss.token);
        QCOMPARE(Fixture::Value(written.rowset, QStringLiteral("Result")), QVariant(1));
    }

    // Every viewer's answer of every board call from the snapshot (but where directly is
    // allowed), byte for byte the one built directly.
    void CompareAll(const char* when, bool directly = false)
    {
        const QVector<std::pair<const char*, const SignedIn*>> viewers = {
            {"boss (friends)", &f.boss},
            {"ann (her own home details)", &f.ann},
            {"lead (no friends, shown home details)", &f.lead},
            {"loner", &f.loner},
            {"guest", &guest}};
        for (const auto& [name, viewer] : viewers) {
            const QStringList calls = {
                QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0"),
                QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,-330"),
                QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,NULL"),
                QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,600"),
                QStringLiteral("EXEC qv_GetUserStatuses %3,NULL,%1,%2,NULL,NULL,60"),
                QStringLiteral("EXEC qv_GetUserStatuses NULL,%4,%1,%2,NULL,NULL,0"),
                QStringLiteral("EXEC qv_GetMyFriendsList %2,%1, NULL,0"),
                QStringLiteral("EXEC qv_GetMyFriendsList %2,%1, NULL,-120"),
            };
            for (const QString& call : calls) {
                QString statement = call;
                statement.replace(QStringLiteral("%1"), QString::number(f.org))
                    .replace(QStringLiteral("%2"), QString::number(viewer->user.userSys))
                    .replace(QStringLiteral("%3"), QString::number(Group()))
                    .replace(QStringLiteral("%4"), QString::number(f.ann.user.contactSys));
                // The first read of a viewer's own answer, then its second, which is kept.
                for (int read = 0; read < 2; ++read) {
                    ServerLogLines().clear();
                    const Outcome shared = f.Call(statement, viewer->token);
                    // Read in its shares, not again as a whole.
                    const bool readAgain = ServerLogLines().join(u'\n').contains(
                        QStringLiteral("read again in its order"));
                    const Outcome built =
                        direct.Run({statement, QStringLiteral("127.0.0.1"), viewer->token});
                    const QString where = QStringLiteral("%1, %2, read %3: %4")
                                              .arg(QLatin1String(when), QLatin1String(name))
                                              .arg(read + 1)
                                              .arg(statement);
                    QVERIFY2((shared.shared && !readAgain) || directly, qPrintable(where));
                    const QByteArray text = rowset::WriteRowset(built.rowset).toLatin1();
                    QCOMPARE(shared.shared ? shared.shared->Text()
                                           : rowset::WriteRowset(shared.rowset).toLatin1(),
                             text);
                    // Enciphered as the gateway sends it (sharing what it can with the board of
                    // a viewer without friends, the rest of one not kept a piece at a time): the
                    // text enciphered whole.
                    if (shared.shared) {
                        QCOMPARE(shared.shared->Encipher("key", cipher).Joined(),
                                 encryption.EncryptSQLBytes(text));
                        QCOMPARE(Sent(*shared.shared), encryption.EncryptSQLBytes(text));
                    }
                    if (QTest::currentTestFailed()) {
                        qWarning().noquote() << where;
                        return;
                    }
                }
            }
        }
    }

    QByteArray Sent(const SharedAnswer& answer) { return ::Sent(answer, cipher); }

    int Group()
    {
        return Sql(f.db.Db(), QStringLiteral("SELECT group_sys FROM organization_groups "
                                             "WHERE organization_sys = :o AND name = 'Sales'"))
            .Bind(QStringLiteral("o"), f.org)
            .Scalar()
            .toInt();
    }

    Fixture f;
    SignedIn guest;
    const Encryption encryption{QStringLiteral("pass phrase")};
    const SharedAnswer::Cipher cipher = CipherOf(encryption);
    ServerDispatcher direct{f.db.database(), f.sessions, f.settings, {}, DirectProcedure};
};

} // namespace

// A viewer's board answer from the organisation's snapshot is byte for byte the one built
// directly, for every kind of viewer, before and after writes.
class BoardSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CaptureServerLog(true); }
    void cleanupTestCase() { CaptureServerLog(false); }

    // The tip's time, written by hand, as the format writes it.
    void tipTimeAsTheFormat_data()
    {
        QTest::addColumn<QDateTime>("time");
        const auto at = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, 59), Qt::UTC);
        };
        QTest::newRow("midnight") << at(2024, 3, 4, 0, 0);
        QTest::newRow("morning") << at(2024, 3, 4, 9, 5);
        QTest::newRow("noon") << at(2024, 12, 31, 12, 0);
        QTest::newRow("afternoon") << at(2024, 10, 10, 13, 30);
        QTest::newRow("last minute") << at(2024, 1, 1, 23, 59);
        QTest::newRow("short year") << at(999, 7, 8, 10, 15);
        QTest::newRow("first year") << at(1, 1, 1, 0, 1);
        QTest::newRow("last four-digit year") << at(9999, 12, 31, 11, 59);
        QTest::newRow("five-digit year") << at(10000, 1, 2, 12, 1);
    }
    void tipTimeAsTheFormat()
    {
        QFETCH(QDateTime, time);
        QCOMPARE(procedures::TipTime(time), time.toString(QStringLiteral("M/d/yyyy h:mm AP")));
    }

    // Many times of one bias put in the client's zone as each one alone: days with and without
    // a change of the server's offset, the hour that a change skips or repeats.
    void clientZoneAsEachTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Lord Howe (half-hour change)") << QByteArray("Australia/Lord_Howe");
        QTest::newRow("Kolkata (no changes)") << QByteArray("Asia/Kolkata");
    }
    void clientZoneAsEachTime()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone server(zone);
        QVERIFY(server.isValid());
        QVector<QVariant> times = {QVariant()};
        for (int year : {2024, 2025}) {
            for (const QDate day = QDate(year, 1, 1);
                 const int d :
                 {0, 59, 65, 69, 86, 89, 90, 94, 181, 277, 293, 299, 300, 307, 308, 363}) {
                for (int minutes = 0; minutes < 24 * 60; minutes += 15)
                    times << QDateTime(day.addDays(d), QTime(minutes / 60, minutes % 60, 7),
                                       Qt::UTC);
            }
        }
        for (const QVariant& bias : {QVariant(), QVariant(0), QVariant(-330), QVariant(600)}) {
            procedures::ClientZone inClientZone(bias, server);
            for (const QVariant& time : std::as_const(times)) {
                const QVariant alone = procedures::InClientZone(time, bias, server);
                const QVariant many = inClientZone(time);
                if (many != alone || many.typeId() != alone.typeId())
                    QFAIL(qPrintable(QStringLiteral("%1, bias %2: %3, alone %4")
                                         .arg(time.toDateTime().toString(Qt::ISODate),
                                              bias.toString(),
                                              many.toDateTime().toString(Qt::ISODate),
                                              alone.toDateTime().toString(Qt::ISODate))));
            }
        }
    }

    // The tip's lines, each shown only when it has something to show: the position (trimmed, in
    // blue), the extension, and the last update with who made it (when the update time reads).
    void toolTipOfItsParts_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QVariant>("updated");
        QTest::addColumn<QString>("byFirst");
        QTest::addColumn<QString>("byLast");
        QTest::addColumn<QString>("tip");
        const QVariant none(QStringLiteral(""));
        QTest::newRow("every part")
            << QStringLiteral("Buyer") << QStringLiteral("201")
            << QVariant(QStringLiteral("2024-03-04 09:05:00")) << QStringLiteral("Bo")
            << QStringLiteral("Boss")
            << QStringLiteral("<font color=blue>Buyer</font><BR>Ext. 201<BR>Last Updated: "
                              "3/4/2024 9:05 AM by Bo Boss");
        QTest::newRow("position alone, blanks around")
            << QStringLiteral("  Buyer ") << QStringLiteral(" ") << none << QString() << QString()
            << QStringLiteral("<font color=blue>Buyer</font>");
        QTest::newRow("extension alone") << QString() << QStringLiteral(" 7") << none << QString()
                                         << QString() << QStringLiteral("Ext. 7");
        QTest::newRow("update alone, nobody named")
            << QString() << QString() << QVariant(QStringLiteral("2024-12-31 13:30:00"))
            << QStringLiteral(" ") << QString()
            << QStringLiteral("Last Updated: 12/31/2024 1:30 PM");
        QTest::newRow("update by a last name")
            << QString() << QStringLiteral("9") << QVariant(QStringLiteral("2024-01-01 00:00:59"))
            << QString() << QStringLiteral("Smith")
            << QStringLiteral("Ext. 9<BR>Last Updated: 1/1/2024 12:00 AM by Smith");
        QTest::newRow("update time unreadable")
            << QStringLiteral("Buyer") << QString() << QVariant(QStringLiteral("soon"))
            << QStringLiteral("Bo") << QStringLiteral("Boss")
            << QStringLiteral("<font color=blue>Buyer</font>");
        QTest::newRow("nothing") << QString() << QString() << none << QString() << QString()
                                 << QString();
    }
    void toolTipOfItsParts()
    {
        QFETCH(QString, position);
        QFETCH(QString, ext);
        QFETCH(QVariant, updated);
        QFETCH(QString, byFirst);
        QFETCH(QString, byLast);
        QFETCH(QString, tip);
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        const QSqlDatabase c = db.Db();
        // Empty, not NULL.
        const auto text = [](const QString& value) {
            return value.isNull() ? QStringLiteral("") : value;
        };
        Sql(c,
            QStringLiteral("UPDATE contacts SET job_title = :p, ext = :e WHERE contact_sys = :c"))
            .Bind(QStringLiteral("p"), text(position))
            .Bind(QStringLiteral("e"), text(ext))
            .Bind(QStringLiteral("c"), b.f.ann.user.contactSys)
            .Exec();
        Sql(c, QStringLiteral("UPDATE contacts SET first_name = :f, last_name = :l "
                              "WHERE contact_sys = :c"))
            .Bind(QStringLiteral("f"), text(byFirst))
            .Bind(QStringLiteral("l"), text(byLast))
            .Bind(QStringLiteral("c"), b.f.boss.user.contactSys)
            .Exec();
        Sql(c, QStringLiteral("UPDATE contact_statuses SET date_updated = :d, "
                              "updated_by_user_sys = :u WHERE contact_sys = :c"))
            .Bind(QStringLiteral("d"), updated)
            .Bind(QStringLiteral("u"), b.f.boss.user.userSys)
            .Bind(QStringLiteral("c"), b.f.ann.user.contactSys)
            .Exec();
        const Outcome read = b.f.Call(
            QStringLiteral("EXEC qv_GetContactInformation %1").arg(b.f.ann.user.contactSys),
            b.f.lead.token);
        QCOMPARE(Fixture::Value(read.rowset, QStringLiteral("ToolTip")).toString(), tip);
    }

    // The rows' cells as the snapshot encodes them (integers and plain text straight into the
    // row), byte for byte the rowset writer's: integers past 32 bits, negative, text that
    // needs escaping and text that does not, NULLs.
    void encodedAsTheWriter_data()
    {
        QTest::addColumn<QVariantList>("counts");
        QTest::addColumn<QVariantList>("texts");
        const QVariant null;
        QTest::newRow("plain") << QVariantList{qint64(7), qint64(12345)}
                               << QVariantList{QStringLiteral("Out"), QStringLiteral("In")};
        QTest::newRow("wide and negative")
            << QVariantList{qint64(5000000000), qint64(-2147483649), qint64(-3)}
            << QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("escaped") << QVariantList{qint64(1), qint64(2), qint64(3), qint64(4)}
                                 << QVariantList{QStringLiteral("<font color=blue>x</font>"),
                                                 QStringLiteral("Tom's & \"Ann\""),
                                                 QStringLiteral("caf\u00e9"),
                                                 QStringLiteral("tab\there\nline")};
        QTest::newRow("nulls and empty") << QVariantList{null, qint64(0), null}
                                         << QVariantList{QString(), null, QStringLiteral("")};
    }

    void encodedAsTheWriter()
    {
        QFETCH(QVariantList, counts);
        QFETCH(QVariantList, texts);
        rowset::Recordset rows(
            {QStringLiteral("ContactSys"), QStringLiteral("Count"), QStringLiteral("Text")});
        for (int r = 0; r < counts.size(); ++r)
            rows.AddRow({r + 1, counts[r], texts[r]});
        const BoardSnapshot snapshot(procedures::UserStatusScope(), rows,
                                     QHash<qint32, QSet<qint32>>(), QTimeZone::utc());
        QCOMPARE(snapshot.AnswerFor({})->Text(), rowset::WriteRowset(rows).toLatin1());
    }

    void sameAsBuiltDirectly_data() { AddBackendRows(); }

    void sameAsBuiltDirectly()
    {
        QV_FETCH_BACKEND(db);
        Board b(db);
        if (QTest::currentTestFailed())
            return;
        b.CompareAll("first read");
        if (QTest::currentTestFailed())
            return;
        // Rows changed in place: a status with a return date, a status without, a comment that
        // is longer than any before, the receptionist comment.
        b.Write(b.f.lead, QStringLiteral("@ReturningDate = NULL"));
        b.Write(b.f.loner, QStringLiteral("@Comment = '%1'").arg(QString(300, u'x')));
        b.Write(b.f.ann, QStringLiteral("@Comment = 'It''s <late>'"));
        QCOMPARE(Fixture::Value(b.f.Call(QStringLiteral("EXEC qv_InsertUpdateStaticComment "
                                                        "@UserSys = %1, @ContactSys = %2, "
                                                        "@Comment = 'Desk & door'")
                                             .arg(b.f.ann.user.userSys)
                                             .arg(b.f.ann.user.contactSys),
                                         b.f.boss.token)
                                    .rowset,
                                QStringLiteral("Result")),
                 QVariant(1));
        b.CompareAll("after status writes");
        if (QTest::currentTestFailed())
            return;
        // Writes that read the board anew: friends, a contact's details.
        QCOMPARE(Fixture::Value(b.f.Call(QStringLiteral("EXEC qv_MyFriendsRemove %1,%2")
                                             .arg(b.f.boss.user.userSys)
                                             .arg(b.f.ann.user.contactSys),
                                         b.f.boss.token)
                                    .rowset,
                                QStringLiteral("Result")),
                 QVariant(1));
        b.CompareAll("after a friend removed");
    }

    // Home details that are all empty are none: the viewer's board is the one of a viewer with
    // nothing of its own (the guest, who is not on the board), its own row without them.
    void emptyHiddenHomeDetailsAreNone()
    {
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        const auto board = [&](const SignedIn& viewer) {
            return b.f.Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                                .arg(b.f.org)
                                .arg(viewer.user.userSys),
                            viewer.token);
        };
        const auto homeOf = [&](const Outcome& outcome, const SignedIn& whose) {
            const rowset::Recordset& rows = outcome.rowset;
            for (int row = 0; row < rows.RecordCount(); ++row) {
                if (rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("ContactSys")))
                        ->Value()
                        .toInt() == whose.user.contactSys)
                    return rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("HomeCity")))->Value();
            }
            return QVariant(QStringLiteral("<no row>"));
        };
        const Outcome guest = board(b.guest);
        const Outcome loner = board(b.f.loner);
        QVERIFY(guest.shared && loner.shared);
        QCOMPARE(loner.shared, guest.shared);
        QVERIFY(homeOf(loner, b.f.loner).isNull());
        // Ann's own, which she alone sees, are hers.
        QCOMPARE(homeOf(board(b.f.ann), b.f.ann), QVariant(QStringLiteral("Leeds")));
    }

    // Viewers whose own hidden home details widen the board's head alike share the enciphered
    // bytes of the board of nobody's parts under that head up to their own rows; a head of its
    // own shares none at first. Every answer is still the one built directly.
    void ownHeadShared_data()
    {
        QTest::addColumn<QString>("phone"); // the loner's, hidden; ann's is 29 characters
        QTest::addColumn<bool>("shared");
        QTest::newRow("as long as ann's")
            << QStringLiteral("0113 496 0001 (weekends only)") << true;
        QTest::newRow("longer than ann's")
            << QStringLiteral("0113 496 0001 (weekends only!)") << false;
    }
    void ownHeadShared()
    {
        QFETCH(QString, phone);
        QFETCH(bool, shared);
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        Sql(db.Db(), QStringLiteral("UPDATE contacts SET home_phone = :p, home_city = 'Leeds' "
                                    "WHERE contact_sys = :c"))
            .Bind(QStringLiteral("p"), phone)
            .Bind(QStringLiteral("c"), b.f.loner.user.contactSys)
            .Exec();
        const auto board = [&](const SignedIn& viewer) {
            return b.f
                .Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                          .arg(b.f.org)
                          .arg(viewer.user.userSys),
                      viewer.token)
                .shared;
        };
        QVERIFY(board(b.f.ann));
        const std::shared_ptr<const SharedAnswer> loner = board(b.f.loner);
        QVERIFY(loner);
        const QByteArray text = loner->Text();
        const qsizetype head = text.indexOf("\t<z:row");
        QVERIFY(text.contains(phone.toLatin1()));
        const qsizetype kept = loner->Send("key", b.cipher).kept.Size();
        if (shared)
            QVERIFY2(kept >= head / 48 * 48 / 3 * 4, qPrintable(QString::number(kept)));
        else
            QCOMPARE(kept, 0);
        QCOMPARE(b.Sent(*loner), b.encryption.EncryptSQLBytes(text));
        b.CompareAll(QTest::currentDataTag());
        if (QTest::currentTestFailed())
            return;
        // Made again after rows changed: another's row, then the loner's own.
        b.Write(b.f.lead, QStringLiteral("@Comment = 'Later'"));
        b.CompareAll("after a status write");
        if (QTest::currentTestFailed())
            return;
        b.Write(b.f.loner, QStringLiteral("@Comment = 'Mine'"));
        b.CompareAll("after the loner's own status write");
    }

    // With no room for kept answers, every answer is written and enciphered as it is sent.
    void unkeptAsBuiltDirectly_data() { AddBackendRows(); }

    void unkeptAsBuiltDirectly()
    {
        QV_FETCH_BACKEND(db);
        Board b(db);
        b.f.settings.boardAnswerBytes = 0;
        if (QTest::currentTestFailed())
            return;
        b.CompareAll("none kept");
        if (QTest::currentTestFailed())
            return;
        b.Write(b.f.ann, QStringLiteral("@Comment = 'It''s <late>'"));
        b.CompareAll("none kept, after a status write");
    }

    // A row changed or gone is put in place, the dates of each zone made before included: every
    // zone's answer is the one of a snapshot built from the rows as they are now.
    void rowChangedInPlace_data()
    {
        QTest::addColumn<QVariant>("returning"); // the middle row's new DateReturning
        QTest::addColumn<bool>("gone");
        const auto at = [](int day, int hour) {
            return QVariant(QDateTime(QDate(2024, 3, day), QTime(hour, 30), Qt::UTC));
        };
        QTest::newRow("a later date") << at(28, 23) << false;
        QTest::newRow("no date") << QVariant() << false;
        QTest::newRow("gone") << QVariant() << true;
    }
    void rowChangedInPlace()
    {
        QFETCH(QVariant, returning);
        QFETCH(bool, gone);
        const QStringList& columns = procedures::UserStatusColumns();
        const auto row = [&](int contact, const QVariant& dateReturning) {
            QVector<QVariant> values(columns.size());
            values[columns.indexOf(QStringLiteral("ContactSys"))] = qint64(contact);
            values[columns.indexOf(QStringLiteral("LastName"))] =
                QStringLiteral("Name %1").arg(contact);
            values[columns.indexOf(QStringLiteral("DateReturning"))] = dateReturning;
            values[columns.indexOf(QStringLiteral("DateUpdated"))] =
                QDateTime(QDate(2024, 3, contact), QTime(9, contact), Qt::UTC);
            return values;
        };
        const auto rowsOf = [&](const QVector<QVector<QVariant>>& list) {
            rowset::Recordset rows(columns);
            for (const QVector<QVariant>& values : list)
                rows.AddRow(values);
            return rows;
        };
        const QVariant first = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
        const QVariant middle = QDateTime(QDate(2024, 3, 2), QTime(17, 45), Qt::UTC);
        const QTimeZone zone("Europe/London");
        const BoardSnapshot before({}, rowsOf({row(1, first), row(2, middle), row(3, QVariant())}),
                                   {}, zone);
        const QVector<QVariant> biases = {QVariant(), QVariant(-330), QVariant(600)};
        for (const QVariant& bias : biases)
            QVERIFY(!before.AnswerFor({1, 0, bias, false})->Text().isEmpty());
        QVector<QVector<QVariant>> now = {row(1, first), row(3, QVariant())};
        if (!gone)
            now.insert(1, row(2, returning));
        const auto changed =
            before.WithRow(2, gone ? rowset::Recordset(columns) : rowsOf({row(2, returning)}));
        QVERIFY(changed);
        const BoardSnapshot built({}, rowsOf(now), {}, zone);
        for (const QVariant& bias : biases) {
            QCOMPARE(changed->AnswerFor({1, 0, bias, false})->Text(),
                     built.AnswerFor({1, 0, bias, false})->Text());
        }
    }

    // A kept answer made again after rows changed takes the earlier answer's enciphered bytes
    // before the first changed row: only the rest is enciphered, and the bytes are those of the
    // text enciphered whole. The viewer has friends and, but for "nobody's parts", its own row
    // with home details that only it sees.
    void madeAgainAfterRowsChanged_data()
    {
        QTest::addColumn<int>("own");              // the viewer's own row, -1 for none
        QTest::addColumn<QVector<int>>("changes"); // rows changed before it asks again
        QTest::addColumn<bool>("friendsOnly");
        QTest::addColumn<bool>("wider"); // the change makes a column wider: its head changes
        QTest::newRow("nobody's parts, a late row") << -1 << QVector<int>{100} << false << false;
        QTest::newRow("nobody's parts, the first row") << -1 << QVector<int>{0} << false << false;
        QTest::newRow("own row before the change") << 20 << QVector<int>{100} << false << false;
        QTest::newRow("own row after the change") << 100 << QVector<int>{20} << false << false;
        QTest::newRow("own row changed") << 60 << QVector<int>{60} << false << false;
        QTest::newRow("two changes before it asks") << 20 << QVector<int>{90, 50} << false << false;
        QTest::newRow("friends only") << 40 << QVector<int>{70} << true << false;
        QTest::newRow("a wider column") << 20 << QVector<int>{100} << false << true;
    }
    void madeAgainAfterRowsChanged()
    {
        QFETCH(int, own);
        QFETCH(QVector<int>, changes);
        QFETCH(bool, friendsOnly);
        QFETCH(bool, wider);
        constexpr int kRows = 120;
        const QStringList& columns = procedures::UserStatusColumns();
        const auto row = [&](int r, const QString& comment) {
            QVector<QVariant> values(columns.size());
            values[columns.indexOf(QStringLiteral("ContactSys"))] = qint64(1000 + r);
            values[columns.indexOf(QStringLiteral("LastName"))] = QStringLiteral("Name %1").arg(r);
            values[columns.indexOf(QStringLiteral("Comment"))] = comment;
            values[columns.indexOf(QStringLiteral("ShowHomeInfo"))] = qint64(0);
            if (r == own)
                values[columns.indexOf(QStringLiteral("HomePhone"))] = QStringLiteral("0113 496");
            values[columns.indexOf(QStringLiteral("DateUpdated"))] =
                QDateTime(QDate(2024, 3, 1 + r % 28), QTime(9, r % 60), Qt::UTC);
            return values;
        };
        const auto one = [&](const QVector<QVariant>& values) {
            rowset::Recordset rows(columns);
            rows.AddRow(values);
            return rows;
        };
        rowset::Recordset all(columns);
        for (int r = 0; r < kRows; ++r)
            all.AddRow(
                row(r, QStringLiteral("Comment ") + QString::number(r).rightJustified(3, u'0')));
        const QHash<qint32, QSet<qint32>> friends = {{1, {1010, 1040, 1110}}};
        const QTimeZone zone("Europe/London");
        std::shared_ptr<const BoardSnapshot> snapshot =
            std::make_shared<BoardSnapshot>(procedures::UserStatusScope(), all, friends, zone);
        const BoardViewer viewer{1, own >= 0 ? 1000 + own : 0, QVariant(60), friendsOnly};
        const BoardViewer nobody{2, 0, QVariant(60), false};

        const Encryption encryption(QStringLiteral("pass phrase"));
        qsizetype enciphered = 0;
        const SharedAnswer::Cipher counting{
            [&](const QByteArray& plain) { return encryption.EncryptSQLBytes(plain); },
            [&](QByteArrayView lastBlock, const QByteArray& rest) {
                return encryption.EncryptSQLBytesAfter(lastBlock, rest);
            },
            [&](QByteArray& chain, QByteArrayView piece, bool last, QByteArray& out) {
                enciphered += piece.size();
                return encryption.EncryptSQLBytesPiece(chain, piece, last, out);
            }};
        // Nobody's board first, so that the count is the viewer's answer's own: its text and
        // what it is enciphered to. The viewer's answer is kept from its second read on.
        const auto answerOf = [&](const BoardViewer& who) {
            snapshot->AnswerFor(nobody)->Encipher("key", counting);
            snapshot->AnswerFor(who);
            enciphered = 0;
            const std::shared_ptr<const SharedAnswer> answer = snapshot->AnswerFor(who);
            return std::pair(answer->Text(), answer->Encipher("key", counting).Joined());
        };
        const auto [before, first] = answerOf(viewer);
        QCOMPARE(first, encryption.EncryptSQLBytes(before));
        for (const int changed : std::as_const(changes)) {
            const QString comment = wider ? QString(40, u'w') : QStringLiteral("Changed");
            snapshot = snapshot->WithRow(1000 + changed, one(row(changed, comment)));
            QVERIFY(snapshot);
        }
        const auto [after, again] = answerOf(viewer);
        QCOMPARE(again, encryption.EncryptSQLBytes(after));
        rowset::Recordset now(columns);
        for (int r = 0; r < kRows; ++r) {
            const bool changed = changes.contains(r);
            now.AddRow(row(r, changed ? (wider ? QString(40, u'w') : QStringLiteral("Changed"))
                                      : QStringLiteral("Comment ") +
                                            QString::number(r).rightJustified(3, u'0')));
        }
        QCOMPARE(after, BoardSnapshot({}, now, friends, zone).AnswerFor(viewer)->Text());
        // What it has in common with the answer before, less a row and a share unit, was not
        // enciphered again (with its head changed, the bytes above are what counts).
        if (wider)
            return;
        const qsizetype common =
            std::mismatch(before.cbegin(), before.cend(), after.cbegin(), after.cend()).first -
            before.cbegin();
        const qsizetype rowBytes = snapshot->AnswerFor(nobody)->Text().size() / kRows * 2;
        QVERIFY2(enciphered <= after.size() - common + rowBytes + 48,
                 qPrintable(QStringLiteral("%1 of %2 enciphered, %3 in common")
                                .arg(enciphered)
                                .arg(after.size())
                                .arg(common)));
    }

    // After a status write at the first, a middle or the last row, every viewer's own answer
    // (its own hidden home details, some with friends) is byte for byte the one of a snapshot
    // built from the rows as they are now: its text, sent a piece at a time when it is asked for
    // the first time, and enciphered whole once it is kept. The viewers' rows lie at the ends of
    // the board and of the blocks its plain text is held in; writes that lengthen a row and
    // shorten it again, and the own row written, all follow one another.
    void ownAnswersAfterAWrite_data()
    {
        QTest::addColumn<QVector<int>>("writes"); // the rows written, one after the other
        QTest::addColumn<int>("gone");            // a row gone after them, -1 for none
        QTest::newRow("the first row") << QVector<int>{0} << -1;
        QTest::newRow("a middle row") << QVector<int>{50} << -1;
        QTest::newRow("the last row") << QVector<int>{99} << -1;
        QTest::newRow("first, middle and last") << QVector<int>{0, 50, 99, 50} << -1;
        QTest::newRow("a viewer's own row") << QVector<int>{32, 32} << -1;
        QTest::newRow("a row gone, then a write after it") << QVector<int>{60} << 40;
    }
    void ownAnswersAfterAWrite()
    {
        QFETCH(QVector<int>, writes);
        QFETCH(int, gone);
        constexpr int kRows = 100;
        const QVector<int> own = {0, 31, 32, 50, 63, 99}; // the viewers' rows
        const QStringList& columns = procedures::UserStatusColumns();
        QVector<QString> comments(kRows);
        for (int r = 0; r < kRows; ++r)
            comments[r] = QStringLiteral("Comment %1").arg(r);
        const auto row = [&](int r) {
            QVector<QVariant> values(columns.size());
            values[columns.indexOf(QStringLiteral("ContactSys"))] = qint64(1000 + r);
            values[columns.indexOf(QStringLiteral("LastName"))] = QStringLiteral("Name %1").arg(r);
            values[columns.indexOf(QStringLiteral("Comment"))] = comments[r];
            values[columns.indexOf(QStringLiteral("ShowHomeInfo"))] = qint64(r % 10 == 5);
            values[columns.indexOf(QStringLiteral("HomePhone"))] =
                QStringLiteral("0113 496 %1").arg(r, 4, 10, QChar(u'0'));
            values[columns.indexOf(QStringLiteral("DateUpdated"))] =
                QDateTime(QDate(2024, 3, 1 + r % 28), QTime(9, r % 60), Qt::UTC);
            return values;
        };
        const auto rowsOf = [&](const QVector<int>& list) {
            rowset::Recordset rows(columns);
            for (const int r : list)
                rows.AddRow(row(r));
            return rows;
        };
        QVector<int> all(kRows);
        std::iota(all.begin(), all.end(), 0);
        // The viewer of row 50 and of the last have friends.
        const QHash<qint32, QSet<qint32>> friends = {{1050, {1010, 1040, 1051}},
                                                     {1099, {1000, 1098}}};
        const QTimeZone zone("Europe/London");
        std::shared_ptr<const BoardSnapshot> snapshot = std::make_shared<BoardSnapshot>(
            procedures::UserStatusScope(), rowsOf(all), friends, zone);
        const Encryption encryption(QStringLiteral("pass phrase"));
        const SharedAnswer::Cipher cipher = CipherOf(encryption);
        const auto viewerOf = [&](int r) {
            return BoardViewer{1000 + r, 1000 + r, QVariant(), false};
        };
        const BoardViewer nobody{1, 0, QVariant(), false};
        const auto compareAll = [&](const QString& when) {
            const BoardSnapshot built({}, rowsOf(all), friends, zone);
            // Nobody's board, which the others share their first bytes with, sent first.
            QCOMPARE(Sent(*snapshot->AnswerFor(nobody), cipher),
                     encryption.EncryptSQLBytes(built.AnswerFor(nobody)->Text()));
            for (const int r : own) {
                const QByteArray text = built.AnswerFor(viewerOf(r))->Text();
                QVERIFY2(text.contains(QByteArrayLiteral("0113 496 00") +
                                       QByteArray::number(r).rightJustified(2, '0')),
                         qPrintable(when));
                for (int read = 0; read < 2; ++read) {
                    const auto answer = snapshot->AnswerFor(viewerOf(r));
                    const QString where = QStringLiteral("%1, the viewer of row %2, read %3")
                                              .arg(when)
                                              .arg(r)
                                              .arg(read + 1);
                    QVERIFY2(answer->Text() == text, qPrintable(where));
                    QVERIFY2(Sent(*answer, cipher) == encryption.EncryptSQLBytes(text),
                             qPrintable(where));
                    QVERIFY2(answer->Encipher("key", cipher).Joined() ==
                                 encryption.EncryptSQLBytes(text),
                             qPrintable(where));
                }
            }
        };
        compareAll(QStringLiteral("before the writes"));
        for (int w = 0; w < writes.size() && !QTest::currentTestFailed(); ++w) {
            const int r = writes[w];
            comments[r] = w % 2 == 0 ? QStringLiteral("A longer comment after write %1").arg(w)
                                     : QStringLiteral("Short");
            snapshot = snapshot->WithRow(1000 + r, rowsOf({r}));
            QVERIFY(snapshot);
            compareAll(QStringLiteral("after write %1, of row %2").arg(w + 1).arg(r));
        }
        if (gone < 0 || QTest::currentTestFailed())
            return;
        snapshot = snapshot->WithRow(1000 + gone, rowset::Recordset(columns));
        QVERIFY(snapshot);
        all.removeOne(gone);
        compareAll(QStringLiteral("row %1 gone").arg(gone));
        comments[99] = QStringLiteral("Written after a row went");
        snapshot = snapshot->WithRow(1099, rowsOf({99}));
        QVERIFY(snapshot);
        compareAll(QStringLiteral("row 99 written after row %1 went").arg(gone));
    }

    // On SQLite a cell is whatever was stored: reals, blobs, texts with characters that are
    // escaped or dropped, in columns read straight from the statement; and a call without rows.
    void storedCellsAsBuiltDirectly()
    {
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        Sql(db.Db(), QStringLiteral("UPDATE contacts SET pager = 2.5, fax = :blob, cell = :text, "
                                    "email_address = :control WHERE organization_sys = :o"))
            .Bind(QStringLiteral("blob"), QByteArray("A\xff", 2))
            .Bind(QStringLiteral("text"),
                  QString::fromUtf8("tab\there \xe2\x98\xba \xf0\x9f\x98\x80"))
            .Bind(QStringLiteral("control"), QStringLiteral("a\u0001b"))
            .Bind(QStringLiteral("o"), b.f.org)
            .Exec();
        b.CompareAll("stored as any type");
        if (QTest::currentTestFailed())
            return;
        Sql(db.Db(), QStringLiteral("INSERT INTO organization_groups (organization_sys, name) "
                                    "VALUES (:o, 'Nobody')"))
            .Bind(QStringLiteral("o"), b.f.org)
            .Exec();
        const QString empty = QStringLiteral("EXEC qv_GetUserStatuses %1,NULL,%2,%3,NULL,NULL,0")
                                  .arg(Sql(db.Db(), QStringLiteral("SELECT group_sys FROM "
                                                                   "organization_groups WHERE "
                                                                   "name = 'Nobody'"))
                                           .Scalar()
                                           .toInt())
                                  .arg(b.f.org)
                                  .arg(b.f.boss.user.userSys);
        const Outcome shared = b.f.Call(empty, b.f.boss.token);
        const Outcome built = b.direct.Run({empty, QStringLiteral("127.0.0.1"), b.f.boss.token});
        QVERIFY(shared.shared);
        QCOMPARE(built.rowset.RecordCount(), 0);
        QCOMPARE(shared.shared->Text(), rowset::WriteRowset(built.rowset).toLatin1());
    }

    // On SQLite the rows are read in two shares at once, by the contact's key (4 of each 9
    // keys in the first): a column of values in one share only, or of another type in each,
    // comes out as built directly.
    void sharesAsBuiltDirectly_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<bool>("directly");
        const QString location =
            QStringLiteral("UPDATE contact_statuses SET organization_location_sys = CASE WHEN "
                           "contact_sys % 9 %1 4 THEN :value END WHERE organization_sys = :o");
        QTest::newRow("values in the first share only")
            << location.arg(QStringLiteral("<")) << false;
        QTest::newRow("values in the second share only")
            << location.arg(QStringLiteral(">=")) << false;
        QTest::newRow("bytes in one share, text in the other")
            << QStringLiteral("UPDATE contacts SET fax = CASE WHEN contact_sys % 9 < 4 THEN "
                              ":value ELSE 'text' END WHERE organization_sys = :o")
            << true;
    }
    void sharesAsBuiltDirectly()
    {
        QFETCH(QString, update);
        QFETCH(bool, directly);
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        const QVariant value = update.contains(QStringLiteral("fax"))
                                   ? QVariant(QByteArray("A\xff", 2))
                                   : QVariant(b.f.location);
        Sql(db.Db(), update)
            .Bind(QStringLiteral("value"), value)
            .Bind(QStringLiteral("o"), b.f.org)
            .Exec();
        b.CompareAll(QTest::currentDataTag(), directly);
    }

    // A column whose values are of two types among all rows but of one among a viewer's
    // friends (SQLite keeps what it is given): that viewer's list is built directly, still the
    // same bytes.
    void mixedColumnBuiltDirectly()
    {
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Board b(db);
        const int other = b.f.StatusOf(b.f.org, 1);
        b.Write(b.f.loner, QStringLiteral("@StatusSys = %1").arg(other));
        Sql(db.Db(), QStringLiteral("UPDATE statuses SET default_return_time_duration = 'x12' "
                                    "WHERE status_sys = :s"))
            .Bind(QStringLiteral("s"), other)
            .Exec();
        const QString friends = QStringLiteral("EXEC qv_GetMyFriendsList %1,%2, NULL,0")
                                    .arg(b.f.boss.user.userSys)
                                    .arg(b.f.org);
        const Outcome shared = b.f.Call(friends, b.f.boss.token);
        const Outcome built = b.direct.Run({friends, QStringLiteral("127.0.0.1"), b.f.boss.token});
        QVERIFY(!shared.shared);
        QCOMPARE(rowset::WriteRowset(shared.rowset), rowset::WriteRowset(built.rowset));
        b.CompareAll("a column of two types", true);
    }
};

QTEST_GUILESS_MAIN(BoardSnapshotTest)
#include "test_board_snapshot.moc"
