-- Events of the resource calendar, with the resources they book and the contacts they invite,
-- and the company calendars: named lists of contacts whose future statuses show together.
--
-- An event belongs to the contact of the user who created it (contact_sys); that contact's
-- rights decide who may move or remove it. status_sys is the status the event gives its
-- attendees as future statuses (NULL: none), auto_return_status_sys the status they return to.
CREATE TABLE events (
    event_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    event_name TEXT NOT NULL DEFAULT '',
    event_description TEXT NOT NULL DEFAULT '',
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    contact_sys INTEGER NOT NULL,
    created_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    all_day INTEGER NOT NULL DEFAULT 0 CHECK (all_day IN (0, 1)),
    exclude_me INTEGER NOT NULL DEFAULT 0 CHECK (exclude_me IN (0, 1)),
    add_future_status INTEGER NOT NULL DEFAULT 0 CHECK (add_future_status IN (0, 1)),
    me_only INTEGER NOT NULL DEFAULT 0 CHECK (me_only IN (0, 1)),
    status_sys INTEGER,
    auto_return_status_sys INTEGER,
    future_status_message TEXT NOT NULL DEFAULT '',
    private_note INTEGER NOT NULL DEFAULT 0 CHECK (private_note IN (0, 1)),
    email_note INTEGER NOT NULL DEFAULT 0 CHECK (email_note IN (0, 1)),
    auto_accept INTEGER NOT NULL DEFAULT 0 CHECK (auto_accept IN (0, 1)),
    date_updated TEXT NOT NULL,
    UNIQUE (event_sys, organization_sys),
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (status_sys, organization_sys) REFERENCES statuses (status_sys, organization_sys),
    FOREIGN KEY (auto_return_status_sys, organization_sys)
        REFERENCES statuses (status_sys, organization_sys)
);
CREATE INDEX events_organization ON events (organization_sys, start_date);

CREATE TABLE event_resources (
    event_sys INTEGER NOT NULL,
    resource_sys INTEGER NOT NULL REFERENCES resources (resource_sys) ON DELETE CASCADE,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (event_sys, resource_sys),
    FOREIGN KEY (event_sys, organization_sys)
        REFERENCES events (event_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX event_resources_resource ON event_resources (resource_sys);

CREATE TABLE event_contacts (
    event_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (event_sys, contact_sys),
    FOREIGN KEY (event_sys, organization_sys)
        REFERENCES events (event_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);

-- A company calendar is its owner's, or global: every user of the organisation sees it.
-- calendar_name_key is the case-folded name, by which names collide.
CREATE TABLE calendar_headers (
    calendar_header_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    owner_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    calendar_name TEXT NOT NULL,
    calendar_name_key TEXT NOT NULL,
    global_calendar INTEGER NOT NULL DEFAULT 0 CHECK (global_calendar IN (0, 1)),
    UNIQUE (calendar_header_sys, organization_sys)
);
CREATE INDEX calendar_headers_organization ON calendar_headers (organization_sys);

CREATE TABLE calendar_details (
    calendar_header_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (calendar_header_sys, contact_sys),
    FOREIGN KEY (calendar_header_sys, organization_sys)
        REFERENCES calendar_headers (calendar_header_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);

CREATE INDEX future_statuses_event ON future_statuses (event_sys);
