/*
 * Checks what a tick of the main window's reconnect timer does with different answers to its probe
 * statement. The slot probe gives the gateway a rowset, starts the timer with a short interval and
 * lets the event loop deliver the tick, then looks at the connection flag, the timer and the boxes
 * shown. The main window, its timer and the data access object are shared by all rows, so a row
 * puts the interval and the flag back before the next one starts.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RecordingGateway.h"
#include "frmQVMain.h"
#include "modQVErrorManagement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

// A rowset of one int column with these rows.
QString oneColumnRowset(const QString& column, const QString& rows)
{
    // The column name is filled in before the rows are appended, so a percent sign in the rows is
    // not taken for a place marker.
    return QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                          "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                          "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                          "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
                          "<s:AttributeType name='%1' rs:number='1' rs:nullable='true'>"
                          "<s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
                          "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>")
               .arg(column) +
           rows + QStringLiteral("</rs:data></xml>");
}

} // namespace

// The reconnect probe of the main window against a loopback server.
class tst_ReconnectTimer : public QObject
{
    Q_OBJECT

private:
    RecordingGateway server;
    QTemporaryDir folder;
    QList<dialogs::BoxRequest> boxes;

private slots:
    void initTestCase()
    {
        ConnectClientEvents();
        QVERIFY(server.Start());
        // Files written by a relative path land in the temporary folder and are removed with it.
        QVERIFY(QDir::setCurrent(folder.path()));
        QVMain::Settings().SetWebAddress(server.Address());
        // Boxes are recorded and answered at once, so none can hold up the event loop that the
        // waits below depend on.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            boxes.append(box);
            return int(dialogs::vbOK);
        });
        modQVErrorManagement::SetReportSender([](QString&) {});
    }

    // Only an answer without the Result column counts as an error and leads to a box. A 0 or an
    // empty rowset is an ordinary answer and stays silent.
    void probe_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("boxCount");
        QTest::newRow("server back") << "Result"
                                     << "<z:row Result='1'/>" << 0;
        QTest::newRow("not yet") << "Result"
                                 << "<z:row Result='0'/>" << 0;
        QTest::newRow("no rows") << "Result"
                                 << "" << 0;
        QTest::newRow("no Result column") << "Other"
                                          << "<z:row Other='1'/>" << 1;
    }
    void probe()
    {
        QFETCH(QString, column);
        QFETCH(QString, rows);
        QFETCH(int, boxCount);
        boxes.clear();
        // A request left over from the previous row would satisfy the first wait below before the
        // timer had ticked.
        server.ClearRequests();
        server.AnswerWith(oneColumnRowset(column, rows));

        QTimer* timer = frmQVMain::Form().tmrReconnectNetwork;
        // 10 ms stands in for the usual 10000, which is put back after the checks on the timer.
        timer->setInterval(10);
        timer->start();
        // The timer can tick only while the event loop runs, and the QTRY macros run it until the
        // condition holds or their time is up.
        QTRY_VERIFY(!server.Requests().isEmpty());
        // Let the first probe finish its answer.
        QTRY_VERIFY(QVMain::DataAccess().ConnectionEnabled);
        QTRY_COMPARE(boxes.size(), boxCount);
        // A successful request switches the timer off in any case.
        QVERIFY(!timer->isActive());
        timer->stop();
        timer->setInterval(10000);
        QCOMPARE(server.Statements().first(), QStringLiteral("EXEC qv_CheckNetwork"));
        if (boxCount)
            QCOMPARE(boxes.first().title,
                     QStringLiteral("Anomaly Report ::frmQVMain:tmrReconnectNetwork"));
        // The next row waits for this flag to turn true, so it has to start from false.
        QVMain::DataAccess().ConnectionEnabled = false;
    }
};

QTEST_MAIN(tst_ReconnectTimer)
#include "tst_reconnecttimer.moc"
