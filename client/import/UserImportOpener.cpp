#include "UserImportOpener.h"

#include "QVImportRequests.h"
#include "frmQVImport.h"

#include <QPointer>

namespace
{

class ImportRequests final : public QVImportRequests
{
public:
    void ShowUserImport(QWidget* owner, qint32 organizationSys) override
    {
        // On the heap: unloading the program's windows may delete the wizard while it shows.
        QPointer<frmQVImport> wizard = new frmQVImport(owner);
        wizard->lngOrganizationSys = organizationSys;
        wizard->exec();
        delete wizard;
    }
};

} // namespace

void InstallUserImport()
{
    static ImportRequests requests;
    QVImportRequests::Install(&requests);
}
