#pragma once

#include "Dialogs.h"
#include "RecordingGateway.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>

// The organisation the status window tests share, a recording gateway on 127.0.0.1 and the
// message boxes they collect. Statuses (tag fields after the key: default return, seconds,
// customisable, counter, counter customisable):
//   In 1 (0 0 1 0 1), Out 2 (0 0 1 0 1), Lunch 3 (0 0 1 0 1), Break 4 (1 5400 1 0 1),
//   Meeting 5 (1 0 1 0 1), Fixed 6 (1 7200 0 1 0), Counted 7 (0 0 1 1 1), Visit 8 requires a
//   comment. Locations Office A 10, Office B 11; customers Customer 7 70, Customer 8 80.
// The signed-in user is 77 (contact 812 "Ann Lee", session 4711, location Office A).
class StatusFixture
{
public:
    enum StatusKey {
        In = 1,
        Out = 2,
        Lunch = 3,
        Break = 4,
        Meeting = 5,
        Fixed = 6,
        Counted = 7,
        Visit = 8
    };

    StatusFixture();
    // Before each test: settings back to their defaults, no requests, no boxes, the clock at
    // the given wall-clock time, every statement answered as stored (Result 1).
    void Reset(const QDateTime& now);

    // Answers each statement with the rowset the function gives for its text.
    void AnswerBy(std::function<rowset::Recordset(const QString& statement)> answer);
    // Statements that begin with the text get an answer that is no rowset, as a failed
    // request; "" for none.
    void NoAnswerTo(const QString& start) { m_noAnswer = start; }
    static rowset::Recordset Stored();
    static rowset::Recordset Refused();

    QStringList Statements() const { return m_server.Statements(); }
    // The statements sent that begin with the text.
    QStringList StatementsOf(const QString& start) const;

    QList<dialogs::BoxRequest> boxes;

private:
    RecordingGateway m_server;
    QString m_noAnswer;
};
