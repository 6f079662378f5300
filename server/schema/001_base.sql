-- Organisations, their people, what the board shows of them, sign-in sessions and rights,
-- anomaly reports and the client versions on offer.
-- Flags are INTEGER 0/1; dates are ISO texts "YYYY-MM-DD HH:MM:SS" in the server's time zone;
-- session times are seconds since 1970 (UTC).

CREATE TABLE organizations (
    organization_sys {{key}},
    org_name TEXT NOT NULL,
    org_description TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    date_added TEXT NOT NULL
);

CREATE TABLE organization_locations (
    organization_location_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    location_name TEXT NOT NULL,
    UNIQUE (organization_sys, location_name),
    UNIQUE (organization_location_sys, organization_sys)
);

CREATE TABLE organization_groups (
    group_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    parent_sys INTEGER REFERENCES organization_groups (group_sys),
    UNIQUE (organization_sys, name),
    UNIQUE (group_sys, organization_sys)
);

-- Types shared by every organisation have no organisation. 1 In, 2 Out, 3 Unavailable.
CREATE TABLE status_types (
    status_type_sys {{key}},
    status_type_name TEXT NOT NULL,
    organization_sys INTEGER REFERENCES organizations (organization_sys),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1))
);
INSERT INTO status_types (status_type_name) VALUES ('In');
INSERT INTO status_types (status_type_name) VALUES ('Out');
INSERT INTO status_types (status_type_name) VALUES ('Unavailable');

-- Colours are six hexadecimal digits, red first.
CREATE TABLE statuses (
    status_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    status TEXT NOT NULL,
    status_type_sys INTEGER NOT NULL REFERENCES status_types (status_type_sys),
    color_code TEXT NOT NULL DEFAULT 'FFFFFF' CHECK (length(color_code) = 6),
    paid INTEGER NOT NULL DEFAULT 0 CHECK (paid IN (0, 1)),
    column_locked INTEGER NOT NULL DEFAULT 0 CHECK (column_locked IN (0, 1)),
    default_return_time_duration INTEGER NOT NULL DEFAULT 0,
    default_return_time_customizable INTEGER NOT NULL DEFAULT 1,
    counter INTEGER NOT NULL DEFAULT 0 CHECK (counter IN (0, 1)),
    counter_customizable INTEGER NOT NULL DEFAULT 1,
    counter_color_code TEXT NOT NULL DEFAULT 'FFFFFF' CHECK (length(counter_color_code) = 6),
    require_comment INTEGER NOT NULL DEFAULT 0 CHECK (require_comment IN (0, 1)),
    sort_order INTEGER NOT NULL DEFAULT 0,
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    UNIQUE (organization_sys, status),
    UNIQUE (status_sys, organization_sys)
);

CREATE TABLE contacts (
    contact_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    organization_location_sys INTEGER,
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    job_title TEXT NOT NULL DEFAULT '',
    email_address TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    ext TEXT NOT NULL DEFAULT '',
    cell TEXT NOT NULL DEFAULT '',
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    date_added TEXT NOT NULL,
    UNIQUE (contact_sys, organization_sys),
    FOREIGN KEY (organization_location_sys, organization_sys)
        REFERENCES organization_locations (organization_location_sys, organization_sys)
);

