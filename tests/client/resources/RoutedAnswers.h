#pragma once

#include "RecordingGateway.h"
#include "RowsetWriter.h"

#include <QMap>

// Answers each statement the gateway page receives with the rowset of the longest statement
// beginning it was given; statements with none get an empty rowset.
class RoutedAnswers
{
public:
    explicit RoutedAnswers(RecordingGateway& server) : m_server(server)
    {
        m_server.SetResponder([this](const LocalHttpServer::Request& request) {
            const QString statement = RequestStatement(request);
            QString best;
            for (auto it = m_routes.cbegin(); it != m_routes.cend(); ++it) {
                if (statement.startsWith(it.key()) && it.key().size() > best.size())
                    best = it.key();
            }
            return EncipheredAnswer(best.isEmpty() ? rowset::WriteRowset(rowset::Recordset({"X"}))
                                                   : m_routes.value(best));
        });
    }

    void Route(const QString& beginning, const rowset::Recordset& rows)
    {
        m_routes.insert(beginning, rowset::WriteRowset(rows));
    }
    void Clear() { m_routes.clear(); }

private:
    RecordingGateway& m_server;
    QMap<QString, QString> m_routes;
};

// A row of named values.
inline rowset::Recordset Row(const QStringList& columns, const QVector<QVariant>& values)
{
    rowset::Recordset rows(columns);
    rows.AddRow(values);
    return rows;
}
