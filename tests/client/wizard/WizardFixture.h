#pragma once

#include "Dialogs.h"
#include "RecordingGateway.h"
#include "Recordset.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QVResourceTree;
class frmQVResourceWizard;

// The wizard's tests against a loopback gateway page: resources, contacts, availability, events
// and the save answered from small fixtures.
namespace wizardtest
{

// The signed-in user's contact.
constexpr qint32 kMe = 12;

// Rooms (type 3) with Hall (40) and Board Room (41); Equipment (type 1) with Projector (12)
// and Laptop (7), which is out of use.
rowset::Recordset Resources();
// Sales (5): Al Ames (21) and the signed-in Ann Lee (12).
rowset::Recordset Contacts();
// Conflict rows naming resources, with an EventSys column when eventSys is 0 or more.
rowset::Recordset Names(const QStringList& names, qint32 eventSys = -1);
rowset::Recordset Key(qint32 eventSys);
QString Rows(const rowset::Recordset& rows);
int NodeOf(QVResourceTree* tree, qint32 resourceSys);

} // namespace wizardtest

// What every wizard test class starts from: the page, the answers it gives and the message
// boxes seen. The test class calls InitTestCase, Init and Cleanup from its own slots.
class WizardFixture
{
public:
    void InitTestCase();
    void Init();
    void Cleanup();

    frmQVResourceWizard& Open(const QString& start = QStringLiteral("6/2/2026 10:00:00 AM"),
                              const QString& end = QStringLiteral("6/2/2026 11:00:00 AM"),
                              const QString& name = QStringLiteral("Review"));
    QStringList StatementsStarting(const QString& prefix) const;
    void Tick(frmQVResourceWizard& w, qint32 resourceSys, bool advanced = true);
    void InstallResponder();

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    QStringList m_boxes;
    int m_answer = dialogs::vbYes;
    // Availability: the start texts ('YYYYMMDD HH:MM') of periods whose check answers a conflict.
    QStringList m_busyStarts;
    QString m_saveAnswer;
    std::function<void()> m_duringSave;
    rowset::Recordset m_events{QStringList{"EventSys"}};
};
