-- Future statuses: a status a contact will have from a start until a return time, which the
-- server makes current when it comes due.
--
-- processed: 0 waiting, 1 made current at its start (set by the server only), 2 written by an
-- event not yet accepted (never made current). return_processed: 1 once the return status of an
-- automatic return was made current at the return time. sync_stamp: the run stamp of the
-- mail-client synchronisation that last wrote the record, NULL when another writer did.
CREATE TABLE future_statuses (
    future_status_sys {{key}},
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    status_sys INTEGER NOT NULL,
    start_date TEXT NOT NULL,
    date_returning TEXT NOT NULL,
    comment TEXT NOT NULL DEFAULT '',
    outlook_entry_id TEXT,
    company_calendar INTEGER NOT NULL DEFAULT 0 CHECK (company_calendar IN (0, 1)),
    auto_return_status INTEGER NOT NULL DEFAULT 0 CHECK (auto_return_status IN (0, 1)),
    return_status_sys INTEGER,
    organization_location_sys INTEGER,
    account_sys INTEGER REFERENCES accounts (account_sys),
    event_sys INTEGER,
    processed INTEGER NOT NULL DEFAULT 0 CHECK (processed IN (0, 1, 2)),
    return_processed INTEGER NOT NULL DEFAULT 0 CHECK (return_processed IN (0, 1)),
    sync_stamp TEXT,
    date_updated TEXT NOT NULL,
    updated_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (status_sys, organization_sys) REFERENCES statuses (status_sys, organization_sys),
    FOREIGN KEY (return_status_sys, organization_sys)
        REFERENCES statuses (status_sys, organization_sys),
    FOREIGN KEY (organization_location_sys, organization_sys)
        REFERENCES organization_locations (organization_location_sys, organization_sys)
);
CREATE INDEX future_statuses_contact ON future_statuses (contact_sys, start_date);
CREATE INDEX future_statuses_due ON future_statuses (processed, start_date);
CREATE INDEX future_statuses_returns ON future_statuses (return_processed, date_returning);
