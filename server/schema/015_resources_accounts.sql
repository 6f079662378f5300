-- Resources and customers kept by their administrators: retired resource types, the customers'
-- details and unique names, the contact types of an organisation and what a representative
-- records of its customer.

-- A deleted type is retired (0) with everything beneath it, as a deleted resource is: bookings
-- made before keep naming it.
ALTER TABLE resource_types ADD COLUMN current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1));
CREATE INDEX resource_types_organization ON resource_types (organization_sys, parent_resource_type_sys);
CREATE INDEX resources_type ON resources (resource_type_sys);

ALTER TABLE accounts ADD COLUMN account_number TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN address1 TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN address2 TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN city TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN state TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN zip TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN country TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN phone TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN fax TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN changed_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL;
-- A current customer's name is its organisation's alone; a retired customer's name is free
-- again. The index also serves the list of an organisation's customers in name order.
CREATE UNIQUE INDEX accounts_name ON accounts (organization_sys, account_name) WHERE current_value = 1;

-- The kinds of contact a customer has in the organisation ("Sales", "Support"): one of each
-- description per organisation, letter case aside.
CREATE TABLE account_representative_types (
    account_representative_type_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    description TEXT NOT NULL CHECK (description <> ''),
    created_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    UNIQUE (account_representative_type_sys, organization_sys)
);
CREATE UNIQUE INDEX account_representative_types_description
    ON account_representative_types (organization_sys, lower(description));

ALTER TABLE account_representatives ADD COLUMN account_representative_type_sys INTEGER REFERENCES account_representative_types (account_representative_type_sys);
ALTER TABLE account_representatives ADD COLUMN comment TEXT NOT NULL DEFAULT '';
-- The representative's place in its customer's list, counted from 0.
ALTER TABLE account_representatives ADD COLUMN list_position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE account_representatives ADD COLUMN changed_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL;
