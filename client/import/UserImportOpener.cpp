#include "UserImportOpener.h"

#include "QVImportRequests.h"
#include "frmQVImport.h"

namespace
{

class ImportRequests final : public QVImportRequests
{
public:
    void ShowUserImport(QWidget* owner, qint32 organizationSys) override
    {
        frmQVImport wizard(owner);
        wizard.lngOrganizationSys = organizationSys;
        wizard.exec();
    }
};

} // namespace

void InstallUserImport()
{
    static ImportRequests requests;
    QVImportRequests::Install(&requests);
}
