-- The ledger of the card and cheque transactions taken or recorded for the provider's customer
-- accounts: what was asked and, for a transaction that went through the payment gateway, what
-- the gateway answered.
--
-- Of a card only the last four digits and the expiry are kept; the two card code columns exist
-- only to answer NULL. A row that went through the gateway is marked processed when it is
-- written first: a rewrite keeps its gateway columns and its date. Nothing of a ledger is ever
-- lost: a delete hides the row (current_value 0) with who deleted it and when, and the account
-- number carries no foreign key, so the rows outlive a deleted account (whose number is never
-- given again). The transaction date is the wall-clock ISO text the client's clock gave.
CREATE TABLE transaction_history (
    transaction_history_sys {{key}},
    customer_account_sys INTEGER NOT NULL,
    transaction_id TEXT,
    amount TEXT,
    transaction_date TEXT NOT NULL,
    result_message TEXT,
    authorization_code TEXT,
    invoice_number TEXT,
    transaction_description TEXT,
    method TEXT,
    check_number TEXT,
    card_last_four TEXT NOT NULL DEFAULT '' CHECK (length(card_last_four) <= 4),
    card_expiration TEXT NOT NULL DEFAULT '' CHECK (length(card_expiration) <= 8),
    card_verification_number TEXT CHECK (card_verification_number IS NULL),
    card_authentication_number TEXT CHECK (card_authentication_number IS NULL),
    transaction_type TEXT,
    address_verification TEXT,
    billing_first_name TEXT,
    billing_last_name TEXT,
    billing_company TEXT,
    billing_address TEXT,
    billing_city TEXT,
    billing_state TEXT,
    billing_zip TEXT,
    billing_country TEXT,
    billing_phone TEXT,
    billing_fax TEXT,
    billing_email TEXT,
    shipping_first_name TEXT,
    shipping_last_name TEXT,
    shipping_company TEXT,
    shipping_address TEXT,
    shipping_city TEXT,
    shipping_state TEXT,
    shipping_zip TEXT,
    shipping_country TEXT,
    tax TEXT,
    duty TEXT,
    freight TEXT,
    tax_exempt TEXT,
    po_number TEXT,
    md5_hash TEXT,
    response_code TEXT,
    response_subcode TEXT,
    response_reason_code TEXT,
    card_code_response_code TEXT,
    cavv_response_code TEXT,
    processed INTEGER NOT NULL DEFAULT 0 CHECK (processed IN (0, 1)),
    created_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    date_created TEXT NOT NULL,
    modified_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    date_modified TEXT,
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    deleted_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    date_deleted TEXT
);
CREATE INDEX transaction_history_customer
    ON transaction_history (customer_account_sys, transaction_date);
