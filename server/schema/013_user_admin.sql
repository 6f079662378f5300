-- What the user administration keeps of a user beyond its sign-in: the instant-messenger names
-- and the carrier of the cell phone (NULL: none chosen).
ALTER TABLE users ADD COLUMN msn_account_name TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN aim_account_name TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN mobile_carrier_sys INTEGER REFERENCES mobile_carriers (mobile_carrier_sys);
-- User IDs are looked up within an organisation.
CREATE INDEX users_user_id ON users (organization_sys, user_id);
