-- The board's people of an organisation in the board's order, so its read needs no sort.
CREATE INDEX contacts_board_order ON contacts (organization_sys, last_name, first_name, contact_sys);
