#pragma once

#include "AccountsFixture.h"
#include "LocalPaymentGateway.h"
#include "QVCardNumberBox.h"
#include "frmQVAcceptPayment.h"
#include "frmTransactionHistory.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

// The accounts fixture with a payment gateway double that the terminal trusts, a customer 70
// whose record keeps a card's last four, and a ledger that takes every write.
class PaymentFixture : public AccountsFixture
{
public:
    static inline const QString Login = QStringLiteral("merchant42");
    static inline const QString Key = QStringLiteral("K3y&Secret=9");
    static inline const QString CardNumber = QStringLiteral("4007000000027");
    static inline const QString CardCode = QStringLiteral("913");

    bool Start()
    {
        return AccountsFixture::Start() && card.Start() &&
               card.WriteSettings(SettingsPath(), Login, Key, true) &&
               qputenv("QV_PAYMENT_SETTINGS", SettingsPath().toLocal8Bit());
    }
    QString SettingsPath() const { return dir.filePath(QStringLiteral("payment.conf")); }

    void Reset()
    {
        UnloadPayment();
        AccountsFixture::Reset(true);
        card.Clear();
        card.SetAnswer(LocalPaymentGateway::Answer::Approved);
        Answer("EXEC qv_GetCustomerInformation 70",
               Rows({"TarquelCustomerSys", "OrganizationName", "CreditCardNumber",
                     "CreditCardExpiration", "ContactFirstName", "ContactLastName", "ContactEmail",
                     "ContactPhone", "OrganizationAddress", "OrganizationCity", "OrganizationState",
                     "OrganizationZip", "OrganizationCountry"},
                    {{70, "Analytical Ltd", "0027", "1229", "Ada", "Byron", "ada@example.com",
                      "555-123-4567", "12 Engine Row", "London", "LN", "N1 9GU", "UK"}}));
        Answer("EXEC qv_InsertUpdateTransactionHistory ", Rows({"TransactionHistorySys"}, {{901}}));
    }

    static void UnloadPayment()
    {
        delete frmQVAcceptPayment::IfLoaded();
        delete frmTransactionHistory::IfLoaded();
        Unload();
    }

    // Types a whole transaction into the terminal (the card number and code as typed).
    static void Type(frmQVAcceptPayment& t)
    {
        t.txtBillingCustomerID->setText("1207");
        t.txtBillingFirstName->setText("Ada");
        t.txtBillingLastName->setText("Byron");
        t.txtBillingCompany->setText("Analytical & Sons");
        t.txtBillingAddress->setText("12 Engine Row");
        t.txtBillingCity->setText("London");
        t.txtBillingState->setText("LN");
        t.txtBillingZip->setText("N1 9GU");
        t.txtBillingCountry->setText("UK");
        t.txtBillingPhone->setText("020 7946 0000");
        t.txtBillingFax->setText("020 7946 0001");
        t.txtBillingEmail->setText("ada@example.com");
        t.SetShippingSameAsBilling();
        t.txtShippingFirstName->setText("Charles");
        t.txtInvoiceNumber->setText("INV-88");
        t.txtDescription->setText("Licence = 100% paid");
        t.txtCreditCardNumber->setText(CardNumber);
        t.txtCreditCardExpiration->setText("1229");
        t.txtCreditCardCode->setText(CardCode);
        t.txtAmount->setText("120.50");
        t.txtTransactionID->setText("2000000417");
        t.txtPONumber->setText("PO-7");
    }

    QStringList Writes() const { return Sent("EXEC qv_InsertUpdateTransactionHistory "); }

    LocalPaymentGateway card;
    QTemporaryDir dir;
};
