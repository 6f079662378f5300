#pragma once

#include "RecordingGateway.h"
#include "Recordset.h"

#include <QList>
#include <QPair>

// The gateway page for the organisation windows: each statement is answered with the rowset
// of the procedure (or statement word, as "UPDATE") it starts with, the latest given first,
// else with a writer's "Success = 1" row.
class OrgAdminGateway : public RecordingGateway
{
public:
    OrgAdminGateway();

    void Answer(const QString& procedure, const rowset::Recordset& rows);
    // An answer that is no rowset, as a failing page gives.
    void AnswerText(const QString& procedure, const QString& plain);
    // Forgets the answers and the recorded statements.
    void Reset();

    static rowset::Recordset Success(int value);

private:
    // Each procedure's answer, already written out.
    QList<QPair<QString, QString>> m_answers;
};