CREATE TABLE group_members (
    group_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (group_sys, contact_sys),
    FOREIGN KEY (group_sys, organization_sys)
        REFERENCES organization_groups (group_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);

-- user_name_key is the case-folded user name: user names are unique in the installation.
-- password_hash is a salted scrypt hash; the password itself is never stored.
CREATE TABLE users (
    user_sys {{key}},
    contact_sys INTEGER NOT NULL UNIQUE,
    organization_sys INTEGER NOT NULL,
    user_name TEXT NOT NULL,
    user_name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    user_id TEXT,
    guest INTEGER NOT NULL DEFAULT 0 CHECK (guest IN (0, 1)),
    chat_status INTEGER NOT NULL DEFAULT 0 CHECK (chat_status IN (0, 1)),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    date_added TEXT NOT NULL,
    UNIQUE (user_sys, organization_sys),
    FOREIGN KEY (contact_sys, organization_sys) REFERENCES contacts (contact_sys, organization_sys)
);

-- The current status of a contact.
CREATE TABLE contact_statuses (
    contact_sys INTEGER NOT NULL PRIMARY KEY,
    organization_sys INTEGER NOT NULL,
    status_sys INTEGER NOT NULL,
    comment TEXT NOT NULL DEFAULT '',
    date_returning TEXT,
    organization_location_sys INTEGER,
    counter INTEGER NOT NULL DEFAULT 0 CHECK (counter IN (0, 1)),
    date_updated TEXT NOT NULL,
    updated_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (status_sys, organization_sys) REFERENCES statuses (status_sys, organization_sys),
    FOREIGN KEY (organization_location_sys, organization_sys)
        REFERENCES organization_locations (organization_location_sys, organization_sys)
);

-- A session is known to its client only by a random token (kept in an HttpOnly cookie);
-- the database keeps the token's SHA-256.
CREATE TABLE sessions (
    session_sys {{key}},
    token_hash TEXT NOT NULL UNIQUE,
    user_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    client_address TEXT NOT NULL,
    opened_at BIGINT NOT NULL,
    last_seen_at BIGINT NOT NULL,
    closed_at BIGINT,
    FOREIGN KEY (user_sys, organization_sys)
        REFERENCES users (user_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX sessions_user ON sessions (user_sys);

-- Rights: security objects, granted through security groups.
CREATE TABLE security_objects (
    security_object_sys INTEGER NOT NULL PRIMARY KEY,
    description TEXT NOT NULL
);
CREATE TABLE security_groups (
    security_group_sys INTEGER NOT NULL PRIMARY KEY,
    security_group TEXT NOT NULL
);
CREATE TABLE security_group_objects (
    security_group_sys INTEGER NOT NULL REFERENCES security_groups (security_group_sys),
    security_object_sys INTEGER NOT NULL REFERENCES security_objects (security_object_sys),
    PRIMARY KEY (security_group_sys, security_object_sys)
);
CREATE TABLE user_security_groups (
    user_sys INTEGER NOT NULL REFERENCES users (user_sys) ON DELETE CASCADE,
    security_group_sys INTEGER NOT NULL REFERENCES security_groups (security_group_sys),
    PRIMARY KEY (user_sys, security_group_sys)
);

INSERT INTO security_objects VALUES (10000000, 'Administrator');
INSERT INTO security_objects VALUES (10000016, 'Organization-wide status and calendar management');
INSERT INTO security_objects VALUES (10000017, 'Group-wide status changes');
INSERT INTO security_objects VALUES (10000018, 'Viewing others'' time records');
INSERT INTO security_objects VALUES (10000019, 'Editing status history and reviewing all time cards');
INSERT INTO security_objects VALUES (10000020, 'Customer management');
INSERT INTO security_objects VALUES (10000050, 'Master administrator');

INSERT INTO security_groups VALUES (10000000, 'Administrators');
INSERT INTO security_groups VALUES (10000006, 'Master Administrators');
INSERT INTO security_groups VALUES (10000016, 'Status and Calendar Managers');
INSERT INTO security_groups VALUES (10000017, 'Group Status Managers');
INSERT INTO security_groups VALUES (10000018, 'Time Record Viewers');
INSERT INTO security_groups VALUES (10000019, 'Status History Editors');
INSERT INTO security_groups VALUES (10000020, 'Customer Managers');

INSERT INTO security_group_objects VALUES (10000000, 10000000);
INSERT INTO security_group_objects VALUES (10000006, 10000000);
INSERT INTO security_group_objects VALUES (10000006, 10000050);
INSERT INTO security_group_objects VALUES (10000016, 10000016);
INSERT INTO security_group_objects VALUES (10000017, 10000017);
INSERT INTO security_group_objects VALUES (10000018, 10000018);
INSERT INTO security_group_objects VALUES (10000019, 10000019);
INSERT INTO security_group_objects VALUES (10000020, 10000020);

-- Anomaly reports sent by clients, signed in or not; texts are capped before they are stored.
CREATE TABLE anomalies (
    anomaly_sys {{key}},
    logged_at TEXT NOT NULL,
    client_address TEXT NOT NULL,
    user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    organization_sys INTEGER REFERENCES organizations (organization_sys) ON DELETE SET NULL,
    reported_contact_sys INTEGER,
    message TEXT NOT NULL,
    error_number INTEGER NOT NULL,
    procedure_name TEXT NOT NULL,
    program_version TEXT NOT NULL,
    statement_copy TEXT NOT NULL,
    host_name TEXT NOT NULL
);

-- Client versions on offer; the newest is the latest, the newest marked required the oldest
-- still allowed.
CREATE TABLE versions (
    version_sys {{key}},
    version_major INTEGER NOT NULL,
    version_minor INTEGER NOT NULL,
    version_revision INTEGER NOT NULL,
    version_string TEXT NOT NULL,
    required INTEGER NOT NULL DEFAULT 0 CHECK (required IN (0, 1)),
    released_at TEXT NOT NULL,
    UNIQUE (version_major, version_minor, version_revision)
);
