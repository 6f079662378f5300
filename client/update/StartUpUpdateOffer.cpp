#include "StartUpUpdateOffer.h"

#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVVersion.h"
#include "frmQVUpdate.h"

UpdateOffer StartUpOffer()
{
    const QVVersion own = QVVersion::Own();
    if (own < QVVersion::Required())
        return UpdateOffer::Required;
    const QVVersion latest = QVVersion::Latest();
    if (own < latest && QVMain::instance().OnlyPromptForRequiredUpgrade == 0 &&
        latest != QVVersion::Ignored())
        return UpdateOffer::Recommended;
    return UpdateOffer::None;
}

void OfferUpdateAtStartUp()
{
    if (!QVMain::Settings().NetworkConnected(false) || QVMain::DataAccess().blnErrored)
        return;
    if (StartUpOffer() != UpdateOffer::None)
        frmQVUpdate::Offer();
}
