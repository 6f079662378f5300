-- Time cards: an employee's paid hours over a date range as a user stored them, the payroll
-- types they are paid under, and the organisation's named employee lists.
--
-- Names are unique per organisation regardless of letter case: name_key holds the case-folded
-- name the server compares. Dates are ISO texts, a work day at 00:00:00.

-- A payroll type of an organisation. The lunch type (key 4) is reserved: it belongs to no
-- organisation and is never changed. A deleted type is hidden (current_value 0): stored cards
-- keep its name, and its name is free again.
CREATE TABLE payroll_types (
    payroll_type_sys {{key}},
    organization_sys INTEGER REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    payroll_type TEXT NOT NULL CHECK (trim(payroll_type) <> ''),
    name_key TEXT NOT NULL,
    regular INTEGER NOT NULL DEFAULT 0 CHECK (regular IN (0, 1)),
    overtime INTEGER NOT NULL DEFAULT 0 CHECK (overtime IN (0, 1)),
    doubletime INTEGER NOT NULL DEFAULT 0 CHECK (doubletime IN (0, 1)),
    sick INTEGER NOT NULL DEFAULT 0 CHECK (sick IN (0, 1)),
    vacation INTEGER NOT NULL DEFAULT 0 CHECK (vacation IN (0, 1)),
    holiday INTEGER NOT NULL DEFAULT 0 CHECK (holiday IN (0, 1)),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    changed_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL
);
CREATE UNIQUE INDEX payroll_types_name ON payroll_types (organization_sys, name_key)
    WHERE current_value = 1;
INSERT INTO payroll_types (payroll_type_sys, organization_sys, payroll_type, name_key)
    VALUES (4, NULL, 'Lunch', 'lunch');
{{postgresql}} SELECT setval(pg_get_serial_sequence('payroll_types', 'payroll_type_sys'), 4);

-- A stored time card, with the rounding, overtime and doubletime rules it was computed under.
-- A deleted card is kept (current_value 0) with who deleted it and when.
CREATE TABLE time_cards (
    time_card_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    contact_sys INTEGER NOT NULL,
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    date_created TEXT NOT NULL,
    created_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    round_time INTEGER NOT NULL CHECK (round_time IN (0, 1)),
    round_minutes DOUBLE PRECISION NOT NULL,
    ot_daily INTEGER NOT NULL CHECK (ot_daily IN (0, 1)),
    ot_daily_hours DOUBLE PRECISION NOT NULL,
    ot_weekly INTEGER NOT NULL CHECK (ot_weekly IN (0, 1)),
    ot_weekly_hours DOUBLE PRECISION NOT NULL,
    ot_saturday INTEGER NOT NULL CHECK (ot_saturday IN (0, 1)),
    ot_sunday INTEGER NOT NULL CHECK (ot_sunday IN (0, 1)),
    dt_daily INTEGER NOT NULL CHECK (dt_daily IN (0, 1)),
    dt_daily_hours DOUBLE PRECISION NOT NULL,
    dt_weekly INTEGER NOT NULL CHECK (dt_weekly IN (0, 1)),
    dt_weekly_hours DOUBLE PRECISION NOT NULL,
    dt_saturday INTEGER NOT NULL CHECK (dt_saturday IN (0, 1)),
    dt_sunday INTEGER NOT NULL CHECK (dt_sunday IN (0, 1)),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    deleted_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    date_deleted TEXT,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX time_cards_contact ON time_cards (contact_sys, start_date);

-- The paid hours of one day under one payroll type (negative hours are corrections).
CREATE TABLE time_card_details (
    time_card_detail_sys {{key}},
    time_card_sys INTEGER NOT NULL REFERENCES time_cards (time_card_sys) ON DELETE CASCADE,
    payroll_type_sys INTEGER NOT NULL REFERENCES payroll_types (payroll_type_sys),
    work_date TEXT NOT NULL,
    paid_time DOUBLE PRECISION NOT NULL
);
CREATE INDEX time_card_details_card ON time_card_details (time_card_sys);

CREATE TABLE organization_employee_lists (
    organization_employee_list_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    list_name TEXT NOT NULL CHECK (trim(list_name) <> ''),
    name_key TEXT NOT NULL,
    changed_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    UNIQUE (organization_employee_list_sys, organization_sys)
);
CREATE UNIQUE INDEX organization_employee_lists_name
    ON organization_employee_lists (organization_sys, name_key);

CREATE TABLE organization_employee_list_members (
    organization_employee_list_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (organization_employee_list_sys, contact_sys),
    FOREIGN KEY (organization_employee_list_sys, organization_sys)
        REFERENCES organization_employee_lists (organization_employee_list_sys, organization_sys)
        ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
