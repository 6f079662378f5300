-- What an organisation's administrators edit: its colour palette, business hours of one row per
-- day, and groups, locations and statuses that are retired rather than deleted (the history keeps
-- their keys), whose names are unique among the live ones without regard to case.

-- The palette every organisation starts with, in display order.
CREATE TABLE default_colors (
    sort_order INTEGER NOT NULL PRIMARY KEY,
    color_code TEXT NOT NULL CHECK (length(color_code) = 6),
    color_name TEXT NOT NULL
);
INSERT INTO default_colors VALUES (1, 'FFFFFF', 'White');
INSERT INTO default_colors VALUES (2, 'C0C0C0', 'Silver');
INSERT INTO default_colors VALUES (3, '808080', 'Gray');
INSERT INTO default_colors VALUES (4, '000000', 'Black');
INSERT INTO default_colors VALUES (5, 'FF0000', 'Red');
INSERT INTO default_colors VALUES (6, '800000', 'Maroon');
INSERT INTO default_colors VALUES (7, 'FF8000', 'Orange');
INSERT INTO default_colors VALUES (8, 'FFFF00', 'Yellow');
INSERT INTO default_colors VALUES (9, '808000', 'Olive');
INSERT INTO default_colors VALUES (10, '00FF00', 'Lime');
INSERT INTO default_colors VALUES (11, '008000', 'Green');
INSERT INTO default_colors VALUES (12, '00FFFF', 'Aqua');
INSERT INTO default_colors VALUES (13, '008080', 'Teal');
INSERT INTO default_colors VALUES (14, '0000FF', 'Blue');
INSERT INTO default_colors VALUES (15, '000080', 'Navy');
INSERT INTO default_colors VALUES (16, 'FF00FF', 'Fuchsia');
INSERT INTO default_colors VALUES (17, '800080', 'Purple');
INSERT INTO default_colors VALUES (18, 'FFC0CB', 'Pink');
INSERT INTO default_colors VALUES (19, '804000', 'Brown');
INSERT INTO default_colors VALUES (20, 'FFD700', 'Gold');

-- An organisation's named colours, copied from the default palette when first read.
CREATE TABLE organization_colors (
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    color_code TEXT NOT NULL CHECK (length(color_code) = 6),
    color_name TEXT NOT NULL,
    PRIMARY KEY (organization_sys, sort_order)
);

-- One row of business hours per day: of earlier duplicates the first is kept.
DELETE FROM organization_operation_hours WHERE EXISTS (
    SELECT 1 FROM organization_operation_hours o
    WHERE o.organization_sys = organization_operation_hours.organization_sys
      AND o.day_sys = organization_operation_hours.day_sys
      AND o.organization_operation_hour_sys < organization_operation_hours.organization_operation_hour_sys);
CREATE UNIQUE INDEX organization_operation_hours_day
    ON organization_operation_hours (organization_sys, day_sys);

-- PostgreSQL drops the unique names of all rows and adds the retirement flag in place.
{{postgresql}} ALTER TABLE organization_groups DROP CONSTRAINT organization_groups_organization_sys_name_key;
{{postgresql}} ALTER TABLE organization_groups ADD COLUMN current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1));
{{postgresql}} ALTER TABLE organization_locations DROP CONSTRAINT organization_locations_organization_sys_location_name_key;
{{postgresql}} ALTER TABLE organization_locations ADD COLUMN current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1));
{{postgresql}} ALTER TABLE statuses DROP CONSTRAINT statuses_organization_sys_status_key;

