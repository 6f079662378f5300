-- What the sign-in hands the client beyond the user: the organisation's settings (one row per
-- organisation, created with its defaults when first read), the weekdays, business hours,
-- resources, and a user's PIN.

ALTER TABLE users ADD COLUMN user_pin TEXT;

-- Each switch is the snake_case form of its client name (SortOrder: sort_order). The marquee is
-- the line of text the board scrolls; its colour six hexadecimal digits, red first.
CREATE TABLE organization_settings (
    organization_sys INTEGER NOT NULL PRIMARY KEY
        REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    support_to_email TEXT NOT NULL DEFAULT '',
    allow_auto_future_status_update INTEGER NOT NULL DEFAULT 0 CHECK (allow_auto_future_status_update IN (0, 1)),
    allow_receptionist_comment_edit INTEGER NOT NULL DEFAULT 0 CHECK (allow_receptionist_comment_edit IN (0, 1)),
    chat_disabled INTEGER NOT NULL DEFAULT 0 CHECK (chat_disabled IN (0, 1)),
    notifications_disabled INTEGER NOT NULL DEFAULT 0 CHECK (notifications_disabled IN (0, 1)),
    disable_calendar_sync INTEGER NOT NULL DEFAULT 0 CHECK (disable_calendar_sync IN (0, 1)),
    disable_edit_delete_future_status INTEGER NOT NULL DEFAULT 0 CHECK (disable_edit_delete_future_status IN (0, 1)),
    future_status_disabled INTEGER NOT NULL DEFAULT 0 CHECK (future_status_disabled IN (0, 1)),
    hide_status_history INTEGER NOT NULL DEFAULT 0 CHECK (hide_status_history IN (0, 1)),
    hide_status_history_for_other_users INTEGER NOT NULL DEFAULT 0 CHECK (hide_status_history_for_other_users IN (0, 1)),
    pictures_disabled INTEGER NOT NULL DEFAULT 0 CHECK (pictures_disabled IN (0, 1)),
    sort_order INTEGER NOT NULL DEFAULT 0 CHECK (sort_order IN (0, 1)),
    show_location INTEGER NOT NULL DEFAULT 0 CHECK (show_location IN (0, 1)),
    search_all_organizations INTEGER NOT NULL DEFAULT 0 CHECK (search_all_organizations IN (0, 1)),
    hide_organization_from_reports INTEGER NOT NULL DEFAULT 0 CHECK (hide_organization_from_reports IN (0, 1)),
    hide_organization_from_search INTEGER NOT NULL DEFAULT 0 CHECK (hide_organization_from_search IN (0, 1)),
    show_lunch_times INTEGER NOT NULL DEFAULT 0 CHECK (show_lunch_times IN (0, 1)),
    show_customer_location_in_status_comment INTEGER NOT NULL DEFAULT 0 CHECK (show_customer_location_in_status_comment IN (0, 1)),
    show_customer_location_with_status INTEGER NOT NULL DEFAULT 0 CHECK (show_customer_location_with_status IN (0, 1)),
    show_location_with_status INTEGER NOT NULL DEFAULT 0 CHECK (show_location_with_status IN (0, 1)),
    disable_my_customers INTEGER NOT NULL DEFAULT 0 CHECK (disable_my_customers IN (0, 1)),
    only_prompt_for_required_upgrade INTEGER NOT NULL DEFAULT 0 CHECK (only_prompt_for_required_upgrade IN (0, 1)),
    encrypt_chat INTEGER NOT NULL DEFAULT 0 CHECK (encrypt_chat IN (0, 1)),
    round_return_time INTEGER NOT NULL DEFAULT 0 CHECK (round_return_time IN (0, 1)),
    show_counter_col_admins INTEGER NOT NULL DEFAULT 0 CHECK (show_counter_col_admins IN (0, 1)),
    show_counter_col_all_users INTEGER NOT NULL DEFAULT 0 CHECK (show_counter_col_all_users IN (0, 1)),
    disable_status_history_modifications INTEGER NOT NULL DEFAULT 0 CHECK (disable_status_history_modifications IN (0, 1)),
    process_return_times INTEGER NOT NULL DEFAULT 0 CHECK (process_return_times IN (0, 1)),
    show_customer_search_tab INTEGER NOT NULL DEFAULT 1 CHECK (show_customer_search_tab IN (0, 1)),
    show_guest_log_tab INTEGER NOT NULL DEFAULT 1 CHECK (show_guest_log_tab IN (0, 1)),
    show_resources_tab INTEGER NOT NULL DEFAULT 1 CHECK (show_resources_tab IN (0, 1)),
    enable_status_counter INTEGER NOT NULL DEFAULT 0 CHECK (enable_status_counter IN (0, 1)),
    sign_out_all_users INTEGER NOT NULL DEFAULT 0 CHECK (sign_out_all_users IN (0, 1)),
    marquee_text TEXT NOT NULL DEFAULT '',
    marquee_font_size INTEGER NOT NULL DEFAULT 12,
    marquee_font_color_code TEXT NOT NULL DEFAULT '000000' CHECK (length(marquee_font_color_code) = 6),
    marquee_scrolling INTEGER NOT NULL DEFAULT 0 CHECK (marquee_scrolling IN (0, 1)),
    marquee_full_screen_only INTEGER NOT NULL DEFAULT 0 CHECK (marquee_full_screen_only IN (0, 1)),
    marquee_scroll_rate INTEGER NOT NULL DEFAULT 5
);

