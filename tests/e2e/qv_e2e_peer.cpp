// The second client of the end-to-end tests: reads commands from its standard input, runs
// them on its own client objects, and answers each with one line (see PeerClient.h).

#include "ClientAgainstServer.h"
#include "QVContact.h"
#include "QVMain.h"
#include "ctDays.h"
#include "ctYear.h"
#include "frmQVCalendar.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

namespace
{

QString Answer(bool ok)
{
    return ok ? QStringLiteral("ok") : QStringLiteral("fail");
}

// The day view of a contact's personal calendar on that date, as this client's own calendar
// window loads it: "start-end text" per item, joined by "; ".
QString CalendarDay(qint32 lngContactSys, const QDate& day)
{
    QVContact contact;
    contact.ContactSys = lngContactSys;
    // The organization comes from the active contact, so the command needs to carry only the
    // ContactSys.
    contact.OrganizationSys = QVMain::ActiveContact().OrganizationSys;
    frmQVCalendar& calendar = frmQVCalendar::Open(contact, 0);
    calendar.ctYear->SetSelected(day);
    // The date has to be selected first, because this call loads the items that are read below.
    calendar.RefreshDayView();
    QStringList items;
    // Items are numbered from 1, so the bound is inclusive.
    for (int item = 1; item <= calendar.ctDays->ItemCount(); ++item)
        items.append(QStringLiteral("%1-%2 %3")
                         .arg(calendar.ctDays->ItemStart(item))
                         .arg(calendar.ctDays->ItemEnd(item))
                         .arg(calendar.ctDays->ItemText(item)));
    // The items are already copied out as text here, so the reference to the window is not used
    // after it is unloaded.
    frmQVCalendar::Unload();
    return items.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this must come before
    // it; the peer then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One client object serves the whole loop, so the session opened by signin is there for the
    // later commands.
    ClientAgainstServer client;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.section(u' ', 0, 0);
        const QString first = line.section(u' ', 1, 1);
        // Everything after the command word, blanks included: for "status Working from Home",
        // first is "Working" and rest is "Working from Home".
        const QString rest = line.section(u' ', 1);
        QString answer;
        if (command == QLatin1String("signin")) {
            client.Attach(quint16(first.toUInt()));
            answer = Answer(client.SignIn(line.section(u' ', 2, 2)));
        } else if (command == QLatin1String("status")) {
            answer = Answer(ClientAgainstServer::SetOwnStatus(rest));
        } else if (command == QLatin1String("refresh")) {
            ClientAgainstServer::RefreshBoard();
            answer = Answer(true);
        } else if (command == QLatin1String("row")) {
            answer = ClientAgainstServer::BoardRow(rest);
        } else if (command == QLatin1String("chat-connect")) {
            answer = Answer(ClientAgainstServer::ConnectChat(quint16(first.toUInt())));
        } else if (command == QLatin1String("chat-options")) {
            answer = Answer(ClientAgainstServer::SetUpChatInOptions(QStringLiteral("127.0.0.1"),
                                                                    quint16(first.toUInt())));
        } else if (command == QLatin1String("chat-reconnect")) {
            answer = Answer(ClientAgainstServer::ReconnectChat());
        } else if (command == QLatin1String("identity")) {
            answer = ClientAgainstServer::ChatIdentity();
        } else if (command == QLatin1String("chat")) {
            // Section 2 without an end runs to the end of the line, so the text may contain
            // blanks.
            answer = Answer(ClientAgainstServer::SendChat(first, line.section(u' ', 2)));
        } else if (command == QLatin1String("wait-chat")) {
            answer = Answer(ClientAgainstServer::WaitForChat(rest));
        } else if (command == QLatin1String("calendar")) {
            answer = CalendarDay(first.toInt(),
                                 QDate::fromString(line.section(u' ', 2, 2), Qt::ISODate));
        } else if (command == QLatin1String("quit")) {
            client.SignOut();
            // Leaves before the answer is written: quit gets no line, and the parent waits for the
            // process to finish instead.
            break;
        } else {
            answer = QStringLiteral("unknown command");
        }
        // Qt::endl also flushes; without that the answer would stay in the stream's buffer while
        // Ask() waits for it until its timeout.
        out << answer << Qt::endl;
    }
    return 0;
}
