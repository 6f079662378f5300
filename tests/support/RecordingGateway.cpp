#include "RecordingGateway.h"

#include "QVFunctionsCipher.h"
#include "QVFunctionsUrl.h"
#include "RowsetWriter.h"

QString RequestStatement(const LocalHttpServer::Request& request)
{
    const QByteArray field = QByteArrayLiteral("strSQL=");
    for (const QByteArray& pair : request.body.split('&')) {
        if (pair.startsWith(field))
            return QVFunctionsCipher().DecryptInflate(
                QVFunctionsUrl().URLDecode(QString::fromLatin1(pair.mid(field.size()))), false);
    }
    return QString();
}

LocalHttpServer::Answer EncipheredAnswer(const QString& plain)
{
    return LocalHttpServer::Answer::Ok(QVFunctionsCipher().EncryptCompress(plain).toLatin1());
}

RecordingGateway::RecordingGateway(QObject* parent) : LocalHttpServer(parent) {}

QStringList RecordingGateway::Statements() const
{
    QStringList statements;
    for (const Request& request : Requests())
        statements << RequestStatement(request);
    return statements;
}

void RecordingGateway::AnswerWith(const rowset::Recordset& rows)
{
    AnswerWith(rowset::WriteRowset(rows));
}

void RecordingGateway::AnswerWith(const QString& plain)
{
    const Answer answer = EncipheredAnswer(plain);
    SetResponder([answer](const Request&) { return answer; });
}