-- SQLite cannot drop a constraint: the three tables are built again under their names. Foreign
-- keys are checked at the commit, when the rows are back; memberships, which a dropped group
-- takes with it, are put back as well.
{{sqlite}} PRAGMA defer_foreign_keys = ON;
{{sqlite}} CREATE TABLE group_members_kept AS SELECT * FROM group_members;
{{sqlite}} CREATE TABLE organization_groups_kept AS SELECT * FROM organization_groups;
{{sqlite}} DROP TABLE organization_groups;
{{sqlite}} CREATE TABLE organization_groups (
    group_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    parent_sys INTEGER REFERENCES organization_groups (group_sys),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    UNIQUE (group_sys, organization_sys)
);
{{sqlite}} INSERT INTO organization_groups (group_sys, organization_sys, name, description, parent_sys)
    SELECT group_sys, organization_sys, name, description, parent_sys FROM organization_groups_kept;
{{sqlite}} DROP TABLE organization_groups_kept;
{{sqlite}} DELETE FROM group_members;
{{sqlite}} INSERT INTO group_members (group_sys, contact_sys, organization_sys)
    SELECT group_sys, contact_sys, organization_sys FROM group_members_kept;
{{sqlite}} DROP TABLE group_members_kept;

{{sqlite}} CREATE TABLE organization_locations_kept AS SELECT * FROM organization_locations;
{{sqlite}} DROP TABLE organization_locations;
{{sqlite}} CREATE TABLE organization_locations (
    organization_location_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    location_name TEXT NOT NULL,
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    UNIQUE (organization_location_sys, organization_sys)
);
{{sqlite}} INSERT INTO organization_locations (organization_location_sys, organization_sys, location_name)
    SELECT organization_location_sys, organization_sys, location_name FROM organization_locations_kept;
{{sqlite}} DROP TABLE organization_locations_kept;

{{sqlite}} CREATE TABLE statuses_kept AS SELECT * FROM statuses;
{{sqlite}} DROP TABLE statuses;
{{sqlite}} CREATE TABLE statuses (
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
    default_return_time INTEGER NOT NULL DEFAULT 0 CHECK (default_return_time IN (0, 1)),
    UNIQUE (status_sys, organization_sys)
);
{{sqlite}} INSERT INTO statuses (status_sys, organization_sys, status, status_type_sys, color_code,
    paid, column_locked, default_return_time_duration, default_return_time_customizable, counter,
    counter_customizable, counter_color_code, require_comment, sort_order, current_value,
    default_return_time)
    SELECT status_sys, organization_sys, status, status_type_sys, color_code, paid, column_locked,
        default_return_time_duration, default_return_time_customizable, counter,
        counter_customizable, counter_color_code, require_comment, sort_order, current_value,
        default_return_time
    FROM statuses_kept;
{{sqlite}} DROP TABLE statuses_kept;

-- Names that differ only in case were allowed before: the later ones take their key.
UPDATE organization_groups SET name = name || ' (' || group_sys || ')' WHERE EXISTS (
    SELECT 1 FROM organization_groups o WHERE o.organization_sys = organization_groups.organization_sys
      AND lower(o.name) = lower(organization_groups.name) AND o.group_sys < organization_groups.group_sys);
UPDATE organization_locations SET location_name = location_name || ' (' || organization_location_sys || ')'
    WHERE EXISTS (SELECT 1 FROM organization_locations o
      WHERE o.organization_sys = organization_locations.organization_sys
        AND lower(o.location_name) = lower(organization_locations.location_name)
        AND o.organization_location_sys < organization_locations.organization_location_sys);
UPDATE statuses SET status = status || ' (' || status_sys || ')' WHERE current_value = 1 AND EXISTS (
    SELECT 1 FROM statuses o WHERE o.organization_sys = statuses.organization_sys
      AND o.current_value = 1 AND lower(o.status) = lower(statuses.status)
      AND o.status_sys < statuses.status_sys);

CREATE UNIQUE INDEX organization_groups_live_name
    ON organization_groups (organization_sys, lower(name)) WHERE current_value = 1;
CREATE UNIQUE INDEX organization_locations_live_name
    ON organization_locations (organization_sys, lower(location_name)) WHERE current_value = 1;
CREATE UNIQUE INDEX statuses_live_name
    ON statuses (organization_sys, lower(status)) WHERE current_value = 1;
