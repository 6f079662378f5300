#pragma once

#include "Dialogs.h"
#include "RecordingGateway.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// The organisation of the time-card window tests: organisation 7, the signed-in user 12
// (contact 812 "Ann Lee"), a recording gateway on 127.0.0.1 and the boxes the windows show,
// answered by `answer` (OK by default). The settings hives live in a temporary folder.
class TimeCardFixture
{
public:
    TimeCardFixture();
    // Before each test: no requests, no boxes, the given rights, every statement answered as
    // stored (Result 1), boxes answered OK and input boxes with their default text.
    void Reset(const QList<qint32>& rights);

    // Answers each statement with the rowset the function gives for its text.
    void AnswerBy(std::function<rowset::Recordset(const QString& statement)> answer);
    static rowset::Recordset Stored();
    static rowset::Recordset Refused();

    QStringList Statements() const { return m_server.Statements(); }
    // The statements sent that begin with the text.
    QStringList StatementsOf(const QString& start) const;

    QList<dialogs::BoxRequest> boxes;
    // The button each box answers; an input box's text is `typed` when it is set.
    std::function<int(const dialogs::BoxRequest&)> answer;
    std::optional<QString> typed;

private:
    QTemporaryDir m_hives;
    RecordingGateway m_server;
};
