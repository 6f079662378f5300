#include "BoardCache.h"
#include "Encryption.h"
#include "Sql.h"
#include "StatusFixture.h"

#include <QTest>
#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

using namespace qvserver;
using namespace std::chrono_literals;

namespace
{

// A snapshot of one row that holds the text.
BoardCache::Snapshot RowsOf(const QString& text)
{
    rowset::Recordset rows({QStringLiteral("ContactSys"), QStringLiteral("Text")});
    rows.AddRow({1, text});
    return std::make_shared<const BoardSnapshot>(procedures::UserStatusScope(), rows,
                                                 QHash<qint32, QSet<qint32>>(), QTimeZone::utc());
}

QString TextOf(const BoardCache::Snapshot& snapshot)
{
    const auto rows = rowset::Recordset::Open(QString::fromLatin1(snapshot->AnswerFor({})->Text()));
    return rows->FieldAt(0, 1)->Value().toString();
}

// A home detail that only the person sees, so that its board is an answer of its own.
void GiveHiddenHomePhone(TestDatabase& db, const SignedIn& who)
{
    Sql(db.Db(), QStringLiteral("UPDATE contacts SET home_phone = '0113 496 0000', "
                                "show_home_info = 0 WHERE contact_sys = :c"))
        .Bind(QStringLiteral("c"), who.user.contactSys)
        .Exec();
}

BoardKey Key(qint32 organization, int call = 0)
{
    return {organization, QStringLiteral("board|%1").arg(call)};
}

// A cache on a clock the test moves, and a builder that counts its calls.
struct Counted {
    explicit Counted(BoardCache::Limits limits = {}) : cache([this] { return now; }, limits) {}

    std::chrono::steady_clock::time_point now{};
    BoardCache cache;
    std::atomic<int> builds{0};

    BoardCache::Snapshot Ask(const BoardKey& key, quint64 generation = 0,
                             const QString& text = QStringLiteral("rows"))
    {
        return cache.Get(key, generation, [&] {
            ++builds;
            return RowsOf(text);
        });
    }
};

// Blocks a builder until the test opens it.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::promise<void> reachedPromise;
    std::future<void> reached = reachedPromise.get_future();
};

// Rows of different lengths, cut where a row ends.
QByteArray Rows(int size, char mark)
{
    QByteArray text;
    for (int r = 0; text.size() < size; ++r)
        text += "<row " + QByteArray(r % 37, mark) + "/>\n";
    text.truncate(size);
    return text;
}

// A text written a row at a time; with held, its rows of an odd length are held as they lie
// (runs of them at once), so that written and held parts of any length take turns.
class Pieces final : public TextPieces
{
public:
    Pieces(QByteArray text, qsizetype from, bool held)
        : m_text(std::move(text)), m_at(from), m_held(held)
    {
    }
    bool Next(QByteArray& out, qsizetype atLeast) override
    {
        const qsizetype had = out.size();
        while (m_at < m_text.size() && out.size() - had < atLeast && !HeldAt(m_at)) {
            const qsizetype next = LineEnd(m_at);
            out.append(m_text.constData() + m_at, next - m_at);
            m_at = next;
        }
        return m_at < m_text.size();
    }
    QByteArrayView Held() const override
    {
        qsizetype end = m_at;
        while (end < m_text.size() && HeldAt(end))
            end = LineEnd(end);
        return QByteArrayView(m_text).sliced(m_at, end - m_at);
    }
    void Skip(qsizetype bytes) override { m_at += bytes; }

private:
    qsizetype LineEnd(qsizetype at) const
    {
        const qsizetype end = m_text.indexOf('\n', at);
        return end < 0 ? m_text.size() : end + 1;
    }
    bool HeldAt(qsizetype at) const
    {
        const qsizetype begin = at == 0 ? 0 : m_text.lastIndexOf('\n', at - 1) + 1;
        return m_held && (LineEnd(at) - begin) % 2 == 1;
    }

    const QByteArray m_text;
    qsizetype m_at;
    const bool m_held;
};

SharedAnswer::Pieces PiecesOf(const QByteArray& whole, bool held = false)
{
    return [whole, held](qsizetype from) { return std::make_unique<Pieces>(whole, from, held); };
}

