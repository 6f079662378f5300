#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What became of one data row of an import run.
struct ImportRowResult {
    enum class State {
        Written,       // the user with its groups and location
        WrittenPartly, // the user, without a group or the location (reason says which)
        Refused,       // nothing written (reason says why)
        Lost,          // no answer from the server; the run stopped here
        NotReached,    // the run stopped before this row
    };
    ImportRowResult() = default;
    ImportRowResult(State state_, QString reason_ = {}, bool connectionLost_ = false)
        : state(state_), reason(std::move(reason_)), connectionLost(connectionLost_)
    {
    }

    State state = State::NotReached;
    QString reason;
    qint64 sheetRow = 0;
    QString userName;
    // The server gave no answer: the run stops after this row.
    bool connectionLost = false;

    static ImportRowResult Refusal(const QString& why) { return {State::Refused, why}; }
};

// The counts and the list of rows not fully written, as the Summary page shows them.
struct ImportSummary {
    int written = 0;
    int writtenPartly = 0;
    int refused = 0; // refused, or sent without an answer
    int notReached = 0;
    int passedOver = 0; // rows read without a user name but with a matched value
    QStringList notWritten;

    static ImportSummary Of(const QVector<ImportRowResult>& results);
    bool Complete() const { return writtenPartly == 0 && refused == 0 && notReached == 0; }
    QString CountsText() const;
};
