#pragma once

#include "LocalHttpServer.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>

// The statement a recorded request to the gateway page carried: its strSQL form field
// URL-decoded and deciphered by the client's own helpers; "" when the body has no such field.
QString RequestStatement(const LocalHttpServer::Request& request);

// An answer enciphered as the gateway page writes it.
LocalHttpServer::Answer EncipheredAnswer(const QString& plain);

// The gateway page for the client's tests, on 127.0.0.1: it records every request, reads
// back the statements they carried, and answers each one with the rowset (or text) the test
// gives, or as the test's own responder says.
class RecordingGateway : public LocalHttpServer
{
public:
    explicit RecordingGateway(QObject* parent = nullptr);

    // The statements of the recorded requests, in the order they came.
    QStringList Statements() const;
    // From now on every request is answered with this rowset (or text), enciphered.
    void AnswerWith(const rowset::Recordset& rows);
    void AnswerWith(const QString& plain);
};