SharedAnswer::Cipher PieceCipher(const Encryption& encryption)
{
    return {[&](const QByteArray& plain) { return encryption.EncryptSQLBytes(plain); },
            {},
            [&](QByteArray& chain, QByteArrayView piece, bool last, QByteArray& out) {
                return encryption.EncryptSQLBytesPiece(chain, piece, last, out);
            }};
}

} // namespace

class BoardCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // Each part of the key tells snapshots apart (the viewer is none of it); the same key is
    // read once.
    void keys_data()
    {
        QTest::addColumn<int>("organization");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("builds");
        const QString call = Key(1).call;
        QTest::newRow("same key") << 1 << call << 1;
        QTest::newRow("other organisation") << 2 << call << 2;
        QTest::newRow("other call") << 1 << Key(1, 1).call << 2;
    }

    void keys()
    {
        QFETCH(int, organization);
        QFETCH(QString, call);
        QFETCH(int, builds);
        Counted c;
        const auto first = c.Ask(Key(1), 0, QStringLiteral("first"));
        const auto second = c.Ask({organization, call}, 0, QStringLiteral("second"));
        QCOMPARE(c.builds.load(), builds);
        QCOMPARE(TextOf(second), builds == 1 ? QStringLiteral("first") : QStringLiteral("second"));
        QCOMPARE(TextOf(c.Ask(Key(1))), QStringLiteral("first"));
    }

    // A newer generation builds anew; a caller that read an older one takes the newer answer.
    void generations()
    {
        Counted c;
        c.Ask(Key(1), 3, QStringLiteral("at 3"));
        QCOMPARE(TextOf(c.Ask(Key(1), 2)), QStringLiteral("at 3"));
        QCOMPARE(TextOf(c.Ask(Key(1), 4, QStringLiteral("at 4"))), QStringLiteral("at 4"));
        QCOMPARE(c.builds.load(), 2);
        QCOMPARE(c.cache.Size(), 1);
    }

    // Past its age a snapshot is read again; the same rows keep the old one (with its kept
    // answers), other rows replace it.
    void age()
    {
        Counted c;
        const auto first = c.Ask(Key(1));
        c.now += BoardCache::kMaxAge - 1ms;
        QCOMPARE(c.Ask(Key(1)), first);
        QCOMPARE(c.builds.load(), 1);
        c.now += 1ms;
        QCOMPARE(c.Ask(Key(1)), first);
        QCOMPARE(c.builds.load(), 2);
        c.now += BoardCache::kMaxAge;
        const auto changed = c.Ask(Key(1), 0, QStringLiteral("written elsewhere"));
        QCOMPARE(TextOf(changed), QStringLiteral("written elsewhere"));
        QCOMPARE(c.Ask(Key(1)), changed);
        QCOMPARE(c.builds.load(), 3);
    }

    // While one caller renews a snapshot past its age, the others take the old one at once.
    void renewalServesTheOldAnswer()
    {
        Counted c;
        const auto old = c.Ask(Key(1), 0, QStringLiteral("old"));
        c.now += BoardCache::kMaxAge;
        Gate gate;
        auto renewing = std::async(std::launch::async, [&] {
            return c.cache.Get(Key(1), 0, [&] {
                gate.reachedPromise.set_value();
                gate.open.wait();
                return RowsOf(QStringLiteral("new"));
            });
        });
        gate.reached.wait();
        QCOMPARE(c.Ask(Key(1)), old);
        gate.opened.set_value();
        QCOMPARE(TextOf(renewing.get()), QStringLiteral("new"));
        QCOMPARE(TextOf(c.Ask(Key(1))), QStringLiteral("new"));
        QCOMPARE(c.builds.load(), 1);
    }

    // Ready: a kept snapshot that Get hands out at once; not one that Get would read (missing,
    // of an older generation, past its age) or wait for (being read by another caller).
    void ready()
    {
        Counted c;
        QVERIFY(!c.cache.Ready(Key(1), 0));
        Gate first;
        auto reading = std::async(std::launch::async, [&] {
            return c.cache.Get(Key(1), 1, [&] {
                first.reachedPromise.set_value();
                first.open.wait();
                return RowsOf(QStringLiteral("first"));
            });
        });
        first.reached.wait();
        QVERIFY(!c.cache.Ready(Key(1), 1));
        first.opened.set_value();
        reading.get();
        QVERIFY(c.cache.Ready(Key(1), 1));
        QVERIFY(c.cache.Ready(Key(1), 0));
        QVERIFY(!c.cache.Ready(Key(1), 2));
        QVERIFY(!c.cache.Ready(Key(2), 1));
        c.now += BoardCache::kMaxAge;
        QVERIFY(!c.cache.Ready(Key(1), 1));
        Gate renewal;
        auto renewing = std::async(std::launch::async, [&] {
            return c.cache.Get(Key(1), 1, [&] {
                renewal.reachedPromise.set_value();
                renewal.open.wait();
                return RowsOf(QStringLiteral("renewed"));
            });
        });
        renewal.reached.wait();
        QVERIFY(c.cache.Ready(Key(1), 1));
        renewal.opened.set_value();
        renewing.get();
        QVERIFY(c.cache.Ready(Key(1), 1));
    }

    // The snapshots of one organisation and all of them fit their bounds in bytes: the one
    // unused longest goes.
    void eviction()
    {
        const qsizetype each = RowsOf(QStringLiteral("rows"))->Bytes();
        Counted c({3 * each + each / 2, 5 * each + each / 2});
        for (int call = 0; call < 3; ++call)
            c.Ask(Key(1, call));
        c.Ask(Key(1, 0)); // used again: call 1 is now the oldest
        c.Ask(Key(1, 3));
        QCOMPARE(c.cache.Size(), 3);
        QVERIFY(c.cache.Bytes() <= 3 * each + each / 2);
        int built = c.builds.load();
        c.Ask(Key(1, 0));
        QCOMPARE(c.builds.load(), built);
        c.Ask(Key(1, 1));
        QCOMPARE(c.builds.load(), built + 1);

        // In all: five fit; a sixth organisation's snapshot makes the oldest go.
        for (int organization = 2; organization <= 3; ++organization)
            c.Ask(Key(organization));
        QCOMPARE(c.cache.Size(), 5);
        built = c.builds.load();
        c.Ask(Key(4));
        QCOMPARE(c.cache.Size(), 5);
        c.Ask(Key(1, 1));
        QCOMPARE(c.builds.load(), built + 1);
        c.Ask(Key(1, 3));
        QCOMPARE(c.builds.load(), built + 2);
    }

    // A changed row goes into the kept snapshot without a read; one that cannot take it goes;
    // one being read meanwhile is not kept; a renewal that a change overtook takes the row.
    void rowChanged()
    {
        Counted c;
        c.Ask(Key(1), 0, QStringLiteral("old"));
        c.Ask(Key(2), 0, QStringLiteral("other organisation"));
        c.cache.RowChanged(1, 1,
                           [](const BoardSnapshot&) { return RowsOf(QStringLiteral("new")); });
        QCOMPARE(TextOf(c.Ask(Key(1))), QStringLiteral("new"));
        QCOMPARE(TextOf(c.Ask(Key(2))), QStringLiteral("other organisation"));
        QCOMPARE(c.builds.load(), 2);
        c.cache.RowChanged(1, 1, [](const BoardSnapshot&) { return BoardCache::Snapshot(); });
        QCOMPARE(TextOf(c.Ask(Key(1), 0, QStringLiteral("read anew"))),
                 QStringLiteral("read anew"));
        QCOMPARE(c.builds.load(), 3);

        for (const bool renewal : {false, true}) {
            Counted r;
            if (renewal) {
                r.Ask(Key(1), 0, QStringLiteral("old"));
                r.now += BoardCache::kMaxAge;
            }
            Gate gate;
            auto reading = std::async(std::launch::async, [&] {
                return r.cache.Get(Key(1), 0, [&] {
                    gate.reachedPromise.set_value();
                    gate.open.wait();
                    return RowsOf(QStringLiteral("read before the change"));
                });
            });
            gate.reached.wait();
            r.cache.RowChanged(
                1, 1, [](const BoardSnapshot&) { return RowsOf(QStringLiteral("changed")); });
            gate.opened.set_value();
            // A renewal takes the changed row from the kept snapshot; a first read is not kept.
            QCOMPARE(TextOf(reading.get()), renewal ? QStringLiteral("changed")
                                                    : QStringLiteral("read before the change"));
            r.now = {}; // what is kept, without renewing it
            QCOMPARE(TextOf(r.Ask(Key(1), 0, QStringLiteral("read after"))),
                     renewal ? QStringLiteral("changed") : QStringLiteral("read after"));
        }
    }

    // Callers of a key being built wait for that one build.
    void waitingBuilder()
    {
        Counted c;
        Gate gate;
        auto builder = std::async(std::launch::async, [&] {
            return c.cache.Get(Key(1), 0, [&] {
                ++c.builds;
                gate.reachedPromise.set_value();
                gate.open.wait();
                return RowsOf(QStringLiteral("built once"));
            });
        });
        gate.reached.wait();
        std::vector<std::future<BoardCache::Snapshot>> waiting;
        for (int i = 0; i < 4; ++i)
            waiting.push_back(std::async(std::launch::async, [&] { return c.Ask(Key(1)); }));
        QVERIFY(waiting[0].wait_for(50ms) == std::future_status::timeout);
        gate.opened.set_value();
        const auto built = builder.get();
        for (auto& answer : waiting)
            QCOMPARE(answer.get(), built);
        QCOMPARE(c.builds.load(), 1);
    }

    // A build that fails goes to its caller; a caller that waited for it builds itself.
    void failedBuild()
    {
        Counted c;
        Gate gate;
        auto failing = std::async(std::launch::async, [&] {
            return c.cache.Get(Key(1), 0, [&]() -> BoardCache::Snapshot {
                gate.reachedPromise.set_value();
                gate.open.wait();
                throw std::runtime_error("database gone");
            });
        });
        gate.reached.wait();
        auto waiter = std::async(std::launch::async, [&] { return c.Ask(Key(1)); });
        QVERIFY(waiter.wait_for(50ms) == std::future_status::timeout);
        gate.opened.set_value();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
        QCOMPARE(TextOf(waiter.get()), QStringLiteral("rows"));
        QCOMPARE(c.builds.load(), 1);
    }

    // The text is enciphered once per key fingerprint; it is let go once enciphered (written
    // again for another key).
    void encipheredOncePerKey()
    {
        int written = 0;
        const SharedAnswer answer([&] {
            ++written;
            return QByteArray("rows");
        });
        int made = 0;
        const auto encipher = [&](const QByteArray& text) {
            ++made;
            return text + QByteArray::number(made);
        };
        const SharedAnswer::Cipher cipher{encipher, {}, {}};
        QCOMPARE(answer.Encipher("key A", cipher).Joined(), QByteArray("rows1"));
        QCOMPARE(answer.Encipher("key A", cipher).Joined(), QByteArray("rows1"));
        QCOMPARE(answer.Encipher("key B", cipher).Joined(), QByteArray("rows2"));
        QCOMPARE(made, 2);
        QCOMPARE(written, 2);
        QCOMPARE(answer.Text(), QByteArray("rows"));
    }

    // An answer based on another shares the other's enciphered bytes up to the last whole 48
    // bytes their texts have in common and enciphers only the rest: together, byte for byte the
    // whole text enciphered.
    void basedAnswerSharesTheCommonStart_data()
    {
        QTest::addColumn<int>("common");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shared");
        QTest::newRow("nothing in common") << 0 << 3000 << 0;
        QTest::newRow("less than a unit") << 47 << 3000 << 0;
        QTest::newRow("one unit") << 48 << 3000 << 48;
        QTest::newRow("past whole units") << 1000 << 3000 << 960;
        QTest::newRow("the base's start, longer") << 2000 << 4000 << 1968;
        QTest::newRow("the same text") << 2000 << 2000 << 1968;
        QTest::newRow("same text of whole units") << 1920 << 1920 << 1872;
    }

    void basedAnswerSharesTheCommonStart()
    {
        QFETCH(int, common);
        QFETCH(int, length);
        QFETCH(int, shared);
        const QByteArray baseText = QByteArray("<row a='1'/>\n").repeated(200).left(2000);
        QByteArray text = baseText.left(common);
        while (text.size() < length)
            text += "<row b='" + QByteArray::number(text.size()) + "'/>\n";
        text.truncate(length);
        if (common < baseText.size() && common < length)
            text[common] = 'X';
        const Encryption cipher(QStringLiteral("pass phrase"));
        const SharedAnswer::Cipher both{
            [&](const QByteArray& plain) { return cipher.EncryptSQLBytes(plain); },
            [&](QByteArrayView lastBlock, const QByteArray& rest) {
                return cipher.EncryptSQLBytesAfter(lastBlock, rest);
            },
            {}};
        const auto base = std::make_shared<const SharedAnswer>([&] { return baseText; });
        const SharedAnswer answer([&] { return text; }, base);
        const SharedAnswer::Enciphered enciphered = answer.Encipher("key", both);
        QCOMPARE(enciphered.Joined(), cipher.EncryptSQLBytes(text));
        if (shared > 0) {
            QCOMPARE(enciphered.headLength, qsizetype(shared / 3 * 4));
            QVERIFY(enciphered.head.constData() == base->Encipher("key", both).head.constData());
        } else {
            QVERIFY(enciphered.tail.isEmpty());
        }
        QCOMPARE(answer.Bytes(), enciphered.Size() - (shared > 0 ? enciphered.headLength : 0));
        QCOMPARE(answer.Text(), text);
        QCOMPARE(base->Encipher("key", both).Joined(), cipher.EncryptSQLBytes(baseText));
    }

    // An answer written in pieces, kept or enciphered as it is sent, with or without a base it
    // shares its start with: what is sent is byte for byte the whole text enciphered, whatever
    // the pieces' ends.
    void piecesEncipheredAsTheWholeText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("common");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("held"); // its rows of an odd length held, enciphered where they lie
        QTest::addColumn<int>("line");  // a row of this length in the middle (0: none)
        for (const bool held : {false, true}) {
            for (const bool kept : {false, true}) {
                const char* how = kept ? "kept" : "sent";
                const char* parts = held ? ", rows held" : "";
                QTest::addRow("%s%s: short", how, parts) << 100 << 0 << kept << held << 0;
                QTest::addRow("%s%s: one piece exactly", how, parts)
                    << int(SharedAnswer::kPieceBytes) << 0 << kept << held << 0;
                QTest::addRow("%s%s: pieces and a rest", how, parts)
                    << 300007 << 0 << kept << held << 0;
                QTest::addRow("%s%s: from a base, past a piece", how, parts)
                    << 300007 << 150001 << kept << held << 0;
                QTest::addRow("%s%s: from a base, less than a unit", how, parts)
                    << 5000 << 40 << kept << held << 0;
            }
        }
        QTest::addRow("sent, a held row longer than a piece")
            << 300007 << 0 << false << true << int(SharedAnswer::kPieceBytes + 7);
    }

    void piecesEncipheredAsTheWholeText()
    {
        QFETCH(int, length);
        QFETCH(int, common);
        QFETCH(bool, kept);
        QFETCH(bool, held);
        QFETCH(int, line);
        const QByteArray baseText = Rows(length, 'a');
        QByteArray text = baseText.left(common) + Rows(length - common, 'b');
        if (line > 0) {
            const qsizetype middle = text.indexOf('\n', length / 3) + 1;
            text = (text.left(middle) + QByteArray(line - 1, 'h') + '\n' + text.sliced(middle))
                       .left(length);
        }
        const Encryption encryption(QStringLiteral("pass phrase"));
        const SharedAnswer::Cipher cipher = PieceCipher(encryption);
        const auto base = std::make_shared<const SharedAnswer>(
            baseText.size(), PiecesOf(baseText, held), nullptr, 0, true);
        const SharedAnswer answer(text.size(), PiecesOf(text, held), base, common, kept);
        QCOMPARE(answer.Text(), text);
        SharedAnswer::Sending sending = answer.Send("key", cipher);
        QCOMPARE(bool(sending.rest), !kept);
        QByteArray sent = sending.kept.Joined();
        const qsizetype sharedBytes = common / 48 * 48 / 3 * 4;
        QCOMPARE(sending.kept.headLength, kept && common < 48 ? sent.size() : sharedBytes);
        if (sending.rest) {
            QByteArray plain;
            for (bool done = false; !done;)
                QVERIFY(EncipherNextPiece(*sending.rest, cipher, sending.chain, plain, sent, done));
            QCOMPARE(sent.size(), sharedBytes + sending.restBytes);
        }
        QCOMPARE(sent, encryption.EncryptSQLBytes(text));
        QCOMPARE(answer.Encipher("key", cipher).Joined(), sent);
        // Only a kept answer holds its cipher text (but what its base holds).
        QCOMPARE(answer.Bytes(), kept ? sent.size() - sharedBytes : 0);
    }

    // The cipher text of a kept answer that went is written into again for a later answer of
    // about its size, but never while a sender still holds it; each answer comes out as the
    // whole text enciphered.
    void cipherTextReusedOnceNobodyHoldsIt()
    {
        const Encryption encryption(QStringLiteral("pass phrase"));
        const SharedAnswer::Cipher cipher = PieceCipher(encryption);
        const int length = 3 << 20;
        const auto encipher = [&](const QByteArray& text) {
            return std::make_unique<const SharedAnswer>(text.size(), PiecesOf(text), nullptr, 0,
                                                        true);
        };
        const QByteArray first = Rows(length, 'a');
        const QByteArray firstSent = encryption.EncryptSQLBytes(first);
        auto answer = encipher(first);
        // As a connection holds the bytes it sends.
        QByteArray held = answer->Send("key", cipher).kept.head;
        const char* const buffer = held.constData();
        answer.reset();

        const QByteArray second = Rows(length, 'b');
        answer = encipher(second);
        const QByteArray secondSent = answer->Encipher("key", cipher).Joined();
        QVERIFY(answer->Encipher("key", cipher).head.constData() != buffer);
        QCOMPARE(held, firstSent);
        QCOMPARE(secondSent, encryption.EncryptSQLBytes(second));

        // Sent: the next answer is written into it.
        held = QByteArray();
        const QByteArray third = Rows(length - 1000, 'c');
        const auto next = encipher(third);
        QCOMPARE(next->Encipher("key", cipher).head.constData(), buffer);
        QCOMPARE(next->Encipher("key", cipher).Joined(), encryption.EncryptSQLBytes(third));
    }

    // Through the dispatcher: viewers whose friends differ each get their own answer from the
    // same snapshot, and one organisation's board is never another's.
    void viewersAndOrganizations_data() { AddBackendRows(); }

    void viewersAndOrganizations()
    {
        QV_FETCH_BACKEND(db);
        Fixture f(db);
        GiveHiddenHomePhone(db, f.boss);
        GiveHiddenHomePhone(db, f.ann);
        QCOMPARE(Fixture::Value(f.Call(QStringLiteral("EXEC qv_MyFriendsAdd %1,%2")
                                           .arg(f.boss.user.userSys)
                                           .arg(f.ann.user.contactSys),
                                       f.boss.token)
                                    .rowset,
                                QStringLiteral("Result")),
                 QVariant(1));
        const auto board = [&](const SignedIn& viewer, int organization) {
            return f.Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                              .arg(organization)
                              .arg(viewer.user.userSys),
                          viewer.token);
        };
        const auto annShows = [&](const Outcome& outcome) {
            const rowset::Recordset& rows = outcome.rowset;
            for (int row = 0; row < rows.RecordCount(); ++row) {
                if (rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("ContactSys")))
                        ->Value()
                        .toInt() == f.ann.user.contactSys)
                    return rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("MyFriend")))->Value();
            }
            return QVariant();
        };
        const Outcome boss = board(f.boss, f.org);
        const Outcome ann = board(f.ann, f.org);
        QCOMPARE(annShows(boss), QVariant(1));
        QCOMPARE(annShows(ann), QVariant(0));
        QVERIFY(boss.shared != ann.shared);
        // A viewer's own answer is kept from its second read on.
        const Outcome again = board(f.boss, f.org);
        QVERIFY(again.shared != boss.shared);
        QCOMPARE(board(f.boss, f.org).shared, again.shared);

        const Outcome bob = board(f.bob, f.otherOrg);
        QVERIFY(bob.shared && bob.shared != boss.shared);
        QCOMPARE(bob.rowset.RecordCount(), 1);
        QCOMPARE(Fixture::Value(bob.rowset, QStringLiteral("OrganizationSys")),
                 QVariant(qint64(f.otherOrg)));
    }

    // An answer is kept while the process holds no more than its bound (a viewer's own from
    // its second read on, the one all share from its first); beyond, each read writes it anew,
    // the same text.
    void answerKeptWhileTheProcessHasRoom_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("room");
        QTest::newRow("own, room") << true << true;
        QTest::newRow("own, no room") << true << false;
        QTest::newRow("shared, room") << false << true;
        QTest::newRow("shared, no room") << false << false;
    }

    void answerKeptWhileTheProcessHasRoom()
    {
        QFETCH(bool, own);
        QFETCH(bool, room);
        TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Fixture f(db);
        if (own)
            GiveHiddenHomePhone(db, f.boss);
        if (!room)
            f.settings.boardProcessBytes = 0;
        const QString board = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                                  .arg(f.org)
                                  .arg(f.boss.user.userSys);
        const Outcome first = f.Call(board, f.boss.token);
        const Outcome second = f.Call(board, f.boss.token);
        const Outcome third = f.Call(board, f.boss.token);
        QVERIFY(first.shared && second.shared && third.shared);
        QCOMPARE(second.shared == first.shared, !own && room);
        QCOMPARE(third.shared == second.shared, room);
        QCOMPARE(third.shared->Text(), first.shared->Text());
    }

    // Beyond the process's bound in resident bytes the snapshots unused longest go as well, all
    // but the one just kept when none makes up the excess; without that bound only their own
    // count holds them.
    void evictionBeyondTheProcessBound_data()
    {
        QTest::addColumn<qsizetype>("process");
        QTest::addColumn<int>("kept");
        QTest::newRow("no bound") << qsizetype(0) << 3;
        QTest::newRow("far above") << (qsizetype(1) << 50) << 3;
        QTest::newRow("exceeded") << qsizetype(1) << 1;
    }

    void evictionBeyondTheProcessBound()
    {
        QFETCH(qsizetype, process);
        QFETCH(int, kept);
        Counted c({.process = process});
        for (int call = 0; call < 3; ++call)
            c.Ask(Key(1, call));
        QCOMPARE(c.cache.Size(), kept);
        const int built = c.builds.load();
        c.Ask(Key(1, 2));
        QCOMPARE(c.builds.load(), built);
        c.Ask(Key(1, 0));
        QCOMPARE(c.builds.load(), kept == 3 ? built : built + 1);
    }

    // A board read from a connection's loop that would read the board anew is deferred (the
    // gateway sends it again from its slow-work threads); one the kept snapshot answers runs
    // on the loop.
    void readAnewLeavesTheLoop_data() { AddBackendRows(); }

    void readAnewLeavesTheLoop()
    {
        QV_FETCH_BACKEND(db);
        Fixture f(db);
        const QString statement = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,"
                                                 "NULL,0")
                                      .arg(f.org)
                                      .arg(f.boss.user.userSys);
        const auto run = [&](bool onLoop) {
            return f.dispatcher->Run(
                {statement, QStringLiteral("127.0.0.1"), f.boss.token, onLoop});
        };
        QCOMPARE(run(true).kind, Outcome::Kind::Deferred);
        const Outcome read = run(false);
        QVERIFY(read.shared);
        const Outcome kept = run(true);
        QCOMPARE(kept.kind, Outcome::Kind::Rowset);
        QVERIFY(kept.shared);
        QCOMPARE(run(true).shared, kept.shared);
        // A write that moves the organisation's generation: read anew, off the loop again.
        QCOMPARE(Fixture::Value(f.Call(QStringLiteral("EXEC qv_MyFriendsAdd %1,%2")
                                           .arg(f.boss.user.userSys)
                                           .arg(f.ann.user.contactSys),
                                       f.boss.token)
                                    .rowset,
                                QStringLiteral("Result")),
                 QVariant(1));
        QCOMPARE(run(true).kind, Outcome::Kind::Deferred);
        QVERIFY(run(false).shared != read.shared);
    }
};

QTEST_GUILESS_MAIN(BoardCacheTest)
#include "test_board_cache.moc"