-- The weekdays, Monday first; the long names are those the client's English locale writes.
CREATE TABLE days (
    day_sys INTEGER NOT NULL PRIMARY KEY,
    day_long_name TEXT NOT NULL UNIQUE,
    day_short_name TEXT NOT NULL UNIQUE
);
INSERT INTO days VALUES (1, 'Monday', 'Mon');
INSERT INTO days VALUES (2, 'Tuesday', 'Tue');
INSERT INTO days VALUES (3, 'Wednesday', 'Wed');
INSERT INTO days VALUES (4, 'Thursday', 'Thu');
INSERT INTO days VALUES (5, 'Friday', 'Fri');
INSERT INTO days VALUES (6, 'Saturday', 'Sat');
INSERT INTO days VALUES (7, 'Sunday', 'Sun');

-- Business hours: times of day "HH:MM", 24-hour.
CREATE TABLE organization_operation_hours (
    organization_operation_hour_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    day_sys INTEGER NOT NULL REFERENCES days (day_sys),
    start_time TEXT NOT NULL,
    end_time TEXT NOT NULL
);
CREATE INDEX organization_operation_hours_organization ON organization_operation_hours (organization_sys);

-- Bookable things (rooms, cars, projectors), in a tree of types; a resource may sit under
-- another resource. Colours are six hexadecimal digits, red first.
CREATE TABLE resource_types (
    resource_type_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    parent_resource_type_sys INTEGER REFERENCES resource_types (resource_type_sys),
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    in_color_code TEXT NOT NULL DEFAULT '33CC33' CHECK (length(in_color_code) = 6),
    out_color_code TEXT NOT NULL DEFAULT 'FF3333' CHECK (length(out_color_code) = 6),
    UNIQUE (resource_type_sys, organization_sys)
);
CREATE TABLE resources (
    resource_sys {{key}},
    organization_sys INTEGER NOT NULL,
    resource_type_sys INTEGER NOT NULL,
    parent_resource_sys INTEGER REFERENCES resources (resource_sys),
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    model_number TEXT NOT NULL DEFAULT '',
    serial_number TEXT NOT NULL DEFAULT '',
    unavailable INTEGER NOT NULL DEFAULT 0 CHECK (unavailable IN (0, 1)),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    FOREIGN KEY (resource_type_sys, organization_sys)
        REFERENCES resource_types (resource_type_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX resources_organization ON resources (organization_sys);
